// rook::ui::LoadingBar: a progress bar showing a percentage of one image. Without nine-slice it
// shows a left-aligned (or, growing from the right, mirrored) slice of the texture; with
// nine-slice it stretches the whole image over the percentage of the bar's length.
#pragma once

#include "rook/scene/actions/ProgressActions.h"
#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

class Scale9Sprite;

// The progress actions (ProgressTo, ProgressFromTo) drive its percentage.
class LoadingBar : public Widget, public ProgressActionTarget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    // Public for the scripts' "new", which constructs without running init.
    LoadingBar();
    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    void setPercent(float percent) override;
    float getPercent() const override { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    ResourceRecord getRenderFile() const { return {static_cast<int>(_renderBarTexType), _textureFile, ""}; }

    std::string getDescription() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }

protected:
    ~LoadingBar() override;
    void handleSizeChanged() override;
    void createRenderers() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void afterBarTextureLoaded();
    void updateProgressBar();
    void fitBarRenderer();
    void applyDirectionFlip();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0;
    Scale9Sprite* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    Rect _originalRect;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    bool _barRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace rook
