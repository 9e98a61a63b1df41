#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ios/FileManager.h"
#include "ios/UserDefaults.h"

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/UserDefault.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/renderer/FrameBuffer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Scene.h"
#include "tests/support/CallsAtOnce.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"

using rook::Director;
using rook::Scene;
using rooktest::RGBA;

namespace {

// A scene that writes down its life-cycle calls as "<name>:<call>".
class LoggingScene : public Scene {
public:
    static LoggingScene* make(const std::string& name, std::vector<std::string>* log)
    {
        auto* s = new LoggingScene();
        s->init();
        s->_label = name;
        s->_log = log;
        s->autorelease();
        s->retain();   // the frames clear the autorelease pool: the test keeps its scenes
        return s;
    }
    void onEnter() override
    {
        Scene::onEnter();
        _log->push_back(_label + ":enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(_label + ":enterDone");
    }
    void onExitTransitionDidStart() override
    {
        Scene::onExitTransitionDidStart();
        _log->push_back(_label + ":exitStart");
    }
    void onExit() override
    {
        Scene::onExit();
        _log->push_back(_label + ":exit");
    }
    void cleanup() override
    {
        Scene::cleanup();
        _log->push_back(_label + ":cleanup");
    }

private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

using Log = std::vector<std::string>;

// The application that starting animation hands the frame interval to.
class IdleApp : public rook::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

class DirectorTest : public rooktest::DirectorFixture {};

TEST_F(DirectorTest, MainLoopClearsEveryFrameToTheDirectorsColour)
{
    director->setClearColor(rook::Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    director->runWithScene(Scene::create());
    frame();
    EXPECT_TRUE(rooktest::near(pixel(10, 10), RGBA{51, 102, 153, 255}, 1)) << pixel(10, 10);
    EXPECT_TRUE(rooktest::near(pixel(kViewWidth - 1, kViewHeight - 1), RGBA{51, 102, 153, 255}, 1));

    director->setClearColor(rook::Color4F(1, 0, 0, 1));
    const unsigned before = director->getTotalFrames();
    frame();
    EXPECT_EQ(director->getTotalFrames(), before + 1);
    EXPECT_EQ(pixel(kViewWidth / 2, kViewHeight / 2), (RGBA{255, 0, 0, 255}));
}

TEST_F(DirectorTest, FirstFrameAfterStartHasZeroDeltaAndNegativeDeltasBecomeZero)
{
    director->runWithScene(Scene::create());
    frame();   // the driver's first refresh: its previous time stamp was none
    director->startAnimation();
    director->mainLoop(0.5f);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    director->mainLoop(-1.0f);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    // Through the driver: the delta is the time between refreshes.
    frame(1.0 / 30.0);
    EXPECT_NEAR(director->getDeltaTime(), 1.0 / 30.0, 1e-4);
    director->resume();   // not paused: nothing changes
    frame(1.0 / 30.0);
    EXPECT_NEAR(director->getDeltaTime(), 1.0 / 30.0, 1e-4);
}

TEST_F(DirectorTest, FrameEventsArriveInOrderEveryFrame)
{
    Log log;
    auto* dispatcher = director->getEventDispatcher();
    for (const char* name : {Director::EVENT_BEFORE_UPDATE, Director::EVENT_AFTER_UPDATE, Director::EVENT_BEFORE_DRAW,
                             Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW,
                             Director::EVENT_BEFORE_SET_NEXT_SCENE, Director::EVENT_AFTER_SET_NEXT_SCENE}) {
        const std::string n = name;
        dispatcher->addCustomEventListener(n, [&log, n](rook::EventCustom*) { log.push_back(n); });
    }
    director->runWithScene(Scene::create());
    frame();
    EXPECT_EQ(log, (Log{"director_before_update", "director_after_update", "director_before_draw",
                        "director_before_set_next_scene", "director_after_set_next_scene", "director_after_visit",
                        "director_after_draw"}));
    // Paused: no update events, but the frame is still drawn.
    log.clear();
    director->pause();
    frame(0.25);
    EXPECT_EQ(log, (Log{"director_before_draw", "director_after_visit", "director_after_draw"}));
}

// The engine queue's frame checks run at the end of every tick of the frame loop, after all of
// the frame (its scheduler pass, where the queue's polls run first, its events, its drawing);
// and while the director is paused, when neither the pass nor the polls run, while animation is
// stopped and at the restart: the once-a-frame fallback of a hand-off never stops.
TEST_F(DirectorTest, FrameChecksRunAtTheEndOfEveryTickPausedStoppedOrRestarting)
{
    Log log;
    int key = 0;
    director->runWithScene(Scene::create());
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                           [&log](rook::EventCustom*) { log.push_back("after draw"); });
    rook::EngineQueue::addPoll(&key, [&log](float) { log.push_back("poll"); });
    rook::EngineQueue::addFrameCheck(&key, [&log] { log.push_back("check"); });
    EXPECT_TRUE(rook::EngineQueue::hasFrameCheck(&key));
    frame();
    EXPECT_EQ(log, (Log{"poll", "after draw", "check"}));
    struct Case {
        const char* name;
        std::function<void()> before;
        Log seen;
    };
    const Case cases[] = {
        {"paused", [this] { director->pause(); }, {"after draw", "check"}},
        {"paused, again", nullptr, {"after draw", "check"}},
        {"stopped", [this] { director->resume(); director->stopAnimation(); }, {"check"}},
        {"restarting", [this] { director->startAnimation(); director->restart(); }, {"check"}},
        {"after the restart (which removed the listeners)", nullptr, {"poll", "check"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (c.before)
            c.before();
        frame();
        EXPECT_EQ(log, c.seen);
    }
    rook::EngineQueue::removeFrameCheck(&key);
    rook::EngineQueue::removePoll(&key);
    EXPECT_FALSE(rook::EngineQueue::hasFrameCheck(&key));
    log.clear();
    frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextFrame)
{
    Log log;
    auto* a = LoggingScene::make("A", &log);
    auto* b = LoggingScene::make("B", &log);
    auto* c = LoggingScene::make("C", &log);

    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"A:enter", "A:enterDone"}));

    log.clear();
    director->pushScene(b);
    EXPECT_EQ(director->getRunningScene(), a);
    frame();
    EXPECT_EQ(director->getRunningScene(), b);
    // Pushed over: A is exited but not cleaned up.
    EXPECT_EQ(log, (Log{"A:exitStart", "A:exit", "B:enter", "B:enterDone"}));

    log.clear();
    director->popScene();
    EXPECT_EQ(director->getRunningScene(), b);
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"B:exitStart", "B:exit", "B:cleanup", "A:enter", "A:enterDone"}));

    log.clear();
    director->replaceScene(c);
    director->replaceScene(c);   // already the next scene: nothing
    frame();
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(log, (Log{"A:exitStart", "A:exit", "A:cleanup", "C:enter", "C:enterDone"}));
    ASSERT_EQ(director->getSceneStack().size(), 1u);
    EXPECT_EQ(director->getSceneStack()[0], c);

    // Levels at or above the stack size change nothing.
    director->popToSceneStackLevel(5);
    frame();
    EXPECT_EQ(director->getRunningScene(), c);
    // The scenes write into this test's log: the last one ends while the log is there.
    director->replaceScene(Scene::create());
    frame();
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b), static_cast<Scene*>(c)})
        s->release();
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheProcessAtTheNextFrame)
{
    // Re-run the test binary for the child: forking a process with GL driver threads is unsafe.
    // All of it runs in the child: the end it asks for would end this process too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            director->runWithScene(Scene::create());
            frame();
            bool pop = true;
            int drawn = 0;
            rook::EventDispatcher* events = director->getEventDispatcher();
            events->addCustomEventListener(Director::EVENT_AFTER_UPDATE, [this, &pop](rook::EventCustom*) {
                if (pop)
                    director->popScene();
                pop = false;
            });
            events->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&drawn](rook::EventCustom*) { ++drawn; });
            // The frame that asks (after its update) still draws; the next one tears the engine down.
            frame();
            fprintf(stderr, "frames drawn after the pop: %d\n", drawn);
            frame();
        },
        ::testing::ExitedWithCode(0), "frames drawn after the pop: 1\n");
}

TEST_F(DirectorTest, ThreeDimensionalProjectionPutsTheEyeAtZEye)
{
    ASSERT_EQ(director->getProjection(), Director::Projection::_3D);
    const rook::Size win = director->getWinSize();
    ASSERT_EQ(win.width, 960);
    ASSERT_EQ(win.height, 640);
    EXPECT_NEAR(director->getZEye(), 554.2563f, 1e-3);

    const rook::Mat4 t = director->getMatrix(rook::MatrixStackType::MATRIX_STACK_PROJECTION) *
                         director->getMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    auto ndc = [&](float x, float y, float z) {
        rook::Vec4 clip;
        t.transformVector(rook::Vec4(x, y, z, 1), &clip);
        return rook::Vec4(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w);
    };
    // The window centre on the plane z = 0 is the middle of the screen, its corners the
    // screen's corners: a 60 degree field of view at distance z-eye shows the whole height.
    rook::Vec4 c = ndc(480, 320, 0);
    EXPECT_NEAR(c.x, 0, 1e-5);
    EXPECT_NEAR(c.y, 0, 1e-5);
    EXPECT_NEAR(c.w, 554.2563f, 1e-2);   // the distance from the eye
    rook::Vec4 corner = ndc(960, 640, 0);
    EXPECT_NEAR(corner.x, 1, 1e-4);
    EXPECT_NEAR(corner.y, 1, 1e-4);
    // Near plane 10 in front of the eye, far plane at z-eye + height / 2 = 874.2563.
    EXPECT_NEAR(ndc(480, 320, 554.2563f - 10).z, -1, 1e-3);
    EXPECT_NEAR(ndc(480, 320, 554.2563f - 874.2563f).z, 1, 1e-3);

    for (const rook::Vec2& p : {rook::Vec2(0, 0), rook::Vec2(123.5f, 77.25f), rook::Vec2(960, 640)}) {
        const rook::Vec2 back = director->convertToUI(director->convertToGL(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // The view's top-left corner is the world's top-left corner on z = 0.
    const rook::Vec2 topLeft = director->convertToGL(rook::Vec2(0, 0));
    EXPECT_NEAR(topLeft.x, 0, 1e-2);
    EXPECT_NEAR(topLeft.y, 640, 1e-2);
}

TEST_F(DirectorTest, TwoDimensionalProjectionIsAnOrthographicWindow)
{
    int changes = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](rook::EventCustom*) { ++changes; });
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(changes, 1);
    const rook::Mat4& p = director->getMatrix(rook::MatrixStackType::MATRIX_STACK_PROJECTION);
    rook::Vec4 out;
    p.transformVector(rook::Vec4(960, 0, 0, 1), &out);
    EXPECT_NEAR(out.x, 1, 1e-6);
    EXPECT_NEAR(out.y, -1, 1e-6);
    const rook::Vec2 gl = director->convertToGL(rook::Vec2(100, 40));
    EXPECT_NEAR(gl.x, 100, 1e-3);
    EXPECT_NEAR(gl.y, 600, 1e-3);
}

TEST_F(DirectorTest, MatrixStacksPushPopAndLegacyFunctionsUseModelView)
{
    rook::Mat4 m;
    rook::Mat4::createTranslation(1, 2, 3, &m);
    director->pushMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    rook::kmGLTranslatef(1, 2, 3);
    EXPECT_EQ(director->getMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW), m);
    director->popMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    EXPECT_EQ(director->getMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW), rook::Mat4::IDENTITY);

    director->initProjectionMatrixStack(2);
    EXPECT_EQ(director->getProjectionMatrixStackSize(), 2u);
    director->loadProjectionMatrix(m, 1);
    EXPECT_EQ(director->getProjectionMatrix(1), m);
    EXPECT_EQ(director->getProjectionMatrix(0), rook::Mat4::IDENTITY);
    director->resetMatrixStack();
    EXPECT_EQ(director->getProjectionMatrixStackSize(), 1u);
}

TEST_F(DirectorTest, PauseTwiceThenResumeRestoresTheIntervalInUseBeforehand)
{
    IdleApp app;
    director->runWithScene(Scene::create());
    director->setAnimationInterval(1.0f / 30);
    auto* caller = rook::RKDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller->interval(), 2);
    director->pause();
    EXPECT_EQ(caller->interval(), 15);   // 4 frames per second while paused
    director->pause();
    director->resume();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
    EXPECT_EQ(caller->interval(), 2);
    EXPECT_TRUE(director->isNextDeltaTimeZero());

    // While stopped, a new interval is only stored.
    director->stopAnimation();
    director->setAnimationInterval(1.0f / 60);
    EXPECT_EQ(caller->interval(), 2);
    director->startAnimation();
    EXPECT_EQ(caller->interval(), 1);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingAndRestartLeavesAnEmptyValidDirector)
{
    director->setClearColor(rook::Color4F(0, 1, 0, 1));
    director->runWithScene(Scene::create());
    frame();
    const unsigned frames = director->getTotalFrames();
    director->stopAnimation();
    frame();
    EXPECT_EQ(director->getTotalFrames(), frames);

    auto* engine = new rook::test::RecordingScriptEngine();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    int actionSteps = 0;
    struct CountingActions : rook::ActionManager {
        int* steps;
        explicit CountingActions(int* s) : steps(s) {}
        void update(float) override { ++*steps; }
    };
    auto* actions = new CountingActions(&actionSteps);
    director->setActionManager(actions);
    actions->release();

    director->startAnimation();
    director->restart();
    frame();   // the restart itself draws nothing
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{rook::kRestartGame}));
    EXPECT_TRUE(director->isValid());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(director->getSceneStack().empty());
    frame();
    EXPECT_EQ(pixel(5, 5), (RGBA{0, 255, 0, 255}));
    // The action manager's per-frame update was scheduled again after everything was
    // unscheduled.
    EXPECT_EQ(actionSteps, 1);
}

// Threads of the game's own read files and settings while the director restarts, again and
// again: the restart puts the file utilities and the settings back to their first state, and a
// thread inside them meanwhile carries on. Each thread reads through getInstance every time, as
// code that cannot know about the restart does; a thread that does not come back is reported
// (and left) rather than waited for.
TEST_F(DirectorTest, ThreadsReadingFilesAndSettingsCarryOnThroughRestarts)
{
    rooktest::TempDir dir;
    ios::setDocumentsDirectory(dir.path() + "Documents");
    ios::FileManager::createDirectoryAtPath(dir.path() + "Documents");
    const std::string path = dir.write("data/level.txt", std::string(4096, 'x') + "end");
    rook::UserDefault::getInstance()->setIntegerForKey("restart_probe", 41);

    struct Reader {
        std::atomic<bool> done{false};
        std::atomic<long> reads{0};
        std::atomic<long> wrong{0};
    };
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto files = std::make_shared<Reader>();
    auto settings = std::make_shared<Reader>();
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([stop, files, path] {
            while (!stop->load()) {
                rook::FileUtils* utilities = rook::FileUtils::getInstance();
                const bool right = utilities->getStringFromFile(path).size() == 4099 &&
                                   utilities->isFileExist(path) && utilities->getFileSize(path) == 4099 &&
                                   utilities->fullPathForFilename(path) == path;
                ++(right ? files->reads : files->wrong);
            }
            files->done = true;
        });
    }
    threads.emplace_back([stop, settings] {
        while (!stop->load()) {
            const int value = rook::UserDefault::getInstance()->getIntegerForKey("restart_probe", 0);
            ++(value == 41 ? settings->reads : settings->wrong);
        }
        settings->done = true;
    });

    // 200 restarts at least, and on until every thread has read a while through them (a loaded
    // machine may give the threads no time during the first ones).
    constexpr int kRestarts = 200;
    const auto restartsEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < kRestarts || ((files->reads < 100 || settings->reads < 100) &&
                                      std::chrono::steady_clock::now() < restartsEnd);
         ++i) {
        director->restart();
        frame();
        // A search path of the game's, as a restarted game sets it again.
        rook::FileUtils::getInstance()->addSearchPath(dir.path() + "data");
    }
    frame();
    EXPECT_EQ(rook::FileUtils::getInstance()->fullPathForFilename("level.txt"), path);
    stop->store(true);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(files->done && settings->done) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(files->done) << "a thread reading files never came back";
    EXPECT_TRUE(settings->done) << "the thread reading settings never came back";
    for (std::thread& thread : threads) {
        if (files->done && settings->done)
            thread.join();
        else
            thread.detach();
    }
    EXPECT_GT(files->reads, 0);
    EXPECT_GT(settings->reads, 0);
    EXPECT_EQ(files->wrong, 0);
    EXPECT_EQ(settings->wrong, 0);

    rook::UserDefault::getInstance()->deleteValueForKey("restart_probe");
    ios::UserDefaults::resetStandardUserDefaults();
    ios::setDocumentsDirectory("");
}

// A thread of the game's decodes images, as a texture cache's loading thread does, while the
// director ends the process: the configuration it decodes with (whether the GPU takes sides that
// are not powers of two) stays as probed until the process is gone. The end lasts a while (its
// stops wait for the threads they stop): an exit handler of the test's keeps it going until the
// thread has decoded many more images, then stops the thread before the statics go. A decode
// refused ends the process with status 3.
TEST_F(DirectorTest, ThreadsDecodingImagesCarryOnThroughTheDirectorsEnd)
{
    for (int run = 0; run < 4; ++run) {
        rooktest::inFreshProcess([this] {
            ASSERT_TRUE(rook::Configuration::getInstance()->supportsNPOT());
            static const rooktest::Bytes pvr = rooktest::makePvr2(6, 4, 0x12, 96, rooktest::Bytes(96));
            static std::atomic<long> decodes{0};
            static std::atomic<bool> stop{false};
            static std::atomic<bool> stopped{false};
            std::thread([] {
                while (!stop.load()) {
                    auto* image = new rook::Image();
                    const bool decoded = image->initWithImageData(pvr.data(), static_cast<ssize_t>(pvr.size()));
                    image->release();
                    if (!decoded) {
                        std::fprintf(stderr, "a decode was refused after %ld\n", decodes.load());
                        std::_Exit(3);
                    }
                    ++decodes;
                }
                stopped = true;
            }).detach();
            while (decodes.load() < 10)
                std::this_thread::yield();
            std::atexit([] {
                const long atTheEnd = decodes.load();
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (decodes.load() < atTheEnd + 200 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                stop = true;
                while (!stopped.load() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
            });
            director->end();
            director->mainLoop();
            ADD_FAILURE() << "the director's end did not end the process";
        });
    }
}

// The first calls of getInstance from many threads at once make one instance of each (in a
// process of its own, where none has been made yet), and a reset keeps it.
TEST(LastingSingletons, FirstCallsFromManyThreadsAtOnceMakeOneInstance)
{
    rooktest::inFreshProcess([] {
        ASSERT_EQ(rook::FileUtils::peekInstance(), nullptr);
        ASSERT_EQ(rook::UserDefault::peekInstance(), nullptr);
        rooktest::expectOneInstanceMadeAtOnceAndKept(
            "file utilities", [] { return rook::FileUtils::getInstance(); }, [] { rook::FileUtils::destroyInstance(); });
        rooktest::expectOneInstanceMadeAtOnceAndKept(
            "settings", [] { return rook::UserDefault::getInstance(); }, [] { rook::UserDefault::destroyInstance(); });
        rooktest::expectOneInstanceMadeAtOnceAndKept(
            "configuration", [] { return rook::Configuration::getInstance(); },
            [] { rook::Configuration::destroyInstance(); });
        EXPECT_EQ(rook::FileUtils::peekInstance(), rook::FileUtils::getInstance());
        EXPECT_EQ(rook::UserDefault::peekInstance(), rook::UserDefault::getInstance());
    });
}

TEST_F(DirectorTest, SizesFollowTheGLView)
{
    EXPECT_EQ(director->getVisibleSize(), rook::Size(960, 640));
    director->setContentScaleFactor(2);
    EXPECT_EQ(director->getWinSizeInPixels(), rook::Size(1920, 1280));
    glview->setDesignResolutionSize(480, 320, rook::ResolutionPolicy::COVER);
    EXPECT_EQ(director->getWinSize(), rook::Size(480, 320));
    EXPECT_NEAR(director->getZEye(), 320 / 1.1547005f, 1e-3);
}

TEST_F(DirectorTest, SecondsPerFrameIsALowPassOfTheFrameDurationWhileStatisticsShow)
{
    // The filter starts once for the process.
    rooktest::inFreshProcess([this] {
        EXPECT_EQ(director->getSecondsPerFrame(), 1.0f);
        director->setDisplayStats(true);
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);   // first frame after starting: delta 0
        EXPECT_EQ(director->getSecondsPerFrame(), 0.0f);
        float expected = 0;
        for (int i = 0; i < 5; ++i) {
            director->mainLoop(1.0f / 60);
            expected = expected * 0.9f + (1.0f / 60) * 0.1f;
            EXPECT_NEAR(director->getSecondsPerFrame(), expected, 1e-7);
        }
        EXPECT_NEAR(director->getFrameRate(), 60.0f, 1e-3);
    });
}

TEST(DirectorDefaults, SettingsComeFromTheConfiguration)
{
    // The director reads them when it is made, and has never had a view: once in a process.
    rooktest::inFreshProcess([] {
        rook::Configuration* conf = rook::Configuration::getInstance();
        conf->setValue("rook.fps", rook::Value(30));
        conf->setValue("rook.display_fps", rook::Value(true));
        conf->setValue("rook.gl.projection", rook::Value("2d"));
        conf->setValue("rook.texture.pixel_format_for_png", rook::Value("rgba4444"));
        Director* director = Director::getInstance();
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
        EXPECT_TRUE(director->isDisplayStats());
        EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
        EXPECT_EQ(rook::Texture2D::getDefaultAlphaPixelFormat(), rook::Texture2D::PixelFormat::RGBA4444);

        // An unknown projection name keeps the current one; without a window size nothing is set.
        conf->setValue("rook.gl.projection", rook::Value("sideways"));
        director->setDefaultValues();
        EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
        director->setProjection(Director::Projection::_3D);
        EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
        EXPECT_EQ(director->getVisibleSize(), rook::Size::ZERO);
        EXPECT_EQ(director->convertToGL(rook::Vec2(1, 2)), rook::Vec2::ZERO);
    });
}

TEST_F(DirectorTest, EveryFrameClearsTheOffScreenFrameBuffersWithTheirOwnColour)
{
    auto* fbo = rook::experimental::FrameBuffer::create(1, 16, 16);
    ASSERT_NE(fbo, nullptr);
    fbo->retain();
    fbo->setClearColor(rook::Color4F(0, 0, 1, 1));
    director->setClearColor(rook::Color4F(1, 1, 0, 1));
    director->runWithScene(Scene::create());
    frame();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo->getFBO());
    EXPECT_EQ(rooktest::readPixel(8, 8), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(pixel(8, 8), (RGBA{255, 255, 0, 255}));   // the view keeps the director's colour
    fbo->release();
}
