// Stand-in for the system sound services (AudioToolbox) that the device's vibration uses.
//
// On iOS `AudioServicesPlaySystemSound` plays one of the system's short sounds by number, some
// of which (1352, 4095) make the phone vibrate. Here nothing is played: the request is written
// to standard error and remembered, so that tests can see which
// sound was asked for.
// Left out: registered custom sounds, completion callbacks.
#pragma once

#include <cstdint>
#include <vector>

namespace ios {

class SystemSound {
public:
    static constexpr uint32_t kVibrate = 4095;         // the alert sound that vibrates
    static constexpr uint32_t kVibrateIPhone = 1352;   // the iPhone's vibration sound

    static void play(uint32_t soundID);

    // Sounds asked for since the last clear, oldest first.
    static std::vector<uint32_t> played();
    static void clearPlayed();
};

} // namespace ios
