/*
 * Draws one indexed batch of triangles whose vertices carry a light and a dark colour. init only
 * records pointers and state; when the renderer later runs the command, func calls drawTriangles,
 * which binds program, texture, blend function and vertex layout and issues a single draw call.
 * The commands share one program, which getProgram builds on first use and keeps in the program
 * cache.
 */
#include "rook/editor-support/spine/TwoColorTrianglesCommand.h"

#include <cstddef>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"

namespace spine {

namespace {

const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec4 a_darkColor;
attribute vec2 a_texCoord;
varying lowp vec4 v_light;
varying lowp vec4 v_dark;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = RK_MVPMatrix * a_position;
    v_light = a_color;
    v_dark = a_darkColor;
    v_texCoord = a_texCoord;
}
)";

// Example with an opaque grey texel of 0.5, dark 0.2 and light 1: (1 - 0.5) * 0.2 + 0.5 * 1 = 0.6.
// With dark alpha 1, a fully transparent premultiplied texel gives (0 - 1) * 1 + 1 - 0 = 0, so the
// dark colour does not show outside the image.
const char* const kFragmentShader = R"(
varying lowp vec4 v_light;
varying lowp vec4 v_dark;
varying mediump vec2 v_texCoord;

void main()
{
    vec4 texColor = texture2D(RK_Texture0, v_texCoord);
    gl_FragColor.a = texColor.a * v_light.a;
    gl_FragColor.rgb = ((texColor.a - 1.0) * v_dark.a + 1.0 - texColor.rgb) * v_dark.rgb + texColor.rgb * v_light.rgb;
}
)";

// The dark colour goes to an attribute the 2D programs leave free (GL ES 2 promises eight).
constexpr GLuint kDarkColorAttribute = rook::GLProgram::VERTEX_ATTRIB_TEX_COORD1;

} // namespace

const char* const TwoColorTrianglesCommand::kProgramKey = "ShaderPositionTextureTwoColor";

rook::GLProgram* TwoColorTrianglesCommand::getProgram()
{
    rook::GLProgramCache* cache = rook::GLProgramCache::getInstance();
    if (rook::GLProgram* program = cache->getGLProgram(kProgramKey))
        return program;
    auto* program = new (std::nothrow) rook::GLProgram();
    if (!program)
        return nullptr;
    if (!program->initWithByteArrays(kVertexShader, kFragmentShader)) {
        program->release();
        return nullptr;
    }
    // Attribute locations take effect at link time, so this has to stay before link().
    program->bindAttribLocation("a_darkColor", kDarkColorAttribute);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    cache->addGLProgram(program, kProgramKey);
    // Drops the reference from new; the returned pointer then lives on the cache's reference, and
    // callers don't own it.
    program->release();
    return program;
}

TwoColorTrianglesCommand::TwoColorTrianglesCommand()
{
    // The closure keeps this object's address, so the command must not move or die while it is
    // queued.
    func = [this] { drawTriangles(); };
}

void TwoColorTrianglesCommand::init(float globalOrder, rook::Texture2D* texture, const rook::BlendFunc& blend,
                                    const TwoColorVertex* vertices, int vertexCount, const unsigned short* indices,
                                    int indexCount, const rook::Mat4& modelView, uint32_t flags)
{
    CustomCommand::init(globalOrder, modelView, flags);
    _texture = texture;
    _blend = blend;
    _vertices = vertices;
    _vertexCount = vertexCount;
    _indices = indices;
    // Only whole triangles are kept: 8 indices become 6, and 2 become 0, which drawTriangles
    // skips.
    _indexCount = indexCount - indexCount % 3;
    _modelView = modelView;
}

void TwoColorTrianglesCommand::drawTriangles()
{
    if (!_texture || !_vertices || !_indices || _vertexCount <= 0 || _indexCount <= 0)
        return;
    rook::GLProgram* program = getProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(_modelView);
    rook::GL::bindTexture2D(_texture->getName());
    rook::GL::blendFunc(_blend.src, _blend.dst);

    rook::GL::enableVertexAttribs(rook::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX | (1u << kDarkColorAttribute));
    // The vertex and index pointers below are client memory; with a buffer bound, GL would read
    // them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(_vertices);
    constexpr GLsizei stride = sizeof(TwoColorVertex);
    glVertexAttribPointer(rook::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(TwoColorVertex, position));
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(rook::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(TwoColorVertex, light));
    glVertexAttribPointer(rook::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(TwoColorVertex, texCoords));
    glVertexAttribPointer(kDarkColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(TwoColorVertex, dark));
    glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, _indices);
    // The dark colour's array points at this command's vertices and no other program reads it:
    // it does not stay enabled past the draw.
    rook::GL::enableVertexAttribs(rook::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);

    if (rook::Renderer* renderer = rook::Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts indices, not distinct vertices: a quad of 4 vertices and 6 indices adds 6.
        renderer->addDrawnVertices(static_cast<uint64_t>(_indexCount));
    }
}

} // namespace spine
