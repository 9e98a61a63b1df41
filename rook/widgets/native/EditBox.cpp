/*
 * A text box widget in two halves: this class draws three nine-slice backgrounds for the normal,
 * pressed and disabled states, and _impl, made per platform, holds the text and handles the
 * keyboard. Text, font and input settings are passed straight to _impl, while position, anchor,
 * size and visibility go to the widget first and then to _impl, so the two stay aligned. A box
 * constructed without init has neither half; setters then do nothing and getters return fixed
 * defaults. Background changes mark a state's size dirty, and adaptRenderers applies it later.
 */
#include "rook/widgets/native/EditBox.h"

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/WidgetImages.h"
#include "rook/widgets/native/EditBoxImpl.h"

namespace rook {
namespace ui {

namespace {

const char* const kEmpty = "";
// Returned by reference from the colour getters when there is no _impl, so they need static
// storage.
const Color4B kDefaultFontColor(255, 255, 255, 255);
const Color4B kDefaultPlaceholderColor(166, 166, 166, 255);
// Indices into the per-state arrays; normal has to stay 0 to match the order used in
// setStateCapInsets.
enum { kNormal = 0, kPressed = 1, kDisabled = 2 };

} // namespace


EditBox::EditBox() = default;

// Cleared after the delete so that the guarded methods do nothing if one is still called during
// the rest of the destruction.
EditBox::~EditBox()
{
    delete _impl;
    _impl = nullptr;
    unregisterScriptEditBoxHandler();
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, int resourceType)
{
    return create(size, normalImage, "", "", resourceType);
}

EditBox* EditBox::create(const Size& size, const std::string& normal, const std::string& pressed,
                         const std::string& disabled, int resourceType)
{
    return makeAutoreleased(new (std::nothrow) EditBox(), [&](EditBox* b) {
        return b->initWithSizeAndTexture(size, normal, pressed, disabled, resourceType);
    });
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled)
{
    return makeAutoreleased(new (std::nothrow) EditBox(), [&](EditBox* b) {
        return b->initWithSizeAndBackgroundSprite(size, normal, pressed, disabled);
    });
}

// Shared first step of both init paths. It creates _impl before finishInit runs, because
// setContentSize passes the size on only when _impl exists.
bool EditBox::initCommon(const Size& size)
{
    if (!Widget::init())
        return false;
    _impl = createPlatformEditBoxImpl(this);
    _impl->initWithSize(size);
    // A new box edits several lines until a script chooses another mode.
    _impl->setInputMode(static_cast<int>(EditBoxInputMode::MultiLine));
    return true;
}

// Comes after the textures are loaded; the size set here goes through the override below and so
// reaches both the widget and _impl.
void EditBox::finishInit(const Size& size)
{
    setContentSize(size);
    setTouchEnabled(true);
}

bool EditBox::initWithSizeAndTexture(const Size& size, const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, int resourceType)
{
    if (!initCommon(size))
        return false;
    loadTextures(normal, pressed, disabled, resourceType);
    finishInit(size);
    return true;
}

// Takes the sprites as descriptions only: their resource name and type are read and loaded into
// the box's own backgrounds. The sprites passed in are neither kept nor added as children, and a
// null one leaves its state without a texture.
bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                                              Scale9Sprite* disabled)
{
    if (!initCommon(size))
        return false;
    // Reduces the sprite's resource type to the two values passed on here: 0 stays 0 and anything
    // else becomes 1.
    auto kind = [](Scale9Sprite* s) { return s->getResourceType() != 0 ? 1 : 0; };
    if (normal)
        loadTextureNormal(normal->getResourceName(), kind(normal));
    if (pressed)
        loadTexturePressed(pressed->getResourceName(), kind(pressed));
    if (disabled)
        loadTextureDisabled(disabled->getResourceName(), kind(disabled));
    finishInit(size);
    return true;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal)
{
    return initWithSizeAndBackgroundSprite(size, normal, nullptr, nullptr);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage, int resourceType)
{
    return initWithSizeAndTexture(size, normalImage, "", "", resourceType);
}

// ---- backgrounds ----

void EditBox::createRenderers()
{
    // Taken by reference so that the new sprite is stored in the array. The three are made
    // together, which is why other methods test the normal one alone to know whether any exist.
    for (Scale9Sprite*& background : _backgrounds) {
        background = Scale9Sprite::create();
        background->setRenderingType(Scale9Sprite::RenderingType::SLICE);
        addRendererChild(background, -2, -1);
    }
}

void EditBox::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           int resourceType)
{
    loadTextureNormal(normal, resourceType);
    loadTexturePressed(pressed, resourceType);
    loadTextureDisabled(disabled, resourceType);
}

void EditBox::loadTextureNormal(const std::string& name, int resourceType) { loadBackground(kNormal, name, resourceType); }
void EditBox::loadTexturePressed(const std::string& name, int resourceType) { loadBackground(kPressed, name, resourceType); }
void EditBox::loadTextureDisabled(const std::string& name, int resourceType) { loadBackground(kDisabled, name, resourceType); }

// A box made without init has no backgrounds: what would use them does nothing.
void EditBox::loadBackground(int state, const std::string& name, int resourceType)
{
    if (!_backgrounds[kNormal])
        return;
    Scale9Sprite* background = _backgrounds[state];
    _fileNames[state] = name;
    _resourceTypes[state] = resourceType;
    // Remembers whether this state has an image of its own; the pressed and disabled states fall
    // back on the normal background when it is false.
    _textureLoaded[state] = widgetLoadScale9(background, name, static_cast<TextureResType>(resourceType));
    // A box with no size of its own takes that of the normal image, unless it ignores custom
    // sizes. A size set earlier is left alone.
    if (state == kNormal && !_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = background->getContentSize();
    // Read after the load, since the cap insets are later limited to this size.
    _textureSizes[state] = background->getContentSize();
    refreshColorAndOpacity();
    // The sprite may have changed size with its image, so the next adaptRenderers stretches it to
    // the box again.
    _sizeDirty[state] = true;
}

// The same rectangle is limited separately for each state, so images of different sizes can end up
// with different insets.
void EditBox::setCapInsets(const Rect& capInsets)
{
    for (int state : {kNormal, kPressed, kDisabled})
        setStateCapInsets(state, capInsets);
}

void EditBox::setCapInsetsNormalRenderer(const Rect& capInsets) { setStateCapInsets(kNormal, capInsets); }
void EditBox::setCapInsetsPressedRenderer(const Rect& capInsets) { setStateCapInsets(kPressed, capInsets); }
void EditBox::setCapInsetsDisabledRenderer(const Rect& capInsets) { setStateCapInsets(kDisabled, capInsets); }

// Stores the limited rectangle rather than the requested one. The limit comes from the texture
// size recorded by loadBackground, so load a state's image before setting its insets.
void EditBox::setStateCapInsets(int state, const Rect& capInsets)
{
    // The order must follow kNormal, kPressed, kDisabled, since state is the index.
    Rect* stored[3] = {&_capInsetsNormal, &_capInsetsPressed, &_capInsetsDisabled};
    *stored[state] = Helper::restrictCapInsetRect(capInsets, _textureSizes[state]);
    if (_backgrounds[state])
        _backgrounds[state]->setCapInsets(*stored[state]);
}

// Stretches and centres the backgrounds whose size is marked dirty and clears the mark, so
// repeated calls without a change cost almost nothing. A 200 x 60 box puts each at (100, 30).
void EditBox::adaptRenderers()
{
    if (!_backgrounds[kNormal])
        return;
    for (int state : {kNormal, kPressed, kDisabled}) {
        if (!_sizeDirty[state])
            continue;
        _backgrounds[state]->setPreferredSize(_contentSize);
        _backgrounds[state]->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        _sizeDirty[state] = false;
    }
}

// Hidden states are marked too, so a background already fits when its state is first shown.
void EditBox::handleSizeChanged()
{
    Widget::handleSizeChanged();
    for (bool& dirty : _sizeDirty)
        dirty = true;
}

void EditBox::showNormalState()
{
    if (!_backgrounds[kNormal])
        return;
    _backgrounds[kNormal]->setVisible(true);
    _backgrounds[kPressed]->setVisible(false);
    _backgrounds[kDisabled]->setVisible(false);
    // Undoes the grey that showDisabledState may have left on the normal background.
    _backgrounds[kNormal]->setState(Scale9Sprite::State::NORMAL);
}

void EditBox::showPressedState()
{
    if (!_backgrounds[kNormal])
        return;
    _backgrounds[kNormal]->setState(Scale9Sprite::State::NORMAL);
    // Without a pressed image the normal background stays visible, so the box does not vanish
    // under the finger.
    _backgrounds[kNormal]->setVisible(!_textureLoaded[kPressed]);
    _backgrounds[kPressed]->setVisible(true);
    _backgrounds[kDisabled]->setVisible(false);
}

void EditBox::showDisabledState()
{
    if (!_backgrounds[kNormal])
        return;
    // A disabled image replaces the normal background; without one, the normal image itself is
    // drawn in grey.
    if (_textureLoaded[kDisabled]) {
        _backgrounds[kNormal]->setVisible(false);
        _backgrounds[kDisabled]->setVisible(true);
    } else if (_textureLoaded[kNormal]) {
        _backgrounds[kNormal]->setState(Scale9Sprite::State::GRAY);
    }
    _backgrounds[kPressed]->setVisible(false);
}

// The base class handles the release first, and then the keyboard opens for editing.
void EditBox::dispatchReleaseUp()
{
    Widget::dispatchReleaseUp();
    if (_impl)
        _impl->openKeyboard();
}

// ---- text and appearance ----

void EditBox::setText(const char* text)
{
    // A null text is ignored and leaves the current one unchanged; pass an empty string to clear
    // it.
    if (_impl && text)
        _impl->setText(text);
}

const char* EditBox::getText() const
{
    if (!_impl)
        return kEmpty;
    const char* text = _impl->getText();
    // Callers get a valid string even when _impl has none to give.
    return text ? text : kEmpty;
}

void EditBox::setPlaceHolder(const char* text)
{
    if (_impl && text)
        _impl->setPlaceHolder(text);
}

const char* EditBox::getPlaceHolder() const { return _impl ? _impl->getPlaceHolder() : kEmpty; }

void EditBox::setFont(const char* name, int size)
{
    if (_impl && name)
        _impl->setFont(name, size);
}

// _impl takes name and size together, so the size in use is read back and passed along;
// setFontSize does the same with the name.
void EditBox::setFontName(const char* name)
{
    if (_impl && name)
        _impl->setFont(name, _impl->getFontSize());
}

void EditBox::setFontSize(int size)
{
    if (_impl)
        _impl->setFont(_impl->getFontName(), size);
}

const char* EditBox::getFontName() const { return _impl ? _impl->getFontName() : kEmpty; }
int EditBox::getFontSize() const { return _impl ? _impl->getFontSize() : -1; }

// A colour without alpha is made fully opaque.
void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }

void EditBox::setFontColor(const Color4B& color)
{
    if (_impl)
        _impl->setFontColor(color);
}

const Color4B& EditBox::getFontColor() const { return _impl ? _impl->getFontColor() : kDefaultFontColor; }

void EditBox::setPlaceholderFont(const char* name, int size)
{
    if (_impl && name)
        _impl->setPlaceholderFont(name, size);
}

// Keeps the placeholder's current size, apart from the font of the text itself.
void EditBox::setPlaceholderFontName(const char* name)
{
    if (_impl && name)
        _impl->setPlaceholderFont(name, _impl->getPlaceholderFontSize());
}

void EditBox::setPlaceholderFontSize(int size)
{
    if (_impl)
        _impl->setPlaceholderFont(_impl->getPlaceholderFontName(), size);
}

const char* EditBox::getPlaceholderFontName() const { return _impl ? _impl->getPlaceholderFontName() : kEmpty; }
int EditBox::getPlaceholderFontSize() const { return _impl ? _impl->getPlaceholderFontSize() : -1; }

void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }

void EditBox::setPlaceholderFontColor(const Color4B& color)
{
    if (_impl)
        _impl->setPlaceholderFontColor(color);
}

const Color4B& EditBox::getPlaceholderFontColor() const
{
    return _impl ? _impl->getPlaceholderFontColor() : kDefaultPlaceholderColor;
}

void EditBox::setInputMode(int mode)
{
    if (_impl)
        _impl->setInputMode(mode);
}

// The number is what a box without _impl reports; an initialised one reports the mode last held by
// _impl.
int EditBox::getInputMode() const { return _impl ? _impl->getInputMode() : 6; }

void EditBox::setInputFlag(int flag)
{
    if (_impl)
        _impl->setInputFlag(flag);
}

int EditBox::getInputFlag() const { return _impl ? _impl->getInputFlag() : 5; }

void EditBox::setReturnType(int returnType)
{
    if (_impl)
        _impl->setReturnType(returnType);
}

int EditBox::getReturnType() const { return _impl ? _impl->getReturnType() : 0; }

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment)
{
    if (_impl)
        _impl->setTextHorizontalAlignment(alignment);
}

TextHAlignment EditBox::getTextHorizontalAlignment() const
{
    return _impl ? _impl->getTextHorizontalAlignment() : TextHAlignment::LEFT;
}

void EditBox::setMaxLength(int maxLength)
{
    if (_impl)
        _impl->setMaxLength(maxLength);
}

int EditBox::getMaxLength() const { return _impl ? _impl->getMaxLength() : -1; }

void EditBox::openKeyboard()
{
    if (_impl)
        _impl->openKeyboard();
}

// ---- script handler ----

void EditBox::registerScriptEditBoxHandler(LuaHandlerId handler)
{
    // One handler at a time: the previous one is released before its id is overwritten, or the
    // script engine would keep holding it.
    unregisterScriptEditBoxHandler();
    _scriptHandler = handler;
}

// An id of 0 means no handler, so a second call does nothing, and the destructor can call this
// whether or not one was registered.
void EditBox::unregisterScriptEditBoxHandler()
{
    if (_scriptHandler == 0)
        return;
    // The engine may be gone already, for example at shutdown; the id is cleared either way.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(_scriptHandler);
    _scriptHandler = 0;
}

// ---- node overrides ----

void EditBox::setPosition(const Vec2& pos)
{
    // The widget is updated first, then _impl gets the same value; the overrides below follow this
    // order. Changing one half alone would leave the text apart from its background.
    Widget::setPosition(pos);
    if (_impl)
        _impl->setPosition(pos);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint)
{
    Widget::setAnchorPoint(anchorPoint);
    if (_impl)
        _impl->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (_impl)
        _impl->setContentSize(size);
}

void EditBox::setVisible(bool visible)
{
    Widget::setVisible(visible);
    if (_impl)
        _impl->setVisible(visible);
}

void EditBox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // Reduces the flags to one answer, whether the transform changed, which is what _impl is
    // given.
    if (_impl)
        _impl->draw(renderer, transform, (flags & FLAGS_TRANSFORM_DIRTY) != 0);
}

void EditBox::onEnter()
{
    // A script that handles the event takes it over completely: the base call, the notice to _impl
    // and the timer below are then skipped.
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 0))
        return;
    Widget::onEnter();
    if (_impl)
        _impl->onEnter();
    // The setters above do not see a moving ancestor, so _impl also gets a regular chance, every
    // 0.1 s, to follow the box.
    schedule(RK_SCHEDULE_SELECTOR(EditBox::updatePosition), 0.1f);
}

void EditBox::updatePosition(float dt)
{
    if (_impl)
        _impl->updatePosition(dt);
}

void EditBox::onExit()
{
    if (_scriptType == 2 && ScriptEngineManager::sendNodeEventToScriptExtended(this, 1))
        return;
    Widget::onExit();
    // Closes the keyboard when the box leaves the scene, so it does not stay open for a box no
    // longer shown.
    if (_impl)
        _impl->closeKeyboard();
}

// ---- keyboard avoidance ----

void EditBox::keyboardWillShow(KeyboardNotificationInfo& info)
{
    // The box in world space, with its scale and the movement of its parents included, to be
    // compared with the keyboard's final rectangle.
    Rect r = RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height),
                                      getNodeToWorldAffineTransform());
    // Leaves a gap of 4 between the keyboard and the box, and counts a box that close above it as
    // covered.
    r.origin.y -= 4;
    if (!r.intersectsRect(info.end))
        return;
    // The distance from the lowered bottom of the box to the keyboard's top. With the top at 300
    // and the box's bottom at 100, it is 300 - 96 = 204.
    _adjustHeight = (info.end.origin.y + info.end.size.height) - r.origin.y;
    if (_impl)
        _impl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

// Uses the distance stored by keyboardWillShow with its sign turned, so a move of 204 is answered
// by one of -204 over the duration of the hiding.
void EditBox::keyboardWillHide(KeyboardNotificationInfo& info)
{
    if (_impl)
        _impl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

} // namespace ui
} // namespace rook
