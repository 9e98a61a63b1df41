// Scripts driving both audio engines through their bindings. The sound goes to OpenAL Soft's
// null back end; scripts add to the global table "test":
//   test.tone(path, seconds [, frequency])   a 16-bit WAV tone in the bundle's src/
//   test.wait(seconds)                       director frames for that much real time
#include <chrono>
#include <thread>

#include <sndfile.h>

#include "rook/audio/AudioEngine.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FreshProcess.h"

extern "C" {
#include "lauxlib.h"
}

namespace rooktest {
namespace {

class AudioScriptTest;
AudioScriptTest* s_audioFixture = nullptr;

class AudioScriptTest : public ScriptFixture {
public:
    AudioScriptTest() : capture(false) {}

    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_audioFixture = this;
        static const luaL_Reg helpers[] = {{"tone", scriptTone}, {"wait", scriptWait}, {nullptr, nullptr}};
        luaL_register(L(), "test", helpers);
        lua_pop(L(), 1);
    }

    void TearDown() override
    {
        rook::experimental::AudioEngine::end();
        RookSound::SimpleAudioEngine::end();
        ScriptFixture::TearDown();
        s_audioFixture = nullptr;
    }

private:
    static int scriptTone(lua_State* L)
    {
        const std::string path = s_audioFixture->bundle.path() + "src/" + luaL_checkstring(L, 1);
        const double seconds = luaL_checknumber(L, 2);
        const double frequency = luaL_optnumber(L, 3, 440.0);
        s_audioFixture->bundle.write("src/" + std::string(luaL_checkstring(L, 1)), "");
        if (!writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, seconds, frequency))
            return luaL_error(L, "cannot write %s", path.c_str());
        return 0;
    }

    static int scriptWait(lua_State* L)
    {
        const double seconds = luaL_checknumber(L, 1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            s_audioFixture->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    WaveCapture capture;
};

TEST_F(AudioScriptTest, AudioEnginePlaysPausesStopsAndFinishes)
{
    // The engine keeps its profiles by name for the process: another test's must not be found.
    rooktest::inFreshProcess([this] {
        EXPECT_SCRIPT_OK(runScript("audio/audio_engine.lua"));
    });
}

TEST_F(AudioScriptTest, AudioEngineCallsAndProfilesFollowTheBindingForm)
{
    // The engine keeps its profiles by name for the process: another test's must not be found.
    rooktest::inFreshProcess([this] {
        EXPECT_SCRIPT_OK(runScript("audio/audio_engine_calls.lua"));
    });
}

TEST_F(AudioScriptTest, SimpleAudioEnginePlaysMusicAndEffects)
{
    EXPECT_SCRIPT_OK(runScript("audio/simple_audio.lua"));
}

} // namespace
} // namespace rooktest
