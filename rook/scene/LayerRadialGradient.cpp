/*
 * Draws a layer as one four-corner quad whose pixels are coloured by the radial gradient program.
 * initWithColor stores the gradient's values and must succeed first, since it also sets the
 * program state and looks up the uniform locations. Each draw queues a command, and onDraw later
 * uploads the values held at that moment, so a setter called between the two still takes effect.
 * The colour setters keep a byte copy for the getters and a float copy for the shader in step.
 */
#include "rook/scene/LayerRadialGradient.h"

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rook {

namespace {

Color4F toFloat(const Color4B& c)
{
    // Maps each byte to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

} // namespace

LayerRadialGradient::LayerRadialGradient() : _blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED) {}

LayerRadialGradient* LayerRadialGradient::create()
{
    return create(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), 0, Vec2(0, 0), 0);
}

LayerRadialGradient* LayerRadialGradient::create(const Color4B& startColor, const Color4B& endColor, float radius,
                                                 const Vec2& center, float expand)
{
    auto* layer = new LayerRadialGradient();
    if (layer->initWithColor(startColor, endColor, radius, center, expand)) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased, so a layer whose init failed is deleted directly.
    delete layer;
    return nullptr;
}

bool LayerRadialGradient::initWithColor(const Color4B& startColor, const Color4B& endColor, float radius,
                                        const Vec2& center, float expand)
{
    // setContentSize writes just the coordinates that depend on the size, so the others must be
    // zero beforehand.
    for (auto& v : _vertices)
        v = Vec2(0, 0);
    setContentSize(Director::getInstance()->getWinSize());

    setStartColor(startColor);
    setEndColor(endColor);
    _expand = expand;
    _radius = radius;
    _center = center;

    auto* state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_LAYER_RADIAL_GRADIENT);
    if (!state)
        return false;
    setGLProgramState(state);
    GLProgram* program = state->getGLProgram();
    _startColorLocation = program->getUniformLocation("u_startColor");
    _endColorLocation = program->getUniformLocation("u_endColor");
    _centerLocation = program->getUniformLocation("u_center");
    _radiusLocation = program->getUniformLocation("u_radius");
    _expandLocation = program->getUniformLocation("u_expand");
    return true;
}

void LayerRadialGradient::setContentSize(const Size& size)
{
    // Corners in triangle strip order: a size of 480 by 320 gives (0, 0), (480, 0), (0, 320) and
    // (480, 320).
    _vertices[1].x = size.width;
    _vertices[2].y = size.height;
    _vertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerRadialGradient::setStartColor(const Color4B& color)
{
    _startColor = color;
    _startColorRend = toFloat(color);
}

void LayerRadialGradient::setStartColor(const Color3B& color)
{
    // The alpha of 255 replaces an opacity set earlier.
    setStartColor(Color4B(color, 255));
}

void LayerRadialGradient::setStartOpacity(uint8_t opacity)
{
    _startColor.a = opacity;
    _startColorRend.a = opacity / 255.0f;
}

void LayerRadialGradient::setEndColor(const Color4B& color)
{
    _endColor = color;
    _endColorRend = toFloat(color);
}

void LayerRadialGradient::setEndColor(const Color3B& color)
{
    setEndColor(Color4B(color, 255));
}

void LayerRadialGradient::setEndOpacity(uint8_t opacity)
{
    _endColor.a = opacity;
    _endColorRend.a = opacity / 255.0f;
}

void LayerRadialGradient::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder, transform, flags);
    // The matrix is captured by value because the command runs after this call has returned. The
    // command itself is a member, since the renderer is handed its address.
    _customCommand.func = [this, renderer, transform, flags]() { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);
}

void LayerRadialGradient::onDraw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    program->setUniformLocationWith4f(_startColorLocation, _startColorRend.r, _startColorRend.g, _startColorRend.b,
                                      _startColorRend.a);
    program->setUniformLocationWith4f(_endColorLocation, _endColorRend.r, _endColorRend.g, _endColorRend.b,
                                      _endColorRend.a);
    program->setUniformLocationWith2f(_centerLocation, _center.x, _center.y);
    program->setUniformLocationWith1f(_radiusLocation, _radius);
    program->setUniformLocationWith1f(_expandLocation, _expand);

    GL::enableVertexAttribs(1u << GLProgram::VERTEX_ATTRIB_POSITION);
    // With no buffer bound, the pointer below is read as client memory, straight from _vertices.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Four vertices make two triangles that share an edge.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

} // namespace rook
