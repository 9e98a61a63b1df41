// rook::ui::Slider: a horizontal slider with a bar, a progress bar covering it up to the
// percentage, and a ball (normal, pressed, disabled images) at the percentage. A touch on the
// ball or the bar sets the percentage from the touch's x and follows the finger.
#pragma once

#include "rook/widgets/Widget.h"

namespace rook {
// A forward declaration is enough here because the class only holds and returns pointers; code
// that calls into one of the ball sprites needs the full definition.
class Sprite;
}

namespace rook {
namespace ui {

// This type belongs to rook::ui while Sprite belongs to rook. Declared in the outer namespace, it
// would name a different class from the one the bar members point to.
class Scale9Sprite;

class Slider : public Widget {
public:
    // The numbers are written out, so reordering the names leaves each event's value unchanged.
    enum class EventType { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN = 1, ON_SLIDEBALL_UP = 2, ON_SLIDEBALL_CANCEL = 3 };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;
    using SEL_SlidPercentChangedEvent = void (Ref::*)(Ref*, int);

    // Public for the scripts' "new", which constructs without running init.
    Slider();
    static Slider* create();
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType resType = TextureResType::LOCAL);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    // One texType serves all three images. When they come from different sources, use the three
    // separate loaders below, as each image has its own type field.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType resType = TextureResType::LOCAL);
    // This record and the four after it are built on each call from a type field and a file name
    // field, with the last member left blank.
    ResourceRecord getBackFile() const { return {static_cast<int>(_barTexType), _textureFile, ""}; }
    ResourceRecord getProgressBarFile() const { return {static_cast<int>(_progressBarTexType), _progressBarTextureFile, ""}; }
    ResourceRecord getBallNormalFile() const { return {static_cast<int>(_ballNTexType), _slidBallNormalTextureFile, ""}; }
    ResourceRecord getBallPressedFile() const { return {static_cast<int>(_ballPTexType), _slidBallPressedTextureFile, ""}; }
    ResourceRecord getBallDisabledFile() const { return {static_cast<int>(_ballDTexType), _slidBallDisabledTextureFile, ""}; }

    void setPercent(int percent);
    // The value is measured against getMaxPercent(), not always against 100: with a maximum of
    // 200, a percentage of 50 stands for a quarter of the bar.
    int getPercent() const { return _percent; }
    // A maximum below 1 is refused: the percentage is a fraction of it.
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }
    void updateVisualSlider();
    // Only stores the factor; a ball already on screen is not rescaled by this call.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    // The reference points into the slider, so it shows later changes and must not be kept beyond
    // the slider's life.
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgressBarRenderer; }

    // The renderer getters return null while the slider has no renderers, so callers must check
    // before use.
    Sprite* getSlidBallNormalRenderer() const { return _slidBallNormalRenderer; }
    Sprite* getSlidBallPressedRenderer() const { return _slidBallPressedRenderer; }
    Sprite* getSlidBallDisabledRenderer() const { return _slidBallDisabledRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }

    // Replaces the earlier callback instead of adding a second one; passing an empty function
    // removes it.
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }
    // Keeps target as a plain pointer without retaining it, so the caller must keep the target
    // alive or clear the pair by passing nulls. It is stored apart from the callback above, so
    // setting one leaves the other in place.
    void addEventListenerSlider(Ref* target, SEL_SlidPercentChangedEvent selector)
    {
        _sliderEventListener = target;
        _sliderEventSelector = selector;
    }

    std::string getDescription() const override;
    bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const override;
    bool handleTouchBegan(Touch* touch, Event* event) override;
    void handleTouchMoved(Touch* touch, Event* event) override;
    void handleTouchEnded(Touch* touch, Event* event) override;
    void handleTouchCancelled(Touch* touch, Event* event) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    // Being protected, it stops outside code from deleting a slider directly or placing one on the
    // stack.
    ~Slider() override;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    // The result is a float, but setPercent() takes an int, so a ball position between two whole
    // values cannot be stored exactly.
    float getPercentWithBallPos(const Vec2& pt) const;
    void dispatchSliderEvent(EventType type);
    void afterSliderBarLoaded();
    void afterProgressBarLoaded();
    void fitSliderBar();
    // A slider made without init has no renderers; what would use them does nothing.
    bool hasRenderers() const { return _barRenderer != nullptr; }
    void fitSliderProgressBar();

    // hasRenderers() tests this pointer alone on behalf of the whole set, so it must be non-null
    // only when the other renderers exist too.
    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    Size _barTextureSize;
    Rect _originalBarRect;
    Size _progressBarTextureSize;
    Rect _originalProgressBarRect;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    float _barLength = 0;
    int _percent = 0;
    // Starts at a value setMaxPercent() would accept, so the percentage can be taken as a fraction
    // of it from construction on.
    int _maxPercent = 100;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    float _zoomScale = 0.1f;
    float _sliderBallNormalTextureScaleX = 1.0f;
    float _sliderBallNormalTextureScaleY = 1.0f;
    bool _isSliderBallPressedTextureLoaded = false;
    bool _isSliderBallDisabledTexturedLoaded = false;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    Ref* _sliderEventListener = nullptr;
    SEL_SlidPercentChangedEvent _sliderEventSelector = nullptr;
    ccSliderCallback _eventCallback;
    // Each type belongs with one of the file names below; the record getters read them as pairs,
    // so a loader has to update both.
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    // Both flags start true, so a new slider counts as not yet laid out.
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
};

} // namespace ui
} // namespace rook
