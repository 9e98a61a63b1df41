// The engine's view of the application: the game's subclass (AppDelegate) starts the game;
// this base answers the platform questions and hands the frame interval to the display-link
// driver. One exists per process.
#pragma once

#include "rook/platform-ios/ApplicationProtocol.h"

namespace rook {

class Application : public ApplicationProtocol {
public:
    // Stores this object as the shared application.
    Application();
    // Clears the shared application and destroys the autorelease pools.
    ~Application() override;

    // Runs the game's start-up; when it succeeds, starts the display-link driver's loop.
    // Always returns 0.
    int run();

    static Application* getInstance();

    void setAnimationInterval(float interval) override;
    LanguageType getCurrentLanguage() override;
    // The two-letter code of the preferred language (the same buffer on every call).
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    std::string getVersion() override;
    bool openURL(const std::string& url) override;
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight) {}

protected:
    static Application* sm_pSharedApplication;
};

} // namespace rook
