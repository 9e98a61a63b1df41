// rook::ui::EditBox: the text-input widget. While nobody types in it, the engine draws it: a
// nine-slice background per state and two labels (the text, or its mask for passwords, and the
// placeholder). A tap opens the platform's text control over it, which takes the keyboard until
// editing ends. Scripts follow each editing run through the named events "began", "changed",
// "ended" and "return" sent to the box's script handler. Almost every property is kept by the
// implementation object (EditBoxImpl).
#pragma once

#include <string>

#include "rook/foundation/IMEDelegate.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

class EditBoxImpl;
class Scale9Sprite;

// Values of the input mode, the input flag and the return key (a contract with scripts).
enum class EditBoxInputMode { MultiLine = 0, Email = 1, Numeric = 2, Phone = 3, Url = 4, Decimal = 5, SingleLine = 6 };
enum class EditBoxInputFlag {
    Password = 0,
    NoAutocorrection = 1,
    CapitalizeWords = 2,
    CapitalizeSentences = 3,
    CapitalizeAll = 4,
    NoCapitalization = 5,
};
enum class EditBoxReturnKey { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4, Next = 5 };

class EditBox : public Widget, public IMEDelegate {
public:
    // Public for the scripts' "new", which constructs without running init.
    EditBox();
    static EditBox* create(const Size& size, const std::string& normalImage, int resourceType);
    static EditBox* create(const Size& size, const std::string& normalImage, const std::string& pressedImage,
                           const std::string& disabledImage, int resourceType = 0);
    static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                           Scale9Sprite* disabled = nullptr);

    bool initWithSizeAndTexture(const Size& size, const std::string& normal, const std::string& pressed = "",
                                const std::string& disabled = "", int resourceType = 0);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                                         Scale9Sprite* disabled);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal);
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage, int resourceType);

    std::string getDescription() const override { return "EditBox"; }

    // ---- backgrounds ----
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      int resourceType = 0);
    void loadTextureNormal(const std::string& name, int resourceType = 0);
    void loadTexturePressed(const std::string& name, int resourceType = 0);
    void loadTextureDisabled(const std::string& name, int resourceType = 0);
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }
    Scale9Sprite* getNormalBackground() const { return _backgrounds[0]; }
    Scale9Sprite* getPressedBackground() const { return _backgrounds[1]; }
    Scale9Sprite* getDisabledBackground() const { return _backgrounds[2]; }

    // ---- text and appearance (nothing happens without an implementation or for null text) ----
    void setText(const char* text);
    const char* getText() const;
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const;
    void setFont(const char* name, int size);
    void setFontName(const char* name);
    void setFontSize(int size);
    const char* getFontName() const;
    int getFontSize() const;
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const;
    void setPlaceholderFont(const char* name, int size);
    void setPlaceholderFontName(const char* name);
    void setPlaceholderFontSize(int size);
    const char* getPlaceholderFontName() const;
    int getPlaceholderFontSize() const;
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const;
    void setInputMode(int mode);
    int getInputMode() const;
    void setInputFlag(int flag);
    int getInputFlag() const;
    void setReturnType(int returnType);
    int getReturnType() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setMaxLength(int maxLength);
    int getMaxLength() const;

    void openKeyboard();
    // Every 0.1 s while the box is in the scene: lets the implementation follow the node.
    void updatePosition(float dt);

    // ---- script handler of the editing events ----
    void registerScriptEditBoxHandler(LuaHandlerId handler);
    void unregisterScriptEditBoxHandler();
    LuaHandlerId getScriptEditBoxHandler() const { return _scriptHandler; }

    EditBoxImpl* getImpl() const { return _impl; }
    // How far the box last asked the view to move for the keyboard.
    float getAdjustHeight() const { return _adjustHeight; }

    // ---- node overrides ----
    void setPosition(const Vec2& pos) override;
    using Widget::setPosition;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // ---- the keyboard's notifications (every edit box hears every keyboard) ----
    void keyboardWillShow(KeyboardNotificationInfo& info) override;
    void keyboardDidShow(KeyboardNotificationInfo& info) override {}
    void keyboardWillHide(KeyboardNotificationInfo& info) override;
    void keyboardDidHide(KeyboardNotificationInfo& info) override {}

protected:
    ~EditBox() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void dispatchReleaseUp() override;
    void adaptRenderers() override;

private:
    bool initCommon(const Size& size);
    void finishInit(const Size& size);
    // One state's background: 0 normal, 1 pressed, 2 disabled.
    void loadBackground(int state, const std::string& name, int resourceType);
    void setStateCapInsets(int state, const Rect& capInsets);

    Scale9Sprite* _backgrounds[3] = {nullptr, nullptr, nullptr};
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
    Size _textureSizes[3];
    bool _textureLoaded[3] = {false, false, false};
    bool _sizeDirty[3] = {true, true, true};
    std::string _fileNames[3];
    int _resourceTypes[3] = {0, 0, 0};
    EditBoxImpl* _impl = nullptr;
    float _adjustHeight = 0;
    LuaHandlerId _scriptHandler = 0;
};

} // namespace ui
} // namespace rook
