// The bridge class through which scripts reach the platform SDK. Scripts call its class
// methods through the script global LuaObjcBridge:
//
//   registerScriptHandler: {listener = <function id>}   results go to this function
//   unregisterScriptHandler
//   login, logout                                        posted as notifications
//   pay: {productId=..., price=..., roleId=..., ...}      posted with the fields as user info
//   submitRoleData: {roleId=..., roleName=..., ...}      handed to the kit
//
// The application controller answers the notifications with the kit; results come back through
// defaultCallback as one JSON text {"event": ..., "param": ..., "ret": ...} for the script
// function, on the engine thread.
#pragma once

#include <string>

class NativeComSdkProxy {
public:
    static constexpr const char* kClassName = "NativeComSdkProxy";
    static constexpr const char* kLoginNotification = "nativeSDKNotiLogin";
    static constexpr const char* kLogoutNotification = "nativeSDKNotiLogout";
    static constexpr const char* kPayNotification = "nativeSDKNotiPay";

    static NativeComSdkProxy& sharedInstance();
    // Adds the class methods above to the object runtime.
    static void registerClassMethods();

    // Logs "call.... <event>"; when scripts registered a function, sends it the JSON text.
    void defaultCallback(const std::string& event, int ret, const std::string& param);

    int scriptHandler() const { return _handler; }
    void setScriptHandler(int functionId);

private:
    int _handler = 0;
};
