// rookstudio::ComRender: the scene editor's render component: it owns the visible node of a game
// object (a sprite, tile map, particle system, armature or widget) and puts it under its owner
// when it is added or enters the scene. Read from a scene file, it makes that node from the
// component's file data and editor class.
#pragma once

#include <string>

#include "rook/scene/Component.h"

namespace rookstudio {

struct SceneComponentHead;
struct SceneComponentSource;

class ComRender : public rook::Component {
public:
    static const char* const kComponentName;

    static ComRender* create();
    // A component holding the node (retained, when not null) under the name.
    static ComRender* create(rook::Node* node, const char* name);
    static rook::Ref* createInstance();

    ~ComRender() override;
    // Reads a rookstudio::SceneComponentSource; false when it holds no usable render data.
    bool readEditorData(const void* data) override;
    void onEnter() override;
    void onExit() override {}
    void onAdd() override;
    void onRemove() override {}

    virtual rook::Node* getNode() { return _render; }
    virtual void setNode(rook::Node* node);

protected:
    ComRender();

    // Puts the render node under the owner unless it has a parent already.
    void attachToOwner();
    bool readSpriteFrame(const SceneComponentHead& head, const std::string& filePath, const std::string& plistPath);
    bool readFile(const SceneComponentHead& head, const SceneComponentSource& source, const std::string& filePath);
    // Reads the armature named in an armature file (JSON or compact binary): its data is loaded,
    // the armature made and the component's selected animation started.
    bool readArmature(const SceneComponentSource& source, const std::string& filePath);
    void setArmature(const SceneComponentSource& source, const std::string& filePath, const char* name);

    rook::Node* _render = nullptr; // retained
};

} // namespace rookstudio
