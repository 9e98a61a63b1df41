// rookstudio::ComAttribute: the scene editor's attribute component: named values set by the game
// and an attribute file (JSON) read from the scene. A getter answers the value set under the
// key, else the file's member of that name, else the caller's default.
#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <string>

#include "rook/foundation/Value.h"
#include "rook/scene/Component.h"

namespace rookstudio {

class ComAttribute : public rook::Component {
public:
    static const char* const kComponentName;

    static ComAttribute* create();
    static rook::Ref* createInstance();

    ~ComAttribute() override;
    bool init() override { return true; }
    // Reads a rookstudio::SceneComponentSource: the attribute file it names (a plain file).
    bool readEditorData(const void* data) override;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // Reads the file as the attribute document; whether it parsed.
    bool parse(const std::string& fileName);

protected:
    ComAttribute();

    // The document's member named key, or null (no document object, no such member).
    const rapidjson::Value* documentMember(const std::string& key) const;

    rook::ValueMap _values;
    std::unique_ptr<rapidjson::Document> _document;
};

} // namespace rookstudio
