// A 1,000-character Chinese label (WenQuanYi Zen Hei, 24 points, wrapped at 800 points) on the
// headless GL context. "cold" makes the label with an empty font-atlas cache, so every glyph is
// rendered by FreeType and uploaded to a new page; "warm" lays the same glyphs out again in
// another order (the atlas holds them all). per_glyph is the time per character (seconds, so
// "u" is microseconds). Targets: cold at most 54 us, warm at most 5 us per glyph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/Label.h"

using namespace rook;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr int kGlyphs = 1000;

struct LabelBenchContext {
    LabelBenchContext()
    {
        context = ios::GLContext::createHeadless(64, 64);
        if (!context)
            return;
        Configuration::getInstance()->gatherGPUInfo();
        RenderState::initialize();
        GL::invalidateStateCache();
        Director::getInstance();
    }
    std::unique_ptr<ios::GLContext> context;
};

LabelBenchContext& labelBenchContext()
{
    static LabelBenchContext shared;
    return shared;
}

// kGlyphs distinct common ideographs, starting `rotation` characters into the set.
std::string labelBenchText(int rotation)
{
    std::u32string text;
    for (int i = 0; i < kGlyphs; ++i)
        text.push_back(static_cast<char32_t>(0x4E00 + (i + rotation) % kGlyphs));
    std::string utf8;
    StringUtils::UTF32ToUTF8(text, utf8);
    return utf8;
}

void perGlyph(benchmark::State& state)
{
    state.counters["per_glyph"] = benchmark::Counter(static_cast<double>(kGlyphs),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_ChineseLabelCold(benchmark::State& state)
{
    if (!labelBenchContext().context) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string text = labelBenchText(0);
    for (auto _ : state) {
        state.PauseTiming();
        FontAtlasCache::purgeCachedData();
        state.ResumeTiming();
        Label* label = Label::createWithTTF(text, kFont, 24, Size(800, 0));
        label->retain();
        benchmark::DoNotOptimize(label->getContentSize());
        state.PauseTiming();
        label->release();
        state.ResumeTiming();
    }
    perGlyph(state);
}
BENCHMARK(BM_ChineseLabelCold)->Unit(benchmark::kMillisecond);

void BM_ChineseLabelWarmRelayout(benchmark::State& state)
{
    if (!labelBenchContext().context) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string texts[2] = {labelBenchText(0), labelBenchText(kGlyphs / 2)};
    Label* label = Label::createWithTTF(texts[0], kFont, 24, Size(800, 0));
    label->retain();
    label->getContentSize();
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        label->setString(texts[which]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label->release();
    perGlyph(state);
}
BENCHMARK(BM_ChineseLabelWarmRelayout)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
