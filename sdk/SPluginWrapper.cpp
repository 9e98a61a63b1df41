/*
 * Keeps one process-wide answer, empty until setShouldAutorotateAnswer stores one, for
 * shouldAutorotate to return.
 */
#include "sdk/SPluginWrapper.h"

namespace sdk {

namespace {
std::optional<bool> g_autorotateAnswer;
}

std::optional<bool> SPluginWrapper::shouldAutorotate() { return g_autorotateAnswer; }

void SPluginWrapper::setShouldAutorotateAnswer(std::optional<bool> answer) { g_autorotateAnswer = answer; }

} // namespace sdk
