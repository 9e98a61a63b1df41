// The console's built-in commands that report on or change engine state. Their engine work
// runs on the engine thread (posted through the scheduler) and ends with a prompt.
#include "rook/foundation/Console.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

namespace rook {

void Console::replyUnavailable(int fd, const char* what)
{
    sendFormatted(fd, "%s: not available in this build\n", what);
}

void Console::commandConfig(int fd, const std::string&) { replyUnavailable(fd, "config"); }

void Console::commandDirectorSubCommand(int fd, const std::string&) { replyUnavailable(fd, "director"); }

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
        sendPromptToClient(client);
    });
}

void Console::commandFps(int fd, const std::string&) { replyUnavailable(fd, "fps"); }

void Console::commandFpsSubCommandOnOff(int fd, const std::string&) { replyUnavailable(fd, "fps"); }

void Console::commandProjection(int fd, const std::string&) { replyUnavailable(fd, "projection"); }

void Console::commandProjectionSubCommand(int fd, const std::string&) { replyUnavailable(fd, "projection"); }

void Console::commandResolution(int fd, const std::string& args)
{
    int width = 0;
    int height = 0;
    int policy = 0;
    if (sscanf(args.c_str(), "%d %d %d", &width, &height, &policy) != 3) {
        sendFormatted(fd, "resolution: invalid arguments.\n");
        return;
    }
    replyUnavailable(fd, "resolution");
}

void Console::commandResolutionSubCommandEmpty(int fd, const std::string&) { replyUnavailable(fd, "resolution"); }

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
        sendPromptToClient(client);
    });
}

void Console::commandTextures(int fd, const std::string&) { replyUnavailable(fd, "texture"); }

void Console::commandTexturesSubCommandFlush(int fd, const std::string&) { replyUnavailable(fd, "texture"); }

intptr_t Console::newTouchId()
{
    // A fresh generator seeded with the time, so the shared C generator is left alone.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(time(nullptr)));
    const intptr_t id = static_cast<intptr_t>(static_cast<int>(generator()));
    _touchId.store(id);
    return id;
}

std::vector<Console::TouchPoint> Console::swipePath(float x1, float y1, float x2, float y2)
{
    std::vector<TouchPoint> points;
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

void Console::commandTouchSubCommandTap(int fd, const std::string& args)
{
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.size() != 3 || !isFloat(pieces[1]) || !isFloat(pieces[2])) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    newTouchId();
    replyUnavailable(fd, "touch");
}

void Console::commandTouchSubCommandSwipe(int fd, const std::string& args)
{
    const std::vector<std::string> pieces = split(args, ' ');
    if (pieces.size() != 5 || !isFloat(pieces[1]) || !isFloat(pieces[2]) || !isFloat(pieces[3]) ||
        !isFloat(pieces[4])) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    newTouchId();
    replyUnavailable(fd, "touch");
}

} // namespace rook
