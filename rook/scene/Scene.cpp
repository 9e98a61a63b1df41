/*
 * Draws a node tree once per visible camera and drives the physics worlds and navigation mesh
 * through tables of function pointers that other libraries install. Each pass in render() makes
 * one camera the visiting camera, pushes its matrix for every view, visits the tree to queue
 * commands, flushes the renderer and pops the matrices again. The culling query reads that same
 * visiting camera, so it has to stay set for the whole visit. The hook tables are shared by all
 * scenes; where a table is null, the matching world or mesh is skipped.
 */
#include "rook/scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace {

// Borrowed pointers to the tables: they are not copied, so a table must stay alive as long as
// scenes use it.
const Scene::Physics3DHooks* s_physics3DHooks = nullptr;
const Scene::PhysicsHooks* s_physicsHooks = nullptr;
const Scene::NavMeshHooks* s_navMeshHooks = nullptr;

// What the renderer's culling needs: only the running scene's default camera culls, against
// the director's visible rectangle.
bool defaultCameraVisibleArea(Renderer::VisibleArea& area)
{
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Camera* visiting = Camera::getVisitingCamera();
    // Filled in ahead of the early return, so it is valid with a false result too: a camera other
    // than the default one gives false with pass true, while outside a camera pass both are false.
    area.pass = visiting != nullptr;
    if (scene == nullptr || visiting == nullptr || visiting != scene->getDefaultCamera())
        return false;
    area.origin = director->getVisibleOrigin();
    area.size = director->getVisibleSize();
    area.project = true;
    area.viewProjection = visiting->getViewProjectionMatrix();
    area.viewport = director->getWinSize();
    return true;
}

} // namespace

Scene::Scene()
{
    // Every scene installs the same function, so making another scene changes nothing.
    Renderer::setVisibilityQuery(&defaultCameraVisibleArea);

    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _cameraOrderDirty = true;

    // The member takes no reference of its own. Being a child keeps the camera alive, which is why
    // removeAllChildren() has to hold it.
    _defaultCamera = Camera::create();
    addChild(_defaultCamera);

    if (_eventDispatcher) {
        // The lambda captures this, so the listener must be removed before the scene is gone. The
        // extra reference keeps the listener object valid until the destructor has done that.
        _event = _eventDispatcher->addCustomEventListener("director_projection_changed",
                                                          [this](EventCustom* event) { onProjectionChanged(event); });
        RK_SAFE_RETAIN(_event);
    }

    Camera::_visitingCamera = nullptr;
}

Scene::~Scene()
{
    // The worlds go first, while the nodes of their bodies are still the scene's.
    if (_physicsWorld && s_physicsHooks)
        s_physicsHooks->deleteWorld(_physicsWorld);
    _physicsWorld = nullptr;
    if (_physics3DWorld && s_physics3DHooks)
        s_physics3DHooks->releaseWorld(_physics3DWorld);
    _physics3DWorld = nullptr;
    RK_SAFE_RELEASE_NULL(_physics3DDebugCamera);
    // Gives the reference back through the hooks, so the navigation library's table must still be
    // installed at this point.
    setNavMesh(nullptr);
    RK_SAFE_RELEASE_NULL(_navMeshDebugCamera);
    if (_event) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_event);
        _event->release();
        _event = nullptr;
    }
}

Scene* Scene::create()
{
    auto* ret = new (std::nothrow) Scene();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size)
{
    auto* ret = new (std::nothrow) Scene();
    if (ret && ret->initWithSize(size)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Scene* Scene::createWithPhysics()
{
    auto* ret = new (std::nothrow) Scene();
    if (ret && ret->initWithPhysics()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

void Scene::setPhysics3DHooks(const Physics3DHooks* hooks) { s_physics3DHooks = hooks; }

void Scene::setPhysicsHooks(const PhysicsHooks* hooks) { s_physicsHooks = hooks; }

bool Scene::initWithPhysics()
{
    if (s_physicsHooks && !_physicsWorld)
        _physicsWorld = s_physicsHooks->createWorld(this);
    if (!_director)
        return false;
    setContentSize(_director->getWinSize());
    // No hooks, or a world left from an earlier call, both count as success; a repeated call never
    // replaces the first world.
    if (!s_physics3DHooks || _physics3DWorld)
        return true;
    _physics3DWorld = s_physics3DHooks->createWorld();
    return _physics3DWorld != nullptr;
}

void Scene::setPhysics3DDebugCamera(Camera* camera) { setRetained(_physics3DDebugCamera, camera); }

void Scene::setNavMeshHooks(const NavMeshHooks* hooks) { s_navMeshHooks = hooks; }

void Scene::setNavMesh(NavMesh* navMesh)
{
    if (navMesh == _navMesh)
        return;
    // Only the navigation library makes navigation meshes, and it installs the hooks first.
    if (navMesh && s_navMeshHooks)
        s_navMeshHooks->asRef(navMesh)->retain();
    // The old mesh goes only after the new one has been retained.
    if (_navMesh && s_navMeshHooks)
        s_navMeshHooks->asRef(_navMesh)->release();
    // Without hooks no reference could be taken, so the pointer is not kept either.
    _navMesh = s_navMeshHooks ? navMesh : nullptr;
}

void Scene::setNavMeshDebugCamera(Camera* camera) { setRetained(_navMeshDebugCamera, camera); }

bool Scene::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

std::string Scene::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<Scene | tag = %d>", _tag);
    return buf;
}

void Scene::removeAllChildren()
{
    // Held through the removal, which would otherwise drop the reference that keeps the camera
    // alive; the release after addChild() balances this retain.
    if (_defaultCamera)
        _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

void Scene::onEnter()
{
    Node::onEnter();
}

const std::vector<Camera*>& Scene::getCameras()
{
    // Stable, so cameras of equal render order keep their place in the list. The result is the
    // live list: a caller that lets cameras come or go while looping must copy it, as render()
    // does.
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::onProjectionChanged(EventCustom* /*event*/)
{
    if (_defaultCamera)
        _defaultCamera->initDefault();
}

void Scene::stepPhysicsAndNavigation(float deltaTime)
{
    if (_physicsWorld && s_physicsHooks)
        s_physicsHooks->stepWorld(_physicsWorld, deltaTime);
    if (_physics3DWorld && s_physics3DHooks)
        s_physics3DHooks->stepWorld(_physics3DWorld, deltaTime);
    if (_navMesh && s_navMeshHooks)
        s_navMeshHooks->update(_navMesh, deltaTime);
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection)
{
    // The single eye is passed as an array of one view; a null projection stays null and leaves
    // the camera's own in use.
    render(renderer, &eyeTransform, eyeProjection, 1);
}

void Scene::render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                   unsigned int multiViewCount)
{
    const Mat4 transform = getNodeToParentTransform();

    // A copy: cameras may enter or leave while the scene is visited.
    const std::vector<Camera*> cameras = getCameras();
    for (Camera* camera : cameras) {
        if (!camera->isVisible())
            continue;

        Camera::_visitingCamera = camera;

        // Each view has its own projection stack, so these pushes must match the pops at the end
        // of the pass one for one.
        for (unsigned int i = 0; i < multiViewCount; ++i)
            pushCameraView(camera, eyeTransforms, eyeProjections, i);

        camera->apply();
        camera->clearBackground();

        // The nodes are drawn with the view just loaded; they are culled with it too.
        {
            struct HeldView {
                Camera* camera;
                explicit HeldView(Camera* c) : camera(c)
                {
                    // Asking for the matrix before raising the flag brings it up to date first.
                    // The destructor lowers the flag as the block ends, before the flush and
                    // restore().
                    camera->getViewProjectionMatrix();
                    camera->_viewHeld = true;
                }
                ~HeldView() { camera->_viewHeld = false; }
            } held(camera);
            visit(renderer, transform, 0);
        }

        // Drawn in one camera's pass only: with three cameras and no debug camera set, just in the
        // default camera's. It comes before the flush so that its commands use this camera's
        // matrices.
        if (_navMesh && s_navMeshHooks && renderer &&
            camera == (_navMeshDebugCamera ? _navMeshDebugCamera : _defaultCamera))
            s_navMeshHooks->debugDraw(_navMesh, renderer);

        // Flushed per camera, because the queued commands need the matrices loaded for this pass.
        // One flush after the loop would find them already popped.
        if (renderer)
            renderer->render();

        camera->restore();
        for (unsigned int i = 0; i < multiViewCount; ++i)
            _director->popProjectionMatrix(i);
    }

    Camera::_visitingCamera = nullptr;

    if (_physics3DWorld && s_physics3DHooks && s_physics3DHooks->isDebugDrawEnabled(_physics3DWorld))
        drawPhysics3DDebug(renderer, eyeTransforms, eyeProjections, multiViewCount);
}

void Scene::pushCameraView(Camera* camera, const Mat4* eyeTransforms, const Mat4* eyeProjections, unsigned int view)
{
    // With eye projection E and camera projection P, the factor is E * P^-1, since (E * P^-1) * P
    // = E. Both adjustments must be made before the view-projection matrix is read and loaded
    // below.
    if (eyeProjections)
        camera->setAdditionalProjection(eyeProjections[view] * camera->getProjectionMatrix().getInversed());
    if (eyeTransforms)
        camera->setAdditionalTransform(eyeTransforms[view].getInversed());
    _director->pushProjectionMatrix(view);
    _director->loadProjectionMatrix(camera->getViewProjectionMatrix(), view);
}

void Scene::drawPhysics3DDebug(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                               unsigned int multiViewCount)
{
    Camera* camera = _physics3DDebugCamera ? _physics3DDebugCamera : _defaultCamera;
    if (!camera || !renderer)
        return;
    Camera::_visitingCamera = camera;
    // Unlike the main pass, each view is pushed, drawn, flushed and popped before the next begins.
    // The caller has already checked the world and the hooks, so they are used here without a
    // test.
    for (unsigned int i = 0; i < multiViewCount; ++i) {
        pushCameraView(camera, eyeTransforms, eyeProjections, i);
        camera->apply();
        s_physics3DHooks->debugDraw(_physics3DWorld, renderer);
        renderer->render();
        camera->restore();
        _director->popProjectionMatrix(i);
    }
    Camera::_visitingCamera = nullptr;
}

} // namespace rook
