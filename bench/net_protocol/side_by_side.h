// Decode and memcpy of the same bytes, timed in one loop so that machine load
// moves both alike. Each side runs in batches long enough (about 50 us) for
// the clock's own cost not to count; the row gives both throughputs and the
// decode's share of memcpy beside the goal (1/10) and the floor (1/15).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench_data {

inline constexpr double kGoal = 10.0;
inline constexpr double kFloor = 15.0;

// How many runs of `f` take about 50 us.
template <class F>
int batchOf(F&& f) {
    using Clock = std::chrono::steady_clock;
    for (int n = 1;; n *= 2) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) f();
        if (Clock::now() - t0 >= std::chrono::microseconds(50) || n >= (1 << 20)) return n;
    }
}

// `decode` reads the frame the way the game does (and releases what it made);
// false stops the run with an error.
template <class Decode>
void decodeBesideMemcpy(benchmark::State& state, const std::vector<char>& frame, Decode decode) {
    using Clock = std::chrono::steady_clock;
    std::vector<char> out(frame.size());
    bool ok = true;
    auto copy = [&] {
        std::memcpy(out.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    auto decodeOnce = [&] { ok = decode() && ok; };
    const int decodes = batchOf(decodeOnce);
    const int copies = batchOf(copy);
    double decodeSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < decodes; ++i) decodeOnce();
        const auto t1 = Clock::now();
        for (int i = 0; i < copies; ++i) copy();
        const auto t2 = Clock::now();
        decodeSeconds += std::chrono::duration<double>(t1 - t0).count() / decodes;
        copySeconds += std::chrono::duration<double>(t2 - t1).count() / copies;
    }
    if (!ok) {
        state.SkipWithError("the frame did not decode");
        return;
    }
    const double mb = double(frame.size()) * double(state.iterations()) / 1e6;
    const double ratio = decodeSeconds / copySeconds;
    state.counters["frame_bytes"] = double(frame.size());
    state.counters["decode_MBps"] = mb / decodeSeconds;
    state.counters["memcpy_MBps"] = mb / copySeconds;
    char label[96];
    std::snprintf(label, sizeof label, "decode = 1/%.1f of memcpy (goal 1/10, floor 1/15): %s",
                  ratio,
                  ratio <= kGoal    ? "meets"
                  : ratio <= kFloor ? "floor"
                                    : "BELOW");
    state.SetLabel(label);
}

}  // namespace bench_data
