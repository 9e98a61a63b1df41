// Mat4 multiply and Vec3 transform against the same operations in glm, in one run; prints the
// time ratio rook/glm of each pair at the end (target: at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "rook/foundation/math/Mat4.h"

namespace {

// Elements handled in one benchmark iteration; every array in Data has this length, so the timed
// loops can index them all with the same i.
constexpr int kCount = 1024;

// Inputs and result buffers for both libraries. Each glm input is copied from its rook
// counterpart, so both sides of a pair work on equal numbers.
struct Data {
    std::vector<rook::Mat4> a, b, out;
    std::vector<glm::mat4> ga, gb, gout;
    std::vector<rook::Vec3> points, tpoints;
    std::vector<glm::vec3> gpoints, gtpoints;

    Data()
    {
        // The fixed seed gives the same inputs on every run of a given build.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        a.resize(kCount);
        b.resize(kCount);
        out.resize(kCount);
        ga.resize(kCount);
        gb.resize(kCount);
        gout.resize(kCount);
        for (int i = 0; i < kCount; ++i) {
            for (int k = 0; k < 16; ++k) {
                a[i].m[k] = d(rng);
                b[i].m[k] = d(rng);
                // Same column-major layout in both.
                ga[i][k / 4][k % 4] = a[i].m[k];
                // k / 4 is the column and k % 4 the row: k = 6 lands in column 1, row 2.
                gb[i][k / 4][k % 4] = b[i].m[k];
            }
            points.emplace_back(d(rng), d(rng), d(rng));
            // Copied from the stored point, since fresh draws from d(rng) would give glm different
            // values.
            gpoints.emplace_back(points.back().x, points.back().y, points.back().z);
        }
        // Sized here so that the timed loops only assign by index and never allocate.
        tpoints.resize(kCount);
        gtpoints.resize(kCount);
    }
};

// Built on the first call and shared by all the benchmarks. Each one calls it before its timed
// loop, which keeps the filling out of the measurement.
Data& data()
{
    static Data d;
    return d;
}

void BM_Mat4Multiply_rook(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            rook::Mat4::multiply(d.a[i], d.b[i], &d.out[i]);
        // Without this and the clobber below, the compiler could drop results that nothing reads.
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Mat4Multiply_glm(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            d.gout[i] = d.ga[i] * d.gb[i];
        benchmark::DoNotOptimize(d.gout.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Vec3Transform_rook(benchmark::State& state)
{
    Data& d = data();
    const rook::Mat4& m = d.a[0];
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            m.transformPoint(d.points[i], &d.tpoints[i]);
        benchmark::DoNotOptimize(d.tpoints.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Vec3Transform_glm(benchmark::State& state)
{
    Data& d = data();
    const glm::mat4& m = d.ga[0];
    // With w = 1 the matrix's translation applies; the resulting w is dropped without a divide.
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            d.gtpoints[i] = glm::vec3(m * glm::vec4(d.gpoints[i], 1.0f));
        benchmark::DoNotOptimize(d.gtpoints.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_Mat4Multiply_rook);
BENCHMARK(BM_Mat4Multiply_glm);
BENCHMARK(BM_Vec3Transform_rook);
BENCHMARK(BM_Vec3Transform_glm);

// Console output as usual, plus the time per iteration of each benchmark kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // One figure per benchmark: the run itself, or the mean when runs are repeated.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            // A new entry starts at 0.0, which marks it as unset. Repeated runs of 10, 12 and 14
            // ns store 10 first, then their mean, 12, replaces it.
            auto& slot = times[run.run_name.function_name];
            if (run.run_type == Run::RT_Aggregate || slot == 0.0)
                slot = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A pair with either half absent, as when a filter leaves it out, is skipped.
    for (const char* op : {"BM_Mat4Multiply", "BM_Vec3Transform"}) {
        auto r = reporter.times.find(std::string(op) + "_rook");
        auto g = reporter.times.find(std::string(op) + "_glm");
        if (r == reporter.times.end() || g == reporter.times.end() || g->second <= 0)
            continue;
        double ratio = r->second / g->second;
        // op + 3 skips "BM_". The unrounded ratio is compared, so 1.204 prints as 1.20 and is
        // still marked; the mark doesn't change the exit code.
        std::printf("%s: rook/glm = %.2f (target <= 1.20)%s\n", op + 3, ratio, ratio > 1.2 ? "  SLOWER" : "");
    }
    return 0;
}
