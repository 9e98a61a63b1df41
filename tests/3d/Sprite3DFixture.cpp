#include "tests/3d/Sprite3DFixture.h"

#include <GLES2/gl2.h>

#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/scene/Camera.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/ImageEncoders.h"

using namespace rook;

namespace rooktest {

void Sprite3DFixture::SetUp()
{
    SceneRenderTest::SetUp();
    camera = scene->getDefaultCamera();
    camera->initPerspective(60, 1, 0.1f, 100);
    camera->setPosition3D(Vec3(0, 0, 3));
    for (const auto& texture : {std::make_pair("red.png", RGBA{255, 0, 0, 255}), std::make_pair("blue.png", RGBA{0, 0, 255, 255})}) {
        Bytes pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {texture.second.r, texture.second.g, texture.second.b, 255});
        const Bytes png = encodePng(pixels, 4, 4, 4);
        dir.write(std::string("models/") + texture.first, std::string(png.begin(), png.end()));
    }
    BundleModel model = skinnedCubeModel();
    skinnedPath = dir.write("models/cube.r3t", writeTextBundle(model, "0.7"));
    model.meshes[0].attributes.resize(3);
    std::vector<float> plain;
    for (size_t v = 0; v < model.meshes[0].vertexData.size(); v += 16)
        plain.insert(plain.end(), &model.meshes[0].vertexData[v], &model.meshes[0].vertexData[v] + 8);
    model.meshes[0].vertexData = plain;
    for (auto& part : model.nodes[1].parts)
        part.bones.clear();
    model.nodes = {model.nodes[1]};
    plainPath = dir.write("models/plain.r3t", writeTextBundle(model, "0.7"));
}

void Sprite3DFixture::TearDown()
{
    Sprite3DCache::destroyInstance();
    Sprite3DMaterial::releaseBuiltInMaterial();
    Sprite3DMaterial::releaseCachedMaterial();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SceneRenderTest::TearDown();
}

void Sprite3DFixture::draw()
{
    clearSurface();
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    render();
}

void Sprite3DFixture::pumpEngineThread() { Director::getInstance()->getScheduler()->update(1.0f / 60); }

} // namespace rooktest
