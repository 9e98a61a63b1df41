// The base of every particle and material script translator: the readers of atom values, the
// checks of a property's values, and the dispatch of an object node to its translator.
// Translation never reports errors: what does not fit is skipped.
#pragma once

#include <cstdint>
#include <string>

#include "rook/particle3d/pu/script/PUAbstractNode.h"

namespace rook {

class PUScriptCompiler;
class Quaternion;
class Vec2;
class Vec3;
class Vec4;

enum PUPropertyCheck : int32_t {
    CHECK_REAL = 0,
    CHECK_BOOL = 1,
    CHECK_UINT = 2,
    CHECK_INT = 3,
    CHECK_STRING = 4,
    CHECK_VECTOR2 = 5,
    CHECK_VECTOR3 = 6,
    CHECK_VECTOR4 = 7,
    CHECK_COLOUR = 8,
    CHECK_QUATERNION = 9,
};

class PUScriptTranslator {
public:
    using Iterator = PUAbstractNodeList::const_iterator;

    virtual ~PUScriptTranslator();

    virtual void translate(PUScriptCompiler* compiler, PUAbstractNode* node) {}
    virtual bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) { return false; }
    virtual bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) { return false; }
    virtual bool isSystemTranslator() const { return false; }

    // Value readers: each fails unless node is an atom, and writes only on success.
    // "true" exactly reads as true, any other text as false.
    static bool getBoolean(const PUAbstractNode& node, bool* result);
    static bool getString(const PUAbstractNode& node, std::string* result);
    // The C library's formatted input ("%f", "%d", "%u") over the atom's text.
    static bool getFloat(const PUAbstractNode& node, float* result);
    static bool getInt(const PUAbstractNode& node, int* result);
    static bool getUInt(const PUAbstractNode& node, unsigned* result);
    // Consecutive floats from i to end, at most maxEntries; the first that does not read fails
    // the call (the components before it stay written). The quaternion reads w first.
    static bool getVector2(Iterator i, Iterator end, Vec2* result, int maxEntries = 2);
    static bool getVector3(Iterator i, Iterator end, Vec3* result, int maxEntries = 3);
    static bool getVector4(Iterator i, Iterator end, Vec4* result, int maxEntries = 4);
    static bool getQuaternion(Iterator i, Iterator end, Quaternion* result, int maxEntries = 4);

    static bool checkHasValues(PUPropertyAbstractNode* prop);
    static bool checkMaxValues(PUPropertyAbstractNode* prop, unsigned count);
    static bool checkValueCountRange(PUPropertyAbstractNode* prop, unsigned min, unsigned max);
    // False for a property without values, else the rule of check.
    static bool checkProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, const std::string& keyword,
                              PUPropertyCheck check);

    // Hands an object node that is not abstract to its translator, when it has one.
    void processNode(PUScriptCompiler* compiler, PUAbstractNode* node);
};

} // namespace rook
