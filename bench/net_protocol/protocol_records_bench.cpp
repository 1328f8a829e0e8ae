// Decoding a tank list of 200 tanks, each with four components of two extra
// properties, as one decode with its arenas (as a message reader does), and
// releasing it, beside a plain copy of the same bytes (side_by_side.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "net/protocol/records.h"
#include "side_by_side.h"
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
    bench_data::decodeBesideMemcpy(state, bytes, [&] {
        RecordList<TankData> tanks;
        int n;
        {
            DecodeScope decode;
            n = XFROM_BUFFER(tanks, bytes.data(), static_cast<int>(bytes.size()));
        }
        benchmark::DoNotOptimize(tanks.data());
        return n == static_cast<int>(bytes.size());
    });
}
BENCHMARK(BM_DecodeTanks)->MinTime(1.0);

}  // namespace
