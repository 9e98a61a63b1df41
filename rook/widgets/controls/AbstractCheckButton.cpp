#include "rook/widgets/controls/AbstractCheckButton.h"

#include "rook/scene/Sprite.h"
#include "rook/widgets/controls/WidgetImages.h"

namespace rook {
namespace ui {

AbstractCheckButton::AbstractCheckButton() { setTouchEnabled(true); }

AbstractCheckButton::~AbstractCheckButton() = default;

bool AbstractCheckButton::init()
{
    if (!Widget::init())
        return false;
    setSelected(false);
    return true;
}

bool AbstractCheckButton::init(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType)
{
    if (!Widget::init())
        return false;
    setSelected(false);
    loadTextures(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType);
    return true;
}

void AbstractCheckButton::createRenderers()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    for (Sprite* s : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                      _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        addRendererChild(s, -1, -1);
}

void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(background, texType);
    loadTextureBackGroundSelected(backgroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backgroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void AbstractCheckButton::loadTextureBackGround(const std::string& file, TextureResType type)
{
    if (!hasRenderers())
        return;
    _backGroundFileName = file;
    _backGroundTexType = type;
    widgetLoadSprite(_backGroundBoxRenderer, file, type);
    afterBackGroundTextureLoaded();
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& file, TextureResType type)
{
    if (!hasRenderers())
        return;
    _backGroundSelectedFileName = file;
    _isBackgroundSelectedTextureLoaded = !file.empty();
    if (file.empty())
        return;
    _backGroundSelectedTexType = type;
    widgetLoadSprite(_backGroundSelectedBoxRenderer, file, type);
    afterBackGroundSelectedTextureLoaded();
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& file, TextureResType type)
{
    if (!hasRenderers())
        return;
    _frontCrossFileName = file;
    _frontCrossTexType = type;
    widgetLoadSprite(_frontCrossRenderer, file, type);
    afterFrontCrossTextureLoaded();
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& file, TextureResType type)
{
    if (!hasRenderers())
        return;
    _backGroundDisabledFileName = file;
    _isBackgroundDisabledTextureLoaded = !file.empty();
    if (file.empty())
        return;
    _backGroundDisabledTexType = type;
    widgetLoadSprite(_backGroundBoxDisabledRenderer, file, type);
    afterBackGroundDisabledTextureLoaded();
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type)
{
    if (!hasRenderers())
        return;
    _frontCrossDisabledFileName = file;
    _isFrontCrossDisabledTextureLoaded = !file.empty();
    if (file.empty())
        return;
    _frontCrossDisabledTexType = type;
    widgetLoadSprite(_frontCrossDisabledRenderer, file, type);
    afterFrontCrossDisabledTextureLoaded();
}

void AbstractCheckButton::afterBackGroundTextureLoaded()
{
    refreshColorAndOpacity();
    applyRendererSize(_backGroundBoxRenderer->getContentSize());
    _backGroundBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::afterBackGroundSelectedTextureLoaded()
{
    refreshColorAndOpacity();
    _backGroundSelectedBoxRendererAdaptDirty = true;
}

void AbstractCheckButton::afterFrontCrossTextureLoaded()
{
    refreshColorAndOpacity();
    _frontCrossRendererAdaptDirty = true;
}

void AbstractCheckButton::afterBackGroundDisabledTextureLoaded()
{
    refreshColorAndOpacity();
    _backGroundBoxDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::afterFrontCrossDisabledTextureLoaded()
{
    refreshColorAndOpacity();
    _frontCrossDisabledRendererAdaptDirty = true;
}

void AbstractCheckButton::setSelected(bool selected)
{
    if (selected == _isSelected)
        return;
    _isSelected = selected;
    if (hasRenderers())
        _frontCrossRenderer->setVisible(_isSelected);
}

void AbstractCheckButton::showNormalState()
{
    if (!hasRenderers())
        return;
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    _backGroundBoxRenderer->setGLProgramState(normalProgramStateFor(_backGroundBoxRenderer->getTexture()));
    _frontCrossRenderer->setGLProgramState(normalProgramStateFor(_frontCrossRenderer->getTexture()));
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        _frontCrossRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::showPressedState()
{
    if (!hasRenderers())
        return;
    _backGroundBoxRenderer->setGLProgramState(normalProgramStateFor(_backGroundBoxRenderer->getTexture()));
    _frontCrossRenderer->setGLProgramState(normalProgramStateFor(_frontCrossRenderer->getTexture()));
    if (_isBackgroundSelectedTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    } else {
        _backGroundBoxRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
        _frontCrossRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
    }
}

void AbstractCheckButton::showDisabledState()
{
    if (!hasRenderers())
        return;
    if (_isBackgroundDisabledTextureLoaded && _isFrontCrossDisabledTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
    } else {
        _backGroundBoxRenderer->setGLProgramState(grayProgramStateFor(_backGroundBoxRenderer->getTexture()));
        _frontCrossRenderer->setGLProgramState(grayProgramStateFor(_frontCrossRenderer->getTexture()));
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossDisabledRenderer->setVisible(true);
        _frontCrossDisabledRendererAdaptDirty = true;
    }
}

void AbstractCheckButton::fitRenderer(Sprite* renderer)
{
    if (_ignoreSize) {
        renderer->setScale(1.0f);
    } else if (!widgetFitRenderer(renderer, renderer->getContentSize(), _contentSize)) {
        return;
    }
    renderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void AbstractCheckButton::fitBackGroundRenderer()
{
    if (_ignoreSize) {
        _backGroundBoxRenderer->setScale(1.0f);
        _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
    } else if (!widgetFitRenderer(_backGroundBoxRenderer, _backGroundBoxRenderer->getContentSize(), _contentSize,
                                  &_backgroundTextureScaleX, &_backgroundTextureScaleY)) {
        return;
    }
    _backGroundBoxRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void AbstractCheckButton::adaptRenderers()
{
    if (!hasRenderers())
        return;
    if (_backGroundBoxRendererAdaptDirty) {
        fitBackGroundRenderer();
        _backGroundBoxRendererAdaptDirty = false;
    }
    if (_backGroundSelectedBoxRendererAdaptDirty) {
        fitRenderer(_backGroundSelectedBoxRenderer);
        _backGroundSelectedBoxRendererAdaptDirty = false;
    }
    if (_frontCrossRendererAdaptDirty) {
        fitRenderer(_frontCrossRenderer);
        _frontCrossRendererAdaptDirty = false;
    }
    if (_backGroundBoxDisabledRendererAdaptDirty) {
        fitRenderer(_backGroundBoxDisabledRenderer);
        _backGroundBoxDisabledRendererAdaptDirty = false;
    }
    if (_frontCrossDisabledRendererAdaptDirty) {
        fitRenderer(_frontCrossDisabledRenderer);
        _frontCrossDisabledRendererAdaptDirty = false;
    }
}

void AbstractCheckButton::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _backGroundBoxRendererAdaptDirty = true;
    _backGroundSelectedBoxRendererAdaptDirty = true;
    _frontCrossRendererAdaptDirty = true;
    _backGroundBoxDisabledRendererAdaptDirty = true;
    _frontCrossDisabledRendererAdaptDirty = true;
}

Node* AbstractCheckButton::getVirtualRenderer() { return _backGroundBoxRenderer; }

Size AbstractCheckButton::getVirtualRendererSize() const
{
    return hasRenderers() ? _backGroundBoxRenderer->getContentSize() : Size::ZERO;
}

void AbstractCheckButton::copyOwnProperties(Widget* widget)
{
    auto* button = dynamic_cast<AbstractCheckButton*>(widget);
    if (!button || !hasRenderers() || !button->hasRenderers())
        return;
    _backGroundBoxRenderer->setSpriteFrame(button->_backGroundBoxRenderer->getSpriteFrame());
    afterBackGroundTextureLoaded();
    _backGroundSelectedBoxRenderer->setSpriteFrame(button->_backGroundSelectedBoxRenderer->getSpriteFrame());
    afterBackGroundSelectedTextureLoaded();
    _frontCrossRenderer->setSpriteFrame(button->_frontCrossRenderer->getSpriteFrame());
    afterFrontCrossTextureLoaded();
    _backGroundBoxDisabledRenderer->setSpriteFrame(button->_backGroundBoxDisabledRenderer->getSpriteFrame());
    afterBackGroundDisabledTextureLoaded();
    _frontCrossDisabledRenderer->setSpriteFrame(button->_frontCrossDisabledRenderer->getSpriteFrame());
    afterFrontCrossDisabledTextureLoaded();
    setSelected(button->_isSelected);
    _zoomScale = button->_zoomScale;
    _backgroundTextureScaleX = button->_backgroundTextureScaleX;
    _backgroundTextureScaleY = button->_backgroundTextureScaleY;
    _isBackgroundSelectedTextureLoaded = button->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = button->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = button->_isFrontCrossDisabledTextureLoaded;
}

} // namespace ui
} // namespace rook
