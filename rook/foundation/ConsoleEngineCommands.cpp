// The console's built-in commands that report on or change engine state. Their engine work
// runs on the engine thread (posted through the scheduler); what it writes reaches the client
// in the order of the commands, before the line's prompt.
#include "rook/foundation/Console.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {
// The first word of the argument text.
std::string firstWord(const std::string& args)
{
    const size_t space = args.find(' ');
    return space == std::string::npos ? args : args.substr(0, space);
}

const char* projectionName(Director::Projection projection)
{
    switch (projection) {
    case Director::Projection::_2D:
        return "2d";
    case Director::Projection::_3D:
        return "3d";
    case Director::Projection::CUSTOM:
        return "custom";
    }
    return "unknown";
}
} // namespace

void Console::commandConfig(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        sendFormattedToClient(client, "%s", Configuration::getInstance()->getInfo().c_str());
    });
}

void Console::commandDirectorSubCommand(int fd, const std::string& args)
{
    const std::string directive = firstWord(args);
    // A paused director skips its scheduler's updates and a stopped one does not draw at all,
    // so that the scheduler's queue would hold a directive for as long as the director stays so
    // ("end" while paused, "resume" and "start" for ever): they go to the director's own
    // per-refresh hook instead.
    postToDirector(fd, [directive](const ClientHandle&) {
        Director* director = Director::getInstance();
        if (directive == "pause")
            director->pause();
        else if (directive == "resume")
            director->resume();
        else if (directive == "stop")
            director->stopAnimation();
        else if (directive == "start")
            director->startAnimation();
        else if (directive == "end")
            director->end();
    });
}

void Console::commandFileUtils(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        FileUtils* fileUtils = FileUtils::getInstance();
        if (fileUtils) {
            sendFormattedToClient(client, "\nSearch Paths:\n");
            for (const std::string& path : fileUtils->getSearchPaths())
                sendFormattedToClient(client, "%s\n", path.c_str());
            sendFormattedToClient(client, "\nResolution Order:\n");
            for (const std::string& order : fileUtils->getSearchResolutionsOrder())
                sendFormattedToClient(client, "%s\n", order.c_str());
            sendFormattedToClient(client, "\nWritable Path:\n");
            sendFormattedToClient(client, "%s\n", fileUtils->getWritablePath().c_str());
            sendFormattedToClient(client, "\nFull Path Cache:\n");
            for (const auto& entry : fileUtils->getFullPathCache())
                sendFormattedToClient(client, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
        }
    });
}

// The reports below read director and GL view state, so they too run on the engine thread.

void Console::commandFps(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        sendFormattedToClient(client, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
    });
}

void Console::commandFpsSubCommandOnOff(int fd, const std::string& args)
{
    const bool on = args == "on";
    postToEngine(fd, [on](const ClientHandle&) { Director::getInstance()->setDisplayStats(on); });
}

void Console::commandProjection(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        sendFormattedToClient(client, "Current projection: %s\n", projectionName(Director::getInstance()->getProjection()));
    });
}

void Console::commandProjectionSubCommand(int fd, const std::string& args)
{
    const Director::Projection projection =
        firstWord(args) == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
    postToEngine(fd, [projection](const ClientHandle&) { Director::getInstance()->setProjection(projection); });
}

void Console::commandResolution(int fd, const std::string& args)
{
    int width = 0;
    int height = 0;
    int policy = 0;
    if (sscanf(args.c_str(), "%d %d %d", &width, &height, &policy) != 3) {
        sendFormatted(fd, "resolution: invalid arguments.\n");
        return;
    }
    postToEngine(fd, [width, height, policy](const ClientHandle&) {
        if (GLView* glview = Director::getInstance()->getOpenGLView())
            glview->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                            static_cast<ResolutionPolicy>(policy));
    });
}

void Console::commandResolutionSubCommandEmpty(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        Director* director = Director::getInstance();
        const Size winSize = director->getWinSize();
        const Size pixels = director->getWinSizeInPixels();
        Size design;
        int policy = static_cast<int>(ResolutionPolicy::UNSET);
        Rect visible;
        if (GLView* glview = director->getOpenGLView()) {
            design = glview->getDesignResolutionSize();
            policy = static_cast<int>(glview->getResolutionPolicy());
            visible = glview->getVisibleRect();
        }
        sendFormattedToClient(client,
                              "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                              "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                              static_cast<int>(winSize.width), static_cast<int>(winSize.height),
                              static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                              static_cast<int>(design.width), static_cast<int>(design.height), policy,
                              static_cast<int>(visible.origin.x), static_cast<int>(visible.origin.y),
                              static_cast<int>(visible.size.width), static_cast<int>(visible.size.height));
    });
}

namespace {
// Depth first, each node before its children; returns the number of nodes written.
int printSceneGraph(const Console::ClientHandle& client, const Node* node, int depth)
{
    const std::string dashes(static_cast<size_t>(depth), '-');
    Console::sendFormattedToClient(client, "%s %s\n", dashes.c_str(), node->getDescription().c_str());
    int total = 1;
    for (const Node* child : node->getChildren())
        total += printSceneGraph(client, child, depth + 1);
    return total;
}
} // namespace

void Console::commandSceneGraph(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        sendFormattedToClient(client, "\n");
        const Scene* scene = Director::getInstance()->getRunningScene();
        const int total = scene ? printSceneGraph(client, scene, 0) : 0;
        sendFormattedToClient(client, "Total Nodes: %d\n", total);
    });
}

void Console::commandTextures(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle& client) {
        if (TextureCache* cache = Director::getInstance()->getTextureCache())
            sendFormattedToClient(client, "%s", cache->getCachedTextureInfo().c_str());
    });
}

void Console::commandTexturesSubCommandFlush(int fd, const std::string&)
{
    postToEngine(fd, [](const ClientHandle&) {
        if (TextureCache* cache = Director::getInstance()->getTextureCache())
            cache->removeAllTextures();
    });
}

intptr_t Console::newTouchId()
{
    // A fresh generator seeded with the time, so the shared C generator is left alone.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(time(nullptr)));
    const intptr_t id = static_cast<intptr_t>(static_cast<int>(generator()));
    _touchId.store(id);
    return id;
}

bool Console::isSwipeWithinBounds(float x1, float y1, float x2, float y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)
           && std::fabs(x1 - x2) <= kMaxSwipeLength && std::fabs(y1 - y2) <= kMaxSwipeLength;
}

std::vector<Console::TouchPoint> Console::swipePath(float x1, float y1, float x2, float y2)
{
    std::vector<TouchPoint> points;
    if (!isSwipeWithinBounds(x1, y1, x2, y2))
        return points;
    const float dx = std::fabs(x1 - x2);
    const float dy = std::fabs(y1 - y2);
    float x = x1;
    float y = y1;
    if (dx > dy) {
        const float stepY = y1 == y2 ? 0.f : (y2 > y1 ? dy / dx : -dy / dx);
        for (float remaining = dx; remaining > 1; remaining -= 1) {
            x += x2 > x1 ? 1.f : -1.f;
            y += stepY;
            points.push_back({x, y});
        }
    } else {
        const float stepX = x1 == x2 ? 0.f : (x2 > x1 ? dx / dy : -dx / dy);
        for (float remaining = dy; remaining > 1; remaining -= 1) {
            y += y2 > y1 ? 1.f : -1.f;
            x += stepX;
            points.push_back({x, y});
        }
    }
    return points;
}

namespace {
enum class TouchPhase { Began, Moved, Ended };

// One simulated touch, delivered to the GL view on the engine thread.
void postTouch(Console* console, int fd, TouchPhase phase, intptr_t id, float x, float y)
{
    console->postToEngine(fd, [phase, id, x, y](const Console::ClientHandle&) {
        GLView* glview = Director::getInstance()->getOpenGLView();
        if (!glview)
            return;
        intptr_t ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {y};
        switch (phase) {
        case TouchPhase::Began:
            glview->platformTouchesBegan(1, ids, xs, ys);
            break;
        case TouchPhase::Moved:
            glview->platformTouchesMoved(1, ids, xs, ys);
            break;
        case TouchPhase::Ended:
            glview->platformTouchesEnded(1, ids, xs, ys);
            break;
        }
    });
}
} // namespace

void Console::commandTouchSubCommandTap(int fd, const std::string& args)
{
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.size() != 3 || !isFloat(pieces[1]) || !isFloat(pieces[2])) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    const float x = static_cast<float>(utils::atof(pieces[1].c_str()));
    const float y = static_cast<float>(utils::atof(pieces[2].c_str()));
    const intptr_t id = newTouchId();
    postTouch(this, fd, TouchPhase::Began, id, x, y);
    postTouch(this, fd, TouchPhase::Ended, id, x, y);
}

void Console::commandTouchSubCommandSwipe(int fd, const std::string& args)
{
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.size() != 5 || !isFloat(pieces[1]) || !isFloat(pieces[2]) || !isFloat(pieces[3]) ||
        !isFloat(pieces[4])) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    const float x1 = static_cast<float>(utils::atof(pieces[1].c_str()));
    const float y1 = static_cast<float>(utils::atof(pieces[2].c_str()));
    const float x2 = static_cast<float>(utils::atof(pieces[3].c_str()));
    const float y2 = static_cast<float>(utils::atof(pieces[4].c_str()));
    if (!isSwipeWithinBounds(x1, y1, x2, y2)) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    const intptr_t id = newTouchId();
    postTouch(this, fd, TouchPhase::Began, id, x1, y1);
    for (const TouchPoint& point : swipePath(x1, y1, x2, y2))
        postTouch(this, fd, TouchPhase::Moved, id, point.x, point.y);
    postTouch(this, fd, TouchPhase::Ended, id, x2, y2);
}

} // namespace rook
