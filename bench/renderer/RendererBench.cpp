// Draws 10,000 textured quads per frame two ways on the headless GL context:
//  - through the renderer: one quad command per quad (as 10,000 sprites would), queued,
//    sorted, batched into the shared buffers (positions transformed on the CPU) and drawn;
//  - by hand: the same already-transformed vertices uploaded into one buffer and drawn with
//    one glDrawElements over a prepared index buffer.
// Each frame ends with glFinish, and Mesa's rasteriser runs on the calling thread
// (LP_NUM_THREADS=0 unless set otherwise), so the CPU time per frame is all the work each path
// causes, not how busy the machine's other cores are. The ratio of the medians is printed at the
// end (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/QuadCommand.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"

using namespace rook;

namespace {

constexpr int kQuads = 10000;
constexpr int kSize = 256;
constexpr int kWarmUpFrames = 20;

struct QuadScene {
    std::unique_ptr<ios::GLContext> context;
    std::unique_ptr<Renderer> renderer;
    Texture2D* texture = nullptr;
    GLProgramState* state = nullptr;
    std::vector<SpriteQuad> quads;
    std::vector<QuadCommand> commands;
    std::vector<Mat4> transforms;

    // The hand-written path's data: world-space vertices, the quad index pattern, two buffers.
    std::vector<VertexPosColorUV> worldVerts;
    std::vector<GLushort> indices;
    GLuint buffers[2] = {0, 0};

    bool init()
    {
        context = ios::GLContext::createHeadless(kSize, kSize);
        if (!context) return false;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::initialize();
        GL::invalidateStateCache();
        Mat4 ortho;
        Mat4::createOrthographicOffCenter(0, kSize, 0, kSize, -1024, 1024, &ortho);
        Director::getInstance()->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
        glViewport(0, 0, kSize, kSize);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();

        texture = new Texture2D();
        std::vector<unsigned char> pixels(16 * 16 * 4, 200);
        texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                              16, 16, Size(16, 16));
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        if (!state) return false;

        // Small quads spread over the surface, each with its own node transform.
        quads.resize(kQuads);
        transforms.resize(kQuads);
        commands.resize(kQuads);
        worldVerts.resize(static_cast<size_t>(kQuads) * 4);
        indices.resize(static_cast<size_t>(kQuads) * 6);
        const Color4B white(255, 255, 255, 255);
        for (int i = 0; i < kQuads; ++i) {
            SpriteQuad& q = quads[i];
            q.bl = VertexPosColorUV{Vec3(0, 0, 0), white, Tex2F(0, 1)};
            q.tl = VertexPosColorUV{Vec3(0, 2, 0), white, Tex2F(0, 0)};
            q.br = VertexPosColorUV{Vec3(2, 0, 0), white, Tex2F(1, 1)};
            q.tr = VertexPosColorUV{Vec3(2, 2, 0), white, Tex2F(1, 0)};
            Mat4::createTranslation(static_cast<float>(i % 100) * 2.5f, static_cast<float>(i / 100) * 2.5f, 0,
                                    &transforms[i]);
            const VertexPosColorUV* corners = &q.tl;
            for (int k = 0; k < 4; ++k) {
                VertexPosColorUV v = corners[k];
                v.vertices.x += transforms[i].m[12];
                v.vertices.y += transforms[i].m[13];
                worldVerts[static_cast<size_t>(i) * 4 + k] = v;
            }
            const GLushort b = static_cast<GLushort>(i * 4);
            const GLushort pattern[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                         static_cast<GLushort>(b + 3), static_cast<GLushort>(b + 2),
                                         static_cast<GLushort>(b + 1)};
            std::copy(pattern, pattern + 6, &indices[static_cast<size_t>(i) * 6]);
        }
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return true;
    }

    void rendererFrame()
    {
        for (int i = 0; i < kQuads; ++i) {
            commands[i].init(0, texture, state, BlendFunc::ALPHA_PREMULTIPLIED, &quads[i], 1, transforms[i], 0);
            renderer->addCommand(&commands[i]);
        }
        renderer->render();
        glFinish();
    }

    void handFrame()
    {
        const GLsizei stride = sizeof(VertexPosColorUV);
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldVerts.size() * sizeof(VertexPosColorUV)),
                     worldVerts.data(), GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        GL::bindTexture2D(texture->getName());
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        GLProgram* program = state->getGLProgram();
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    }

    void shutdown()
    {
        glDeleteBuffers(2, buffers);
        texture->release();
        renderer.reset();
    }
};

QuadScene* g_scene = nullptr;

void BM_RendererQuadCommands(benchmark::State& st)
{
    for (auto _ : st) {
        g_scene->renderer->clearDrawStats();
        g_scene->rendererFrame();
    }
    st.counters["draw_calls"] = static_cast<double>(g_scene->renderer->getDrawnBatches());
}

void BM_HandWrittenDrawElements(benchmark::State& st)
{
    for (auto _ : st) g_scene->handFrame();
}

BENCHMARK(BM_RendererQuadCommands)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HandWrittenDrawElements)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median CPU time per frame of each benchmark to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                cpuPerFrame[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> cpuPerFrame;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    QuadScene scene;
    if (!scene.init()) {
        std::fprintf(stderr, "bench_renderer: no headless GL context\n");
        return 1;
    }
    g_scene = &scene;
    // Compile the driver's shader variants for both paths before measuring.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        scene.rendererFrame();
        scene.handFrame();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto renderer = reporter.cpuPerFrame.find("BM_RendererQuadCommands");
    auto hand = reporter.cpuPerFrame.find("BM_HandWrittenDrawElements");
    if (renderer != reporter.cpuPerFrame.end() && hand != reporter.cpuPerFrame.end() && hand->second > 0) {
        std::printf("CPU time per frame (median): renderer %.1f us, hand-written %.1f us, ratio %.2f (target <= 1.30)\n",
                    renderer->second, hand->second, renderer->second / hand->second);
    }
    scene.shutdown();
    return 0;
}
