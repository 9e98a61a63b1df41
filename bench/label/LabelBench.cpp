// Glyphs of a TrueType label (WenQuanYi Zen Hei, 24 points) on the headless GL context.
//
// First use: after a warm-up label (the font atlas has its first page, the label programs are
// compiled), each glyph the atlas has never held is made ready the way a label showing it for
// the first time does (rendered by FreeType, placed in the atlas page and uploaded), one
// character at a time; beside it, FreeType alone renders the same glyphs with the same flags
// on a face of its own. Each round takes glyphs neither side has rendered yet. Prints the time
// per glyph of both and the ratio (target at most 1.3); bench/instructions.sh prints the
// instructions.
//
// Warm relayout: a 1,000-character label laid out again in another order, every glyph already
// in the atlas: the time per character.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/Label.h"

using namespace rook;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr float kPoints = 24;
constexpr int kGlyphsPerRound = 400;
constexpr int kRounds = 3;
constexpr int kRelayoutGlyphs = 1000;

// Distinct common ideographs, `count` of them from `first` places into the block.
std::u32string ideographs(int first, int count)
{
    std::u32string text;
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char32_t>(0x4E00 + first + i));
    return text;
}

std::string utf8(const std::u32string& text)
{
    std::string out;
    StringUtils::UTF32ToUTF8(text, out);
    return out;
}

void firstUse(Label* warm)
{
    FontAtlas* atlas = warm->getFontAtlas();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!atlas || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kPoints * 64), 72, 72) != 0) {
        std::printf("bench: no font atlas or FreeType face\n");
        return;
    }
    const int glyphs = bench::underValgrind() ? 100 : kGlyphsPerRound;
    int round = 0;
    std::u32string text;
    unsigned long checksum = 0;
    const bench::SideBySideResult result = bench::sideBySide(
        "first-use glyph", "FreeType", glyphs, kRounds,
        [&] {
            std::u32string one(1, U' ');
            for (char32_t ch : text) {
                one[0] = ch;
                atlas->prepareLetterDefinitions(one);
            }
        },
        [&] {
            for (char32_t ch : text) {
                FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
                checksum += face->glyph->bitmap.rows;
            }
        },
        // Both sides take the round's glyphs, new to each of them.
        [&] { text = ideographs(2000 + glyphs * round, glyphs); },
        [&] { ++round; });
    bench::keep(checksum);
    bench::printSideBySide("first-use glyph (per glyph)", "FreeType", result, 1.3);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void warmRelayout()
{
    const std::string texts[2] = {utf8(ideographs(0, kRelayoutGlyphs)),
                                  utf8(ideographs(kRelayoutGlyphs / 2, kRelayoutGlyphs / 2) +
                                       ideographs(0, kRelayoutGlyphs / 2))};
    Label* label = Label::createWithTTF(texts[0], kFont, kPoints, Size(800, 0));
    label->retain();
    label->getContentSize();
    const int layouts = bench::underValgrind() ? 4 : 200;
    const double seconds = bench::countedSeconds("warm-relayout rook", static_cast<long>(layouts) * kRelayoutGlyphs, [&] {
        for (int i = 0; i < layouts; ++i) {
            label->setString(texts[(i + 1) & 1]);
            bench::keep(label->getContentSize());
        }
    });
    std::printf("%-28s rook %10.1f ns per character\n", "warm relayout", seconds * 1e9 / layouts / kRelayoutGlyphs);
    label->release();
}

} // namespace

int main()
{
    auto context = ios::GLContext::createHeadless(64, 64);
    if (!context) {
        std::printf("bench: no GL context\n");
        return 1;
    }
    Configuration::getInstance()->gatherGPUInfo();
    RenderState::initialize();
    GL::invalidateStateCache();
    Director::getInstance();

    std::printf("label glyphs: %s at %.0f points\n", kFont, kPoints);
    Label* warm = Label::createWithTTF("Warm-up: the atlas page and programs", kFont, kPoints);
    warm->retain();
    warm->getContentSize();
    firstUse(warm);
    warmRelayout();
    warm->release();
    return 0;
}
