/*
 * Moves the application's state one step at a time and posts a notification through the default
 * NotificationCenter for each step, derives the preferred language from the environment, and hands
 * web and mail links to xdg-open. The state lives in the single object that shared() returns.
 * Memory warnings and termination are plain posts that leave that state as it is.
 */
#include "ios/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "ios/NotificationCenter.h"

// POSIX leaves this declaration to the program; openURL passes it on so that xdg-open inherits the
// environment, DISPLAY included.
extern char** environ;

namespace ios {

const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

Application& Application::shared()
{
    static Application app;
    return app;
}

void Application::simulateMemoryWarning()
{
    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::willTerminate() { NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification); }

// Each pass makes one transition and reads _state again, so Active to Background goes through
// Inactive and posts will-resign-active, then did-enter-background. Asking for the current state
// posts nothing.
void Application::setState(ApplicationState state)
{
    auto& center = NotificationCenter::defaultCenter();
    while (_state != state) {
        switch (_state) {
        case ApplicationState::Active:
            _state = ApplicationState::Inactive;
            center.post(kApplicationWillResignActiveNotification);
            break;
        case ApplicationState::Inactive:
            if (state == ApplicationState::Active) {
                _state = ApplicationState::Active;
                center.post(kApplicationDidBecomeActiveNotification);
            } else {
                _state = ApplicationState::Background;
                center.post(kApplicationDidEnterBackgroundNotification);
            }
            break;
        case ApplicationState::Background:
            // Posted before _state changes, unlike the other transitions: during this post state()
            // still gives Background.
            center.post(kApplicationWillEnterForegroundNotification);
            _state = ApplicationState::Inactive;
            break;
        }
    }
}

std::vector<std::string> Application::preferredLanguages() const
{
    if (!_languages.empty())
        return _languages;
    // POSIX locale names look like "zh_CN.UTF-8" or "en_US@euro"; LANGUAGE is a ':' list.
    std::vector<std::string> out;
    // The first variable with a usable value decides and gives the list its one entry. With
    // LANGUAGE set to "C", LC_ALL is tried next.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(var);
        if (!value || !*value)
            continue;
        std::string first(value);
        // Without a separator, find gives npos and substr keeps the whole text. "zh_CN.UTF-8:en"
        // becomes "zh_CN.UTF-8", then "zh_CN", and "zh-CN" after the loop below.
        first = first.substr(0, first.find(':'));
        first = first.substr(0, first.find_first_of(".@"));
        if (first.empty() || first == "C" || first == "POSIX")
            continue;
        for (char& c : first)
            if (c == '_')
                c = '-';
        out.push_back(first);
        break;
    }
    if (out.empty())
        out.push_back("en");
    return out;
}

bool Application::openURL(const std::string& url)
{
    // Only web and mail links: a file or custom-scheme URL could start arbitrary programs.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0 && url.rfind("mailto:", 0) != 0)
        return false;
    if (!getenv("DISPLAY"))
        return false;
    // No shell: the URL is one argument of xdg-open.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    // Blocks until xdg-open exits, which also reaps the child; only a normal exit with status 0
    // counts as opened.
    if (waitpid(pid, &status, 0) < 0)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ios
