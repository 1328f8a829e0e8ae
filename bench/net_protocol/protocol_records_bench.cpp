// Decoding a tank list of 200 tanks, each with four components of two extra
// properties (and releasing it, as a reader's message is released after it is
// posted), beside a plain copy of the same bytes. Target: the decode keeps at
// least 1/25 of the copy's throughput.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/protocol/records.h"
#include "tank_roster.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;

std::vector<char> encodedTanks() {
    const RecordList<TankData> tanks = bench_data::tankRoster(200);
    std::vector<char> bytes(static_cast<std::size_t>(XSIZE_OF(tanks)));
    XTO_BUFFER(tanks, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

const std::vector<char>& input() {
    static const std::vector<char> bytes = encodedTanks();
    return bytes;
}

void BM_DecodeTanks(benchmark::State& state) {
    const std::vector<char>& bytes = input();
    for (auto _ : state) {
        RecordList<TankData> tanks;
        const int n = XFROM_BUFFER(tanks, bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(tanks.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeTanks);

void BM_CopyTanks(benchmark::State& state) {
    const std::vector<char>& bytes = input();
    std::vector<char> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyTanks);

}  // namespace
