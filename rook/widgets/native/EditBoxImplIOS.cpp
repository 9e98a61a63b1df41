/*
 * Drives the iOS text control behind the edit box, turning engine fonts, colours and rectangles
 * into the control's own units. The common half calls the native operations here after storing a
 * property, and the control is given this object as its owner. createNativeControl has to come
 * first, since the other methods use _systemControl without a check. Font sizes pass through two
 * scales: the GL view's, from design units to pixels, and the native view's, from pixels to
 * points.
 */
#include "rook/widgets/native/EditBoxImplIOS.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/widgets/native/EditBox.h"
#include "rook/widgets/native/UIEditBoxImplIOS.h"

namespace rook {
namespace ui {

namespace {

float glScaleX()
{
    // Without a GL view the scale counts as 1, so sizes pass through unchanged.
    GLView* glview = Director::getInstance()->getOpenGLView();
    return glview ? glview->getScaleX() : 1.0f;
}

float glScaleY()
{
    GLView* glview = Director::getInstance()->getOpenGLView();
    return glview ? glview->getScaleY() : 1.0f;
}

float nativeContentScale()
{
    // Pixels per point of the native view, or 1 when there is none.
    RKEAGLView* view = UIEditBoxImplIOS_objc::nativeView();
    return view ? view->contentScaleFactor() : 1.0f;
}

// Maps channels from 0..255 to 0..1, so 166 becomes about 0.65. The float divisor keeps this from
// being an integer division.
ios::Color colorOf(const Color4B& c) { return ios::Color{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

// The stem of a font name: "fonts/Marker Felt.ttf" asks for "Marker Felt".
std::string fontStem(const std::string& name)
{
    std::string stem = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    const size_t dot = stem.find_last_of('.');
    // A dot in first place is not taken for an extension, so ".ttf" stays whole instead of
    // becoming empty.
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    return stem;
}

} // namespace

EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox) { return new EditBoxImplIOS(editBox); }

EditBoxImplIOS::EditBoxImplIOS(EditBox* editBox) : EditBoxImplCommon(editBox) {}

// Destroys the control while the rest of this object still exists, because the control was given a
// pointer to it.
EditBoxImplIOS::~EditBoxImplIOS() { _systemControl.reset(); }

bool EditBoxImplIOS::isEditing() { return _systemControl->isEditState(); }

const char* EditBoxImplIOS::getText()
{
    _textCopy = _systemControl->text();
    // Object replacement characters, which stand for embedded objects and not for typed text, are
    // removed from the copy: "a", this character and "b" give "ab". The control's own text is left
    // alone.
    const std::string replacement = "\uFFFC";
    for (size_t at; (at = _textCopy.find(replacement)) != std::string::npos;)
        _textCopy.erase(at, replacement.size());
    return _textCopy.c_str();
}

void EditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A distance of 0 or more is passed on only by the box being edited, though all of them hear
    // the keyboard. A negative one goes through in either state, so it still works once editing
    // has ended.
    if (_systemControl->isEditState() || distance < 0)
        _systemControl->doAnimationWhenKeyboardMove(duration, distance);
}

void EditBoxImplIOS::createNativeControl(const Rect& frame)
{
    // Only the size matters here, since updateNativeFrame positions the control later. A width of
    // 200 with a GL scale of 3 and a content scale of 2 gives 300.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float width = frame.size.width * glScaleX() / scale;
    const float height = frame.size.height * glScaleY() / scale;
    _systemControl = std::make_unique<UIEditBoxImplIOS_objc>(ios::Rect{0, 0, width, height}, this);
}

namespace {

ios::Font fontFor(const char* name, int size, const ios::Rect& frameRect)
{
    const std::string file = fontStem(name);
    // Size -1 takes two thirds of the control's height, so 30 gives 20. Any other size is
    // converted to points: 24 with a GL scale of 1.5 and a content scale of 2 gives 18.
    const int points = size == -1 ? truncateToInt(frameRect.height * 2 / 3)
                                  : truncateToInt(glScaleX() * size / nativeContentScale());
    ios::Font font;
    // A name iOS does not know falls back to the system font at the same size.
    if (ios::Font::withName(file, static_cast<float>(points), &font))
        return font;
    return ios::Font::system(static_cast<float>(points));
}

} // namespace

void EditBoxImplIOS::setNativeFont(const char* name, int size)
{
    _systemControl->setFont(fontFor(name, size, _systemControl->frameRect()));
}

void EditBoxImplIOS::setNativePlaceholderFont(const char* name, int size)
{
    _systemControl->setPlaceholderFont(fontFor(name, size, _systemControl->frameRect()));
}

void EditBoxImplIOS::setNativeFontColor(const Color4B& color) { _systemControl->setTextColor(colorOf(color)); }

void EditBoxImplIOS::setNativePlaceholderFontColor(const Color4B& color)
{
    _systemControl->setPlaceholderTextColor(colorOf(color));
}

void EditBoxImplIOS::setNativeInputMode(int mode)
{
    _systemControl->setInputMode(mode);
    // Moving the box away and back marks its transform as changed: the next frame places a
    // control that the mode change made anew.
    const Vec2 position = _editBox->getPosition();
    _editBox->setPosition(position + Vec2(10, 10));
    _editBox->setPosition(position);
}

void EditBoxImplIOS::setNativeInputFlag(int flag) { _systemControl->setInputFlag(flag); }

void EditBoxImplIOS::setNativeReturnType(int returnType) { _systemControl->setReturnType(returnType); }

void EditBoxImplIOS::setNativeTextHorizontalAlignment(TextHAlignment alignment)
{
    _systemControl->setTextHorizontalAlignment(static_cast<int>(alignment));
}

void EditBoxImplIOS::setNativeText(const char* text)
{
    // The control keeps its caret when the text does not change.
    if (_systemControl->text() != text)
        _systemControl->setText(text);
}

void EditBoxImplIOS::setNativePlaceHolder(const char* text) { _systemControl->setPlaceHolder(text); }

void EditBoxImplIOS::setNativeVisible(bool visible) { _systemControl->setVisible(visible); }

void EditBoxImplIOS::updateNativeFrame(const Rect& rect)
{
    // Pixels to points: with a content scale of 2, a box 300 pixels wide gets a control 150 points
    // wide.
    const float c = nativeContentScale();
    _systemControl->updateFrame(
        ios::Rect{rect.origin.x / c, rect.origin.y / c, rect.size.width / c, rect.size.height / c});
}

const char* EditBoxImplIOS::getNativeDefaultFontName()
{
    // Kept in a member so that the returned pointer outlives the call. The next call overwrites
    // it.
    _defaultFontName = _systemControl->getDefaultFontName();
    return _defaultFontName.c_str();
}

void EditBoxImplIOS::nativeOpenKeyboard()
{
    // The common openKeyboard has already shown the control. Repeating it lets this operation work
    // when called by itself.
    _systemControl->setVisible(true);
    _systemControl->openKeyboard();
}

void EditBoxImplIOS::nativeCloseKeyboard() { _systemControl->closeKeyboard(); }

} // namespace ui
} // namespace rook
