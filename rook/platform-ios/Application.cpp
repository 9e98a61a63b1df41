/*
 * Connects the engine to the iOS application object: run calls the subclass's start-up and then
 * starts the frame loop, while the platform questions are forwarded to ios::Application on each
 * call.
 */
#include "rook/platform-ios/Application.h"

#include <cctype>

#include "ios/Application.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/platform-ios/RKDirectorCaller.h"

namespace rook {

Application* Application::sm_pSharedApplication = nullptr;

Application::Application() { sm_pSharedApplication = this; }

// Runs after the subclass's destructor, so that one can still use the shared pointer and the
// autorelease pools.
Application::~Application()
{
    sm_pSharedApplication = nullptr;
    AutoreleasePoolManager::destroyInstance();
}

Application* Application::getInstance() { return sm_pSharedApplication; }

int Application::run()
{
    // When start-up returns false the loop is not started, and the caller still gets 0.
    if (applicationDidFinishLaunching())
        RKDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void Application::setAnimationInterval(float interval)
{
    RKDirectorCaller::sharedDirectorCaller()->setAnimationInterval(static_cast<double>(interval));
}

const char* Application::getCurrentLanguageCode()
{
    static char code[3] = {};
    const auto languages = ios::Application::shared().preferredLanguages();
    const std::string first = languages.empty() ? std::string() : languages.front();
    // A locale identifier: the language code comes before the first '-' or '_'.
    size_t n = 0;
    // "PT-br" gives "pt", and an empty language list gives "". Stopping at two characters leaves
    // room for the terminator in code; the next call overwrites the result.
    while (n < 2 && n < first.size() && first[n] != '-' && first[n] != '_' &&
           static_cast<unsigned char>(first[n]) < 0x80) {
        code[n] = static_cast<char>(tolower(static_cast<unsigned char>(first[n])));
        ++n;
    }
    code[n] = '\0';
    return code;
}

LanguageType Application::getCurrentLanguage()
{
    // The code comes from a virtual call, so a subclass that overrides getCurrentLanguageCode
    // changes this answer too.
    return utils::getLanguageTypeByISO2(getCurrentLanguageCode());
}

ApplicationProtocol::Platform Application::getTargetPlatform()
{
    return ios::Application::shared().isTablet() ? Platform::OS_IPAD : Platform::OS_IPHONE;
}

std::string Application::getVersion() { return ios::Application::shared().bundleShortVersion(); }

bool Application::openURL(const std::string& url) { return ios::Application::shared().openURL(url); }

} // namespace rook
