/*
 * Parses JSON text into a rapidjson document and reads typed values from it, with a default for
 * what is absent. Most keyed getters go through member(), and array reads then through element(),
 * which turn a wrong container, a missing entry or a JSON null into a null pointer; the converters
 * then choose between value and default. Types are tested first because rapidjson's accessors
 * assert on the wrong type. References and strings taken from the document are valid only while it
 * lives unchanged.
 */
#include "rook/editor-support/formats/JsonValueHelper.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <new>

#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/LastingInstance.h"
#include "rook/foundation/Log.h"

namespace rookstudio {

namespace {

rook::LastingInstance<JsonValueHelper> s_helper;

// One shared null for getters that return a reference and have found nothing; being static, it
// outlives the call.
const rapidjson::Value& nullValue()
{
    static const rapidjson::Value value;
    return value;
}

// The member that a keyed getter reads: null when root is null or no object, the member is
// missing, or it is null.
const rapidjson::Value* member(const rapidjson::Value& root, const char* key)
{
    if (!root.IsObject() || key == nullptr)
        return nullptr;
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

const rapidjson::Value* element(const rapidjson::Value& array, int index)
{
    // In an array of 3, indexes 0 to 2 pass; 3 and -1 give null, as does an element that is JSON
    // null.
    if (!array.IsArray() || index < 0 || rapidjson::SizeType(index) >= array.Size() || array[rapidjson::SizeType(index)].IsNull())
        return nullptr;
    return &array[rapidjson::SizeType(index)];
}

// Whole numbers in int range are returned exactly; 3000000000 or 2.5 go through a double and
// truncateToInt, and a string gives the default.
int toInt(const rapidjson::Value& v, int def)
{
    if (v.IsInt())
        return v.GetInt();
    if (!v.IsNumber())
        return def;
    const double d = v.GetDouble();
    // Only NaN differs from itself, so it yields the default and is not truncated.
    if (!(d == d))
        return def;
    return truncateToInt(d);
}

float toFloat(const rapidjson::Value* v, float def) { return v != nullptr && v->IsNumber() ? float(v->GetDouble()) : def; }

const char* toString(const rapidjson::Value* v, const char* def) { return v != nullptr && v->IsString() ? v->GetString() : def; }

} // namespace

namespace {

// The deepest nesting of brackets and braces outside strings.
int nestingOf(const char* text, size_t length)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // Inside a string a backslash skips the next character, so an escaped quote does not end
        // it, and brackets are not counted.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For {"a":[{"b":"]"}]} the depth runs 1, 2, 3 and the quoted bracket is passed over,
            // giving 3.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool JsonValueHelper::parseDocument(rapidjson::Document& document, const char* text, size_t length,
                                    const std::string& source)
{
    // Each failing return leaves the document null. Text that is just null does so too but returns
    // true, so callers must test the result.
    document.SetNull();
    if (text == nullptr || length == 0)
        return false;
    // Measured on the raw text before a tree is built; nesting equal to kMaxNesting is still
    // accepted.
    if (nestingOf(text, length) > kMaxNesting) {
        rook::log("rook: JSON document %s refused: nested deeper than %d", source.c_str(), kMaxNesting);
        return false;
    }
    // The iterative flag makes the parser keep its state on its own stack and not recurse for each
    // level.
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (document.HasParseError()) {
        document.SetNull();
        return false;
    }
    return true;
}

bool JsonValueHelper::parseDocument(rapidjson::Document& document, const std::string& text, const std::string& source)
{
    return parseDocument(document, text.data(), text.size(), source);
}

JsonValueHelper* JsonValueHelper::getInstance()
{
    return s_helper.get([] { return new (std::nothrow) JsonValueHelper(); });
}

void JsonValueHelper::destroyInstance() {}

const rapidjson::Value& JsonValueHelper::getChild(const rapidjson::Value& root, const char* key)
{
    if (!root.IsObject() || key == nullptr)
        return nullValue();
    auto it = root.FindMember(key);
    return it == root.MemberEnd() ? nullValue() : it->value;
}

// A missing key flows through as the shared null, which is no array, so the result is null again.
const rapidjson::Value& JsonValueHelper::getChildFromArray(const rapidjson::Value& root, const char* key, int index)
{
    return getArrayElement(getChild(root, key), index);
}

const rapidjson::Value& JsonValueHelper::getArrayElement(const rapidjson::Value& root, int index)
{
    if (!hasArrayElement(root, index))
        return nullValue();
    return root[rapidjson::SizeType(index)];
}

int JsonValueHelper::getIntValue(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* v = member(root, key);
    return v != nullptr ? toInt(*v, def) : def;
}

// An empty array gives 0; a member of another type gives the default.
int JsonValueHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value* v = member(root, key);
    return v != nullptr && v->IsArray() ? int(v->Size()) : def;
}

float JsonValueHelper::getFloatValue(const rapidjson::Value& root, const char* key, float def)
{
    return toFloat(member(root, key), def);
}

// The default covers only a missing or null member; a present 1 or "true" gives false.
bool JsonValueHelper::getBoolValue(const rapidjson::Value& root, const char* key, bool def)
{
    const rapidjson::Value* v = member(root, key);
    return v != nullptr ? v->IsTrue() : def;
}

const char* JsonValueHelper::getStringValue(const rapidjson::Value& root, const char* key, const char* def)
{
    return toString(member(root, key), def);
}

float JsonValueHelper::getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index, float def)
{
    const rapidjson::Value* array = member(root, key);
    return array != nullptr ? toFloat(element(*array, index), def) : def;
}

const char* JsonValueHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                                     const char* def)
{
    const rapidjson::Value* array = member(root, key);
    return array != nullptr ? toString(element(*array, index), def) : def;
}

bool JsonValueHelper::checkObjectExists(const rapidjson::Value& value) { return !value.IsNull(); }

// A member holding JSON null counts as present here, though the typed getters return their default
// for it.
bool JsonValueHelper::hasMember(const rapidjson::Value& root, const char* key)
{
    return root.IsObject() && key != nullptr && root.HasMember(key);
}

// Null elements count as present, unlike in element().
bool JsonValueHelper::hasArrayElement(const rapidjson::Value& root, int index)
{
    return root.IsArray() && index >= 0 && rapidjson::SizeType(index) < root.Size();
}

} // namespace rookstudio
