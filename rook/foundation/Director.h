// The engine's process-wide director: the frame loop (delta time, scheduler, events, render,
// swap, pool clear), the scene stack, the projection and matrix stacks, the window and
// visible sizes, and the per-frame services (scheduler, action manager, event dispatcher,
// renderer).
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class TextureCache;
class Scene;
class Scheduler;

enum class MatrixStackType {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

class Director : public Ref {
public:
    static const char* EVENT_BEFORE_SET_NEXT_SCENE;
    static const char* EVENT_AFTER_SET_NEXT_SCENE;
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_BEFORE_UPDATE;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_RESET;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_BEFORE_DRAW;

    enum class Projection {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // Creates the director on first use (stored as the singleton before `init` runs).
    // Inline once made: the director is asked for everywhere, every frame.
    static Director* getInstance() { return s_SharedDirector ? s_SharedDirector : createInstance(); }

    Director();
    // Releases the services and the scenes, destroys the configuration and the script engine,
    // then ends the process with exit status 0.
    ~Director() override;
    bool init();

    // ---- frame loop ----
    // One tick: the end or the restart when asked for, else a frame unless animation is
    // stopped; then, unless the director ended, the engine queue's frame checks
    // (EngineQueue::endFrame), paused or not.
    void mainLoop();
    // The display-link driver's form: the frame's duration comes from the caller from now on.
    void mainLoop(float dt);
    void drawScene();

    float getDeltaTime() const { return _deltaTime; }
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }

    float getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(float interval);
    void startAnimation();
    void stopAnimation();
    bool isValid() const { return !_invalid; }
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    // Requests: carried out at the start of the next mainLoop.
    void end();
    void restart();

    // ---- services ----
    void setDefaultValues();
    void setOpenGLView(GLView* openGLView);
    GLView* getOpenGLView() const { return _openGLView; }
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setClearColor(const Color4F& clearColor);
    const Color4F& getClearColor() const;
    Scheduler* getScheduler() const { return _scheduler; }
    // Retains the new scheduler and lets go of the old one; the new one's passes run what the
    // engine hands over to the engine thread (EngineQueue) from now on.
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    // Retains the new manager and lets go of the old one; the scheduler steps the new one each
    // frame from now on, and the old one no more.
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    Renderer* getRenderer() const { return _renderer; }
    // The debug console, idle until a script makes it listen. It receives every engine log
    // line and hands its engine work to the engine thread (EngineQueue).
    Console* getConsole() const { return _console; }
    // The textures loaded by file name or key; made at start and again at restart.
    TextureCache* getTextureCache() const { return _textureCache; }

    // ---- scenes ----
    // Scene changes asked for while the director resets (from the handlers of the scenes it takes
    // down, or a "director_reset" listener) are refused: the reset releases every scene it finds,
    // the ones given then too, and a scene to come after it is set once it is over (the restart's
    // script event, or the next frame). Each refusal is logged; the script rows raise an error.
    bool isResetting() const { return _resetting; }
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);
    // The scenes on the stack, bottom first.
    const std::vector<Scene*>& getSceneStack() const { return _scenesStack; }

    // ---- projection and matrices ----
    Projection getProjection() const { return _projection; }
    void setProjection(Projection projection);
    void setViewport();
    float getZEye() const;

    void pushMatrix(MatrixStackType type);
    void pushProjectionMatrix(size_t index);
    void popMatrix(MatrixStackType type);
    void popProjectionMatrix(size_t index);
    void loadIdentityMatrix(MatrixStackType type);
    void loadProjectionIdentityMatrix(size_t index);
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    // pushMatrix then loadMatrix of the model-view stack, and its popMatrix, inline: what every
    // node's visit does around its children and its draw.
    void pushModelView(const Mat4& mat) { _modelViewMatrixStack.push_back(mat); }
    void popModelView()
    {
        if (_modelViewMatrixStack.size() > 1) _modelViewMatrixStack.pop_back();
    }
    void loadProjectionMatrix(const Mat4& mat, size_t index);
    void multiplyMatrix(MatrixStackType type, const Mat4& mat);
    void multiplyProjectionMatrix(const Mat4& mat, size_t index);
    // Inline: programs read the projection at every draw.
    const Mat4& getMatrix(MatrixStackType type) const
    {
        switch (type) {
        case MatrixStackType::MATRIX_STACK_PROJECTION:
            return _projectionMatrixStackList[0].back();
        case MatrixStackType::MATRIX_STACK_TEXTURE:
            return _textureMatrixStack.back();
        case MatrixStackType::MATRIX_STACK_MODELVIEW:
        default:
            return _modelViewMatrixStack.back();
        }
    }
    const Mat4& getProjectionMatrix(size_t index) const;
    size_t getProjectionMatrixStackSize() const { return _projectionMatrixStackList.size(); }
    // Makes stackCount projection stacks (one for 0), each holding only the identity.
    void initProjectionMatrixStack(size_t stackCount);
    void resetMatrixStack();

    // ---- coordinates and sizes ----
    // View point (design units, origin top left) to world point, and back.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getSafeAreaRect() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);

    void purgeCachedData();

    // The switch to the pending next scene (run by the frame; public for the event tests).
    void setNextScene();
    // Whether a scene change may go on; false, with a line in the log, while the director resets.
    bool mayChangeScenes(const char* change) const;

protected:
    friend class GLView;

    void calculateDeltaTime();
    void showStats();
    void createStatsLabel();
    void releaseStatsLabels();
    void calculateMPF();
    void reset();
    void purgeDirector();
    void restartDirector();
    // Has the scheduler step the director's action manager each frame.
    void scheduleActionManager();

    static Director* s_SharedDirector;
    // getInstance before there is a director: makes it.
    static Director* createInstance();

    Scheduler* _scheduler = nullptr;
    Console* _console = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventBeforeSetNextScene = nullptr;
    EventCustom* _eventAfterSetNextScene = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventBeforeUpdate = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventResetDirector = nullptr;
    EventCustom* _eventBeforeDraw = nullptr;

    float _deltaTime = 0.0f;
    bool _deltaTimePassedByCaller = false;
    bool _nextDeltaTimeZero = false;
    std::chrono::steady_clock::time_point _lastUpdate;
    float _animationInterval = 1.0f / 60;
    float _oldAnimationInterval = 1.0f / 60;
    bool _paused = false;
    bool _invalid = false;
    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;
    bool _resetting = false;
    unsigned int _totalFrames = 0;
    float _frameRate = 0.0f;
    float _secondsPerFrame = 1.0f;
    unsigned int _frames = 0;
    float _accumDt = 0.0f;
    bool _displayStats = false;
    bool _isStatusLabelUpdated = true;
    // The statistics labels (retained): frame rate, draw calls, vertices.
    LabelAtlas* _FPSLabel = nullptr;
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;
    std::thread::id _rookThreadId;

    GLView* _openGLView = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    std::vector<Scene*> _scenesStack;
    Node* _notificationNode = nullptr;
    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr; // retained

    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<std::vector<Mat4>> _projectionMatrixStackList;
    std::vector<Mat4> _textureMatrixStack;
};

// Legacy matrix-stack functions kept for scripts: they always act on the model-view stack.
void kmGLPushMatrix();
void kmGLPopMatrix();
void kmGLLoadMatrix(const Mat4* pIn);
void kmGLTranslatef(float x, float y, float z);

} // namespace rook
