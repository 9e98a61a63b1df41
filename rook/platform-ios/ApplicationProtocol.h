// What the engine asks of the operating system's application: start-up, background and
// foreground, the frame interval, and a few platform questions.
#pragma once

#include <string>

#include "rook/foundation/LanguageType.h"

namespace rook {

class ApplicationProtocol {
public:
    enum class Platform {
        OS_WINDOWS,
        OS_LINUX,
        OS_MAC,
        OS_ANDROID,
        OS_IPHONE,
        OS_IPAD,
    };

    virtual ~ApplicationProtocol() = default;

    // Returns true when the frame loop should start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    // Sets the GL context attributes before the view is made.
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

} // namespace rook
