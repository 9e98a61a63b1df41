// rook::extension::ControlButton: the push button of the extension controls. One title label
// and one nine-slice background are shown, chosen per state from tables keyed by the state
// (falling back to the NORMAL entry); the button sizes itself around the larger of the two,
// zooms while pressed and turns touches into the touch-down, drag and touch-up events.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "rook/widgets/extension/Control.h"

namespace rook {

class SpriteFrame;

namespace ui {
class Scale9Sprite;
}

namespace extension {

class ControlButton : public Control {
public:
    // Public for the scripts' "new", which constructs without running init.
    ControlButton();
    // An empty "Helvetica" 12 title on an empty background; null when init fails.
    static ControlButton* create();
    static ControlButton* create(Node* label, ui::Scale9Sprite* backgroundSprite);
    static ControlButton* create(Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(ui::Scale9Sprite* backgroundSprite);

    ~ControlButton() override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    // Per-state getters fall back to the NORMAL entry, then to "", white, 0 or null.
    virtual std::string getTitleForState(State state) const;
    // An empty title removes the state's entry.
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state) const;
    // The label (which should implement LabelProtocol) becomes a hidden child of the button.
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state) const;
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state) const;
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual std::string getTitleBMFontForState(State state) const;
    virtual ui::Scale9Sprite* getBackgroundSpriteForState(State state) const;
    virtual void setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);
    virtual void setMargins(int marginH, int marginV);
    virtual bool initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* backgroundSprite,
                                                  bool adjustBackGroundSize);
    virtual bool initWithBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    // Replace the held pointer only: no child is added and nothing is laid out.
    virtual void setTitleLabel(Node* label);
    virtual ui::Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(ui::Scale9Sprite* sprite);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    // (0, 0) lets the background follow the title; any other size fixes every background.
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& point);
    virtual int getVerticalMargin() const { return _marginV; }
    virtual int getHorizontalOrigin() const { return _marginH; }

    // ---- not virtual ----
    bool isPushed() const { return _isPushed; }
    const std::string& getCurrentTitle() const { return _currentTitle; }
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return _doesAdjustBackgroundImage; }

    // Tag of the zoom action that a press or release runs.
    static constexpr int kZoomActionTag = 0x6B5A0001;

protected:
    bool _isPushed = false;
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    std::string _currentTitle;
    Color3B _currentTitleColor{255, 255, 255};
    Node* _titleLabel = nullptr;
    ui::Scale9Sprite* _backgroundSprite = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 1.0f;
    Vec2 _labelAnchorPoint;
    std::unordered_map<int, std::string> _titleDispatchTable;
    std::unordered_map<int, Color3B> _titleColorDispatchTable;
    std::unordered_map<int, Node*> _titleLabelDispatchTable;              // each retained
    std::unordered_map<int, ui::Scale9Sprite*> _backgroundSpriteDispatchTable; // each retained
    int _marginV = 2;
    int _marginH = 8;

private:
    // Every state's background, then every state's label.
    void forEachStateNode(const std::function<void(Node*)>& apply);
    // The current-state check that ends every per-state setter.
    void layoutIfCurrent(State state);
    template <class T>
    static T* lookUp(const std::unordered_map<int, T*>& table, State state);
};

} // namespace extension
} // namespace rook
