// Decoding three realistic server messages beside a plain copy of the same
// bytes (side_by_side.h), and encoding them: OnTankData with a roster of 200
// tanks (every slot holding a component of two extra properties, about
// 57 KB), OnLoadRecordData (a record of 35 fields whose lists hold 100 and 10
// small records) and OnPlayerData (one player record, about 140 bytes).
//
// Decode runs the message's reader as the game connection does (one decode
// with its arenas) and includes deleting the message, since the connection
// deletes every message right after posting it. The copy is a memcpy of the
// frame's bytes from the same buffer into another of the frame's size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "net/protocol/game_protocol_client.h"
#include "side_by_side.h"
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

const std::vector<char>& recordFrame() {
    static const std::vector<char> bytes = [] {
        OnLoadRecordData message;
        RecordData& r = *message.record;
        r.pveWinNum = 312;
        r.pvpWinNum = 41;
        r.gainCoinNum = 1840200;
        r.pvpRank = 77;
        r.conquestWinNum = 12;
        for (int i = 0; i < 100; ++i) {
            auto e = makeRecord<IdNumData>();
            e->id = 1000 + i;
            e->num = i * 3 % 50;
            r.destroyTanks.push_back(e);
        }
        for (int i = 0; i < 10; ++i) {
            auto e = makeRecord<IdNumData>();
            e->id = 2000 + i;
            e->num = 1;
            r.gainGenerals.push_back(e);
        }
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
    bench_data::decodeBesideMemcpy(state, frame, [&] {
        NetEvent* message = (client.*reader)(frame.data(), static_cast<unsigned>(frame.size()));
        benchmark::DoNotOptimize(message);
        delete message;
        return message != nullptr;
    });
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

void BM_DecodeOnTankData(benchmark::State& state) { decode<OnTankData>(state, tankFrame()); }
void BM_EncodeOnTankData(benchmark::State& state) { encode<OnTankData>(state, tankFrame()); }
void BM_DecodeOnLoadRecordData(benchmark::State& state) {
    decode<OnLoadRecordData>(state, recordFrame());
}
void BM_EncodeOnLoadRecordData(benchmark::State& state) {
    encode<OnLoadRecordData>(state, recordFrame());
}
void BM_DecodeOnPlayerData(benchmark::State& state) { decode<OnPlayerData>(state, playerFrame()); }
void BM_EncodeOnPlayerData(benchmark::State& state) { encode<OnPlayerData>(state, playerFrame()); }

BENCHMARK(BM_DecodeOnTankData)->MinTime(1.0);
BENCHMARK(BM_EncodeOnTankData);
BENCHMARK(BM_DecodeOnLoadRecordData)->MinTime(1.0);
BENCHMARK(BM_EncodeOnLoadRecordData);
BENCHMARK(BM_DecodeOnPlayerData)->MinTime(1.0);
BENCHMARK(BM_EncodeOnPlayerData);

}  // namespace
