/*
 * Keeps a quad's corners and colours as members and draws them in two stages. setContentSize and
 * updateColor keep the local corners and the corner colours current. draw then transforms the
 * corners on the CPU and queues a command, and onDraw submits the arrays when the renderer runs
 * that command. Subclasses change the fill by overriding updateColor, which initWithColor calls
 * through the virtual table.
 */
#include "rook/scene/LayerColor.h"

#include <cstdio>

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rook {

LayerColor::LayerColor() : _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED) {}

LayerColor* LayerColor::create()
{
    auto* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new LayerColor();
    // The result is ignored because initWithColor has no failing path.
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::init()
{
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    Layer::init();
    // Replaces the constructor's premultiplied mode: updateColor doesn't scale red, green and blue
    // by alpha, so the blending has to.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The displayed values must be set before updateColor below, which reads them to fill the
    // corners.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // Layer::init has already moved the corners to the window size through the virtual
    // setContentSize. Corner 0 is written nowhere else and stays at the origin.
    for (auto& v : _squareVertices)
        v = Vec2(0, 0);
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

std::string LayerColor::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<LayerColor | Tag = %d>", _tag);
    return buf;
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::setContentSize(const Size& size)
{
    // Only the coordinates that depend on the size are written. A size of 200 by 100 gives (0,0),
    // (200,0), (0,100), (200,100), the order the triangle strip in onDraw needs.
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateColor()
{
    const Color4F c(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _displayedOpacity / 255.0f);
    for (auto& sc : _squareColors)
        sc = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder, transform, flags);
    // The lambda copies the transform, since the reference may not outlive this call. The command
    // itself is a member because the renderer is given its address.
    _customCommand.func = [this, renderer, transform, flags]() { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);

    // The corners are filled after the command is added, which relies on addCommand only queuing
    // it. They reach the program already in model-view space; dividing by w changes nothing for an
    // affine transform, where w is 1.
    for (int i = 0; i < 4; ++i) {
        Vec4 p;
        _modelViewTransform.transformVector(Vec4(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1), &p);
        _noMVPVertices[i] = Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void LayerColor::onDraw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR));
    // With no buffer bound, the pointers below are read as client memory; with one bound they
    // would be taken as offsets into it. Stride 0 means tightly packed, so Vec3 must be exactly
    // three floats and Color4F four.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

} // namespace rook
