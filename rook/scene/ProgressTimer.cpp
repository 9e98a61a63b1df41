/*
 * Draws part of a sprite as a radial sweep or a bar, using vertices built on the CPU. Shapes are
 * worked out in a unit square, where (0,0) is the sprite's bottom left and (1,1) its top right,
 * and setVertex maps each point to a position and a texture coordinate from the sprite's quad.
 * setPercentage rebuilds the vertices through updateProgress, and draw queues a command that later
 * runs onDraw. Changing the type or direction only discards the vertices, so nothing is drawn
 * until a progress update builds them again.
 */
#include "rook/scene/ProgressTimer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Sprite.h"

namespace rook {

namespace {

// Two bits per corner of the unit square; read forwards for the clockwise order and backwards
// for the counter-clockwise one.
constexpr int kProgressTextureCoordsCount = 4;
constexpr unsigned char kProgressTextureCoords = 0x4b;

} // namespace

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer()
{
    free(_vertexData);
    RK_SAFE_RELEASE(_sprite);
}

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* timer = new (std::nothrow) ProgressTimer();
    if (!timer)
        return nullptr;
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    setPercentage(0.0f);
    _vertexData = nullptr;
    _vertexDataCount = 0;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    // _vertexData is null here, so setSprite builds no vertices; the first ones come from a later
    // change of percentage. A null sprite is accepted.
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                                                   sprite ? sprite->getTexture() : nullptr));
    return true;
}

void ProgressTimer::setPercentage(float percentage)
{
    if (_percentage == percentage)
        return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

void ProgressTimer::setType(Type type)
{
    if (type == _type)
        return;
    // The buffer size depends on type and direction: 3 to 7 vertices for a sweep, 4 or 8 for a
    // bar. updateBar allocates only when the pointer is null, so a buffer kept from another shape
    // could be written past its end.
    freeVertexData();
    _type = type;
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (_reverseDirection == reverse)
        return;
    _reverseDirection = reverse;
    freeVertexData();
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (_sprite == sprite)
        return;
    // Retaining before releasing keeps the new sprite alive even if the old one held the only
    // other reference to it.
    RK_SAFE_RETAIN(sprite);
    RK_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    // Dropping the buffer forces a full rebuild. Otherwise updateRadial could see an unchanged
    // vertex count and rewrite only the last vertex, leaving the others with the old sprite's
    // coordinates.
    if (_vertexData) {
        freeVertexData();
        updateProgress();
    }
}

void ProgressTimer::setAnchorPoint(const Vec2& anchorPoint) { Node::setAnchorPoint(anchorPoint); }

uint8_t ProgressTimer::getOpacity() const { return _sprite ? _sprite->getOpacity() : Node::getOpacity(); }

void ProgressTimer::setOpacity(uint8_t opacity)
{
    if (!_sprite) {
        Node::setOpacity(opacity);
        return;
    }
    // The sprite has to change first, because updateColor copies the colour back out of the
    // sprite's quad.
    _sprite->setOpacity(opacity);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const { return _sprite ? _sprite->getColor() : Node::getColor(); }

void ProgressTimer::setColor(const Color3B& color)
{
    if (!_sprite) {
        Node::setColor(color);
        return;
    }
    _sprite->setColor(color);
    updateColor();
}

void ProgressTimer::freeVertexData()
{
    free(_vertexData);
    _vertexData = nullptr;
    _vertexDataCount = 0;
}

bool ProgressTimer::allocateVertexData(int count)
{
    // The old buffer is freed before the new one is requested, so a failure leaves a null pointer
    // and a zero count, which draw treats as nothing to show.
    freeVertexData();
    _vertexData = static_cast<Vertex2DColorUV*>(calloc(static_cast<size_t>(count), sizeof(Vertex2DColorUV)));
    if (!_vertexData)
        return false;
    _vertexDataCount = count;
    return true;
}

Vec2 ProgressTimer::boundaryTexCoord(char index) const
{
    if (index < 0 || index >= kProgressTextureCoordsCount)
        return Vec2::ZERO;
    // Each corner's x is the higher bit of its pair and y the lower one. Index 1 reads bits 5 and
    // 4 here, and bits 3 and 2 in the forward case below.
    if (_reverseDirection)
        return Vec2(static_cast<float>((kProgressTextureCoords >> (7 - (index << 1))) & 1),
                    static_cast<float>((kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1));
    return Vec2(static_cast<float>((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
                static_cast<float>((kProgressTextureCoords >> (index << 1)) & 1));
}

Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const
{
    if (!_sprite)
        return Tex2F(0, 0);
    const SpriteQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const Vec2 max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated texture rect runs along the other axis.
    if (_sprite->isTextureRectRotated())
        std::swap(alpha.x, alpha.y);
    // Blends linearly between the bottom-left and top-right corners: with u from 0.1 to 0.5, an
    // alpha.x of 0.25 gives 0.2. vertexFromAlphaPoint does the same for positions but without the
    // swap, since rotation affects only how the image lies in its texture.
    return Tex2F(min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y);
}

Vec2 ProgressTimer::vertexFromAlphaPoint(Vec2 alpha) const
{
    if (!_sprite)
        return Vec2::ZERO;
    const SpriteQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.vertices.x, quad.bl.vertices.y);
    const Vec2 max(quad.tr.vertices.x, quad.tr.vertices.y);
    return Vec2(min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y);
}

void ProgressTimer::setVertex(int index, const Vec2& alpha)
{
    _vertexData[index].texCoords = textureCoordFromAlphaPoint(alpha);
    _vertexData[index].vertices = vertexFromAlphaPoint(alpha);
}

void ProgressTimer::updateColor()
{
    if (!_sprite || !_vertexData)
        return;
    const Color4B color = _sprite->getQuad().tl.colors;
    for (int i = 0; i < _vertexDataCount; ++i)
        _vertexData[i].colors = color;
}

void ProgressTimer::updateProgress()
{
    switch (_type) {
    case Type::RADIAL:
        updateRadial();
        break;
    case Type::BAR:
        updateBar();
        break;
    default:
        break;
    }
}

// The fan midpoint, top centre, the corners passed so far and the point the sweep has reached.
void ProgressTimer::updateRadial()
{
    if (!_sprite)
        return;
    const float alpha = _percentage / 100.f;
    // A positive angle turns counter-clockwise, so the forward sweep uses the remaining fraction:
    // at 25 percent it turns 270 degrees and ends 90 degrees clockwise of the top. In reverse it
    // turns 90 degrees and ends on the other side.
    const float angle = 2.f * static_cast<float>(M_PI) * (_reverseDirection ? alpha : 1.0f - alpha);

    // The top centre, turned clockwise by the swept fraction about the midpoint.
    const Vec2 topMid(_midpoint.x, 1.f);
    const Vec2 percentagePt = topMid.rotateByAngle(_midpoint, angle);

    int index = 0;
    Vec2 hit;
    // Both ends of the range point straight up, where the ray cannot tell empty from full, so the
    // index is set by hand: 0 passes no corners and 4 passes all of them.
    if (alpha == 0.f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.f) {
        hit = topMid;
        index = 4;
    } else {
        // The edge the ray from the midpoint through percentagePt leaves the square by. The
        // top edge is split at the midpoint: i = 0 is its right part, i = 4 its left part.
        float minT = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            Vec2 edgePtA = boundaryTexCoord(static_cast<char>(i % kProgressTextureCoordsCount));
            Vec2 edgePtB = boundaryTexCoord(static_cast<char>(pIndex));
            if (i == 0)
                edgePtB = edgePtA.lerp(edgePtB, 1 - _midpoint.x);
            else if (i == 4)
                edgePtA = edgePtA.lerp(edgePtB, 1 - _midpoint.x);

            float s = 0, t = 0;
            if (Vec2::isLineIntersect(edgePtA, edgePtB, _midpoint, percentagePt, &s, &t)) {
                // The split top edge only counts within its own half.
                if ((i == 0 || i == 4) && !(0.f <= s && s <= 1.f))
                    continue;
                // A negative t lies behind the midpoint. Edges 1 to 3 need no range test on s,
                // because from inside the square the nearest line ahead is the edge the ray leaves
                // by. The two top halves lie on one line and tie on t, so without their test the
                // strict comparison would always keep i = 0.
                if (t >= 0.f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        // percentagePt lies on a circle round the midpoint, so it has to be scaled out to the
        // edge. With a centred midpoint at 12.5 percent, minT is about 1.414 and the hit is a
        // corner.
        hit = _midpoint + (percentagePt - _midpoint) * minT;
    }

    // The three extra vertices are the midpoint, the top centre and the hit point. With a centred
    // midpoint, 25 percent has passed one corner and needs 4 vertices, while 100 percent needs 7.
    const int count = index + 3;
    bool sameIndexCount = true;
    if (_vertexDataCount != count) {
        sameIndexCount = false;
        freeVertexData();
    }
    if (!_vertexData) {
        if (!allocateVertexData(count))
            return;
    }
    // A new buffer is zeroed, so without this its vertices would have zero colour and alpha.
    updateColor();

    if (!sameIndexCount) {
        setVertex(0, _midpoint);
        setVertex(1, topMid);
        for (int i = 0; i < index; ++i)
            setVertex(i + 2, boundaryTexCoord(static_cast<char>(i)));
    }
    // While the sweep stays on the same edge, only this vertex moves; the rest of the fan is kept
    // from the last rebuild.
    setVertex(_vertexDataCount - 1, hit);
}

// Normal direction: one strip over the shown rectangle. Reverse: two strips over everything
// outside the middle band, so the bar empties outward.
void ProgressTimer::updateBar()
{
    if (!_sprite)
        return;
    const float alpha = _percentage / 100.0f;
    // Half the band's size on each axis. A rate of 1 makes that axis follow the percentage and a
    // rate of 0 keeps it at full size: rate (1, 0) at 25 percent gives (0.125, 0.5).
    const Vec2 alphaOffset =
        Vec2(1.0f * (1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
             1.0f * (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) *
        0.5f;
    Vec2 min = _midpoint - alphaOffset;
    Vec2 max = _midpoint + alphaOffset;

    // A band that crosses a border is shifted rather than cut, so it keeps its size. With midpoint
    // x 0 and half width 0.125, the range -0.125 to 0.125 becomes 0 to 0.25, and the bar grows
    // from the left. For rates from 0 to 1 the band is never wider than the square, so one shift
    // cannot undo the other.
    if (min.x < 0.f) {
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }

    if (!_reverseDirection) {
        if (!_vertexData && !allocateVertexData(4))
            return;
        setVertex(0, Vec2(min.x, max.y));
        setVertex(1, Vec2(min.x, min.y));
        setVertex(2, Vec2(max.x, max.y));
        setVertex(3, Vec2(max.x, min.y));
    } else {
        if (!_vertexData) {
            if (!allocateVertexData(8))
                return;
            // These outer corners never move, so they are written only when the buffer is created;
            // the band's edges in vertices 2 to 5 are rewritten on each update.
            setVertex(0, Vec2(0, 1));
            setVertex(1, Vec2(0, 0));
            setVertex(6, Vec2(1, 1));
            setVertex(7, Vec2(1, 0));
        }
        setVertex(2, Vec2(min.x, max.y));
        setVertex(3, Vec2(min.x, min.y));
        setVertex(4, Vec2(max.x, max.y));
        setVertex(5, Vec2(max.x, min.y));
    }
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_vertexData || !_sprite)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The command is a member and its function captures this, so the node must stay alive until
    // the renderer has run it.
    _customCommand.func = [this, renderer, transform, flags]() { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    // Checked again because the vertices or the sprite may have changed between queuing and
    // running the command.
    if (!program || !_vertexData || !_sprite)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(_sprite->getTexture());

    // With no buffer bound, OpenGL reads the pointers below as addresses in client memory; with
    // one bound it would take them as offsets into it. _vertexData must therefore stay valid until
    // the draw calls have been made.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(_vertexData);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2DColorUV),
                          base + offsetof(Vertex2DColorUV, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2DColorUV),
                          base + offsetof(Vertex2DColorUV, texCoords));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2DColorUV),
                          base + offsetof(Vertex2DColorUV, colors));

    int calls = 0;
    if (_type == Type::RADIAL) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, _vertexDataCount);
        calls = 1;
    } else if (_type == Type::BAR) {
        if (!_reverseDirection) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount);
            calls = 1;
        } else {
            // Vertices 0 to 3 and 4 to 7 are drawn separately, since a single strip would also
            // fill the band between them.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, _vertexDataCount / 2);
            calls = 2;
        }
    }
    if (renderer && calls > 0) {
        renderer->addDrawnBatches(static_cast<uint64_t>(calls));
        renderer->addDrawnVertices(static_cast<uint64_t>(_vertexDataCount));
    }
}

} // namespace rook
