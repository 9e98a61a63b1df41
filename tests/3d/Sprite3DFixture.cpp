/*
 * Gives each test a fresh model scene and empties the shared model and material caches afterwards,
 * so that nothing cached carries over.
 */
#include "tests/3d/Sprite3DFixture.h"

#include <GLES2/gl2.h>

#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/scene/Camera.h"
#include "tests/support/Bundle3DFiles.h"

using namespace rook;

namespace rooktest {

void Sprite3DFixture::SetUp()
{
    SceneRenderTest::SetUp();
    camera = scene->getDefaultCamera();
    camera->initPerspective(60, 1, 0.1f, 100);
    // At the origin the view reaches 3 x tan 30 degrees = 1.73 either side of the middle.
    camera->setPosition3D(Vec3(0, 0, 3));
    const CubeFiles files = writeCubeFiles(dir, "models");
    skinnedPath = files.skinned;
    plainPath = files.plain;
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
    // glClear leaves depth untouched while the depth mask is off, so a mask left off by earlier
    // drawing would keep old depths.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    render();
}

// One call is a single scheduler step of 1/60 second; it does not wait for unfinished background
// work, so callers repeat it.
void Sprite3DFixture::pumpEngineThread() { Director::getInstance()->getScheduler()->update(1.0f / 60); }

} // namespace rooktest
