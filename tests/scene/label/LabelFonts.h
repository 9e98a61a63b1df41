// Fonts of the Debian font packages the label tests draw with (installed by scripts/deps.sh).
#pragma once

namespace rooktest {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

} // namespace rooktest
