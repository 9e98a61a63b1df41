/*
 * Keeps named attributes in two layers: a map filled by the setters and a JSON document filled by
 * parse. Getters look in the map first and then in the document, so a value set in code hides the
 * file's member without altering it. Reading scene data resolves the file path and ends in parse,
 * and parsing again leaves the map as it was.
 */
#include "rook/editor-support/scene/ComAttribute.h"

#include <rapidjson/document.h>

#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

const char* const ComAttribute::kComponentName = "RKComAttribute";

namespace {

// The factory knows the type as "ComAttribute", while the component's own name starts as
// "RKComAttribute"; the two are not interchangeable.
rook::ObjectFactory::TypeInfo s_registration("ComAttribute", &ComAttribute::createInstance);

// Position of the file data among the children of a compact binary attribute component.
constexpr int kFileDataChild = 3;

} // namespace

// The document exists from construction on, so the methods use it without a null check. Until a
// parse it holds JSON null, not an object.
ComAttribute::ComAttribute() : _document(new rapidjson::Document()) { _name = kComponentName; }

// Defined here because the unique_ptr needs the complete Document type to delete it, and the
// header only has the forward declaration.
ComAttribute::~ComAttribute() = default;

ComAttribute* ComAttribute::create()
{
    return rook::makeAutoreleased(new (std::nothrow) ComAttribute(), [](ComAttribute* made) { return made->init(); });
}

rook::Ref* ComAttribute::createInstance() { return create(); }

bool ComAttribute::readEditorData(const void* data)
{
    const auto* source = static_cast<const SceneComponentSource*>(data);
    if (source == nullptr)
        return false;
    const SceneComponentHead head = SceneComponentHead::read(*source, kFileDataChild);
    if (!head.hasClassName || !head.hasFileData || !head.hasPath)
        return false;
    // The name is set before the resource type is tested, so a non-zero type returns false with
    // the name already changed.
    setName(head.componentName());
    if (head.resourceType != 0)
        return false;
    return parse(rook::FileUtils::getInstance()->fullPathForFilename(head.path));
}

bool ComAttribute::parse(const std::string& fileName)
{
    return JsonValueHelper::parseDocument(*_document, rook::FileUtils::getInstance()->getStringFromFile(fileName),
                                          fileName);
}

// The setters share one map with one entry per key: setInt("a", 1) followed by setString("a", "x")
// leaves only the string.
void ComAttribute::setInt(const std::string& key, int value) { _values[key] = rook::Value(value); }

void ComAttribute::setFloat(const std::string& key, float value) { _values[key] = rook::Value(value); }

void ComAttribute::setBool(const std::string& key, bool value) { _values[key] = rook::Value(value); }

void ComAttribute::setString(const std::string& key, const std::string& value) { _values[key] = rook::Value(value); }

const rapidjson::Value* ComAttribute::documentMember(const std::string& key) const
{
    // FindMember requires an object, so this test also covers the time before a parse and files
    // whose root is an array. The returned pointer refers into the document and must not be kept
    // across another parse.
    if (!_document->IsObject())
        return nullptr;
    auto it = _document->FindMember(key.c_str());
    return it != _document->MemberEnd() ? &it->value : nullptr;
}

// With 5 set in code and 9 in the file the result is 5. The caller's def is used only if the key
// is in neither place; for a member that is present, the fallback handed to the helper is 0, not
// def. The float and bool getters follow the same order.
int ComAttribute::getInt(const std::string& key, int def) const
{
    auto it = _values.find(key);
    if (it != _values.end())
        return it->second.asInt();
    if (documentMember(key) != nullptr)
        return JsonValueHelper::getInstance()->getIntValue(*_document, key.c_str(), 0);
    return def;
}

float ComAttribute::getFloat(const std::string& key, float def) const
{
    auto it = _values.find(key);
    if (it != _values.end())
        return it->second.asFloat();
    if (documentMember(key) != nullptr)
        return JsonValueHelper::getInstance()->getFloatValue(*_document, key.c_str(), 0.0f);
    return def;
}

bool ComAttribute::getBool(const std::string& key, bool def) const
{
    auto it = _values.find(key);
    if (it != _values.end())
        return it->second.asBool();
    if (documentMember(key) != nullptr)
        return JsonValueHelper::getInstance()->getBoolValue(*_document, key.c_str(), false);
    return def;
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const
{
    auto it = _values.find(key);
    if (it != _values.end())
        return it->second.asString();
    if (documentMember(key) != nullptr) {
        // A member that holds no text (null, a number) reads as the empty text.
        const char* text = JsonValueHelper::getInstance()->getStringValue(*_document, key.c_str(), "");
        return text;
    }
    return def;
}

} // namespace rookstudio
