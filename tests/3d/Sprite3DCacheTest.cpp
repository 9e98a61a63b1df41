// The model cache and asynchronous loading: a second sprite of a path reads no file and shares
// the first one's vertex data with program states of its own; asynchronous creation calls back
// once, on the engine thread, at once for a cached model and in a later frame otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/foundation/AsyncTaskPool.h"
#include "tests/3d/Sprite3DFixture.h"

using namespace rook;

namespace {

class Sprite3DCacheTest : public rooktest::Sprite3DFixture {
protected:
    void TearDown() override
    {
        AsyncTaskPool::destroyInstance();
        rooktest::Sprite3DFixture::TearDown();
    }
};

const MeshVertexData* vertexDataOf(const Sprite3D* sprite)
{
    return sprite->getMesh()->getMeshIndexData()->getMeshVertexData();
}

} // namespace

TEST_F(Sprite3DCacheTest, ASecondSpriteOfAPathReadsNoFile)
{
    Sprite3D* first = Sprite3D::create(skinnedPath);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Sprite3DCache::getInstance()->getSpriteData(skinnedPath), nullptr);
    std::filesystem::remove(skinnedPath);

    Sprite3D* second = Sprite3D::create(skinnedPath);
    ASSERT_NE(second, nullptr) << "built from the cache without the file";
    EXPECT_EQ(vertexDataOf(second), vertexDataOf(first));
    ASSERT_EQ(second->getMeshCount(), first->getMeshCount());
    for (ptrdiff_t i = 0; i < first->getMeshCount(); ++i) {
        EXPECT_NE(second->getMeshByIndex(int(i))->getGLProgramState(), first->getMeshByIndex(int(i))->getGLProgramState());
        EXPECT_EQ(second->getMeshByIndex(int(i))->getGLProgramState()->getGLProgram(),
                  first->getMeshByIndex(int(i))->getGLProgramState()->getGLProgram());
    }
    EXPECT_NE(second->getSkeleton(), first->getSkeleton()) << "each sprite has its own skeleton";
    EXPECT_EQ(second->getSkeleton()->getBoneCount(), 2);

    // Another spelling of the path is another entry; a removed entry reads the file again.
    EXPECT_EQ(Sprite3D::create(dir.path() + "models/../models/cube.r3t"), nullptr);
    Sprite3DCache::getInstance()->removeSprite3DData(skinnedPath);
    EXPECT_EQ(Sprite3D::create(skinnedPath), nullptr);

    // destroyInstance leaves a new, empty cache behind getInstance.
    ASSERT_NE(Sprite3D::create(plainPath), nullptr);
    Sprite3DCache::destroyInstance();
    EXPECT_EQ(Sprite3DCache::getInstance()->getSpriteData(plainPath), nullptr);
    // Failures: a missing file, an unknown extension.
    EXPECT_EQ(Sprite3D::create(dir.path() + "none.r3b"), nullptr);
    EXPECT_EQ(Sprite3D::create(dir.write("model.fbx", "x")), nullptr);
}

TEST_F(Sprite3DCacheTest, AsynchronousCreationCallsBackOnceOnTheEngineThread)
{
    struct Calls {
        int count = 0;
        Sprite3D* sprite = nullptr;
        std::thread::id thread;
        void* param = nullptr;
    } calls;
    auto callback = [&calls](Sprite3D* sprite, void* param) {
        ++calls.count;
        calls.sprite = sprite;
        calls.thread = std::this_thread::get_id();
        calls.param = param;
        if (sprite)
            sprite->retain();
    };
    int token = 0;
    Sprite3D::createAsync(skinnedPath, callback, &token);
    EXPECT_EQ(calls.count, 0) << "an uncached model calls back in a later frame";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls.count == 0 && std::chrono::steady_clock::now() < deadline) {
        pumpEngineThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(calls.count, 1);
    EXPECT_EQ(calls.thread, std::this_thread::get_id());
    EXPECT_EQ(calls.param, &token);
    ASSERT_NE(calls.sprite, nullptr);
    EXPECT_EQ(calls.sprite->getMeshCount(), 2);
    EXPECT_NE(Sprite3DCache::getInstance()->getSpriteData(skinnedPath), nullptr);
    for (int i = 0; i < 5; ++i)
        pumpEngineThread();
    EXPECT_EQ(calls.count, 1);
    calls.sprite->release();

    // Cached now: the callback runs before createAsync returns.
    calls = Calls();
    Sprite3D::createAsync(skinnedPath, callback, nullptr);
    ASSERT_EQ(calls.count, 1);
    EXPECT_EQ(calls.sprite->getMeshCount(), 2);
    calls.sprite->release();

    // A missing file still calls back, with an empty sprite.
    calls = Calls();
    Sprite3D::createAsync(dir.path() + "missing.r3b", callback, nullptr);
    while (calls.count == 0 && std::chrono::steady_clock::now() < deadline) {
        pumpEngineThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(calls.count, 1);
    ASSERT_NE(calls.sprite, nullptr);
    EXPECT_EQ(calls.sprite->getMeshCount(), 0);
    calls.sprite->release();
}
