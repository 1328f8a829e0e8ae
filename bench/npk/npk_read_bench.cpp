// Reading whole packages against the same work done plainly on the same
// bytes, both timed in one loop so that machine load moves them alike:
//
//   stored       pread of each entry's bytes from the same file
//   deflated     zlib inflate of each entry's stream (one reset per entry)
//   xxtea        the same, the entry enciphered after compression
//   tea_after    the same, TEA after compression
//   tea_before   inflate plus TEA over the inflated bytes (the cipher's own
//                throughput is printed beside it)
//
// Each runs on entries of a few KB (5 to 45 KB, 24 MB in all) and of a few MB
// (1 to 6 MB, 24 MB in all). The entries are configuration tables (two
// thirds) and widget layouts generated alike, deflated at level 6 to about a
// third of their size. The label of each row gives the reader's share of its
// peer beside the goal: 95 % of inflate for deflated entries, plain or
// enciphered after compression (at least 90 %); for TEA before compression at
// most 10 % more time than inflate plus the cipher.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "npk/npk.h"
#include "npk/npk_cipher.h"
#include "npk/npk_format.h"
#include "packer/npk_writer.h"

namespace {

constexpr std::size_t kTotalBytes = 24u << 20;
constexpr packer::KeyBytes kKey = {0x71, 0x0e, 0xc4, 0x5b, 0x9a, 0x23, 0xf8, 0x66,
                                   0x3d, 0xb1, 0x47, 0xe2, 0x08, 0x9f, 0x5c, 0xa3};

std::uint32_t xorshift(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// A configuration table: tab-separated rows of ids, names, levels, prices,
// percentages and lists, the way the game's tables look.
void appendTable(packer::Bytes& out, std::size_t len, std::uint32_t& x) {
    static const char* const kNames[] = {"tank",   "gun",   "armour", "shell", "track", "engine",
                                         "turret", "radio", "crew",   "hull",  "tower", "depot"};
    static const char* const kTexts[] = {"Raises the attack of every unit",
                                         "Repairs the hull over time",
                                         "Fires twice in a row",
                                         "Slows the enemy for three seconds",
                                         "Doubles the reward of the stage",
                                         "Unlocks at level ten"};
    char row[256];
    for (std::uint32_t id = 10001; out.size() < len; ++id) {
        const std::uint32_t a = xorshift(x), b = xorshift(x), c = xorshift(x);
        const int n = std::snprintf(
            row, sizeof row, "%u\t%s_%u\t%u\t%u\t%u\t%u.%u\t%u;%u;%u\t%s\t%u\n", id, kNames[a % 12],
            a % 10 + 1, b % 10 + 1, (a >> 8) % 40 * 50, (b >> 8) % 5 + 1, c % 100, (c >> 8) % 10,
            (a >> 16) % 6 + 1, 1000 + (b >> 16) % 30, (c >> 16) % 9, kTexts[(b >> 24) % 6],
            (c >> 24) % 2);
        out.insert(out.end(), row, row + n);
    }
}

// A widget layout: nested JSON objects with names, positions and sizes.
void appendLayout(packer::Bytes& out, std::size_t len, std::uint32_t& x) {
    static const char* const kKinds[] = {"Button", "Label", "ImageView", "Panel", "ListView"};
    char node[320];
    for (std::uint32_t i = 0; out.size() < len; ++i) {
        const std::uint32_t a = xorshift(x), b = xorshift(x);
        const int n = std::snprintf(
            node, sizeof node,
            "{\"classname\": \"%s\", \"name\": \"%s_%u\", \"x\": %u, \"y\": %u, "
            "\"width\": %u, \"height\": %u, \"visible\": %s, \"tag\": %u, "
            "\"fileName\": \"ui/res/%s_%u.png\"},\n",
            kKinds[a % 5], kKinds[a % 5], i, a % 1280, (a >> 12) % 720, (b % 40 + 1) * 8,
            ((b >> 8) % 20 + 1) * 8, (b >> 16) % 4 ? "true" : "false", i, kKinds[(b >> 20) % 5],
            (b >> 24) % 32);
        out.insert(out.end(), node, node + n);
    }
}

packer::Bytes entryBytes(std::size_t len, std::uint32_t seed) {
    packer::Bytes out;
    out.reserve(len + 320);
    std::uint32_t x = seed * 2654435761u + 7;
    if (seed % 3 == 0)
        appendLayout(out, len, x);
    else
        appendTable(out, len, x);
    out.resize(len);
    return out;
}

enum class Sizes { kilobytes, megabytes };

struct Fixture {
    std::filesystem::path dir;
    std::string path;
    std::vector<packer::Bytes> streams;  // the entries' zlib streams (or stored bytes)
    std::vector<std::uint32_t> sizes;    // decoded sizes
    std::vector<std::uint32_t> offsets;  // where the stored bytes lie in the file
    std::size_t decodedTotal = 0;
    std::size_t storedTotal = 0;
    std::size_t largest = 0;

    Fixture(std::uint32_t flags, Sizes sizesOf) {
        std::string templ = (std::filesystem::temp_directory_path() / "npk_bench_XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        dir = templ;
        path = (dir / "large.dat").string();

        // A few KB: 5 to 45 KB, 25 KB on average; a few MB: 1 to 6 MB.
        const std::size_t low = sizesOf == Sizes::kilobytes ? 5u << 10 : 1u << 20;
        const std::size_t span = sizesOf == Sizes::kilobytes ? 40u << 10 : 5u << 20;
        std::vector<packer::Input> inputs;
        std::uint32_t x = 12345;
        for (std::size_t total = 0; total < kTotalBytes;) {
            x = x * 1103515245u + 12345u;
            const std::size_t len = low + (x >> 8) % span;
            inputs.push_back({"data/entry_" + std::to_string(inputs.size()) + ".txt",
                              entryBytes(len, x), flags});
            total += len;
        }
        packer::Options options;
        options.key = kKey;
        options.level = 6;
        packer::Image image;
        if (!packer::layOut(options, inputs, image) ||
            !packer::writeFile(path, packer::serialize(image)))
            std::abort();
        for (const packer::Record& r : image.records) {
            streams.push_back(r.payload);
            sizes.push_back(r.decodedSize);
            offsets.push_back(r.position);
            decodedTotal += r.decodedSize;
            storedTotal += r.storedSize;
            largest = std::max<std::size_t>(largest, r.decodedSize);
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture(std::uint32_t flags, Sizes sizes) {
    static std::map<std::pair<std::uint32_t, Sizes>, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& f = made[{flags, sizes}];
    if (!f) f = std::make_unique<Fixture>(flags, sizes);
    return *f;
}

struct OpenPackage {
    NPK_PACKAGE package;
    std::vector<NPK_ENTITY> entities;
    explicit OpenPackage(const Fixture& f) {
        int key[4];
        std::memcpy(key, kKey.data(), sizeof key);
        package = npk_package_open(f.path.c_str(), key);
        if (package == nullptr) std::abort();
        for (NPK_ENTITY e = npk_package_get_first_entity(package); e; e = npk_entity_next(e))
            entities.push_back(e);
    }
    ~OpenPackage() { npk_package_close(package); }
};

void readAll(const OpenPackage& p, std::uint8_t* buffer) {
    for (NPK_ENTITY e : p.entities) {
        if (npk_entity_read(e, buffer) != 1) std::abort();
        benchmark::DoNotOptimize(buffer[0]);
    }
}

// Plain inflate of entry i with one stream reset, as a careful caller would.
void inflateEntry(const Fixture& f, std::size_t i, z_stream& zs, std::uint8_t* buffer) {
    inflateReset(&zs);
    zs.next_in = const_cast<Bytef*>(f.streams[i].data());
    zs.avail_in = static_cast<uInt>(f.streams[i].size());
    zs.next_out = buffer;
    zs.avail_out = f.sizes[i];
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
    benchmark::DoNotOptimize(buffer[0]);
}

void inflateAll(const Fixture& f, z_stream& zs, std::uint8_t* buffer) {
    for (std::size_t i = 0; i < f.streams.size(); ++i) inflateEntry(f, i, zs, buffer);
}

// Each entry inflated, then TEA over its inflated bytes; the two timed apart.
void inflateAndDecipherAll(const Fixture& f, z_stream& zs, std::uint8_t* buffer,
                           const npk::Key& key, double& inflateSeconds, double& cipherSeconds) {
    using Clock = std::chrono::steady_clock;
    for (std::size_t i = 0; i < f.streams.size(); ++i) {
        const auto t0 = Clock::now();
        inflateEntry(f, i, zs, buffer);
        const auto t1 = Clock::now();
        npk::tea_decode_buffer(buffer, f.sizes[i], key, false);
        benchmark::DoNotOptimize(buffer[0]);
        const auto t2 = Clock::now();
        inflateSeconds += std::chrono::duration<double>(t1 - t0).count();
        cipherSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
}

void preadAll(const Fixture& f, int fd, std::uint8_t* buffer) {
    for (std::size_t i = 0; i < f.sizes.size(); ++i) {
        if (::pread(fd, buffer, f.sizes[i], f.offsets[i]) != ssize_t(f.sizes[i])) std::abort();
        benchmark::DoNotOptimize(buffer[0]);
    }
}

struct Inflater {
    z_stream zs{};
    Inflater() {
        if (inflateInit(&zs) != Z_OK) std::abort();
    }
    ~Inflater() { inflateEnd(&zs); }
};

enum class Peer { pread, inflate, inflateAndTea };

void setLabel(benchmark::State& state, Peer peer, double readerSeconds, double peerSeconds) {
    char label[160];
    const double share = 100.0 * peerSeconds / readerSeconds;
    if (peer == Peer::pread) {
        std::snprintf(label, sizeof label, "reader %.1f %% of pread (no goal)", share);
    } else if (peer == Peer::inflate) {
        std::snprintf(label, sizeof label,
                      "reader %.1f %% of inflate (goal 95 %%, floor 90 %%): %s", share,
                      share >= 95   ? "meets"
                      : share >= 90 ? "floor"
                                    : "BELOW");
    } else {
        const double more = 100.0 * (readerSeconds / peerSeconds - 1.0);
        std::snprintf(label, sizeof label,
                      "reader costs %+.1f %% over inflate+TEA (goal at most +10 %%): %s", more,
                      more <= 10 ? "meets" : "BELOW");
    }
    state.SetLabel(label);
}

void BM_SideBySide(benchmark::State& state, std::uint32_t flags, Sizes sizes) {
    using Clock = std::chrono::steady_clock;
    const Fixture& f = fixture(flags, sizes);
    const Peer peer = (flags & npk::flag::zlib) == 0  ? Peer::pread
                      : npk::teaBeforeCompress(flags) ? Peer::inflateAndTea
                                                      : Peer::inflate;
    OpenPackage p(f);
    Inflater inflater;
    const npk::Key key = npk::keyFromBytes(kKey.data());
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::vector<std::uint8_t> buffer(f.largest);
    double readerSeconds = 0, peerSeconds = 0, inflateSeconds = 0, cipherSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        readAll(p, buffer.data());
        const auto t1 = Clock::now();
        if (peer == Peer::pread) preadAll(f, fd, buffer.data());
        if (peer == Peer::inflate) inflateAll(f, inflater.zs, buffer.data());
        if (peer == Peer::inflateAndTea)
            inflateAndDecipherAll(f, inflater.zs, buffer.data(), key, inflateSeconds,
                                  cipherSeconds);
        const auto t2 = Clock::now();
        readerSeconds += std::chrono::duration<double>(t1 - t0).count();
        peerSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    ::close(fd);
    const double mb = double(f.decodedTotal) * double(state.iterations()) / 1e6;
    state.counters["entries"] = double(f.streams.size());
    state.counters["decoded_MB"] = double(f.decodedTotal) / 1e6;
    state.counters["stored_MB"] = double(f.storedTotal) / 1e6;
    state.counters["reader_MB/s"] = mb / readerSeconds;
    state.counters["peer_MB/s"] = mb / peerSeconds;
    if (peer == Peer::inflateAndTea) {
        state.counters["inflate_MB/s"] = mb / inflateSeconds;
        state.counters["tea_MB/s"] = mb / cipherSeconds;
    }
    setLabel(state, peer, readerSeconds, peerSeconds);
}

constexpr std::uint32_t kStored = 0;
constexpr std::uint32_t kDeflated = npk::flag::zlib;
constexpr std::uint32_t kXxtea = npk::flag::zlib | npk::flag::xxtea;
constexpr std::uint32_t kTeaAfter =
    npk::flag::zlib | npk::flag::tea | npk::flag::cipherAfterCompress;
constexpr std::uint32_t kTeaBefore = npk::flag::zlib | npk::flag::tea;

#define NPK_SIDE_BY_SIDE(name, flags)                                    \
    BENCHMARK_CAPTURE(BM_SideBySide, name##_KB, flags, Sizes::kilobytes) \
        ->Unit(benchmark::kMillisecond)                                  \
        ->MinTime(1.0);                                                  \
    BENCHMARK_CAPTURE(BM_SideBySide, name##_MB, flags, Sizes::megabytes) \
        ->Unit(benchmark::kMillisecond)                                  \
        ->MinTime(1.0)

NPK_SIDE_BY_SIDE(stored, kStored);
NPK_SIDE_BY_SIDE(deflated, kDeflated);
NPK_SIDE_BY_SIDE(xxtea, kXxtea);
NPK_SIDE_BY_SIDE(tea_after, kTeaAfter);
NPK_SIDE_BY_SIDE(tea_before, kTeaBefore);

}  // namespace
