// The base of every particle and material script translator: the readers of atom values, the
// checks of a property's values, and the dispatch of an object node to its translator.
// Translation never reports errors: what does not fit is skipped.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/script/PUAbstractNode.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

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

    // A property's value when the property passes its check (the check named by the reader)
    // and the value reads; false (and nothing written) otherwise.
    static bool readReal(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, float* result);
    static bool readBool(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, bool* result);
    static bool readUInt(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, unsigned* result);
    static bool readInt(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, int* result);
    static bool readString(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, std::string* result);
    static bool readVector2(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec2* result);
    static bool readVector3(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec3* result);
    static bool readVector4(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec4* result);
    // Three or four values pass the colour check; only four read.
    static bool readColour(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec4* result);
    static bool readQuaternion(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Quaternion* result);

    // Reads the property with reader and hands the value to target's setter; false when the
    // property does not pass or read.
    template <class Value, class Target, class Arg>
    static bool apply(bool (*reader)(PUScriptCompiler*, PUPropertyAbstractNode*, Value*), PUScriptCompiler* compiler,
                      PUPropertyAbstractNode* prop, Target* target, void (Target::*setter)(Arg))
    {
        Value value{};
        if (!reader(compiler, prop, &value))
            return false;
        (target->*setter)(value);
        return true;
    }

    // Whether name is one of the keywords.
    static bool isOneOf(const std::string& name, std::initializer_list<PUKeyword> keywords)
    {
        for (PUKeyword keyword : keywords)
            if (isPUKeyword(name, keyword))
                return true;
        return false;
    }

    // The first steps of translating a component object (an emitter, affector, observer or event
    // handler): the kind translator of the object's type word and a new component of that kind
    // with its type stored; null, with nothing made, for an empty or unknown type word.
    template <class Component, class Registry>
    static Component* makeComponent(const PUObjectAbstractNode* obj, Registry* registry,
                                    Component* (Registry::*create)(const std::string&),
                                    void (Component::*setType)(const std::string&), PUScriptTranslator** kindTranslator)
    {
        const std::string& type = obj->name;
        if (type.empty())
            return nullptr;
        *kindTranslator = registry->getTranslator(type);
        if (!*kindTranslator)
            return nullptr;
        Component* component = (registry->*create)(type);
        if (component)
            (component->*setType)(type);
        return component;
    }
    // The particle type a word names ("visual_particle", "emitter_particle", "affector_particle",
    // "technique_particle", "system_particle"); false for any other word.
    static bool particleTypeOf(const std::string& word, PUParticle3D::ParticleType* type);

    // The name word of an object's header (its first value); "" when there is none or it does not
    // read.
    static std::string headerName(const PUObjectAbstractNode* obj);

    // Hands an object node that is not abstract to its translator, when it has one and the node
    // lies no deeper than a compiled tree may (PUScriptParser::MAX_DEPTH).
    void processNode(PUScriptCompiler* compiler, PUAbstractNode* node);

    // The children of obj in order: objects go to processNode, properties to onProperty
    // (called with the property node), atoms are ignored.
    template <class OnProperty>
    void translateChildren(PUScriptCompiler* compiler, PUObjectAbstractNode* obj, OnProperty onProperty)
    {
        for (PUAbstractNode* child : obj->children) {
            if (child->type == ANT_OBJECT)
                processNode(compiler, child);
            else if (child->type == ANT_PROPERTY)
                onProperty(static_cast<PUPropertyAbstractNode*>(child));
        }
    }
};

} // namespace rook
