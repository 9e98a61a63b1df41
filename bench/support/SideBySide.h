// Benchmarks that set rook's figure beside a peer's (the same work done by hand, or through a
// plain library) in one run, so that a busy machine slows both alike: rounds alternate between
// the two and the lowest time of each counts.
//
// Instruction counts: run the benchmark through bench/instructions.sh, which runs it under
// callgrind with collection off; every measured round is then one counted section, dumped under
// its name and operation count, and the script prints instructions per operation and their
// ratio. Under valgrind a benchmark runs one round of fewer operations (see underValgrind()).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ROOK_BENCH_CALLGRIND 1
#endif
#endif

namespace bench {

inline bool underValgrind()
{
#ifdef ROOK_BENCH_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// Keeps a value the optimiser would otherwise find unused.
template <class T>
inline void keep(const T& value)
{
    asm volatile("" : : "g"(value) : "memory");
}

// Runs `work`, which performs `operations` operations, as one counted section named `section`;
// the time it took in seconds.
template <class Work>
double countedSeconds(const std::string& section, long operations, Work&& work)
{
#ifdef ROOK_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#ifdef ROOK_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
    const std::string label = section + " " + std::to_string(operations);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
#else
    (void)section;
    (void)operations;
#endif
    return seconds;
}

struct SideBySideResult {
    double oursNanos = 0; // per operation, lowest of the rounds
    double peerNanos = 0;
};

// `rounds` rounds (one under valgrind), each running `ours` then `peer` once; each does
// `operations` operations. `prepareOurs` and `preparePeer` run before their side in every round,
// outside the measure (fresh state for work that uses its state up). Sections are named
// "<figure> rook" and "<figure> <peerName>".
template <class Ours, class Peer, class PrepareOurs, class PreparePeer>
SideBySideResult sideBySide(const std::string& figure, const std::string& peerName, long operations, int rounds,
                            Ours&& ours, Peer&& peer, PrepareOurs&& prepareOurs, PreparePeer&& preparePeer)
{
    SideBySideResult result;
    if (underValgrind())
        rounds = 1;
    for (int round = 0; round < rounds; ++round) {
        prepareOurs();
        const double a = countedSeconds(figure + " rook", operations, ours) * 1e9 / double(operations);
        preparePeer();
        const double b = countedSeconds(figure + " " + peerName, operations, peer) * 1e9 / double(operations);
        if (round == 0 || a < result.oursNanos)
            result.oursNanos = a;
        if (round == 0 || b < result.peerNanos)
            result.peerNanos = b;
    }
    return result;
}

template <class Ours, class Peer>
SideBySideResult sideBySide(const std::string& figure, const std::string& peerName, long operations, int rounds,
                            Ours&& ours, Peer&& peer)
{
    const auto nothing = [] {};
    return sideBySide(figure, peerName, operations, rounds, ours, peer, nothing, nothing);
}

// One line: the figure, both times per operation and their ratio, with the target when given.
inline void printSideBySide(const std::string& figure, const std::string& peerName, const SideBySideResult& r,
                            double targetRatio = 0)
{
    std::printf("%-28s rook %10.1f ns  %-12s %10.1f ns  ratio %5.2f", figure.c_str(), r.oursNanos, peerName.c_str(),
                r.peerNanos, r.peerNanos > 0 ? r.oursNanos / r.peerNanos : 0.0);
    if (targetRatio > 0)
        std::printf("  (target <= %.2f)", targetRatio);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace bench
