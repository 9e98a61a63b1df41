// The script bridge from scripts: a native test class registered in the object runtime with a
// class method of every return kind, methods that hand back what they received, and methods
// that keep, call and release script functions by id (also from another thread, through the
// engine thread's queue).
#include <thread>

#include "ios/ObjcRuntime.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scripting/lua-bindings/manual/bridge/LuaBridge.h"
#include "tests/scripting/ScriptFixture.h"

namespace rooktest {
namespace {

using ios::ObjcObject;
using ios::ObjcRuntime;

// The closed-state test below spells this name out inside its script text, so a rename has to
// change both places.
constexpr const char* kBridgeTestClass = "BridgeTestProxy";

// Registration goes through static ObjcRuntime functions rather than a member of the fixture, so
// TearDown has to remove by name what SetUp added.
class BridgeScriptTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        using Args = std::vector<ObjcObject>;
        // The third argument is the return type code, and each lambda builds the matching kind of
        // object: v empty, @ object, B boolean, i integer, f float, d double. Change the code and
        // the lambda together. A name ending in a colon takes one argument, read as args.at(0).
        ObjcRuntime::addClassMethod(kBridgeTestClass, "nothing", "v", [](const Args&) { return ObjcObject(); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "version", "@",
                                    [](const Args&) { return ObjcObject::string("1.2.3"); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "flag", "B", [](const Args&) { return ObjcObject::boolean(true); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "count", "i", [](const Args&) { return ObjcObject::integer(42); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "ratio", "f",
                                    [](const Args&) { return ObjcObject::floatNumber(0.5f); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "precise", "d",
                                    [](const Args&) { return ObjcObject::doubleNumber(0.25); });
        // One dictionary mixes the value kinds, including a nested dictionary and an object of
        // another class. The "big" value is 2^40 + 3, so a conversion cut to 32 bits would give 3
        // instead.
        ObjcRuntime::addClassMethod(kBridgeTestClass, "record", "@", [](const Args&) {
            ObjcObject inner = ObjcObject::dictionary({{"s", ObjcObject::string("x")}});
            return ObjcObject::dictionary({{"n", ObjcObject::integer(7)},
                                           {"big", ObjcObject::longLong(1099511627779LL)},
                                           {"yes", ObjcObject::boolean(true)},
                                           {"inner", inner},
                                           {"other", ObjcObject::other("<NSArray: 2 objects>")}});
        });
        // The body only throws, so the return type must be written out; it would otherwise be
        // deduced as void.
        ObjcRuntime::addClassMethod(kBridgeTestClass, "explode", "v", [](const Args&) -> ObjcObject {
            throw ios::ObjcException("NSInvalidArgumentException", "no pay channel");
        });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "echo:", "@", [](const Args& args) { return args.at(0); });
        // A script function inside the argument table is read here as an integer id. This method
        // returns the id without calling or releasing the function, so a script can use it in
        // later calls.
        ObjcRuntime::addClassMethod(kBridgeTestClass, "keep:", "i",
                                    [](const Args& args) { return ObjcObject::integer(args.at(0).objectForKey("f").intValue()); });
        ObjcRuntime::addClassMethod(kBridgeTestClass, "release:", "i", [](const Args& args) {
            return ObjcObject::integer(rook::LuaBridge::releaseLuaFunctionById(args.at(0).objectForKey("id").intValue()));
        });
        // Calls the function directly, so it runs before this method returns to the script.
        ObjcRuntime::addClassMethod(kBridgeTestClass, "call:", "i", [](const Args& args) {
            return ObjcObject::integer(rook::LuaBridge::callLuaFunctionById(
                args.at(0).objectForKey("id").intValue(), args.at(0).objectForKey("text").text()));
        });
        // Answers from another thread: the call reaches the script on the engine thread's next
        // frame, after which the function is released.
        ObjcRuntime::addClassMethod(kBridgeTestClass, "later:", "v", [](const Args& args) {
            // The id and text are copied out first because the queued function runs after this
            // method has returned, when args can no longer be used.
            const int id = args.at(0).objectForKey("callback").intValue();
            const std::string text = args.at(0).objectForKey("text").text();
            rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
            std::thread worker([scheduler, id, text] {
                scheduler->performFunctionInRookThread([id, text] {
                    rook::LuaBridge::callLuaFunctionById(id, text);
                    rook::LuaBridge::releaseLuaFunctionById(id);
                });
            });
            // Joining waits only until the function is queued, not until the script is called. A
            // std::thread destroyed while still joinable would end the process.
            worker.join();
            return ObjcObject();
        });
        // A registered class without methods lets a lookup find the class and still miss the
        // method.
        ObjcRuntime::addClass("EmptyProxy");
    }

    void TearDown() override
    {
        ObjcRuntime::removeClass(kBridgeTestClass);
        ObjcRuntime::removeClass("EmptyProxy");
        ScriptFixture::TearDown();
    }
};

TEST_F(BridgeScriptTest, ReturnKindsAndErrorCodes)
{
    EXPECT_SCRIPT_OK(runScript("bridge/bridge_calls.lua"));
}

TEST_F(BridgeScriptTest, ArgumentTablesCrossAsDictionaries)
{
    EXPECT_SCRIPT_OK(runScript("bridge/bridge_arguments.lua"));
}

TEST_F(BridgeScriptTest, FunctionIdsAreRetainedCalledAndReleased)
{
    EXPECT_SCRIPT_OK(runScript("bridge/bridge_functions.lua"));
}

// Ids of a closed state are unknown: nothing is pushed, called or released.
TEST_F(BridgeScriptTest, IdsOfAClosedStateAreUnknown)
{
    // The first value returned by callStaticMethod is skipped; the second is the method's own
    // result, here the id. Nothing releases it, so print is still held when the state closes.
    EXPECT_SCRIPT_OK(runString(
        "id = select(2, LuaObjcBridge.callStaticMethod('BridgeTestProxy', 'keep', {f = print}))"));
    rook::ScriptEngineManager::destroyInstance();
    EXPECT_EQ(rook::LuaBridge::pushLuaFunctionById(1), 0);
    EXPECT_EQ(rook::LuaBridge::callLuaFunctionById(1, "x"), 0);
    EXPECT_EQ(rook::LuaBridge::releaseLuaFunctionById(1), 0);
}

} // namespace
} // namespace rooktest
