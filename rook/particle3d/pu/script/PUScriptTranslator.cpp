/*
 * Reads typed values out of the abstract tree and passes object nodes on to their translators. The
 * get functions convert single atoms or a run of them, the check functions test how many values a
 * property has and whether they convert, and the read functions do both for one property.
 * processNode asks PUTranslateManager for the translator of an object and calls its translate. No
 * bad value is reported here: a false result is the only sign, and callers must test it before
 * using what was read.
 */
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

#include <cstdio>

#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/script/PUScriptParser.h"
#include "rook/particle3d/pu/script/PUTranslateManager.h"

namespace rook {

PUScriptTranslator::~PUScriptTranslator() = default;

namespace {

// Null for objects and properties, which makes the single-value readers fail on a nested node
// instead of casting it wrongly.
const PUAtomAbstractNode* atomOf(const PUAbstractNode& node)
{
    return node.type == ANT_ATOM ? static_cast<const PUAtomAbstractNode*>(&node) : nullptr;
}

// The format must match T, since sscanf writes through the pointer unchecked. Only the start of
// the text has to convert: "12abc" read with %d gives 12. The result is written on success alone.
template <class T>
bool scanAtom(const PUAbstractNode& node, const char* format, T* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    if (!atom)
        return false;
    T value;
    if (std::sscanf(atom->value.c_str(), format, &value) != 1)
        return false;
    *result = value;
    return true;
}

// Reads up to maxEntries floats into out[0..]; succeeds when the count read reaches maxEntries
// or exceeds minMore.
bool readFloats(PUScriptTranslator::Iterator i, PUScriptTranslator::Iterator end, float* out, int maxEntries,
                int minMore)
{
    // Entries stored before a bad one stay in out, so callers that must not see a partial result
    // need a copy of their own. The second condition lets a caller ask for more entries than are
    // present and still succeed above its minimum.
    int n = 0;
    for (; i != end && n < maxEntries; ++i, ++n) {
        float value = 0.0f;
        if (!PUScriptTranslator::getFloat(**i, &value))
            return false;
        out[n] = value;
    }
    return n == maxEntries || n > minMore;
}

} // namespace

// Any atom is accepted, and whatever is not exactly "true" reads as false, including "True" and
// "1". The return value tells only whether the node was an atom.
bool PUScriptTranslator::getBoolean(const PUAbstractNode& node, bool* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    if (!atom)
        return false;
    *result = atom->value == "true";
    return true;
}

bool PUScriptTranslator::getString(const PUAbstractNode& node, std::string* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    if (!atom)
        return false;
    *result = atom->value;
    return true;
}

bool PUScriptTranslator::getFloat(const PUAbstractNode& node, float* result)
{
    return scanAtom(node, "%f", result);
}

bool PUScriptTranslator::getInt(const PUAbstractNode& node, int* result)
{
    return scanAtom(node, "%d", result);
}

// Looks the word up in a fixed table; type keeps its value when no keyword matches.
bool PUScriptTranslator::particleTypeOf(const std::string& word, PUParticle3D::ParticleType* type)
{
    static const struct {
        PUKeyword keyword;
        PUParticle3D::ParticleType type;
    } types[] = {
        {PU_KW_VISUAL_PARTICLE, PUParticle3D::VISUAL},     {PU_KW_EMITTER_PARTICLE, PUParticle3D::EMITTER},
        {PU_KW_AFFECTOR_PARTICLE, PUParticle3D::AFFECTOR}, {PU_KW_TECHNIQUE_PARTICLE, PUParticle3D::TECHNIQUE},
        {PU_KW_SYSTEM_PARTICLE, PUParticle3D::SYSTEM},
    };
    for (const auto& entry : types) {
        if (isPUKeyword(word, entry.keyword)) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

// Gives the first header item after the object's name: "fast" for "emitter Box fast {". For a
// header whose second item is quoted it is that item, as it was not taken for the name. Empty when
// there is none.
std::string PUScriptTranslator::headerName(const PUObjectAbstractNode* obj)
{
    std::string name;
    if (!obj->values.empty())
        getString(*obj->values.front(), &name);
    return name;
}

// Follows sscanf in accepting a minus sign, so "-1" succeeds and wraps round to the largest
// unsigned value.
bool PUScriptTranslator::getUInt(const PUAbstractNode& node, unsigned* result)
{
    return scanAtom(node, "%u", result);
}

// Starts from the current components, so those not read keep their values. The result is written
// back even on failure: with two entries asked for, "1 x" sets x to 1, leaves y and returns false.
bool PUScriptTranslator::getVector2(Iterator i, Iterator end, Vec2* result, int maxEntries)
{
    float v[2] = {result->x, result->y};
    // The limit is capped at the size of v, whatever the caller passes; the vector and quaternion
    // readers below do the same.
    const bool ok = readFloats(i, end, v, maxEntries < 2 ? maxEntries : 2, 1);
    result->x = v[0];
    result->y = v[1];
    return ok;
}

bool PUScriptTranslator::getVector3(Iterator i, Iterator end, Vec3* result, int maxEntries)
{
    float v[3] = {result->x, result->y, result->z};
    const bool ok = readFloats(i, end, v, maxEntries < 3 ? maxEntries : 3, 2);
    result->set(v[0], v[1], v[2]);
    return ok;
}

// Asking for three entries succeeds after three values and leaves w as it was.
bool PUScriptTranslator::getVector4(Iterator i, Iterator end, Vec4* result, int maxEntries)
{
    float v[4] = {result->x, result->y, result->z, result->w};
    const bool ok = readFloats(i, end, v, maxEntries < 4 ? maxEntries : 4, 3);
    result->set(v[0], v[1], v[2], v[3]);
    return ok;
}

// The script gives w first and set takes it last, hence the reordering: "1 0 0 0" becomes x, y and
// z of 0 with w of 1, the identity rotation.
bool PUScriptTranslator::getQuaternion(Iterator i, Iterator end, Quaternion* result, int maxEntries)
{
    float v[4] = {result->w, result->x, result->y, result->z};
    const bool ok = readFloats(i, end, v, maxEntries < 4 ? maxEntries : 4, 3);
    result->set(v[1], v[2], v[3], v[0]);
    return ok;
}

bool PUScriptTranslator::checkHasValues(PUPropertyAbstractNode* prop)
{
    return !prop->values.empty();
}

// An empty property passes too, so this does not replace checkHasValues.
bool PUScriptTranslator::checkMaxValues(PUPropertyAbstractNode* prop, unsigned count)
{
    return prop->values.size() <= count;
}

bool PUScriptTranslator::checkValueCountRange(PUPropertyAbstractNode* prop, unsigned min, unsigned max)
{
    return prop->values.size() >= min && prop->values.size() <= max;
}

// Tries the conversion into throwaway variables, so a property can be tested without changing
// anything of the caller's.
bool PUScriptTranslator::checkProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop,
                                       const std::string& keyword, PUPropertyCheck check)
{
    // Must come first: front() on an empty list is undefined.
    if (!checkHasValues(prop))
        return false;
    const PUAbstractNode& first = *prop->values.front();
    const Iterator begin = prop->values.begin();
    const Iterator end = prop->values.end();
    switch (check) {
    case CHECK_REAL: {
        float value;
        return checkMaxValues(prop, 1) && getFloat(first, &value);
    }
    case CHECK_BOOL: {
        bool value;
        return checkMaxValues(prop, 1) && getBoolean(first, &value);
    }
    case CHECK_UINT: {
        unsigned value;
        return checkMaxValues(prop, 1) && getUInt(first, &value);
    }
    case CHECK_INT: {
        int value;
        return checkMaxValues(prop, 1) && getInt(first, &value);
    }
    case CHECK_STRING:
        // Only the count is tested; a value that is not an atom is turned down later by getString.
        return checkMaxValues(prop, 1);
    case CHECK_VECTOR2: {
        Vec2 value;
        return checkMaxValues(prop, 2) && getVector2(begin, end, &value);
    }
    case CHECK_VECTOR3: {
        Vec3 value;
        return checkMaxValues(prop, 3) && getVector3(begin, end, &value);
    }
    case CHECK_VECTOR4: {
        Vec4 value;
        return checkMaxValues(prop, 4) && getVector4(begin, end, &value);
    }
    case CHECK_COLOUR:
        // Only the count is tested here; whether the values are numbers shows when readColour
        // converts them.
        return checkValueCountRange(prop, 3, 4);
    case CHECK_QUATERNION: {
        Quaternion value;
        return checkMaxValues(prop, 4) && getQuaternion(begin, end, &value);
    }
    }
    // Reached only by a check that has no case above, which passes as long as the property has a
    // value.
    return true;
}

// The check runs before the value is fetched, and && keeps front() from being called on an empty
// list. The atom is converted twice, once to test it and once for the caller, whose variable stays
// unchanged on failure.
bool PUScriptTranslator::readReal(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, float* result)
{
    return checkProperty(compiler, prop, prop->name, CHECK_REAL) && getFloat(*prop->values.front(), result);
}

bool PUScriptTranslator::readBool(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, bool* result)
{
    return checkProperty(compiler, prop, prop->name, CHECK_BOOL) && getBoolean(*prop->values.front(), result);
}

bool PUScriptTranslator::readUInt(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, unsigned* result)
{
    return checkProperty(compiler, prop, prop->name, CHECK_UINT) && getUInt(*prop->values.front(), result);
}

bool PUScriptTranslator::readInt(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, int* result)
{
    return checkProperty(compiler, prop, prop->name, CHECK_INT) && getInt(*prop->values.front(), result);
}

bool PUScriptTranslator::readString(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, std::string* result)
{
    return checkProperty(compiler, prop, prop->name, CHECK_STRING) && getString(*prop->values.front(), result);
}

bool PUScriptTranslator::readVector2(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec2* result)
{
    // A local copy is needed because getVector2 can store some components and then fail; the
    // caller's vector changes only when the whole read succeeds. The vector, colour and quaternion
    // readers below work the same way.
    Vec2 value;
    if (!checkProperty(compiler, prop, prop->name, CHECK_VECTOR2) || !getVector2(prop->values.begin(), prop->values.end(), &value))
        return false;
    *result = value;
    return true;
}

bool PUScriptTranslator::readVector3(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec3* result)
{
    Vec3 value;
    if (!checkProperty(compiler, prop, prop->name, CHECK_VECTOR3) || !getVector3(prop->values.begin(), prop->values.end(), &value))
        return false;
    *result = value;
    return true;
}

bool PUScriptTranslator::readVector4(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec4* result)
{
    Vec4 value;
    if (!checkProperty(compiler, prop, prop->name, CHECK_VECTOR4) || !getVector4(prop->values.begin(), prop->values.end(), &value))
        return false;
    *result = value;
    return true;
}

bool PUScriptTranslator::readColour(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Vec4* result)
{
    Vec4 value;
    if (!checkProperty(compiler, prop, prop->name, CHECK_COLOUR) || !getVector4(prop->values.begin(), prop->values.end(), &value))
        return false;
    *result = value;
    return true;
}

bool PUScriptTranslator::readQuaternion(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Quaternion* result)
{
    // Passed through getQuaternion, so the property lists w before x, y and z.
    Quaternion value;
    if (!checkProperty(compiler, prop, prop->name, CHECK_QUATERNION)
        || !getQuaternion(prop->values.begin(), prop->values.end(), &value))
        return false;
    *result = value;
    return true;
}

// Handles concrete objects only: atoms, properties and objects marked abstract are ignored without
// a message.
void PUScriptTranslator::processNode(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (node->type != ANT_OBJECT || static_cast<PUObjectAbstractNode*>(node)->isAbstract)
        return;
    // Compiled trees are never deeper; one made otherwise is not followed further down.
    unsigned depth = 1;
    // Counts the node and its ancestors, a top-level node being 1. With 127 ancestors the depth is
    // 128 and the node is translated; with 128 it is 129 and the node is left out. The limit in
    // the condition also ends the climb early on a very long parent chain.
    for (const PUAbstractNode* above = node->parent; above && depth <= PUScriptParser::MAX_DEPTH; above = above->parent)
        ++depth;
    if (depth > PUScriptParser::MAX_DEPTH)
        return;
    // When no translator is returned, the object and everything below it are skipped.
    if (PUScriptTranslator* translator = PUTranslateManager::Instance()->getTranslator(node))
        translator->translate(compiler, node);
}

} // namespace rook
