// Decoding and encoding two realistic server messages beside a plain copy of
// the same bytes: OnTankData with a roster of 200 tanks (every slot holding a
// component of two extra properties, about 57 KB) and OnPlayerData (one player
// record, about 140 bytes).
//
// Decode runs the message's reader as the game connection does, and includes
// deleting the message, since the connection deletes every message right after
// posting it. The copy is a memcpy of the frame's bytes from the same buffer
// into another of the frame's size: like the decoder's input, a 57 KB frame
// lies in L2, not in L1. Target: each decode keeps at least 1/25 of its copy's
// throughput; main() prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/protocol/game_protocol_client.h"
#include "tank_roster.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;

// An endpoint that only counts what it is given.
class NullClient : public GameProtocolClient {
public:
    int send(const char*, unsigned int size) override { return static_cast<int>(size); }
    char* alloc(unsigned int size) override { return static_cast<char*>(std::malloc(size)); }
    void dealloc(char* data, unsigned int) override { std::free(data); }
};

template <class M>
std::vector<char> frameOf(const M& message) {
    std::vector<char> bytes(static_cast<std::size_t>(message.size()));
    message.toBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

const std::vector<char>& tankFrame() {
    static const std::vector<char> bytes = [] {
        OnTankData message;
        message.tanks = bench_data::tankRoster(200);
        return frameOf(message);
    }();
    return bytes;
}

const std::vector<char>& playerFrame() {
    static const std::vector<char> bytes = [] {
        OnPlayerData message;
        bench_data::fillPlayer(*message.player);
        return frameOf(message);
    }();
    return bytes;
}

void setBytes(benchmark::State& state, const std::vector<char>& frame) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(frame.size()));
}

template <class M>
void decode(benchmark::State& state, const std::vector<char>& frame) {
    NullClient client;
    const GameProtocolClient::EventHandler reader = GameProtocolClient::getEventHandler(M::kId);
    for (auto _ : state) {
        NetEvent* message = (client.*reader)(frame.data(), static_cast<unsigned>(frame.size()));
        if (!message) {
            state.SkipWithError("the frame did not decode");
            break;
        }
        benchmark::DoNotOptimize(message);
        delete message;
    }
    setBytes(state, frame);
}

template <class M>
void encode(benchmark::State& state, const std::vector<char>& frame) {
    M message;
    message.fromBuffer(frame.data(), static_cast<int>(frame.size()));
    std::vector<char> out(frame.size());
    for (auto _ : state) {
        const int n = message.toBuffer(out.data(), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    setBytes(state, frame);
}

void copy(benchmark::State& state, const std::vector<char>& frame) {
    std::vector<char> out(frame.size());
    for (auto _ : state) {
        std::memcpy(out.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, frame);
}

void BM_DecodeOnTankData(benchmark::State& state) { decode<OnTankData>(state, tankFrame()); }
void BM_EncodeOnTankData(benchmark::State& state) { encode<OnTankData>(state, tankFrame()); }
void BM_CopyOnTankData(benchmark::State& state) { copy(state, tankFrame()); }
void BM_DecodeOnPlayerData(benchmark::State& state) { decode<OnPlayerData>(state, playerFrame()); }
void BM_EncodeOnPlayerData(benchmark::State& state) { encode<OnPlayerData>(state, playerFrame()); }
void BM_CopyOnPlayerData(benchmark::State& state) { copy(state, playerFrame()); }

BENCHMARK(BM_DecodeOnTankData);
BENCHMARK(BM_EncodeOnTankData);
BENCHMARK(BM_CopyOnTankData);
BENCHMARK(BM_DecodeOnPlayerData);
BENCHMARK(BM_EncodeOnPlayerData);
BENCHMARK(BM_CopyOnPlayerData);

// Keeps the best rate of every benchmark, so that "BM_Decode<X>" can be set
// against "BM_Copy<X>" once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end()) continue;
            double& best = rates_[run.benchmark_name()];
            if (it->second.value > best) best = it->second.value;
        }
    }

    // False when a decode falls below 1/25 of its copy.
    bool printRatios() const {
        bool ok = true;
        for (const auto& [name, decodeRate] : rates_) {
            if (name.rfind("BM_Decode", 0) != 0) continue;
            const std::string suffix = name.substr(9);
            const auto copyRate = rates_.find("BM_Copy" + suffix);
            if (copyRate == rates_.end() || decodeRate <= 0) continue;
            const double ratio = copyRate->second / decodeRate;
            const bool met = ratio <= 25.0;
            ok = ok && met;
            std::printf(
                "%-12s decode %9.1f MB/s   memcpy %9.1f MB/s   decode = 1/%.1f of memcpy (%s "
                "1/25)\n",
                suffix.c_str(), decodeRate / 1e6, copyRate->second / 1e6, ratio,
                met ? "meets" : "BELOW");
        }
        return ok;
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const bool ok = reporter.printRatios();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
