#include "rook/foundation/Director.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/UserDefault.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/FrameBuffer.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/AnimationCache.h"
#include "rook/scene/DrawPrimitives.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/FontFreeType.h"
#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

const char* Director::EVENT_BEFORE_SET_NEXT_SCENE = "director_before_set_next_scene";
const char* Director::EVENT_AFTER_SET_NEXT_SCENE = "director_after_set_next_scene";
const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_RESET = "director_reset";
const char* Director::EVENT_BEFORE_DRAW = "director_before_draw";

Director* Director::s_SharedDirector = nullptr;

namespace {

// Previous smoothed seconds-per-frame, for the whole process.
float s_prevSecondsPerFrame = 0.0f;

// Whether a GL view was ever given to the director: each later view comes with a GL context
// of its own.
bool s_hadGLView = false;

// The director draws with a new GL context now. Every GL name the engine keeps belongs to the
// previous context and means nothing here (or names another object), and the cached GL state
// describes the previous context: drop the caches that hold names, so that what is drawn next
// is made again in this context. Nodes made before keep what they hold.
void forgetPreviousGLContext(TextureCache* textures)
{
    GL::contextChanged();
    // The default render state mirrors what was set on the previous context.
    RenderState::finalize();
    RenderState::initialize();
    DrawPrimitives::releaseProgram();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    FontAtlasCache::purgeCachedData();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    // Models keep their vertex and index buffers, and 3D materials their programs.
    Sprite3DCache::destroyInstance();
    Sprite3DMaterial::releaseBuiltInMaterial();
    Sprite3DMaterial::releaseCachedMaterial();
    if (textures)
        textures->removeAllTextures();
}

EventCustom* makeEvent(const char* name, void* userData)
{
    auto* event = new (std::nothrow) EventCustom(name);
    if (event)
        event->setUserData(userData);
    return event;
}

} // namespace

Director* Director::createInstance()
{
    s_SharedDirector = new (std::nothrow) Director();
    RK_ASSERT(s_SharedDirector);
    s_SharedDirector->init();
    return s_SharedDirector;
}

Director::Director() { resetMatrixStack(); }

bool Director::init()
{
    setDefaultValues();

    _scenesStack.reserve(15);
    _lastUpdate = std::chrono::steady_clock::now();

    _console = new (std::nothrow) Console();
    Console::setLogConsole(_console);

    _scheduler = new (std::nothrow) Scheduler();
    // Its passes run what the engine hands over to the engine thread.
    EngineQueue::setScheduler(_scheduler);
    _actionManager = new (std::nothrow) ActionManager();
    scheduleActionManager();

    _eventDispatcher = new (std::nothrow) EventDispatcher();
    // Registration works at once; dispatching starts when the GL view arrives.
    _eventDispatcher->setEnabled(false);
    _eventBeforeSetNextScene = makeEvent(EVENT_BEFORE_SET_NEXT_SCENE, this);
    _eventAfterSetNextScene = makeEvent(EVENT_AFTER_SET_NEXT_SCENE, this);
    _eventAfterDraw = makeEvent(EVENT_AFTER_DRAW, this);
    _eventBeforeDraw = makeEvent(EVENT_BEFORE_DRAW, this);
    _eventAfterVisit = makeEvent(EVENT_AFTER_VISIT, this);
    _eventBeforeUpdate = makeEvent(EVENT_BEFORE_UPDATE, this);
    _eventAfterUpdate = makeEvent(EVENT_AFTER_UPDATE, this);
    _eventResetDirector = makeEvent(EVENT_RESET, nullptr);
    _eventProjectionChanged = makeEvent(EVENT_PROJECTION_CHANGED, this);

    _textureCache = new (std::nothrow) TextureCache();

    resetMatrixStack();

    _renderer = new (std::nothrow) Renderer();
    RenderState::initialize();
    return true;
}

Director::~Director()
{
    RK_SAFE_RELEASE(_runningScene);
    RK_SAFE_RELEASE(_notificationNode);
    releaseStatsLabels();
    if (EngineQueue::isRunBy(_scheduler))
        EngineQueue::setScheduler(nullptr);
    RK_SAFE_RELEASE(_scheduler);
    RK_SAFE_RELEASE(_actionManager);
    delete _eventBeforeSetNextScene;
    delete _eventAfterSetNextScene;
    delete _eventBeforeUpdate;
    delete _eventAfterUpdate;
    delete _eventAfterDraw;
    delete _eventBeforeDraw;
    delete _eventAfterVisit;
    delete _eventProjectionChanged;
    delete _eventResetDirector;
    delete _renderer;
    // Stops the console's server thread and detaches it from the log.
    RK_SAFE_RELEASE_NULL(_console);
    RK_SAFE_RELEASE(_textureCache);
    RK_SAFE_RELEASE(_eventDispatcher);
    // The configuration stays as probed: a texture cache's loading thread may decode with it
    // until the process is gone.
    ObjectFactory::destroyInstance();
    s_SharedDirector = nullptr;
    ScriptEngineManager::destroyInstance();
    // The director only goes away when the engine ends: so does the process.
    exit(0);
}

void Director::setDefaultValues()
{
    Configuration* conf = Configuration::getInstance();

    const double fps = conf->getValue("rook.fps", Value(60)).asDouble();
    _oldAnimationInterval = _animationInterval = static_cast<float>(1.0 / fps);

    _displayStats = conf->getValue("rook.display_fps", Value(false)).asBool();

    const std::string projection = conf->getValue("rook.gl.projection", Value("3d")).asString();
    if (projection == "3d")
        _projection = Projection::_3D;
    else if (projection == "2d")
        _projection = Projection::_2D;
    else if (projection == "custom")
        _projection = Projection::CUSTOM;

    const std::string pixelFormat = conf->getValue("rook.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pixelFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pixelFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("rook.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Director::mainLoop()
{
    // The console's director directives must reach a paused or stopped director, whose
    // scheduler does not run.
    Console::performDirectorRequests();
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        restartDirector();
    } else if (!_invalid) {
        drawScene();
        // Objects autoreleased during the frame go now, after the buffers were swapped.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The hand-offs' once-a-frame checks, after everything of the frame; paused, stopped and
    // restarting too, when the scheduler does not run.
    EngineQueue::endFrame();
}

void Director::mainLoop(float dt)
{
    _deltaTime = dt;
    _deltaTimePassedByCaller = true;
    mainLoop();
}

void Director::drawScene()
{
    calculateDeltaTime();

    if (_openGLView)
        _openGLView->pollEvents();

    if (!_paused) {
        _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    _renderer->clear();
    experimental::FrameBuffer::clearAllFBOs();

    _eventDispatcher->dispatchEvent(_eventBeforeDraw);

    // The switch happens after the update and before anything of the frame is drawn.
    if (_nextScene)
        setNextScene();

    pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (_runningScene) {
        _runningScene->stepPhysicsAndNavigation(_deltaTime);
        _renderer->clearDrawStats();
        if (_openGLView)
            _openGLView->renderScene(_runningScene, _renderer);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }

    if (_notificationNode)
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);

    _frameRate = 1.0f / _deltaTime;

    if (_displayStats)
        showStats();

    _renderer->render();

    _eventDispatcher->dispatchEvent(_eventAfterDraw);

    popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    _totalFrames++;

    if (_openGLView)
        _openGLView->swapBuffers();

    if (_displayStats)
        calculateMPF();
}

void Director::calculateDeltaTime()
{
    if (_nextDeltaTimeZero) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
        _lastUpdate = std::chrono::steady_clock::now();
    } else if (!_deltaTimePassedByCaller) {
        const auto now = std::chrono::steady_clock::now();
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - _lastUpdate).count();
        _deltaTime = static_cast<float>(micros) / 1000000.0f;
        _lastUpdate = now;
    }
    _deltaTime = std::max(0.0f, _deltaTime);
}

void Director::calculateMPF()
{
    // A first-order low-pass filter of the frame duration.
    _secondsPerFrame = _deltaTime * 0.1f + s_prevSecondsPerFrame * 0.9f;
    s_prevSecondsPerFrame = _secondsPerFrame;
}

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::startAnimation()
{
    _lastUpdate = std::chrono::steady_clock::now();
    _invalid = false;
    _rookThreadId = std::this_thread::get_id();
    if (Application* app = Application::getInstance())
        app->setAnimationInterval(_animationInterval);
    // Time spent stopped never reaches timers or actions.
    setNextDeltaTimeZero(true);
}

void Director::stopAnimation() { _invalid = true; }

void Director::pause()
{
    if (_paused)
        return;
    _oldAnimationInterval = _animationInterval;
    // A paused engine redraws at 4 frames per second.
    setAnimationInterval(1 / 4.0f);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0;
    setNextDeltaTimeZero(true);
}

void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::restart() { _restartDirectorInNextLoop = true; }

void Director::reset()
{
    _resetting = true;
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    _eventDispatcher->dispatchEvent(_eventResetDirector);

    _scheduler->unscheduleAll();

    _eventDispatcher->removeAllEventListeners();

    if (_notificationNode) {
        _notificationNode->onExit();
        _notificationNode->cleanup();
        _notificationNode->release();
    }
    _notificationNode = nullptr;

    for (Scene* scene : _scenesStack)
        scene->release();
    _scenesStack.clear();

    stopAnimation();

    releaseStatsLabels();
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeCachedData();
    FontFreeType::shutdownFreeType();
    DrawPrimitives::releaseProgram();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    if (_textureCache) {
        _textureCache->waitForQuit();
        _textureCache->release();
        _textureCache = nullptr;
    }
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    // The tasks queued still run, and their callbacks come after the restart (an update waits
    // for its archives' checks); none of them runs while the file utilities go back to their
    // first state. Those and the settings stay (other threads may be inside them): each is put
    // back as it was first made, in place.
    AsyncTaskPool::destroyInstanceAfterQueuedTasks();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();

    GL::invalidateStateCache();
    RenderState::finalize();
    _resetting = false;
}

void Director::purgeDirector()
{
    // The frame's objects go first, while everything they may reach still stands: the process
    // ends with this director, and what is left in the pool would be released only by the
    // application object, after every other static is gone.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    reset();
    // And those that the scenes' handlers let go of during the reset (kept by their callbacks).
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    if (_openGLView) {
        _openGLView->end();   // releases the view
        _openGLView = nullptr;
    }
    release();
}

void Director::restartDirector()
{
    reset();

    RenderState::initialize();
    // The reset emptied the matrix stacks: what is drawn without a camera of its own (the
    // statistics, the notification node) needs the view's projection again.
    if (_openGLView)
        setGLDefaultValues();
    _textureCache = new (std::nothrow) TextureCache();
    scheduleActionManager();

    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    startAnimation();

    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        ScriptEvent event(kRestartGame, nullptr);
        engine->sendScriptEvent(&event);
    }
}

// ---------------------------------------------------------------------------------------------
// Services

void Director::setOpenGLView(GLView* openGLView)
{
    if (_openGLView == openGLView)
        return;

    Configuration* configuration = Configuration::getInstance();
    configuration->gatherGPUInfo();
    // Images decode in software the compressed formats this GPU cannot sample.
    Image::DeviceTextureSupport support;
    support.pvrtc = configuration->supportsPVRTC();
    support.etc1 = configuration->supportsETC1();
    support.s3tc = configuration->supportsS3TC();
    support.atitc = configuration->supportsATITC();
    support.bgra8888 = configuration->supportsBGRA8888();
    Image::setDeviceTextureSupport(support);

    if (openGLView)
        openGLView->retain();
    RK_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;

    if (!_openGLView)
        return;
    const bool newContext = s_hadGLView;
    s_hadGLView = true;
    if (newContext)
        forgetPreviousGLContext(_textureCache);
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    _isStatusLabelUpdated = true;
    setGLDefaultValues();
    _renderer->initGLView();
    _eventDispatcher->setEnabled(true);
    if (newContext)
        _eventDispatcher->dispatchCustomEvent("event_renderer_recreated");
}

void Director::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
}

void Director::setAlphaBlending(bool on)
{
    if (on)
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        GL::blendFunc(GL_ONE, GL_ZERO);
}

void Director::setDepthTest(bool on) { _renderer->setDepthTest(on); }

void Director::setClearColor(const Color4F& clearColor) { _renderer->setClearColor(clearColor); }

const Color4F& Director::getClearColor() const { return _renderer->getClearColor(); }

void Director::setScheduler(Scheduler* scheduler)
{
    if (_scheduler == scheduler)
        return;
    RK_SAFE_RETAIN(scheduler);
    RK_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
    // What waits for the engine thread goes on with the new one.
    EngineQueue::setScheduler(_scheduler);
}

void Director::setActionManager(ActionManager* actionManager)
{
    if (_actionManager == actionManager)
        return;
    // The scheduler steps the director's manager each frame: the new one from now on, and not
    // the one let go of, which may go with this release.
    if (_actionManager)
        _scheduler->unscheduleUpdate(_actionManager);
    RK_SAFE_RETAIN(actionManager);
    RK_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
    scheduleActionManager();
}

void Director::scheduleActionManager()
{
    ActionManager* actionManager = _actionManager;
    if (actionManager)
        _scheduler->schedulePerFrame([actionManager](float dt) { actionManager->update(dt); }, actionManager,
                                     Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (_eventDispatcher == dispatcher)
        return;
    RK_SAFE_RETAIN(dispatcher);
    RK_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool Director::mayChangeScenes(const char* change) const
{
    if (!_resetting)
        return true;
    RKLOGWARN("Director::%s: no scene change while the director resets", change);
    return false;
}

void Director::runWithScene(Scene* scene)
{
    RK_ASSERT(scene);
    if (!mayChangeScenes("runWithScene"))
        return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    RK_ASSERT(scene);
    if (!mayChangeScenes("pushScene"))
        return;
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene)
{
    RK_ASSERT(scene);
    if (!mayChangeScenes("replaceScene"))
        return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene)
        return;

    if (_nextScene) {
        if (_nextScene->isRunning())
            _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // The scene being replaced leaves the stack; a stack emptied by popping meanwhile gets
    // the new scene as its only entry.
    scene->retain();
    if (_scenesStack.empty()) {
        _scenesStack.push_back(scene);
    } else {
        _scenesStack.back()->release();
        _scenesStack.back() = scene;
    }
    _nextScene = scene;
}

void Director::popScene()
{
    if (!mayChangeScenes("popScene"))
        return;
    RK_ASSERT(_runningScene);
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _scenesStack.back()->release();
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level)
{
    if (!mayChangeScenes("popToSceneStackLevel"))
        return;
    if (level == 0) {
        end();
        return;
    }
    if (level < 0 || static_cast<size_t>(level) >= _scenesStack.size())
        return;

    Scene* firstOnStack = _scenesStack.back();
    if (firstOnStack == _runningScene) {
        _scenesStack.pop_back();
        firstOnStack->release();
    }

    while (_scenesStack.size() > static_cast<size_t>(level)) {
        Scene* current = _scenesStack.back();
        if (current->isRunning())
            current->onExit();
        current->cleanup();
        current->release();
        _scenesStack.pop_back();
    }

    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

void Director::setNextScene()
{
    _eventDispatcher->dispatchEvent(_eventBeforeSetNextScene);

    const bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;

    // A transition scene starts and stops the scenes it moves between itself.
    if (!newIsTransition && _runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene)
            _runningScene->cleanup();
    }

    if (_runningScene)
        _runningScene->release();
    _runningScene = _nextScene;
    if (_nextScene)
        _nextScene->retain();
    _nextScene = nullptr;

    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }

    _eventDispatcher->dispatchEvent(_eventAfterSetNextScene);
}

void Director::setNotificationNode(Node* node)
{
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    RK_SAFE_RELEASE(_notificationNode);

    _notificationNode = node;
    if (node) {
        _notificationNode->onEnter();
        _notificationNode->onEnterTransitionDidFinish();
        RK_SAFE_RETAIN(_notificationNode);
    }
}

// ---------------------------------------------------------------------------------------------
// Projection and matrix stacks

float Director::getZEye() const { return _winSizeInPoints.height / 1.1547005f; }

void Director::setViewport()
{
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setProjection(Projection projection)
{
    const Size size = _winSizeInPoints;
    if (size.width == 0 || size.height == 0)
        return;

    setViewport();

    switch (projection) {
    case Projection::_2D: {
        Mat4 orthoMatrix;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthoMatrix);
        loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthoMatrix);
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        const float zeye = getZEye();
        Mat4 matrixPerspective, matrixLookup;
        Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &matrixPerspective);
        const Vec3 eye(size.width / 2, size.height / 2, zeye), center(size.width / 2, size.height / 2, 0.0f),
            up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &matrixLookup);
        Mat4 proj3d = matrixPerspective * matrixLookup;
        loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, proj3d);
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    default:
        // Custom: the game sets the matrices when it hears that the projection changed.
        break;
    }

    _projection = projection;
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

void Director::resetMatrixStack()
{
    _modelViewMatrixStack.assign(1, Mat4::IDENTITY);
    _textureMatrixStack.assign(1, Mat4::IDENTITY);
    initProjectionMatrixStack(1);
}

void Director::initProjectionMatrixStack(size_t stackCount)
{
    // Every projection operation falls back on the first stack: there is always one.
    _projectionMatrixStackList.assign(stackCount > 0 ? stackCount : 1, std::vector<Mat4>(1, Mat4::IDENTITY));
}

void Director::pushMatrix(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.push_back(_modelViewMatrixStack.back());
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        pushProjectionMatrix(0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.push_back(_textureMatrixStack.back());
        break;
    }
}

void Director::pushProjectionMatrix(size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    auto& stack = _projectionMatrixStackList[index];
    stack.push_back(stack.back());
}

void Director::popMatrix(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        if (_modelViewMatrixStack.size() > 1) _modelViewMatrixStack.pop_back();
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        popProjectionMatrix(0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        if (_textureMatrixStack.size() > 1) _textureMatrixStack.pop_back();
        break;
    }
}

void Director::popProjectionMatrix(size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    auto& stack = _projectionMatrixStackList[index];
    if (stack.size() > 1) stack.pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type) { loadMatrix(type, Mat4::IDENTITY); }

void Director::loadProjectionIdentityMatrix(size_t index) { loadProjectionMatrix(Mat4::IDENTITY, index); }

void Director::loadMatrix(MatrixStackType type, const Mat4& mat)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.back() = mat;
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        loadProjectionMatrix(mat, 0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.back() = mat;
        break;
    }
}

void Director::loadProjectionMatrix(const Mat4& mat, size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    _projectionMatrixStackList[index].back() = mat;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& mat)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        _modelViewMatrixStack.back() = _modelViewMatrixStack.back() * mat;
        break;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        multiplyProjectionMatrix(mat, 0);
        break;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        _textureMatrixStack.back() = _textureMatrixStack.back() * mat;
        break;
    }
}

void Director::multiplyProjectionMatrix(const Mat4& mat, size_t index)
{
    if (index >= _projectionMatrixStackList.size()) return;
    _projectionMatrixStackList[index].back() = _projectionMatrixStackList[index].back() * mat;
}

const Mat4& Director::getProjectionMatrix(size_t index) const
{
    if (index >= _projectionMatrixStackList.size()) return _projectionMatrixStackList[0].back();
    return _projectionMatrixStackList[index].back();
}


void kmGLPushMatrix() { Director::getInstance()->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW); }

void kmGLPopMatrix() { Director::getInstance()->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW); }

void kmGLLoadMatrix(const Mat4* pIn)
{
    if (pIn)
        Director::getInstance()->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, *pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    Mat4 translation;
    Mat4::createTranslation(x, y, z, &translation);
    Director::getInstance()->multiplyMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, translation);
}

// ---------------------------------------------------------------------------------------------
// Coordinates and sizes

Vec2 Director::convertToGL(const Vec2& uiPoint) const
{
    const Mat4 transform = getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION) *
                           getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    const Mat4 transformInv = transform.getInversed();

    // The z of the world plane z = 0 in clip space.
    const float zClip = transform.m[14] / transform.m[15];

    const Size glSize = _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO;
    if (glSize.width == 0 || glSize.height == 0)
        return Vec2::ZERO;
    Vec4 clipCoord(2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip, 1);
    Vec4 glCoord;
    transformInv.transformVector(clipCoord, &glCoord);
    const float factor = 1.0f / glCoord.w;
    return Vec2(glCoord.x * factor, glCoord.y * factor);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const
{
    const Mat4 transform = getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION) *
                           getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    Vec4 clipCoord;
    const Vec4 glCoord(glPoint.x, glPoint.y, 0.0f, 1.0f);
    transform.transformVector(glCoord, &clipCoord);
    // A point on the eye plane has no image: leave w as it is rather than divide by zero.
    if (clipCoord.w != 0.0f) {
        const float factor = 1.0f / clipCoord.w;
        clipCoord.x *= factor;
        clipCoord.y *= factor;
        clipCoord.z *= factor;
    }
    const Size glSize = _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO;
    return Vec2(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO; }

Rect Director::getSafeAreaRect() const { return _openGLView ? _openGLView->getSafeAreaRect() : Rect::ZERO; }

void Director::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != _contentScaleFactor) {
        _contentScaleFactor = scaleFactor;
        _isStatusLabelUpdated = true;
    }
}

void Director::purgeCachedData()
{
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeCachedData();
    if (_openGLView) {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        if (_textureCache) {
            _textureCache->removeUnusedTextures();
            log("%s\n", _textureCache->getCachedTextureInfo().c_str());
        }
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

} // namespace rook
