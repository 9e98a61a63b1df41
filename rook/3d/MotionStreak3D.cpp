/*
 * Keeps a list of points, oldest first, and two ribbon vertices for each, in arrays sized once by
 * initWithFade. The position setters only move the head and mark the streak as started; update
 * then ages the points, closes the gaps, appends the head if it has moved far enough and refreshes
 * the texture coordinates. draw queues a command whose callback, onDraw, hands the arrays straight
 * to GL. The first _nuPoints entries are the live ones, and whatever lies behind them is stale.
 */
#include "rook/3d/MotionStreak3D.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"

namespace rook {

MotionStreak3D::MotionStreak3D() = default;

MotionStreak3D::~MotionStreak3D() { RK_SAFE_RELEASE(_texture); }

MotionStreak3D* MotionStreak3D::create(float fade, float minSeg, float stroke, const Color3B& color,
                                       const std::string& path)
{
    auto* streak = new (std::nothrow) MotionStreak3D();
    if (!streak)
        return nullptr;
    streak->initWithFade(fade, minSeg, stroke, color, path);
    streak->autorelease();
    return streak;
}

MotionStreak3D* MotionStreak3D::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    auto* streak = new (std::nothrow) MotionStreak3D();
    if (!streak)
        return nullptr;
    streak->initWithFade(fade, minSeg, stroke, color, texture);
    streak->autorelease();
    return streak;
}

bool MotionStreak3D::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path)
{
    return initWithFade(fade, minSeg, stroke, color, Director::getInstance()->getTextureCache()->addImage(path));
}

bool MotionStreak3D::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    // The qualified call places the node itself; the overrides in this class write _positionR
    // instead. The ribbon's vertices are built from _positionR, so moving the node as well would
    // shift them a second time through its transform.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec3();
    if (minSeg == -1.0f)
        minSeg = stroke / 5.0f;
    // Held squared, to compare with distanceSquared without a root: a stroke of 10 with minSeg -1
    // gives a distance of 2, stored as 4.
    _minSeg = minSeg * minSeg;
    _stroke = stroke;
    // Life lost per second, as a point's state runs from 1 down to 0: a fade of 0.5 gives 2, so a
    // point is gone after half a second.
    _fadeDelta = 1.0f / fade;
    // A fade that is not a positive time keeps room for the two points a strip needs; a very
    // long one is held to a million frames.
    const float frames = fade * 60.0f;
    // One point per frame at 60 frames a second, plus two: a fade of 0.5 gives 30 + 2 = 32.
    _maxPoints = (frames > 0.0f ? static_cast<unsigned int>(std::min(frames, 1e6f)) : 0u) + 2;
    _nuPoints = 0;
    _previousNuPoints = 0;
    _pointState.assign(_maxPoints, 0.0f);
    _pointVertexes.assign(_maxPoints, Vec3());
    _vertices.assign(2 * _maxPoints, Vec3());
    _texCoords.assign(2 * _maxPoints, Vec2());
    _colorPointer.assign(8 * _maxPoints, 0);
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, texture));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak3D::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    // The new texture is retained before the old one is released, in case the old one held the
    // last reference to it.
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
}

void MotionStreak3D::setSweepAxis(const Vec3& sweepAxis)
{
    _sweepAxis = sweepAxis;
    // Unit length makes the stroke the ribbon's true width. Points already appended keep the
    // vertices made with the former axis.
    _sweepAxis.normalize();
}

// The head and the started flag stay, so the next update can append a first point at once.
void MotionStreak3D::reset() { _nuPoints = 0; }

void MotionStreak3D::tintWithColor(const Color3B& colors)
{
    setColor(colors);
    // Runs over vertices, two per point, and leaves every fourth byte alone, since that is the
    // alpha update writes.
    for (unsigned int i = 0; i < _nuPoints * 2; ++i) {
        _colorPointer[i * 4] = colors.r;
        _colorPointer[i * 4 + 1] = colors.g;
        _colorPointer[i * 4 + 2] = colors.b;
    }
}

void MotionStreak3D::setPosition(const Vec2& position)
{
    _startingPositionInitialized = true;
    // This form puts the head back at depth 0, whereas the setters taking x or y leave its depth
    // as it was.
    _positionR.set(position.x, position.y, 0);
}

void MotionStreak3D::setPosition(float x, float y)
{
    _startingPositionInitialized = true;
    _positionR.x = x;
    _positionR.y = y;
}

void MotionStreak3D::setPositionX(float x)
{
    _startingPositionInitialized = true;
    _positionR.x = x;
}

void MotionStreak3D::setPositionY(float y)
{
    _startingPositionInitialized = true;
    _positionR.y = y;
}

void MotionStreak3D::setPosition3D(const Vec3& position)
{
    _startingPositionInitialized = true;
    _positionR = position;
}

const Vec2& MotionStreak3D::getPosition() const
{
    // The returned reference is to a member that the next call overwrites; copy it to keep an
    // older position.
    _positionR2D.set(_positionR.x, _positionR.y);
    return _positionR2D;
}

void MotionStreak3D::getPosition(float* x, float* y) const
{
    *x = _positionR.x;
    *y = _positionR.y;
}

void MotionStreak3D::update(float delta)
{
    if (!_startingPositionInitialized)
        return;

    // Age the points; the survivors close up over the dropped ones, keeping their order.
    delta *= _fadeDelta;
    // The next free slot. It never passes i, so moving points down in place overwrites no point
    // still to be read.
    unsigned int kept = 0;
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        _pointState[i] -= delta;
        if (_pointState[i] <= 0)
            continue;
        if (kept != i) {
            _pointState[kept] = _pointState[i];
            _pointVertexes[kept] = _pointVertexes[i];
            _vertices[kept * 2] = _vertices[i * 2];
            _vertices[kept * 2 + 1] = _vertices[i * 2 + 1];
            for (unsigned int c = 0; c < 3; ++c) {
                _colorPointer[kept * 8 + c] = _colorPointer[i * 8 + c];
                _colorPointer[kept * 8 + 4 + c] = _colorPointer[i * 8 + 4 + c];
            }
        }
        // Written for both vertices of the point, which is why the move above copies only the
        // three colour bytes. A state of 0.5 gives 127.
        const auto alpha = static_cast<unsigned char>(_pointState[kept] * 255.0f);
        _colorPointer[kept * 8 + 3] = alpha;
        _colorPointer[kept * 8 + 7] = alpha;
        ++kept;
    }
    _nuPoints = kept;

    // Append the head once it is far enough from the last two points.
    bool append = _nuPoints < _maxPoints;
    if (append && _nuPoints > 0) {
        // A minimum distance of 2 is stored as 4: the head must be at least 2 from the last point
        // and, by the doubled square of 8, about 2.83 from the one before, which holds back points
        // when the path turns sharply.
        if (_pointVertexes[_nuPoints - 1].distanceSquared(_positionR) < _minSeg)
            append = false;
        else if (_nuPoints > 1 && _pointVertexes[_nuPoints - 2].distanceSquared(_positionR) < _minSeg * 2.0f)
            append = false;
    }
    if (append) {
        const unsigned int k = _nuPoints;
        _pointVertexes[k] = _positionR;
        _pointState[k] = 1.0f;
        const Color3B& color = getDisplayedColor();
        const unsigned char rgba[4] = {color.r, color.g, color.b, 255};
        std::copy(rgba, rgba + 4, &_colorPointer[k * 8]);
        std::copy(rgba, rgba + 4, &_colorPointer[k * 8 + 4]);
        // Half the width to each side: a stroke of 10 along (0, 1, 0) with the head at (3, 4, 0)
        // gives (3, 9, 0) and (3, -1, 0).
        const Vec3 half = _sweepAxis * (_stroke * 0.5f);
        _vertices[k * 2] = _positionR + half;
        _vertices[k * 2 + 1] = _positionR - half;
        ++_nuPoints;
    }

    // The coordinates depend on the number of points alone, so an unchanged count leaves them
    // valid even when points were dropped and appended.
    if (_nuPoints == 0 || _nuPoints == _previousNuPoints)
        return;
    for (unsigned int k = 0; k < _nuPoints; ++k) {
        // Runs from 0 at the oldest point and stops short of 1 at the newest: four points get 0,
        // 0.25, 0.5 and 0.75.
        const float v = static_cast<float>(k) / static_cast<float>(_nuPoints);
        _texCoords[k * 2].set(0, v);
        _texCoords[k * 2 + 1].set(1, v);
    }
    _previousNuPoints = _nuPoints;
}

void MotionStreak3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // One point gives two vertices, and a strip needs at least three for a triangle.
    if (_nuPoints <= 1)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    // Runs when the renderer executes the command, so the streak must still exist then, and the
    // arrays are read as they stand at that moment.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak3D::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    if (!state)
        return;
    state->apply(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Records in the shared default state what the two GL calls above have just set, so the two
    // agree.
    if (RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState) {
        defaults->setCullFace(false);
        defaults->setDepthTest(true);
    }

    // With a buffer bound, GL would read the pointers below as offsets into it instead of as
    // client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _colorPointer.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(_nuPoints * 2));
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_nuPoints * 2);
    }
}

} // namespace rook
