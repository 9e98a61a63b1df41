/*
 * Wraps a label renderer whose keyboard hooks set flags that the widget's update turns into
 * events. Text set by code is cut to the limit in setString, typed text in the renderer's
 * insertText; in password mode setString passes through both. Setters for text, placeholder and
 * font end in refresh, which marks the layout dirty until adaptRenderers fits the label. A field
 * constructed without init has no renderer, so the public methods test the pointer and fall back
 * to a neutral answer. onEnter schedules update, so records wait unsent until the field enters a
 * scene.
 */
#include "rook/widgets/text/TextField.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/RetainGuard.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo textFieldFactoryEntry("TextField", &TextField::createInstance);

// The first `count` characters of the text, or all of it when it has no more.
std::string firstCharacters(const std::string& text, int count)
{
    if (StringUtils::getCharacterCountInUTF8String(text) <= count)
        return text;
    // A negative count is raised to 0 before the cast; converted directly to the unsigned size
    // type it would become a huge length and keep the whole text.
    return Helper::getSubStringOfUTF8String(text, 0, static_cast<std::string::size_type>(std::max(count, 0)));
}
// What a field answers before init has made its renderer.
const std::string kNoText;
// Has static lifetime because getPlaceHolderColor returns a reference, which a local colour would
// leave dangling.
const Color4B kPlaceHolderGrey(127, 127, 127, 255);
} // namespace

// ---- the renderer ----

UIRKTextField* UIRKTextField::create()
{
    auto* field = new (std::nothrow) UIRKTextField();
    if (field)
        field->autorelease();
    return field;
}

// The renderer names itself as delegate on entering the scene, which routes the label's notices to
// the four methods below.
void UIRKTextField::onEnter()
{
    TextFieldTTF::onEnter();
    setDelegate(this);
}

// With a limit of 5 and "abc" already entered, typing "defg" leaves room for 5 - 3 = 2 characters,
// so "de" goes on to the base class. Lengths are counted in UTF-8 characters, not bytes, so a
// multi-byte character is never split. A lone newline skips the limit and reaches the base class
// even when the field is full.
void UIRKTextField::insertText(const char* text, size_t length)
{
    if (!text)
        return;
    std::string insert(text, length);
    if (insert != "\n" && _maxLengthEnabled) {
        const int current = StringUtils::getCharacterCountInUTF8String(getString());
        if (current >= _maxLength) {
            // The rejected input changes nothing, but in password mode the mask is drawn again
            // from the current text.
            if (isPasswordEnabled())
                showPasswordMask(getString());
            return;
        }
        if (current + StringUtils::getCharacterCountInUTF8String(insert) > _maxLength)
            insert = Helper::getSubStringOfUTF8String(insert, 0,
                                                      static_cast<std::string::size_type>(_maxLength - current));
    }
    TextFieldTTF::insertText(insert.data(), insert.size());
}

// Notes the event without calling out; TextField::update reads the flag and clears it. Being a
// flag and not a counter, it merges repeated notices between two updates into one event.
bool UIRKTextField::attachNotice(TextFieldTTF*)
{
    _attachWithIME = true;
    return false;
}

bool UIRKTextField::detachNotice(TextFieldTTF*)
{
    _detachWithIME = true;
    return false;
}

bool UIRKTextField::insertNotice(TextFieldTTF*, const char* text, size_t length)
{
    // A single newline is not recorded as inserted text, so it leads to no INSERT_TEXT event.
    if (length == 1 && text && text[0] == '\n')
        return false;
    _insertText = true;
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UIRKTextField::deleteNotice(TextFieldTTF*, const char*, size_t)
{
    _deleteBackward = true;
    return false;
}

// Counts characters, not bytes: "añb" is four bytes in UTF-8 but gives "***" with the style text
// "*", or "**" with a limit of 2. A limit of zero or less gives an empty mask.
void UIRKTextField::showPasswordMask(const std::string& text)
{
    int count = StringUtils::getCharacterCountInUTF8String(text);
    if (_maxLengthEnabled)
        count = std::min(count, _maxLength);
    std::string mask;
    for (int i = 0; i < count; ++i)
        mask += getPasswordStyleText();
    // The qualified call writes only what the label displays; going through the text field's own
    // setString would replace the typed input with the mask.
    Label::setString(mask);
}

// ---- creation ----

TextField* TextField::create()
{
    return makeAutoreleased(new (std::nothrow) TextField(), [](TextField* t) { return t->init(); });
}

// The font name comes before the size because setFontSize picks its setter from the font type that
// setFontName has just chosen. The renderer is used without a test here since init has succeeded
// by then. The placeholder goes straight to the renderer, so one refresh at the end covers it.
TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize)
{
    return makeAutoreleased(new (std::nothrow) TextField(), [&](TextField* t) {
        if (!t->init())
            return false;
        t->setFontName(fontName);
        t->setFontSize(fontSize);
        t->_textFieldRenderer->setPlaceHolder(placeholder);
        t->refresh();
        return true;
    });
}

Ref* TextField::createInstance() { return create(); }

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void TextField::createRenderers()
{
    // The renderer arrives autoreleased and is kept in a plain pointer, so it has to be added as a
    // child for the pointer to stay valid.
    _textFieldRenderer = UIRKTextField::create();
    addRendererChild(_textFieldRenderer, -1, -1);
}

std::string TextField::getDescription() const { return "TextField"; }

void TextField::onEnter()
{
    Widget::onEnter();
    scheduleUpdate();
}

// Sets the dirty flag before handing over the size, so that the next adaptRenderers fits the label
// even if the size turns out unchanged.
void TextField::refresh()
{
    if (!_textFieldRenderer)
        return;
    _textFieldRendererAdaptDirty = true;
    applyRendererSize(_textFieldRenderer->getContentSize());
}

// ---- text ----

void TextField::setString(const std::string& text)
{
    if (!_textFieldRenderer)
        return;
    // The copy is needed: setMaxLength and setPasswordStyleText pass in getString(), a reference
    // that may point at the renderer's own text, and the password branch empties that text before
    // inserting it again.
    std::string s = text;
    if (_textFieldRenderer->isMaxLengthEnabled())
        s = firstCharacters(s, _textFieldRenderer->getMaxLength());
    if (isPasswordEnabled()) {
        _textFieldRenderer->showPasswordMask(s);
        // Input is emptied first because insertText adds to what is there; without this the new
        // text would be joined to the old and counted against the limit together with it.
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(s.data(), s.size());
    } else {
        _textFieldRenderer->setString(s);
    }
    refresh();
}

const std::string& TextField::getString() const { return _textFieldRenderer ? _textFieldRenderer->getString() : kNoText; }

int TextField::getStringLength() const
{
    return _textFieldRenderer ? _textFieldRenderer->getStringLength() : 0;
}

void TextField::setPlaceHolder(const std::string& value)
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setPlaceHolder(value);
    refresh();
}

const std::string& TextField::getPlaceHolder() const
{
    return _textFieldRenderer ? _textFieldRenderer->getPlaceHolder() : kNoText;
}

void TextField::setPlaceHolderColor(const Color3B& color)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setPlaceHolderColor(color);
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setPlaceHolderColor(color);
}

const Color4B& TextField::getPlaceHolderColor() const
{
    return _textFieldRenderer ? _textFieldRenderer->getPlaceHolderColor() : kPlaceHolderGrey;
}

void TextField::setTextColor(const Color4B& textColor)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setTextColor(textColor);
}

const Color4B& TextField::getTextColor() const { return _textFieldRenderer ? _textFieldRenderer->getTextColor() : Color4B::WHITE; }

// ---- fonts ----

void TextField::setFontName(const std::string& name)
{
    if (!_textFieldRenderer)
        return;
    if (FileUtils::getInstance()->isFileExist(name)) {
        // Names under four characters get an empty ending; otherwise size() - 4 would wrap around
        // and substr would throw.
        std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        std::transform(ending.begin(), ending.end(), ending.begin(), ::tolower);
        if (ending == ".fnt") {
            _textFieldRenderer->setBMFontFilePath(name, Vec2::ZERO, 0);
            _fontType = FontType::BMFONT;
        } else {
            // Starts from the current configuration so that settings other than path and size are
            // kept.
            TTFConfig config = _textFieldRenderer->getTTFConfig();
            config.fontFilePath = name;
            config.fontSize = static_cast<float>(_fontSize);
            _textFieldRenderer->setTTFConfig(config);
            _fontType = FontType::TTF;
        }
    } else {
        _textFieldRenderer->setSystemFontName(name);
        // Has to be tested before _fontType is overwritten below, as it asks whether the label is
        // just leaving a TrueType font.
        if (_fontType == FontType::TTF)
            _textFieldRenderer->requestSystemFontRefresh();
        _fontType = FontType::SYSTEM;
    }
    _fontName = name;
    refresh();
}

void TextField::setFontSize(int size)
{
    if (!_textFieldRenderer)
        return;
    // Each font type keeps its size in a different place on the label, so the type left by the
    // last setFontName selects the setter.
    switch (_fontType) {
    case FontType::BMFONT:
        _textFieldRenderer->setBMFontSize(static_cast<float>(size));
        break;
    case FontType::TTF: {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontSize = static_cast<float>(size);
        _textFieldRenderer->setTTFConfig(config);
        break;
    }
    case FontType::SYSTEM:
        _textFieldRenderer->setSystemFontSize(static_cast<float>(size));
        break;
    }
    _fontSize = size;
    refresh();
}

// ---- limits and password ----

void TextField::setMaxLengthEnabled(bool enable)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setMaxLengthEnabled(enable);
}
bool TextField::isMaxLengthEnabled() const
{
    return _textFieldRenderer && _textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setMaxLength(length);
    // Runs the unchanged text through setString again, where the new limit is applied and the
    // layout refreshed.
    setString(getString());
}

int TextField::getMaxLength() const
{
    return _textFieldRenderer ? _textFieldRenderer->getMaxLength() : 0;
}
void TextField::setPasswordEnabled(bool enable)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setPasswordEnabled(enable);
}
bool TextField::isPasswordEnabled() const
{
    return _textFieldRenderer && _textFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setPasswordStyleText(styleText);
    // Setting the same text again makes the new style text take effect on what is already entered.
    setString(getString());
}

const char* TextField::getPasswordStyleText() const
{
    return _textFieldRenderer ? _textFieldRenderer->getPasswordStyleText().c_str() : "";
}

// ---- keyboard records ----

void TextField::setAttachWithIME(bool attach)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setAttachWithIME(attach);
}
bool TextField::getAttachWithIME() const
{
    return _textFieldRenderer && _textFieldRenderer->getAttachWithIME();
}
void TextField::setDetachWithIME(bool detach)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setDetachWithIME(detach);
}
bool TextField::getDetachWithIME() const
{
    return _textFieldRenderer && _textFieldRenderer->getDetachWithIME();
}
void TextField::setInsertText(bool insertText)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setInsertText(insertText);
}
bool TextField::getInsertText() const
{
    return _textFieldRenderer && _textFieldRenderer->getInsertText();
}
void TextField::setDeleteBackward(bool deleteBackward)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setDeleteBackward(deleteBackward);
}
bool TextField::getDeleteBackward() const
{
    return _textFieldRenderer && _textFieldRenderer->getDeleteBackward();
}

void TextField::attachWithIME()
{
    if (_textFieldRenderer)
        _textFieldRenderer->attachWithIME();
}

void TextField::didNotSelectSelf()
{
    if (_textFieldRenderer)
        _textFieldRenderer->detachFromIME();
}

void TextField::update(float)
{
    if (!_textFieldRenderer)
        return;
    // A callback may drop the last reference to the field: it lives until the records are cleared.
    RetainGuard keep(this);
    // Each record is cleared after its callbacks return, so one set again by its own callback is
    // cleared with it, while a record tested further down is still sent in this same run.
    if (getDetachWithIME()) {
        sendEvent(EventType::DETACH_WITH_IME);
        setDetachWithIME(false);
    }
    if (getAttachWithIME()) {
        sendEvent(EventType::ATTACH_WITH_IME);
        setAttachWithIME(false);
    }
    if (getDeleteBackward()) {
        // Typing and deleting change the label without passing through setString, so the layout is
        // refreshed here, before the callback can ask for sizes.
        refresh();
        sendEvent(EventType::DELETE_BACKWARD);
        setDeleteBackward(false);
    }
    if (getInsertText()) {
        refresh();
        sendEvent(EventType::INSERT_TEXT);
        setInsertText(false);
    }
}

// The typed callback runs first, then the general one, which gets the same event as a number, for
// example 2 for INSERT_TEXT. The guard keeps the field alive between the two, should the first
// release it.
void TextField::sendEvent(EventType type)
{
    RetainGuard keep(this);
    if (_eventCallback)
        _eventCallback(this, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
}

// ---- touch ----

bool TextField::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    if (!_useTouchArea)
        return Widget::hitTest(pt, camera, p);
    // With anchor (0.5, 0.5), content 200 x 50 and touch size 100 x 40, the rectangle starts at
    // (50, 5). A touch size larger than the content gives a negative origin, so the area extends
    // past the edges: width 300 starts at -50.
    const Rect rect(_anchorPoint.x * (_contentSize.width - _touchWidth),
                    _anchorPoint.y * (_contentSize.height - _touchHeight), _touchWidth, _touchHeight);
    return isScreenPointInRect(pt, camera, getWorldToNodeTransform(), rect, p);
}

bool TextField::handleTouchBegan(Touch* touch, Event* event)
{
    // The base class runs first because its hit test result is read from _hitted below. Its return
    // value is passed on unchanged, whether the keyboard was opened or closed.
    const bool claimed = Widget::handleTouchBegan(touch, event);
    if (_hitted) {
        if (isFocusEnabled())
            requestFocus();
        if (_textFieldRenderer)
            _textFieldRenderer->attachWithIME();
    } else {
        didNotSelectSelf();
    }
    return claimed;
}

// ---- size ----

Node* TextField::getVirtualRenderer() { return _textFieldRenderer; }

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size::ZERO;
}

// Only marks the fit as due, so several size changes before the next adaptRenderers cost a single
// fit.
void TextField::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    if (_textFieldRendererAdaptDirty) {
        fitRendererToSize();
        _textFieldRendererAdaptDirty = false;
    }
}

void TextField::fitRendererToSize()
{
    if (!_textFieldRenderer)
        return;
    // When the widget ignores its set size, the label keeps its own dimensions and is only
    // positioned; otherwise the content size becomes its text area.
    if (!_ignoreSize)
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    _textFieldRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Size TextField::getAutoRenderSize()
{
    if (!_textFieldRenderer)
        return Size::ZERO;
    const Size rendered = _textFieldRenderer->getContentSize();
    if (_ignoreSize)
        return rendered;
    // Dimensions are lifted for the measurement and put back at once, or the label would stay
    // unwrapped on screen.
    _textFieldRenderer->setDimensions(0, 0);
    const Size natural = _textFieldRenderer->getContentSize();
    _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment)
{
    if (!_textFieldRenderer)
        return;
    // The label takes both alignments in one call, so the other one is read back and passed along
    // to preserve it.
    _textFieldRenderer->setAlignment(alignment, _textFieldRenderer->getVerticalAlignment());
}

TextHAlignment TextField::getTextHorizontalAlignment() const
{
    return _textFieldRenderer ? _textFieldRenderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment)
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setAlignment(_textFieldRenderer->getHorizontalAlignment(), alignment);
}

TextVAlignment TextField::getTextVerticalAlignment() const
{
    return _textFieldRenderer ? _textFieldRenderer->getVerticalAlignment() : TextVAlignment::TOP;
}

void TextField::setCursorEnabled(bool enabled)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setCursorEnabled(enabled);
}
void TextField::setCursorChar(char cursor)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setCursorChar(cursor);
}
void TextField::setCursorPosition(std::size_t position)
{
    if (_textFieldRenderer)
        _textFieldRenderer->setCursorPosition(position);
}

void TextField::setCursorFromPoint(const Vec2& point, const Camera* camera)
{
    if (!_textFieldRenderer)
        return;
    _textFieldRenderer->setCursorFromPoint(point, camera);
}

// ---- cloning ----

Widget* TextField::createCloneInstance() { return create(); }

void TextField::copyOwnProperties(Widget* model)
{
    auto* source = dynamic_cast<TextField*>(model);
    if (!source || !_textFieldRenderer || !source->_textFieldRenderer)
        return;
    // The text goes in before the limit and password settings; the limit is then applied by
    // setting the text once more.
    setString(source->_textFieldRenderer->getString());
    setPlaceHolder(source->getPlaceHolder());
    // The size is stored before the name, because a TrueType configuration built in setFontName
    // takes its size from _fontSize.
    setFontSize(source->_fontSize);
    setFontName(source->_fontName);
    setMaxLengthEnabled(source->isMaxLengthEnabled());
    _textFieldRenderer->setMaxLength(source->getMaxLength());
    setString(getString());
    setPasswordEnabled(source->isPasswordEnabled());
    setPasswordStyleText(source->getPasswordStyleText());
    // Records are copied after the last text change, so whatever those calls recorded on the copy
    // is overwritten by the source's state.
    setAttachWithIME(source->getAttachWithIME());
    setDetachWithIME(source->getDetachWithIME());
    setInsertText(source->getInsertText());
    setDeleteBackward(source->getDeleteBackward());
    _eventCallback = source->_eventCallback;
    _ccEventCallback = source->_ccEventCallback;
}

} // namespace ui
} // namespace rook
