/*
 * Keeps the trail of a moving head and draws it as a ribbon. The position setters just store the
 * head; update, which initWithFade schedules, ages the stored points, packs the survivors to the
 * front, appends the head and widens the points into strip vertices. draw then queues a command
 * that sends the arrays to OpenGL. The five arrays run in parallel: a point owns one state and one
 * position, but two vertices, two texture coordinates and eight colour bytes. initWithFade must
 * run before anything that touches them.
 */
#include "rook/scene/MotionStreak.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/VertexUtils.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"

namespace rook {

namespace {

// The alpha byte of a fade state (1 when new, falling to 0).
GLubyte alphaOf(float state)
{
    // Written as a negated test so that NaN also gives 0. In between, the value is cut down: 0.5
    // gives 127.
    if (!(state > 0.0f))
        return 0;
    if (state >= 1.0f)
        return 255;
    return static_cast<GLubyte>(state * 255.0f);
}

// The director's cached texture of an image file (null when it cannot be loaded).
Texture2D* textureForPath(const std::string& path)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(path) : nullptr;
}

} // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path)
{
    return create(fade, minSeg, stroke, color, textureForPath(path));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    auto* streak = new (std::nothrow) MotionStreak();
    if (streak && streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

MotionStreak::~MotionStreak()
{
    RK_SAFE_RELEASE(_texture);
    std::free(_pointState);
    std::free(_pointVertexes);
    std::free(_vertices);
    std::free(_colorPointer);
    std::free(_texCoords);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& path)
{
    return initWithFade(fade, minSeg, stroke, color, textureForPath(path));
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    // Calls the base version by name, because this class's setPosition moves the head. The node
    // itself stays at the origin, so head positions serve directly as vertex coordinates.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;

    _positionR = Vec2::ZERO;
    _fastMode = true;
    // Stored squared, to compare with distanceSquared without a root: a stroke of 10 with -1 gives
    // 2, kept as 4.
    if (minSeg == -1.0f)
        minSeg = stroke / 5.0f;
    _minSeg = minSeg * minSeg;

    _stroke = stroke;
    // State lost per second: a fade of 0.5 gives 2, so a point goes from 1 to 0 in half a second.
    _fadeDelta = 1.0f / fade;

    // Room for about fade x frame rate points, plus the head and the one before it. A fade
    // that is not a positive time keeps just those two.
    const float framesPerSecond = 1.0f / Director::getInstance()->getAnimationInterval();
    // At 60 frames per second a fade of 0.5 gives about 30 frames, hence about 32 points. The two
    // bounds also catch NaN and infinity before the cast to unsigned.
    const double frames = static_cast<double>(fade) * static_cast<double>(framesPerSecond);
    _maxPoints = (frames > 0.0 && frames < 1.0e6) ? static_cast<unsigned int>(frames) + 2 : 2;
    _nuPoints = 0;
    _previousNuPoints = 0;

    // A second init must not leak the arrays of the first. A failed allocation leaves null
    // pointers, which the destructor can free.
    std::free(_pointState);
    std::free(_pointVertexes);
    std::free(_vertices);
    std::free(_colorPointer);
    std::free(_texCoords);
    _pointState = static_cast<float*>(std::malloc(sizeof(float) * _maxPoints));
    _pointVertexes = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * _maxPoints));
    _vertices = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * _maxPoints * 2));
    _texCoords = static_cast<Tex2F*>(std::malloc(sizeof(Tex2F) * _maxPoints * 2));
    _colorPointer = static_cast<GLubyte*>(std::malloc(sizeof(GLubyte) * _maxPoints * 2 * 4));
    if (!_pointState || !_pointVertexes || !_vertices || !_texCoords || !_colorPointer) {
        log("MotionStreak: not enough memory for %u points", _maxPoints);
        return false;
    }

    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                                                    texture));

    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    // Retain comes before release, so that letting go of the old texture cannot also destroy the
    // new one.
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
}

void MotionStreak::setPosition(const Vec2& position)
{
    _startingPositionInitialized = true;
    _positionR = position;
}

void MotionStreak::setPosition(float x, float y)
{
    _startingPositionInitialized = true;
    _positionR.x = x;
    _positionR.y = y;
}

void MotionStreak::setPositionX(float x)
{
    _startingPositionInitialized = true;
    _positionR.x = x;
}

void MotionStreak::setPositionY(float y)
{
    _startingPositionInitialized = true;
    _positionR.y = y;
}

void MotionStreak::getPosition(float* x, float* y) const
{
    *x = _positionR.x;
    *y = _positionR.y;
}

Vec3 MotionStreak::getPosition3D() const { return Vec3(_positionR.x, _positionR.y, getPositionZ()); }

void MotionStreak::tintWithColor(const Color3B& colors)
{
    setColor(colors);
    // Two strip vertices per point, four bytes each; the fourth byte is the fade alpha and is left
    // to update.
    for (unsigned int i = 0; i < _nuPoints * 2; ++i) {
        GLubyte* c = _colorPointer + i * 4;
        c[0] = colors.r;
        c[1] = colors.g;
        c[2] = colors.b;
    }
}

// The arrays keep their size and old contents; with a count of 0, nothing draws them until new
// points overwrite them.
void MotionStreak::reset() { _nuPoints = 0; }

void MotionStreak::update(float delta)
{
    if (!_startingPositionInitialized)
        return;

    // A zero step with an instant fade ages nothing (rather than by an undefined amount).
    float age = delta * _fadeDelta;
    if (std::isnan(age))
        age = 0.0f;

    // Age every point and close the gaps the faded ones leave.
    unsigned int removed = 0;
    for (unsigned int i = 0; i < _nuPoints; ++i) {
        _pointState[i] -= age;
        if (_pointState[i] <= 0.0f) {
            ++removed;
            continue;
        }
        // Survivors move down by the number removed so far, so a write never lands on a point
        // still to be read. If points 0 and 1 fade, point 2 goes to 0.
        const unsigned int to = i - removed;
        if (removed > 0) {
            _pointState[to] = _pointState[i];
            _pointVertexes[to] = _pointVertexes[i];
            _vertices[to * 2] = _vertices[i * 2];
            _vertices[to * 2 + 1] = _vertices[i * 2 + 1];
            // Just the three colour bytes move; the alpha is rewritten below from the new state.
            std::memcpy(_colorPointer + to * 8, _colorPointer + i * 8, 3);
            std::memcpy(_colorPointer + to * 8 + 4, _colorPointer + i * 8 + 4, 3);
        }
        const GLubyte alpha = alphaOf(_pointState[to]);
        _colorPointer[to * 8 + 3] = alpha;
        _colorPointer[to * 8 + 7] = alpha;
    }
    _nuPoints -= removed;

    // Record the head unless it is too close to the last points.
    bool append = _nuPoints < _maxPoints;
    if (append && _nuPoints > 0) {
        const bool nearLast = _pointVertexes[_nuPoints - 1].distanceSquared(_positionR) < _minSeg;
        // The bound on the squared distance doubles here, about 1.41 times the length, so a head
        // that turns back towards an earlier point is not recorded either.
        const bool nearOneBefore =
            _nuPoints > 1 && _pointVertexes[_nuPoints - 2].distanceSquared(_positionR) < _minSeg * 2.0f;
        append = !nearLast && !nearOneBefore;
    }
    if (append) {
        _pointVertexes[_nuPoints] = _positionR;
        _pointState[_nuPoints] = 1.0f;
        const Color3B& color = getDisplayedColor();
        GLubyte* c = _colorPointer + _nuPoints * 8;
        const GLubyte rgba[8] = {color.r, color.g, color.b, 255, color.r, color.g, color.b, 255};
        std::memcpy(c, rgba, sizeof(rgba));

        // Fast mode extrudes only the newest piece of the ribbon.
        if (_nuPoints > 0 && _fastMode) {
            // A lone point has no direction to widen along, so the second point's call covers
            // both; from the third on, the call covers the new point alone.
            if (_nuPoints > 1)
                polylineToStrip(_pointVertexes, _vertices, _nuPoints, 1, _stroke);
            else
                polylineToStrip(_pointVertexes, _vertices, 0, 2, _stroke);
        }
        ++_nuPoints;
    }
    if (!_fastMode)
        polylineToStrip(_pointVertexes, _vertices, 0, _nuPoints, _stroke);

    // The coordinates depend on the count alone, so an unchanged count needs no work. Four points
    // get 0, 0.25, 0.5 and 0.75 along the ribbon.
    if (_nuPoints > 0 && _previousNuPoints != _nuPoints) {
        const float texDelta = 1.0f / static_cast<float>(_nuPoints);
        for (unsigned int i = 0; i < _nuPoints; ++i) {
            _texCoords[i * 2] = Tex2F(0, texDelta * static_cast<float>(i));
            _texCoords[i * 2 + 1] = Tex2F(1, texDelta * static_cast<float>(i));
        }
        _previousNuPoints = _nuPoints;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_nuPoints <= 1)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    // Checked again because the points may have changed, by reset for one, after the command was
    // queued.
    if (!program || _nuPoints <= 1)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture);

    // Client memory: no vertex array or buffer object may stay bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _colorPointer);
    const GLsizei count = static_cast<GLsizei>(_nuPoints * 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);

    if (Renderer* renderer = _director->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<uint64_t>(count));
    }
}

} // namespace rook
