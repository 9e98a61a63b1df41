/*
 * Draws one image through a Scale9Sprite child. Each load replaces the sprite's content and ends
 * in afterImageTextureLoaded, which records the image size, passes it on as the renderer size and
 * marks the layout dirty. adaptRenderers later fits the sprite to the content size, and only while
 * that mark is set. Nine-slice mode is tied to the sizing mode: switching it on stops the view
 * from ignoring its custom size, and switching it off brings back the earlier choice.
 */
#include "rook/widgets/controls/ImageView.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Scale9Sprite.h"

namespace rook {
namespace ui {

namespace {
ObjectFactory::TypeInfo imageViewFactoryEntry("ImageView", &ImageView::createInstance);
} // namespace

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

ImageView* ImageView::create()
{
    return makeAutoreleased(new (std::nothrow) ImageView(), [](ImageView* v) { return v->init(); });
}

Ref* ImageView::createInstance() { return create(); }

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType)
{
    return makeAutoreleased(new (std::nothrow) ImageView(),
                            [&](ImageView* v) { return v->init(imageFileName, texType); });
}

bool ImageView::init()
{
    if (!Widget::init())
        return false;
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType)
{
    // Must come before the load: without a renderer loadTexture returns at once. An empty or
    // unusable name does not make init fail.
    if (!Widget::init())
        return false;
    loadTexture(imageFileName, texType, false);
    return true;
}

std::string ImageView::getDescription() const { return "ImageView"; }

void ImageView::createRenderers()
{
    _imageRenderer = Scale9Sprite::create();
    _imageRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addRendererChild(_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType, bool keepInsets)
{
    // An empty name keeps the current image instead of clearing it.
    if (!_imageRenderer || fileName.empty())
        return;
    _textureFile = fileName;
    _imageTexType = texType;
    if (texType == TextureResType::PLIST)
        _imageRenderer->initWithSpriteFrameName(fileName);
    else if (texType == TextureResType::LOCAL)
        keepInsets ? _imageRenderer->initWithFile(fileName) : _imageRenderer->initWithFileOnly(fileName);
    // A view with its own sizing but no size yet adopts the first image's: a 120x40 image gives
    // 120x40, and a later 200x80 image no longer changes it.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _imageRenderer->getContentSize();
    afterImageTextureLoaded();
}

void ImageView::afterImageTextureLoaded()
{
    _imageTextureSize = _imageRenderer->getContentSize();
    refreshColorAndOpacity();
    applyRendererSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setTextureRect(const Rect& rect)
{
    if (!_scale9Enabled && _imageRenderer)
        _imageRenderer->setTextureRect(rect);
}

void ImageView::setScale9Enabled(bool able)
{
    if (!_imageRenderer || _scale9Enabled == able)
        return;
    _scale9Enabled = able;
    _imageRenderer->setRenderingType(able ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE);
    if (_scale9Enabled) {
        // ignoreContentAdaptWithSize(false) also writes false into _prevIgnoreSize, so the earlier
        // choice is read before the call and put back after it. Otherwise switching nine-slice off
        // could not restore it.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    _imageRendererAdaptDirty = true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // In nine-slice mode a request to ignore the custom size is dropped. setScale9Enabled
    // therefore changes its flag before it calls this.
    if (!_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    // Restricted against the image size known at this moment, and stored even in simple mode, so
    // that setScale9Enabled can apply them later.
    _capInsets = Helper::restrictCapInsetRect(capInsets, _imageTextureSize);
    if (_scale9Enabled && _imageRenderer)
        _imageRenderer->setCapInsets(_capInsets);
}

// A view made without init has no renderer: it keeps no blending or program of its own.
void ImageView::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_imageRenderer)
        _imageRenderer->setBlendFunc(blendFunc);
}

const BlendFunc& ImageView::getBlendFunc() const
{
    return _imageRenderer ? _imageRenderer->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}

void ImageView::setGLProgram(GLProgram* glprogram)
{
    Widget::setGLProgram(glprogram);
    if (_imageRenderer)
        _imageRenderer->setGLProgram(glprogram);
}

void ImageView::setGLProgramState(GLProgramState* glProgramState)
{
    Widget::setGLProgramState(glProgramState);
    if (_imageRenderer)
        _imageRenderer->setGLProgramState(glProgramState);
}

Node* ImageView::getVirtualRenderer() { return _imageRenderer; }

void ImageView::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (!_imageRenderer || !_imageRendererAdaptDirty)
        return;
    // The sprite takes the whole content size and sits at its middle: 200x100 puts it at (100,
    // 50).
    _imageRenderer->setPreferredSize(_contentSize);
    _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    _imageRendererAdaptDirty = false;
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copyOwnProperties(Widget* widget)
{
    auto* view = dynamic_cast<ImageView*>(widget);
    if (!view || !_imageRenderer)
        return;
    _prevIgnoreSize = view->_prevIgnoreSize;
    setScale9Enabled(view->_scale9Enabled);
    if (view->_imageRenderer) {
        _imageRenderer->initWithSpriteFrame(view->_imageRenderer->getSpriteFrame(), Rect::ZERO);
        afterImageTextureLoaded();
    }
    // Comes after the image is taken over, because the restriction needs the new
    // _imageTextureSize.
    setCapInsets(view->_capInsets);
}

} // namespace ui
} // namespace rook
