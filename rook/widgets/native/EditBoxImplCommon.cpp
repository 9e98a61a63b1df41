/*
 * Keeps the edit box's text and style, copies them to the platform control and to two engine
 * labels, and decides which of these is seen. Setters store a value and pass it to the matching
 * native operation, and those that affect drawing update the labels too. openKeyboard hides the
 * labels and brings up the control, which reports back through editingDidBegin, editingDidChange
 * and editingDidEnd; the last returns the box to its labels. initWithSize has to run before the
 * setters, because it creates the control and the labels they use without a null check.
 */
#include "rook/widgets/native/EditBoxImplCommon.h"

#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Truncate.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/native/EditBox.h"

namespace rook {
namespace ui {

namespace {

constexpr int kInactiveLabelZOrder = 9999;
// Width the labels keep free of the box, and their inset from its left (and top) edge.
constexpr float kLabelMargin = 10;
constexpr float kLabelInset = 5;
const char* const kPasswordMask = "\u25CF";

bool isMultiLine(int mode) { return mode == static_cast<int>(EditBoxInputMode::MultiLine); }

} // namespace

EditBoxImplCommon::EditBoxImplCommon(EditBox* editBox) : _editBox(editBox) {}

EditBoxImplCommon::~EditBoxImplCommon()
{
    // Gives up only the references taken by setRetained. The box holds its own on labels that are
    // still its children.
    RK_SAFE_RELEASE(_label);
    RK_SAFE_RELEASE(_labelPlaceHolder);
}

bool EditBoxImplCommon::initWithSize(const Size& size)
{
    // The order matters: the labels take their default font from the control, and setContentSize
    // then positions labels that must already exist.
    createNativeControl(Rect(0, 0, size.width, size.height));
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void EditBoxImplCommon::initInactiveLabels(const Size& size)
{
    // Copied at once, because the pointer belongs to a string inside the platform half.
    const std::string fontName = getNativeDefaultFontName();

    // Children of the box that the implementation holds as well: a script clearing the box's
    // children must not leave it pointing at freed labels.
    setRetained(_label, Label::create());
    // With the anchor at the top left corner, the y values in placeInactiveLabels are those of the
    // label's top edge.
    _label->setAnchorPoint(Vec2(0, 1));
    _label->setOverflow(Label::Overflow::CLAMP);
    _label->setVisible(false);
    _editBox->addChild(_label, kInactiveLabelZOrder);

    setRetained(_labelPlaceHolder, Label::create());
    _labelPlaceHolder->setAnchorPoint(Vec2(0, 1));
    _labelPlaceHolder->setTextColor(Color4B(166, 166, 166, 255));
    _labelPlaceHolder->enableWrap(false);
    _editBox->addChild(_labelPlaceHolder, kInactiveLabelZOrder);

    // Two thirds of the box's height, cut to a whole number: a box 40 high gets size 26.
    const int fontSize = truncateToInt(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

// ---- properties ----

void EditBoxImplCommon::setFont(const char* name, int size)
{
    _fontName = name;
    _fontSize = size;
    // The control is not part of the node tree, so it has to be given the node's scale in its font
    // size: size 20 under a world scale of 2 becomes 40. An empty name or a size of 0 or less is
    // still stored and sent to the control, but the label keeps what it had. The name must not be
    // null.
    const int nativeSize = truncateToInt(_label->getNodeToWorldAffineTransform().a * size);
    setNativeFont(name, nativeSize);
    if (!_fontName.empty())
        _label->setSystemFontName(_fontName);
    if (size > 0)
        _label->setSystemFontSize(static_cast<float>(size));
}

void EditBoxImplCommon::setPlaceholderFont(const char* name, int size)
{
    _placeholderFontName = name;
    _placeholderFontSize = size;
    // Works like setFont, with the scale read from the placeholder's own label.
    const int nativeSize = truncateToInt(_labelPlaceHolder->getNodeToWorldAffineTransform().a * size);
    setNativePlaceholderFont(name, nativeSize);
    if (!_placeholderFontName.empty())
        _labelPlaceHolder->setSystemFontName(_placeholderFontName);
    if (size > 0)
        _labelPlaceHolder->setSystemFontSize(static_cast<float>(size));
}

void EditBoxImplCommon::setFontColor(const Color4B& color)
{
    _colText = color;
    setNativeFontColor(color);
    _label->setTextColor(color);
}

void EditBoxImplCommon::setPlaceholderFontColor(const Color4B& color)
{
    _colPlaceHolder = color;
    setNativePlaceholderFontColor(color);
    _labelPlaceHolder->setTextColor(color);
}

void EditBoxImplCommon::setInputMode(int mode)
{
    _editBoxInputMode = mode;
    setNativeInputMode(mode);
    const Size& boxSize = _editBox->getContentSize();
    // Single-line and multi-line modes wrap and align differently, so the labels are placed anew.
    // The size is reduced as in setContentSize.
    placeInactiveLabels(Size(boxSize.width - kLabelMargin, boxSize.height));
}

void EditBoxImplCommon::setInputFlag(int flag)
{
    _editBoxInputFlag = flag;
    setNativeInputFlag(flag);
}

void EditBoxImplCommon::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    setNativeMaxLength(maxLength);
}

void EditBoxImplCommon::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _alignment = alignment;
    setNativeTextHorizontalAlignment(alignment);
    _label->setHorizontalAlignment(alignment);
    _labelPlaceHolder->setHorizontalAlignment(alignment);
}

void EditBoxImplCommon::setReturnType(int returnType)
{
    _keyboardReturnType = returnType;
    setNativeReturnType(returnType);
}

void EditBoxImplCommon::setText(const char* text)
{
    if (text == nullptr)
        return;
    // Null leaves everything as it was, while an empty string clears the text and lets the
    // placeholder show again.
    setNativeText(text);
    _text = text;
    refreshInactiveText();
}

void EditBoxImplCommon::setPlaceHolder(const char* text)
{
    if (text == nullptr)
        return;
    _placeHolder = text;
    setNativePlaceHolder(text);
    _labelPlaceHolder->setString(_placeHolder);
}

void EditBoxImplCommon::setContentSize(const Size& size)
{
    // A box of 200 by 40 leaves 190 by 40 for the labels.
    _contentSize = Size(size.width - kLabelMargin, size.height);
    placeInactiveLabels(_contentSize);
}

void EditBoxImplCommon::setVisible(bool visible)
{
    if (visible) {
        // Showing the box does not show the control. It brings back the label that suits the text,
        // and only when no editing is going on.
        refreshInactiveText();
        return;
    }
    setNativeVisible(false);
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
}

void EditBoxImplCommon::draw(Renderer*, const Mat4&, bool transformChanged)
{
    // Converting the box to screen coordinates is skipped for frames in which it has not moved.
    if (transformChanged)
        updateNativeFrame(Helper::convertBoundingBoxToScreen(_editBox));
}

void EditBoxImplCommon::onEnter()
{
    // getText is virtual: on iOS this reads the control's text, not _text. Only the label's string
    // changes here, not its visibility.
    if (const char* text = getText())
        setInactiveText(text);
}

// ---- the labels shown while not editing ----

void EditBoxImplCommon::placeInactiveLabels(const Size& size)
{
    _label->setDimensions(size.width, size.height);
    const Size placeholderSize = _labelPlaceHolder->getContentSize();
    if (!isMultiLine(_editBoxInputMode)) {
        _label->enableWrap(false);
        // The text label is as high as the box and starts at its top edge, so the vertical
        // alignment does the centring.
        _label->setPosition(Vec2(kLabelInset, size.height));
        _label->setVerticalAlignment(TextVAlignment::CENTER);
        // The placeholder has no such height, so its position centres it: in a height of 40, a
        // placeholder 20 high gets its top at 30 and reaches down to 10.
        _labelPlaceHolder->setPosition(Vec2(kLabelInset, (size.height + placeholderSize.height) / 2));
        _labelPlaceHolder->setVerticalAlignment(TextVAlignment::CENTER);
    } else {
        _label->setPosition(Vec2(kLabelInset, size.height - kLabelInset));
        _label->setVerticalAlignment(TextVAlignment::TOP);
        _label->enableWrap(true);
        _labelPlaceHolder->setPosition(Vec2(kLabelInset, size.height - kLabelInset));
        _labelPlaceHolder->setVerticalAlignment(TextVAlignment::TOP);
    }
}

void EditBoxImplCommon::setInactiveText(const char* text)
{
    if (_editBoxInputFlag != static_cast<int>(EditBoxInputFlag::Password)) {
        _label->setString(text);
    } else {
        // Only the label receives the mask. _text keeps the real characters.
        std::string mask;
        for (const char* p = text; *p; ++p)
            mask += kPasswordMask;
        _label->setString(mask);
    }
    const Size& boxSize = _editBox->getContentSize();
    const Size max(boxSize.width - kLabelMargin, boxSize.height);
    const Size labelSize = _label->getContentSize();
    // Brings a label that has outgrown the box back to the available area, where CLAMP cuts off
    // the rest.
    if (labelSize.width > max.width || labelSize.height > max.height)
        _label->setDimensions(max.width, max.height);
}

void EditBoxImplCommon::refreshInactiveText()
{
    setInactiveText(_text.c_str());
    _label->setHorizontalAlignment(_alignment);
    _labelPlaceHolder->setHorizontalAlignment(_alignment);
    // During editing both labels stay hidden, even if setText is called. Otherwise exactly one
    // shows: the placeholder for empty text, the text label for any other.
    if (!_editingMode) {
        _label->setVisible(!_text.empty());
        _labelPlaceHolder->setVisible(_text.empty());
    }
}

// ---- editing ----

void EditBoxImplCommon::openKeyboard()
{
    _editBox->setBrightStyle(Widget::BrightStyle::HIGHLIGHT);
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    // Set before the control opens, so that a refresh during editing does not bring the labels
    // back over it.
    _editingMode = true;
    setNativeVisible(true);
    nativeOpenKeyboard();
}

void EditBoxImplCommon::closeKeyboard()
{
    nativeCloseKeyboard();
    // The labels are not shown from here; that is the work of onEndEditing.
    _editingMode = false;
}

void EditBoxImplCommon::onEndEditing(const std::string&)
{
    _editBox->setBrightStyle(Widget::BrightStyle::NORMAL);
    // Must be cleared before refreshInactiveText, which leaves the visibility alone while it is
    // set. The argument is unused because editingDidEnd has already stored the text.
    _editingMode = false;
    setNativeVisible(false);
    refreshInactiveText();
}

void EditBoxImplCommon::editingDidBegin() { sendScriptEvent("began"); }

void EditBoxImplCommon::editingDidChange(const std::string& text)
{
    // Stored before the event, so that _text is current when the handler runs. The labels are
    // hidden now and catch up when editing ends.
    _text = text;
    sendScriptEvent("changed");
}

void EditBoxImplCommon::editingDidEnd(const std::string& text)
{
    // The handler may drop the box while the text control that called here is still on the
    // stack: the box (and with it this implementation) lives until the frame ends.
    _editBox->retain();
    _editBox->autorelease();
    _text = text;
    // Both events are sent for every end of editing, in this order.
    sendScriptEvent("ended");
    sendScriptEvent("return");
    // Runs after the handler and draws from _text, so a text the handler has just set is the one
    // the label shows.
    onEndEditing(text);
}

void EditBoxImplCommon::sendScriptEvent(const char* name)
{
    // Read afresh for each event: a handler that unregisters itself during "ended" does not get
    // "return". Zero means that none is registered.
    const LuaHandlerId handler = _editBox->getScriptEditBoxHandler();
    if (handler == 0)
        return;
    CommonScriptData data(handler, name, _editBox, "");
    ScriptEvent event(kCommonEvent, &data);
    ScriptEngineManager::sendScriptEventFor(_editBox, &event);
}

} // namespace ui
} // namespace rook
