// The platform SDK's plugin wrapper, asked by the root view controller whether the interface
// may rotate. The publisher's wrapper answers with a boolean object or with nothing; on this
// platform there is no publisher's wrapper, so it answers nothing (the controller then allows
// rotation) unless a test or a tool sets an answer.
#pragma once

#include <optional>

namespace sdk {

class SPluginWrapper {
public:
    // The wrapper's answer: a boolean, or none.
    static std::optional<bool> shouldAutorotate();
    // Sets the answer given from now on (std::nullopt: none).
    static void setShouldAutorotateAnswer(std::optional<bool> answer);
};

} // namespace sdk
