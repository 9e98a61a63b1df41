// rookstudio::JsonValueHelper: the getters through which every reader of the editors' JSON
// documents reads a value. An absent member, a null member and a null (unparsed) root all give
// the caller's default; a member of another JSON type than the getter reads gives the default
// too. No getter writes to the document.
#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/fwd.h>

namespace rookstudio {

class JsonValueHelper {
public:
    // The deepest nesting of arrays and objects that parseDocument accepts.
    static constexpr int kMaxNesting = 256;

    // Parses the text into the document without recursion; a text that does not parse, or
    // nests arrays and objects deeper than kMaxNesting (which every reader walks recursively),
    // leaves the document null. False then, with a log line naming the source.
    static bool parseDocument(rapidjson::Document& document, const char* text, size_t length,
                              const std::string& source);
    static bool parseDocument(rapidjson::Document& document, const std::string& text, const std::string& source);

    // The single helper, made once by the first call of any thread (the armature reader's
    // loading thread parses with it) and never deleted while the process runs; the getters do
    // not depend on it.
    static JsonValueHelper* getInstance();
    // The helper keeps no state: it stays as it is.
    static void destroyInstance();

    // The member named key; the JSON null value when root is no object or has no such member.
    const rapidjson::Value& getChild(const rapidjson::Value& root, const char* key);
    // Element index of the array member key; the null value when there is no such element.
    const rapidjson::Value& getChildFromArray(const rapidjson::Value& root, const char* key, int index);
    // Element index of the array root; the null value when there is no such element.
    const rapidjson::Value& getArrayElement(const rapidjson::Value& root, int index);

    // An integer member read as an int (a non-integral number is truncated, saturating).
    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0);
    // The element count of an array member.
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0);
    // Any number, read as a double and narrowed to float.
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f);
    // True only for the JSON value true.
    bool getBoolValue(const rapidjson::Value& root, const char* key, bool def = false);
    // The member's text, pointing into the document (valid while it lives).
    const char* getStringValue(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    // Element index of the array member key, read as for the getters above; the default also
    // when that element is null or absent.
    float getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index, float def);
    const char* getStringValueFromArray(const rapidjson::Value& root, const char* key, int index, const char* def);

    bool checkObjectExists(const rapidjson::Value& value);
    bool hasMember(const rapidjson::Value& root, const char* key);
    bool hasArrayElement(const rapidjson::Value& root, int index);

private:
    JsonValueHelper() = default;
};

} // namespace rookstudio
