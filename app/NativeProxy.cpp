/*
 * Answers script queries by looking up the engine application afresh on each call, so registration
 * may come before that application exists. Without one, the text queries return an empty string
 * and openURL returns false.
 */
#include "app/NativeProxy.h"

#include "ios/ObjcRuntime.h"
#include "rook/platform-ios/Application.h"

void NativeProxy::registerClassMethods()
{
    using ios::ObjcObject;
    using ios::ObjcRuntime;
    using Args = std::vector<ObjcObject>;
    // "@" is the Objective-C type code for an object result, "B" below for a boolean.
    ObjcRuntime::addClassMethod(kClassName, "getAppVersion", "@", [](const Args&) {
        rook::Application* app = rook::Application::getInstance();
        return ObjcObject::string(app ? app->getVersion() : std::string());
    });
    ObjcRuntime::addClassMethod(kClassName, "getLanguageCode", "@", [](const Args&) {
        rook::Application* app = rook::Application::getInstance();
        return ObjcObject::string(app ? std::string(app->getCurrentLanguageCode()) : std::string());
    });
    ObjcRuntime::addClassMethod(kClassName, "openURL:", "B", [](const Args& args) {
        rook::Application* app = rook::Application::getInstance();
        const ObjcObject url = args.empty() ? ObjcObject() : args[0].objectForKey("url");
        // The checks run left to right, so openURL is reached only with an application and a url
        // that is text.
        return ObjcObject::boolean(app && url.kind() == ObjcObject::Kind::String && app->openURL(url.text()));
    });
}
