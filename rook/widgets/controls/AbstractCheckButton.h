// rook::ui::AbstractCheckButton: the base of the two-state widgets (check box, radio button, tab
// header): five sprites (box, box while pressed, cross, and disabled box and cross) and a
// selected flag. Reacting to a tap and reporting a change are the subclasses' business.
#pragma once

#include "rook/widgets/Widget.h"

namespace rook {
class Sprite;
}

namespace rook {
namespace ui {

class AbstractCheckButton : public Widget {
public:
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& background, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    virtual bool init(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    bool isSelected() const { return _isSelected; }
    virtual void setSelected(bool selected);
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

    ResourceRecord getBackNormalFile() const { return {static_cast<int>(_backGroundTexType), _backGroundFileName, ""}; }
    ResourceRecord getBackPressedFile() const
    {
        return {static_cast<int>(_backGroundSelectedTexType), _backGroundSelectedFileName, ""};
    }
    ResourceRecord getBackDisabledFile() const
    {
        return {static_cast<int>(_backGroundDisabledTexType), _backGroundDisabledFileName, ""};
    }
    ResourceRecord getCrossNormalFile() const { return {static_cast<int>(_frontCrossTexType), _frontCrossFileName, ""}; }
    ResourceRecord getCrossDisabledFile() const
    {
        return {static_cast<int>(_frontCrossDisabledTexType), _frontCrossDisabledFileName, ""};
    }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    AbstractCheckButton();
    ~AbstractCheckButton() override;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void adaptRenderers() override;
    void copyOwnProperties(Widget* model) override;

    virtual void afterBackGroundTextureLoaded();
    virtual void afterBackGroundSelectedTextureLoaded();
    virtual void afterFrontCrossTextureLoaded();
    virtual void afterBackGroundDisabledTextureLoaded();
    virtual void afterFrontCrossDisabledTextureLoaded();
    virtual void dispatchSelectionEvent(bool selected) = 0;
    virtual void fitBackGroundRenderer();
    // A button made without init has no renderers; what would use them does nothing.
    bool hasRenderers() const { return _backGroundBoxRenderer != nullptr; }
    void fitRenderer(Sprite* renderer);

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    bool _isSelected = true;
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    TextureResType _backGroundTexType = TextureResType::LOCAL;
    TextureResType _backGroundSelectedTexType = TextureResType::LOCAL;
    TextureResType _frontCrossTexType = TextureResType::LOCAL;
    TextureResType _backGroundDisabledTexType = TextureResType::LOCAL;
    TextureResType _frontCrossDisabledTexType = TextureResType::LOCAL;
    float _zoomScale = 0.1f;
    float _backgroundTextureScaleX = 1.0f;
    float _backgroundTextureScaleY = 1.0f;
    bool _backGroundBoxRendererAdaptDirty = true;
    bool _backGroundSelectedBoxRendererAdaptDirty = true;
    bool _frontCrossRendererAdaptDirty = true;
    bool _backGroundBoxDisabledRendererAdaptDirty = true;
    bool _frontCrossDisabledRendererAdaptDirty = true;
    std::string _backGroundFileName;
    std::string _backGroundSelectedFileName;
    std::string _frontCrossFileName;
    std::string _backGroundDisabledFileName;
    std::string _frontCrossDisabledFileName;
};

} // namespace ui
} // namespace rook
