// Skinned 3D models animated and drawn on the headless GL context, each beside a floor written
// by hand that does the same work, in the same run and on the same context.
//
// The crowd of cubes: 100 skinned test cubes in a 10 x 10 grid seen by a perspective camera, each
// playing the cube's "wave" clip through its own animate action at high quality (translations
// and scales interpolated linearly, rotations slerped). Each frame the actions step and the scene
// is drawn: two meshes a cube, 200 draw calls a frame. The floor does per cube its own clock, the
// same curves evaluated at the same clip time (key found with a running index, as time only
// grows), the same bone matrices and matrix palette, then the same 200 draws with the same shader
// (its own program object from the same sources), vertex and index buffers, textures, uniform
// values and fixed-function state, making only the GL calls the work needs: state and program
// once a frame, the matrix and the palette once a cube, a vertex array, a texture and the draw
// per mesh.
//
// The characters (CharacterBench.cpp): figures of 34 bones cross-fading between two clips, lit
// by a directional and a point light.
//
// Before anything is measured both sides play the same frames from the start of the clips and
// must agree: every model's palette (the engine's skins against the floor's matrices), the draw
// calls of the frame and the pixels read back. Prints the time per model per frame of each and
// their ratio; bench/instructions.sh prints the instructions of each side, split into the
// program's own and the GL driver's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/sprite3d/SkinnedFloor.h"
#include "bench/support/HeadlessDirector.h"
#include "bench/support/SideBySide.h"
#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/renderer/shaders/BuiltinShaders.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/TempDir.h"

using namespace rook;
using namespace skinbench;

namespace {

constexpr int kSide = 10;
constexpr int kModels = kSide * kSide;
constexpr int kMeshes = 2;             // per cube: the parts "top" and "rest"
constexpr int kBones = 2;              // "root", then its child "arm"
constexpr int kPaletteRows = 3 * kBones;

Vec3 gridPosition(int i) { return Vec3((i % kSide - 4.5f) * 1.6f, (i / kSide - 4.5f) * 1.6f, 0); }

// ---- the engine's side ----

struct Crowd {
    bool start()
    {
        if (!bench::startHeadlessDirector(kSize, context, renderer, scene))
            return false;
        Camera* camera = scene->getDefaultCamera();
        camera->initPerspective(60, 1, 0.1f, 100);
        camera->setPosition3D(Vec3(0, 0, 14));
        camera->lookAt(Vec3(0, 0, 0), Vec3(0, 1, 0));
        path = rooktest::writeCubeFiles(dir, "").skinned;
        for (int i = 0; i < kModels; ++i) {
            Sprite3D* sprite = Sprite3D::create(path);
            if (!sprite || sprite->getMeshCount() != kMeshes)
                return false;
            sprite->setPosition3D(gridPosition(i));
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        clip = Animation3D::create(path);
        return clip != nullptr;
    }

    // Every cube starts the clip again from its beginning.
    void restart()
    {
        for (Sprite3D* sprite : sprites) {
            sprite->stopAllActions();
            Animate3D* animate = Animate3D::create(clip);
            animate->setQuality(Animate3DQuality::High);
            sprite->runAction(animate);
        }
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    void frame()
    {
        Director* director = Director::getInstance();
        director->getActionManager()->update(kFrame);
        renderer->clearDrawStats();
        renderer->clear();
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }

    std::unique_ptr<ios::GLContext> context;
    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    rooktest::TempDir dir;
    std::string path;
    Animation3D* clip = nullptr;
    std::vector<Sprite3D*> sprites;
};

// ---- the floor ----

// A bone's channels and its inverse bind pose.
struct BoneTrack {
    Channel<3> translation;
    Channel<4> rotation;
    Channel<3> scale;
    Mat4 inverseBindPose;
};

struct FloorModel {
    Mat4 world;                   // the cube's node-to-world matrix
    float elapsed = 0;            // seconds, as the action counts them
    bool started = false;
    int keys[kBones][3] = {};     // running key per bone and channel
    Vec4 palette[kPaletteRows];   // three rows per bone
};

struct Floor {
    // While the context lives (the engine's side, made before, goes after).
    ~Floor()
    {
        if (program)
            program->release();
    }

    bool start(const Crowd& crowd)
    {
        // The same shader: its own program made from the engine's sources.
        program = GLProgram::createWithByteArrays(shaders::skinPosition3D_vert, shaders::textureUColor3D_frag);
        if (!program)
            return false;
        program->retain();
        const GLuint name = program->getProgram();
        uMVP = glGetUniformLocation(name, "RK_MVPMatrix");
        uColor = glGetUniformLocation(name, "u_color");
        uPalette = glGetUniformLocation(name, "u_matrixPalette");
        const GLint uTexture = glGetUniformLocation(name, "RK_Texture0");
        if (uMVP < 0 || uColor < 0 || uPalette < 0 || uTexture < 0)
            return false;
        glUseProgram(name);
        glUniform1i(uTexture, 0);
        glUniform4f(uColor, 1, 1, 1, 1);
        glUseProgram(0);

        // The engine's buffers and textures of the first cube (every cube shares them).
        bindVertexArray = VertexArrays::get().bind;
        Sprite3D* first = crowd.sprites.front();
        for (int m = 0; m < kMeshes; ++m) {
            if (!meshes[m].make(first->getMeshByIndex(m), name,
                                {"a_position", "a_texCoord", "a_blendWeight", "a_blendIndex"}))
                return false;
        }

        // The clip's curves and the skin's poses, from the model the file was written from.
        const rooktest::BundleModel model = rooktest::skinnedCubeModel();
        const BundleAnimationData& clip = model.animations.at(0).data;
        duration = clip.duration;
        const char* names[kBones] = {"root", "arm"};
        for (int b = 0; b < kBones; ++b) {
            bones[b].translation = channelOf(clip.translationKeys.at(names[b]));
            bones[b].rotation = channelOf(clip.rotationKeys.at(names[b]));
            bones[b].scale = channelOf(clip.scaleKeys.at(names[b]));
            bones[b].inverseBindPose = model.skin.inverseBindPoses.at(static_cast<size_t>(b));
        }
        viewProjection = crowd.scene->getDefaultCamera()->getViewProjectionMatrix();
        models.resize(kModels);
        for (int i = 0; i < kModels; ++i)
            models[static_cast<size_t>(i)].world = crowd.sprites[static_cast<size_t>(i)]->getNodeToWorldTransform();
        return true;
    }

    void restart()
    {
        for (FloorModel& model : models) {
            model.elapsed = 0;
            model.started = false;
            std::fill(&model.keys[0][0], &model.keys[0][0] + kBones * 3, 0);
        }
    }

    // The pose of one cube at this frame: clock, curves, bone matrices, palette.
    void animate(FloorModel& model)
    {
        // The action's clock: the first frame counts a tiny moment, then whole frames.
        if (!model.started) {
            model.started = true;
            model.elapsed = 1e-6f;
        } else {
            model.elapsed += kFrame;
        }
        const float c = std::max(0.0f, std::min(1.0f, model.elapsed / duration));
        Mat4 world[kBones];
        for (int b = 0; b < kBones; ++b) {
            float t[3], q[4], s[3];
            evaluate(bones[b].translation, c, model.keys[b][0], false, t);
            evaluate(bones[b].rotation, c, model.keys[b][1], true, q);
            evaluate(bones[b].scale, c, model.keys[b][2], false, s);
            Mat4 local;
            composeLocal(t, q, s, local);
            if (b == 0)
                world[b] = local;
            else
                Mat4::multiply(world[0], local, &world[b]);
            Mat4 skin;
            Mat4::multiply(world[b], bones[b].inverseBindPose, &skin);
            Vec4* rows = &model.palette[3 * b];
            rows[0].set(skin.m[0], skin.m[4], skin.m[8], skin.m[12]);
            rows[1].set(skin.m[1], skin.m[5], skin.m[9], skin.m[13]);
            rows[2].set(skin.m[2], skin.m[6], skin.m[10], skin.m[14]);
        }
    }

    void frame()
    {
        beginOpaqueSkinnedFrame();
        glUseProgram(program->getProgram());
        draws = 0;
        for (FloorModel& model : models) {
            animate(model);
            Mat4 mvp;
            Mat4::multiply(viewProjection, model.world, &mvp);
            glUniformMatrix4fv(uMVP, 1, GL_FALSE, mvp.m);
            glUniform4fv(uPalette, kPaletteRows, &model.palette[0].x);
            for (const FloorMesh& mesh : meshes) {
                mesh.draw(bindVertexArray);
                ++draws;
            }
        }
    }

    GLProgram* program = nullptr;
    GLint uMVP = -1, uColor = -1, uPalette = -1;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    FloorMesh meshes[kMeshes];
    BoneTrack bones[kBones];
    float duration = 1;
    Mat4 viewProjection;
    std::vector<FloorModel> models;
    int draws = 0;
};

} // namespace

int main()
{
    std::printf("skinned models: %d animated cubes of %d meshes, %d x %d pixels\n", kModels, kMeshes, kSize, kSize);
    // Under valgrind the driver bins the triangles but draws no pixels: pixel work, the same for
    // both sides, is then in no count, and the plain run compares the pixels.
    if (bench::underValgrind())
        setenv("LP_NO_RAST", "1", 0);
    if (!drawsPixels())
        std::printf("  no pixels drawn (LP_NO_RAST): palettes and draw calls compared, pixels not\n");
    Crowd crowd;
    if (!crowd.start()) {
        std::printf("  no headless GL context or model\n");
        return 1;
    }
    Floor floor;
    const int failed = compareAndMeasure("skinned " + std::to_string(kModels), kModels, crowd, floor, [&] {
        return paletteDifference(crowd.sprites, kPaletteRows,
                                 [&](size_t i) { return &floor.models[i].palette[0].x; });
    });
    if (failed)
        return failed;

    // The cubes leave the scene for the characters.
    for (Sprite3D* sprite : crowd.sprites) {
        sprite->stopAllActions();
        sprite->removeFromParent();
    }
    crowd.sprites.clear();
    return runCharacters();
}
