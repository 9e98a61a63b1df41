/*
 * Keeps one platform text control for an edit box and mirrors what it holds into a label. Settings
 * that change the look go to the control first, then refreshDisplay rebuilds the label from it.
 * Typed text travels from the IME dispatcher through KeyboardRoute into the control, whose
 * delegate calls come back here to be checked against the length limit and reported to the box.
 * The constructor creates a control at once, so setters such as setFont can use it directly. The
 * last keyboard notice is shared by all controllers.
 */
#include "rook/widgets/native/UIEditBoxImplIOS.h"

#include <optional>

#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/IMEDelegate.h"
#include "rook/foundation/IMEDispatcher.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/native/EditBox.h"
#include "rook/widgets/native/EditBoxImplIOS.h"

namespace rook {
namespace ui {

namespace {

// High enough to draw the label over the box's other children that have a lower z order.
constexpr int kDisplayZOrder = 10000;
constexpr float kDisplayInset = 5;
// Starting text and placeholder colours, used only when there is no earlier control to copy them
// from.
const ios::Color kWhite{1, 1, 1, 1};
const ios::Color kLightGray{2.f / 3, 2.f / 3, 2.f / 3, 1};

// The last keyboard-will-show notice, re-posted when a second box begins editing under it.
std::optional<KeyboardNotificationInfo> s_lastWillShow;

GLView* glView() { return Director::getInstance()->getOpenGLView(); }

// Clamps each component to 0..1 and rounds to the nearest byte, so the 2/3 of kLightGray becomes
// 170.
Color4B bytesOf(const ios::Color& c)
{
    auto byte = [](float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
    return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Modes 2 and 5 share the decimal pad. Mode 0, which setInputMode treats as multi-line, gets the
// default keyboard, as does an unknown value.
ios::KeyboardType keyboardFor(int mode)
{
    switch (mode) {
    case 1: return ios::KeyboardType::EmailAddress;
    case 2: return ios::KeyboardType::DecimalPad;
    case 3: return ios::KeyboardType::PhonePad;
    case 4: return ios::KeyboardType::URL;
    case 5: return ios::KeyboardType::DecimalPad;
    default: return ios::KeyboardType::Default;
    }
}

// Type 0, the controller's initial value, and unknown values both give the platform's default key.
ios::ReturnKeyType returnKeyFor(int type)
{
    switch (type) {
    case 1: return ios::ReturnKeyType::Done;
    case 2: return ios::ReturnKeyType::Send;
    case 3: return ios::ReturnKeyType::Search;
    case 4: return ios::ReturnKeyType::Go;
    case 5: return ios::ReturnKeyType::Next;
    default: return ios::ReturnKeyType::Default;
    }
}

} // namespace

// Routes the keyboard's text from the IME dispatcher to the control while it edits; another
// text client taking the keyboard ends the editing.
class UIEditBoxImplIOS_objc::KeyboardRoute : public IMEDelegate {
public:
    explicit KeyboardRoute(UIEditBoxImplIOS_objc* owner) : _owner(owner) {}

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // The edit state tells a takeover from an ordinary end. textInputShouldEndEditing clears it
    // before releasing the keyboard, so a detach that comes from there does not resign the control
    // a second time.
    void didDetachWithIME() override
    {
        if (ios::TextInputView* input = _owner->textInput(); input && _owner->isEditState())
            input->resignFirstResponder();
    }
    // The length is passed on explicitly, so the text need not be null-terminated.
    void insertText(const char* text, size_t len) override
    {
        if (ios::TextInputView* input = _owner->textInput())
            input->insertText(std::string(text, len));
    }
    void deleteBackward() override
    {
        if (ios::TextInputView* input = _owner->textInput())
            input->deleteBackward();
    }
    // Stores a copy that outlives the call. keyboardDidHide clears it, so animationSelector has
    // something to repeat only while a notice is current.
    void keyboardWillShow(KeyboardNotificationInfo& info) override { s_lastWillShow = info; }
    void keyboardDidHide(KeyboardNotificationInfo&) override { s_lastWillShow.reset(); }

private:
    // Not owned. The controller holds this route in a unique_ptr, so the pointer stays valid for
    // the route's life.
    UIEditBoxImplIOS_objc* _owner;
};

RKEAGLView* UIEditBoxImplIOS_objc::nativeView()
{
    GLView* glview = glView();
    return glview ? static_cast<RKEAGLView*>(glview->getEAGLView()) : nullptr;
}

// The label must exist before the first control is made, because setTextInput ends in
// refreshDisplay, which uses the label without a null check.
UIEditBoxImplIOS_objc::UIEditBoxImplIOS_objc(const ios::Rect& frame, EditBoxImplIOS* editBox)
    : _editBox(editBox), _frameRect(frame), _route(std::make_unique<KeyboardRoute>(this))
{
    // A child of the box, held as well (see the labels of the common implementation).
    setRetained(_display, Label::create());
    // Anchored at its top left corner, which is the point refreshDisplay positions.
    _display->setAnchorPoint(Vec2(0, 1));
    _display->setOverflow(Label::Overflow::CLAMP);
    _display->setVisible(false);
    _editBox->getEditBox()->addChild(_display, kDisplayZOrder);
    // There is no control yet, so these two calls only store the values. setTextInput applies them
    // to the control created next.
    setInputFlag(5);
    setReturnType(0);
    createMultiLineTextField();
}

UIEditBoxImplIOS_objc::~UIEditBoxImplIOS_objc()
{
    // No editing events reach a box that is being destroyed.
    if (_textInput)
        _textInput->setDelegate(nullptr);
    // Must come before the label is released: setTextInput still calls refreshDisplay, which hides
    // the label once there is no control.
    setTextInput(nullptr);
    _route->detachWithIME();
    RK_SAFE_RELEASE(_display);
}

// ---- controls ----

void UIEditBoxImplIOS_objc::createSingleLineTextField()
{
    setTextInput(std::make_unique<ios::TextField>(_frameRect));
}

void UIEditBoxImplIOS_objc::createMultiLineTextField()
{
    setTextInput(std::make_unique<ios::TextView>(_frameRect));
}

// Prepares the new control completely before the old one is dismissed, since its look and text are
// read from the old one. A null input just removes the current control.
void UIEditBoxImplIOS_objc::setTextInput(std::unique_ptr<ios::TextInputView> input)
{
    if (input && input.get() == _textInput.get())
        return;
    ios::TextInputView* old = _textInput.get();
    if (input) {
        input->setOpaque(false);
        // A new control starts hidden whatever the old one's state was; setVisible reveals it.
        input->setHidden(true);
        input->setReturnKeyType(ios::ReturnKeyType::Default);
        input->setDelegate(this);
        input->setTextColor(old ? old->textColor() : kWhite);
        input->setText(old ? old->text() : "");
        input->setPlaceholder(old ? old->placeholder() : "");
        // The first control gets a system font of two thirds of the frame height, so a frame 30
        // points high gives 20 points. The placeholder font below falls back to this one, so it
        // has to be set afterwards.
        input->setFont(old ? old->font() : ios::Font::system(_frameRect.height * 2 / 3));
        input->setPlaceholderFont(old ? old->placeholderFont() : input->font());
        input->setPlaceholderTextColor(old ? old->placeholderTextColor() : kLightGray);
    }
    // The old control is still the current one and still has its delegate here, so editing that
    // ends now can be reported with its text.
    if (old) {
        old->resignFirstResponder();
        old->removeFromSuperview();
    }
    _textInput = std::move(input);
    if (_textInput) {
        // The flag and the return key type are kept in the controller, not read from the old
        // control, so they are applied again to the new one. This replaces the default return key
        // set above.
        setInputFlag(_dataInputMode);
        setReturnType(_keyboardReturnType);
    }
    refreshDisplay();
}

// ---- settings ----

void UIEditBoxImplIOS_objc::setFont(const ios::Font& font)
{
    _textInput->setFont(font);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setTextColor(const ios::Color& color)
{
    _textInput->setTextColor(color);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setPlaceholderFont(const ios::Font& font)
{
    _textInput->setPlaceholderFont(font);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setPlaceholderTextColor(const ios::Color& color)
{
    _textInput->setPlaceholderTextColor(color);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setText(const std::string& text)
{
    _textInput->setText(text);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setPlaceHolder(const std::string& text)
{
    _textInput->setPlaceholder(text);
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setTextHorizontalAlignment(int alignment)
{
    _textInput->setTextAlignment(alignment);
    refreshDisplay();
}

std::string UIEditBoxImplIOS_objc::text() const { return _textInput ? _textInput->text() : std::string(); }

// Being unhidden is not enough for the label to appear; the control must also have a superview,
// which openKeyboard gives it.
void UIEditBoxImplIOS_objc::setVisible(bool visible)
{
    _textInput->setHidden(!visible);
    refreshDisplay();
}

// Reads the font the control has now, so the answer follows setFont.
std::string UIEditBoxImplIOS_objc::getDefaultFontName() const
{
    return _textInput ? _textInput->font().name : std::string();
}

// Only mode 0 is multi-line. The control is replaced just when the mode crosses that border: going
// from 1 to 3 keeps the field and changes its keyboard.
void UIEditBoxImplIOS_objc::setInputMode(int mode)
{
    if (mode == 0) {
        if (!_textInput->isMultiline())
            createMultiLineTextField();
    } else if (_textInput->isMultiline()) {
        createSingleLineTextField();
    }
    // Set after a possible swap, because setTextInput does not copy the keyboard type to the new
    // control.
    setKeyboardType(keyboardFor(mode));
}

void UIEditBoxImplIOS_objc::setKeyboardType(ios::KeyboardType type) { _textInput->setKeyboardType(type); }

void UIEditBoxImplIOS_objc::setInputFlag(int flag)
{
    // Stored even without a control, so that setTextInput can apply it later.
    _dataInputMode = flag;
    if (!_textInput)
        return;
    // A flag only adds its own setting: nothing an earlier flag set is undone.
    switch (flag) {
    case 0: _textInput->setSecureTextEntry(true); break;
    case 1: _textInput->setAutocorrectionType(ios::Autocorrection::No); break;
    case 2: _textInput->setAutocapitalizationType(ios::Autocapitalization::Words); break;
    case 3: _textInput->setAutocapitalizationType(ios::Autocapitalization::Sentences); break;
    case 4: _textInput->setAutocapitalizationType(ios::Autocapitalization::AllCharacters); break;
    case 5: _textInput->setAutocapitalizationType(ios::Autocapitalization::None); break;
    default: break;
    }
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::setReturnType(int type)
{
    _keyboardReturnType = type;
    if (_textInput)
        _textInput->setReturnKeyType(returnKeyFor(type));
}

void UIEditBoxImplIOS_objc::updateFrame(const ios::Rect& rect) { _textInput->setFrame(rect); }

// ---- keyboard ----

void UIEditBoxImplIOS_objc::openKeyboard()
{
    RKEAGLView* view = nativeView();
    // Having a superview is one of the conditions refreshDisplay tests, so this also lets the
    // label appear.
    if (view)
        view->addSubview(_textInput.get());
    // The keyboard's text comes through the IME dispatcher; the GL view brings the keyboard up.
    _route->attachWithIME();
    if (GLView* glview = glView())
        glview->setIMEKeyboardState(true);
    _textInput->becomeFirstResponder();
    refreshDisplay();
}

// Taking the control out of its superview makes the final refresh hide the label.
void UIEditBoxImplIOS_objc::closeKeyboard()
{
    _textInput->resignFirstResponder();
    _textInput->removeFromSuperview();
    releaseKeyboard();
    refreshDisplay();
}

void UIEditBoxImplIOS_objc::releaseKeyboard()
{
    // Only while the keyboard's text still comes here: a text client that took it over keeps it.
    if (_route->detachWithIME()) {
        if (GLView* glview = glView())
            glview->setIMEKeyboardState(false);
    }
}

void UIEditBoxImplIOS_objc::doAnimationWhenKeyboardMove(float, float distance)
{
    // The GL view slides up by the distance (down for a negative one), in points.
    RKEAGLView* view = nativeView();
    GLView* glview = glView();
    if (!view || !glview)
        return;
    ios::Rect frame = view->frame();
    // The distance is in design units: 150 at a vertical scale of 1.5 is 225 pixels, which a
    // content scale of 3 turns into 75 points. Smaller y is higher on the screen.
    frame.y -= distance * glview->getScaleY() / view->contentScaleFactor();
    view->setFrame(frame);
}

void UIEditBoxImplIOS_objc::animationSelector()
{
    if (s_lastWillShow) {
        // Dispatches a copy, since the handlers take the notice by reference and KeyboardRoute may
        // write the stored one during the dispatch.
        KeyboardNotificationInfo info = *s_lastWillShow;
        IMEDispatcher::getInstance()->dispatchKeyboardWillShow(info);
    }
}

// ---- the control's delegate ----

bool UIEditBoxImplIOS_objc::textInputShouldBeginEditing(ios::TextInputView&)
{
    // Posted to the engine queue instead of being dispatched inside this callback. The lambda
    // captures nothing, so it does not depend on this controller still existing when it runs.
    _editState = true;
    RKEAGLView* view = nativeView();
    if (view && view->isKeyboardShown())
        EngineQueue::post([] { animationSelector(); });
    _editBox->editingDidBegin();
    return true;
}

bool UIEditBoxImplIOS_objc::textInputShouldEndEditing(ios::TextInputView& sender)
{
    // Cleared first, so that didDetachWithIME, if releaseKeyboard leads to it, sees that editing
    // is already over.
    _editState = false;
    _editBox->editingDidEnd(sender.text());
    releaseKeyboard();
    return true;
}

// Return ends editing, and the false result keeps the key from being handled as ordinary input.
bool UIEditBoxImplIOS_objc::textInputShouldReturn(ios::TextInputView& sender)
{
    if (&sender == _textInput.get())
        sender.resignFirstResponder();
    return false;
}

// Tests the length the text would have after the edit, in UTF-16 units. With 10 units, 3 selected
// and 2 typed, the result is 9, which passes a limit of 9 but not 8. A range reaching past the
// text is refused, which also keeps the subtraction from wrapping.
bool UIEditBoxImplIOS_objc::textInputShouldChangeText(ios::TextInputView& sender, ios::TextRange range,
                                                      const std::string& replacement)
{
    const int maxLength = _editBox->getMaxLength();
    if (maxLength < 0)
        return true;
    const size_t length = ios::utf16Length(sender.text());
    if (range.location + range.length > length)
        return false;
    return length - range.length + ios::utf16Length(replacement) <= static_cast<size_t>(maxLength);
}

// Text still being composed is shown but neither cut nor reported, as cutting it would disturb the
// composition. Once it is committed, the limit is enforced here and the box receives the shortened
// text.
void UIEditBoxImplIOS_objc::textInputDidChange(ios::TextInputView& sender)
{
    refreshDisplay();
    if (sender.hasMarkedText())
        return;
    // A negative limit is no limit.
    const size_t limit = static_cast<unsigned>(_editBox->getMaxLength());
    if (ios::utf16Length(sender.text()) > limit) {
        sender.setText(ios::utf16Prefix(sender.text(), limit));
        refreshDisplay();
    }
    _editBox->editingDidChange(sender.text());
}

// ---- drawing the control ----

void UIEditBoxImplIOS_objc::refreshDisplay()
{
    ios::TextInputView* input = _textInput.get();
    // All three conditions must hold; otherwise the label is hidden and the rest of its state is
    // left as it was.
    const bool shown = input && !input->isHidden() && input->superview() != nullptr;
    _display->setVisible(shown);
    if (!shown)
        return;
    const bool placeholder = input->showsPlaceholder();
    const ios::Font& font = placeholder ? input->placeholderFont() : input->font();
    // displayText is used for drawing instead of text, while the delegate methods report the real
    // text.
    _display->setString(placeholder ? input->placeholder() : input->displayText());
    _display->setTextColor(bytesOf(placeholder ? input->placeholderTextColor() : input->textColor()));
    _display->setSystemFontName(font.name);
    // Points back to design units.
    GLView* glview = glView();
    RKEAGLView* view = nativeView();
    // Points times content scale gives pixels, and dividing by the view scale gives design units.
    // With a content scale of 2 and a view scale of 0.5 the factor is 4, so a 12 point font is
    // drawn at 48.
    const float toDesign = (view ? view->contentScaleFactor() : 1.0f) / (glview ? glview->getScaleX() : 1.0f);
    _display->setSystemFontSize(font.size * toDesign);
    _display->setHorizontalAlignment(static_cast<TextHAlignment>(input->textAlignment()));
    const Size& box = _editBox->getEditBox()->getContentSize();
    const float width = box.width - 2 * kDisplayInset;
    // A box of 200 by 100 gives a multi-line label of 190 by 90 at (5, 95), filled from the top. A
    // one-line label is 190 by 100 at (5, 100), centred vertically, with no inset above or below.
    if (input->isMultiline()) {
        _display->enableWrap(true);
        _display->setDimensions(width, box.height - 2 * kDisplayInset);
        _display->setVerticalAlignment(TextVAlignment::TOP);
        _display->setPosition(Vec2(kDisplayInset, box.height - kDisplayInset));
    } else {
        _display->enableWrap(false);
        _display->setDimensions(width, box.height);
        _display->setVerticalAlignment(TextVAlignment::CENTER);
        _display->setPosition(Vec2(kDisplayInset, box.height));
    }
}

} // namespace ui
} // namespace rook
