/*
 * Turns script calls into notifications or kit calls, and sends results back as JSON to one script
 * function. The shared instance keeps a single piece of state, the id of that function, where 0
 * means none. Login, logout and payment are posted rather than called, so this class does not
 * depend on the controller, while role data goes straight to the kit. Events that arrive with no
 * function registered are logged and dropped.
 */
#include "app/NativeComSdkProxy.h"

#include "ios/NotificationCenter.h"
#include "ios/ObjcRuntime.h"
#include "rook/foundation/Log.h"
#include "sdk/ScriptCallback.h"
#include "sdk/TandrelKit.h"

namespace {

using ios::ObjcObject;
using ProxyArgs = std::vector<ObjcObject>;

// The top level of the dictionary argument as texts (numbers as their decimal text; nested
// dictionaries are left out).
std::map<std::string, std::string> proxyTexts(const ProxyArgs& arguments)
{
    // A missing argument or one that is not a dictionary gives an empty map, so a payment is still
    // posted, without fields.
    std::map<std::string, std::string> out;
    if (arguments.empty() || arguments[0].kind() != ObjcObject::Kind::Dictionary)
        return out;
    for (const auto& entry : arguments[0].entries())
        if (entry.second.kind() == ObjcObject::Kind::String || entry.second.kind() == ObjcObject::Kind::Number)
            out[entry.first] = entry.second.description();
    return out;
}

} // namespace

NativeComSdkProxy& NativeComSdkProxy::sharedInstance()
{
    static NativeComSdkProxy proxy;
    return proxy;
}

void NativeComSdkProxy::setScriptHandler(int functionId)
{
    // The replaced function is released, but setting the same id again must not release the one
    // still in use. From 5, setting 7 releases 5, setting 5 releases nothing, and setting 0
    // releases 5 and leaves no handler.
    if (_handler != 0 && _handler != functionId)
        sdk::releaseScriptFunction(_handler);
    _handler = functionId;
}

void NativeComSdkProxy::defaultCallback(const std::string& event, int ret, const std::string& param)
{
    rook::log("call.... %s", event.c_str());
    if (_handler == 0)
        return;
    // The param is always sent as a JSON string, even when it holds JSON. A logout gives
    // {"event":"OPLogout","param":"","ret":0}.
    const std::string json = "{\"event\":" + sdk::jsonQuote(event) + ",\"param\":" + sdk::jsonQuote(param) +
                             ",\"ret\":" + std::to_string(ret) + "}";
    game_callluafun(_handler, json);
}

void NativeComSdkProxy::registerClassMethods()
{
    using ios::ObjcRuntime;
    // "v" is the Objective-C type code for a method without a result, and the colon in a selector
    // marks an argument.
    ObjcRuntime::addClassMethod(kClassName, "registerScriptHandler:", "v", [](const ProxyArgs& args) {
        const ObjcObject listener = args.empty() ? ObjcObject() : args[0].objectForKey("listener");
        // A listener that is not a number leaves the earlier handler in place.
        if (listener.kind() == ObjcObject::Kind::Number)
            sharedInstance().setScriptHandler(listener.intValue());
        return ObjcObject();
    });
    ObjcRuntime::addClassMethod(kClassName, "unregisterScriptHandler", "v", [](const ProxyArgs&) {
        sharedInstance().setScriptHandler(0);
        return ObjcObject();
    });
    ObjcRuntime::addClassMethod(kClassName, "login", "v", [](const ProxyArgs&) {
        ios::NotificationCenter::defaultCenter().post(kLoginNotification);
        return ObjcObject();
    });
    ObjcRuntime::addClassMethod(kClassName, "logout", "v", [](const ProxyArgs&) {
        ios::NotificationCenter::defaultCenter().post(kLogoutNotification);
        return ObjcObject();
    });
    ObjcRuntime::addClassMethod(kClassName, "pay:", "v", [](const ProxyArgs& args) {
        // The notification is built by hand because the fields travel in its userInfo.
        ios::Notification notification;
        notification.name = kPayNotification;
        notification.userInfo = proxyTexts(args);
        ios::NotificationCenter::defaultCenter().post(notification);
        return ObjcObject();
    });
    ObjcRuntime::addClassMethod(kClassName, "submitRoleData:", "v", [](const ProxyArgs& args) {
        sdk::TandrelKit::shareInstance()->submitRoleData(proxyTexts(args));
        return ObjcObject();
    });
}
