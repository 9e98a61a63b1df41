// rook::ui::ImageView: a widget showing one image through a nine-slice sprite; it sizes itself
// from the image unless given a size, and forwards blending and shaders to its sprite.
#pragma once

#include "rook/scene/BlendProtocol.h"
#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

class Scale9Sprite;

class ImageView : public Widget, public BlendProtocol {
public:
    // Public for the scripts' "new", which constructs without running init.
    ImageView();
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    // keepInsets: reload through the inset-keeping file init.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL,
                     bool keepInsets = false);
    ResourceRecord getRenderFile() const { return {static_cast<int>(_imageTexType), _textureFile, ""}; }
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    void setGLProgram(GLProgram* glprogram) override;
    void setGLProgramState(GLProgramState* glProgramState) override;

    std::string getDescription() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }

protected:
    ~ImageView() override;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void afterImageTextureLoaded();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Scale9Sprite* _imageRenderer = nullptr;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace rook
