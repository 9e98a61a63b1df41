#include "rook/widgets/controls/Button.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/controls/WidgetImages.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo buttonFactoryEntry("Button", &Button::createInstance);
constexpr float kButtonZoomDuration = 0.05f;
} // namespace

Button::Button() { setTouchEnabled(true); }

Button::~Button() = default;

Button* Button::create()
{
    return makeAutoreleased(new (std::nothrow) Button(), [](Button* b) { return b->init(); });
}

Ref* Button::createInstance() { return create(); }

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    return makeAutoreleased(new (std::nothrow) Button(),
                            [&](Button* b) { return b->init(normalImage, selectedImage, disableImage, texType); });
}

bool Button::init() { return Widget::init(); }

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType)
{
    if (!Widget::init())
        return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

std::string Button::getDescription() const { return "Button"; }

void Button::createRenderers()
{
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    for (Scale9Sprite* s : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
        addRendererChild(s, -2, -1);
    }
}

// ---- images ----

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _normalFileName = normal;
    _normalTexType = texType;
    const bool loaded = widgetLoadScale9(_buttonNormalRenderer, normal, texType);
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _buttonNormalRenderer->getContentSize();
    _normalTextureLoaded = loaded;
    afterNormalTextureLoaded();
}

void Button::afterNormalTextureLoaded()
{
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    refreshColorAndOpacity();
    if (!_unifySize)
        applyRendererSize(_normalTextureSize);
    else if (!_scale9Enabled)
        applyRendererSize(getTitleAndNormalSize());
    _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _clickedFileName = selected;
    _pressedTexType = texType;
    _pressedTextureLoaded = widgetLoadScale9(_buttonClickedRenderer, selected, texType);
    afterPressedTextureLoaded();
}

void Button::afterPressedTextureLoaded()
{
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    refreshColorAndOpacity();
    _pressedTextureAdaptDirty = true;
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    if (!hasRenderers())
        return;
    _disabledFileName = disabled;
    _disabledTexType = texType;
    _disabledTextureLoaded = widgetLoadScale9(_buttonDisabledRenderer, disabled, texType);
    afterDisabledTextureLoaded();
}

void Button::afterDisabledTextureLoaded()
{
    _disabledTextureSize = _buttonDisabledRenderer->getContentSize();
    refreshColorAndOpacity();
    _disabledTextureAdaptDirty = true;
}

void Button::resetNormalRender()
{
    if (!hasRenderers())
        return;
    _normalFileName.clear();
    _normalTexType = TextureResType::LOCAL;
    _normalTextureSize = Size::ZERO;
    _normalTextureLoaded = false;
    _normalTextureAdaptDirty = false;
    _buttonNormalRenderer->resetRender();
}

void Button::resetPressedRender()
{
    if (!hasRenderers())
        return;
    _clickedFileName.clear();
    _pressedTexType = TextureResType::LOCAL;
    _pressedTextureSize = Size::ZERO;
    _pressedTextureLoaded = false;
    _pressedTextureAdaptDirty = false;
    _buttonClickedRenderer->resetRender();
}

void Button::resetDisabledRender()
{
    if (!hasRenderers())
        return;
    _disabledFileName.clear();
    _disabledTexType = TextureResType::LOCAL;
    _disabledTextureSize = Size::ZERO;
    _disabledTextureLoaded = false;
    _disabledTextureAdaptDirty = false;
    _buttonDisabledRenderer->resetRender();
}

// ---- nine-slice ----

void Button::setScale9Enabled(bool able)
{
    if (!hasRenderers() || _scale9Enabled == able)
        return;
    _scale9Enabled = able;
    const auto type = able ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    _buttonNormalRenderer->setRenderingType(type);
    _buttonClickedRenderer->setRenderingType(type);
    _buttonDisabledRenderer->setRenderingType(type);
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    _capInsetsNormal = Helper::restrictCapInsetRect(capInsets, _normalTextureSize);
    if (_scale9Enabled && hasRenderers())
        _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = Helper::restrictCapInsetRect(capInsets, _pressedTextureSize);
    if (_scale9Enabled && hasRenderers())
        _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = Helper::restrictCapInsetRect(capInsets, _disabledTextureSize);
    if (_scale9Enabled && hasRenderers())
        _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    if (_unifySize) {
        refreshContentSize();
        return;
    }
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

// ---- press looks ----

void Button::showNormalState()
{
    if (!hasRenderers())
        return;
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);

    if (_pressedTextureLoaded) {
        if (!_pressedActionEnabled)
            return;
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1.0f);
        _buttonClickedRenderer->setScale(1.0f);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            if (_unifySize) {
                _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, 1.0f, 1.0f));
            } else {
                _titleRenderer->setScaleX(1.0f);
                _titleRenderer->setScaleY(1.0f);
            }
        }
    } else {
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1.0f);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScaleX(1.0f);
            _titleRenderer->setScaleY(1.0f);
        }
    }
}

void Button::showPressedState()
{
    if (!hasRenderers())
        return;
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    const float factor = 1.0f + _zoomScale;
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonClickedRenderer->runAction(ScaleTo::create(kButtonZoomDuration, factor, factor));
            _buttonNormalRenderer->setScale(factor, factor);
            if (_titleRenderer) {
                _titleRenderer->stopAllActions();
                _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, factor, factor));
            }
        }
    } else {
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(factor, factor);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScaleX(factor);
            _titleRenderer->setScaleY(factor);
        }
    }
}

void Button::showDisabledState()
{
    if (!hasRenderers())
        return;
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normalTextureLoaded) {
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
}

// ---- sizes ----

Size Button::getTitleAndNormalSize() const
{
    Size title;
    if (_titleRenderer)
        title = _titleRenderer->getContentSize();
    const Size normal = hasRenderers() ? _buttonNormalRenderer->getContentSize() : Size::ZERO;
    return Size(std::max(title.width, normal.width), std::max(title.height, normal.height));
}

void Button::refreshContentSize()
{
    if (_unifySize) {
        ProtectedNode::setContentSize(_scale9Enabled ? _customSize : getTitleAndNormalSize());
        handleSizeChanged();
    } else if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    }
}

Size Button::getVirtualRendererSize() const
{
    if (_unifySize)
        return getTitleAndNormalSize();
    if (!_titleRenderer)
        return _normalTextureSize;
    if (_normalTextureLoaded || _titleRenderer->getString().empty())
        return _normalTextureSize;
    return _titleRenderer->getContentSize();
}

Node* Button::getVirtualRenderer()
{
    if (!_bright)
        return _buttonDisabledRenderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

void Button::adaptRenderers()
{
    if (!hasRenderers())
        return;
    const Vec2 centre(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    if (_normalTextureAdaptDirty) {
        _buttonNormalRenderer->setPreferredSize(_contentSize);
        _buttonNormalRenderer->setPosition(centre);
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty) {
        _buttonClickedRenderer->setPreferredSize(_contentSize);
        _buttonClickedRenderer->setPosition(centre);
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty) {
        _buttonDisabledRenderer->setPreferredSize(_contentSize);
        _buttonDisabledRenderer->setPosition(centre);
        _disabledTextureAdaptDirty = false;
    }
}

void Button::handleSizeChanged()
{
    Widget::handleSizeChanged();
    if (_titleRenderer)
        centerTitleRenderer();
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

// ---- title ----

void Button::centerTitleRenderer()
{
    _titleRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void Button::makeTitleRenderer() { setTitleLabel(Label::create()); }

void Button::setTitleLabel(Label* label)
{
    if (!label || label == _titleRenderer)
        return;
    if (_titleRenderer)
        removeRendererChild(_titleRenderer);
    _titleRenderer = label;
    addRendererChild(_titleRenderer, -1, -1);
    centerTitleRenderer();
}

std::string Button::getTitleText() const { return _titleRenderer ? _titleRenderer->getString() : std::string(); }

void Button::setTitleText(const std::string& text)
{
    if (text == getTitleText())
        return;
    if (!_titleRenderer)
        makeTitleRenderer();
    if (_titleRenderer->getRenderingFontSize() <= 0)
        setTitleFontSize(12);
    _titleRenderer->setString(text);
    refreshContentSize();
    centerTitleRenderer();
}

void Button::setTitleColor(const Color3B& color)
{
    if (!_titleRenderer)
        makeTitleRenderer();
    _titleRenderer->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const
{
    if (!_titleRenderer)
        return Color3B::WHITE;
    return Color3B(_titleRenderer->getTextColor());
}

void Button::setTitleFontSize(float size)
{
    if (!_titleRenderer)
        makeTitleRenderer();
    switch (_titleRenderer->getLabelType()) {
    case Label::LabelType::STRING_TEXTURE:
        _titleRenderer->setSystemFontSize(size);
        break;
    case Label::LabelType::TTF:
        widgetSetLabelFontFileSize(_titleRenderer, size);
        break;
    case Label::LabelType::BMFONT:
        return;
    default:
        break;
    }
    refreshContentSize();
}

float Button::getTitleFontSize() const { return _titleRenderer ? _titleRenderer->getRenderingFontSize() : -1.0f; }

void Button::setTitleFontName(const std::string& fontName)
{
    if (!_titleRenderer)
        makeTitleRenderer();
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        std::string lower = fontName;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower.find(".fnt") != std::string::npos)
            widgetSetLabelBitmapFont(_titleRenderer, fontName);
        else
            widgetSetLabelFontFile(_titleRenderer, fontName);
    } else {
        _titleRenderer->setSystemFontName(fontName);
    }
    _fontName = fontName;
    refreshContentSize();
}

std::string Button::getTitleFontName() const
{
    if (!_titleRenderer)
        return "";
    switch (_titleRenderer->getLabelType()) {
    case Label::LabelType::TTF:
    case Label::LabelType::BMFONT:
        return widgetLabelFontFile(_titleRenderer);
    case Label::LabelType::STRING_TEXTURE:
        return _titleRenderer->getSystemFontName();
    default:
        return "";
    }
}

void Button::setTitleAlignment(TextHAlignment hAlignment)
{
    if (!_titleRenderer)
        makeTitleRenderer();
    _titleRenderer->setAlignment(hAlignment, _titleRenderer->getVerticalAlignment());
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!_titleRenderer)
        makeTitleRenderer();
    _titleRenderer->setAlignment(hAlignment, vAlignment);
}

// ---- cloning ----

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copyOwnProperties(Widget* widget)
{
    auto* button = dynamic_cast<Button*>(widget);
    if (!button || !hasRenderers() || !button->hasRenderers())
        return;
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);

    button->_buttonNormalRenderer->copyTo(_buttonNormalRenderer);
    _normalFileName = button->_normalFileName;
    _normalTextureSize = button->_normalTextureSize;
    _normalTexType = button->_normalTexType;
    _normalTextureLoaded = !_normalFileName.empty();
    afterNormalTextureLoaded();

    button->_buttonClickedRenderer->copyTo(_buttonClickedRenderer);
    _clickedFileName = button->_clickedFileName;
    _pressedTextureSize = button->_pressedTextureSize;
    _pressedTexType = button->_pressedTexType;
    _pressedTextureLoaded = !_clickedFileName.empty();
    afterPressedTextureLoaded();

    button->_buttonDisabledRenderer->copyTo(_buttonDisabledRenderer);
    _disabledFileName = button->_disabledFileName;
    _disabledTextureSize = button->_disabledTextureSize;
    _disabledTexType = button->_disabledTexType;
    _disabledTextureLoaded = !_disabledFileName.empty();
    afterDisabledTextureLoaded();

    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    if (button->_titleRenderer) {
        setTitleText(button->getTitleText());
        setTitleFontName(button->getTitleFontName());
        setTitleFontSize(button->getTitleFontSize());
        setTitleColor(button->getTitleColor());
    }
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
}

} // namespace ui
} // namespace rook
