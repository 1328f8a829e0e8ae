// Reading every entry of a large package against plain zlib inflate of the
// same compressed bytes. The package (about 2,000 entries, 50 MB decoded,
// deflated and enciphered) is generated into a temporary folder at start.
//
// The entries are configuration tables (two thirds) and widget layouts
// generated alike, deflated at level 6 to about a third of their size.
//
// BM_SideBySide runs both in each iteration and reports the two throughputs
// (MB of decoded bytes per second) and the reader's share of plain inflate.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "npk/npk.h"
#include "npk/npk_format.h"
#include "packer/npk_writer.h"

namespace {

constexpr int kEntries = 2000;
constexpr std::size_t kTotalBytes = 50u << 20;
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

struct Fixture {
    std::filesystem::path dir;
    std::string path;
    std::vector<packer::Bytes> streams;  // the entries' zlib streams
    std::vector<std::uint32_t> sizes;    // decoded sizes
    std::size_t decodedTotal = 0;
    std::size_t storedTotal = 0;
    std::size_t largest = 0;

    explicit Fixture(std::uint32_t flags) {
        std::string templ = (std::filesystem::temp_directory_path() / "npk_bench_XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        dir = templ;
        path = (dir / "large.dat").string();

        std::vector<packer::Input> inputs;
        std::uint32_t x = 12345;
        for (int i = 0; i < kEntries; ++i) {
            x = x * 1103515245u + 12345u;
            // 5 KB to 45 KB, 25 KB on average.
            const std::size_t len =
                kTotalBytes / kEntries / 5 + (x >> 8) % (kTotalBytes / kEntries * 8 / 5);
            inputs.push_back(
                {"data/entry_" + std::to_string(i) + ".txt", entryBytes(len, x), flags});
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

Fixture& fixture(std::uint32_t flags) {
    static Fixture xxtea(npk::flag::zlib | npk::flag::xxtea);
    static Fixture teaAfter(npk::flag::zlib | npk::flag::tea | npk::flag::cipherAfterCompress);
    return flags & npk::flag::xxtea ? xxtea : teaAfter;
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

// Plain inflate with one stream reset per entry, as a careful caller would.
void inflateAll(const Fixture& f, z_stream& zs, std::uint8_t* buffer) {
    for (std::size_t i = 0; i < f.streams.size(); ++i) {
        inflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(f.streams[i].data());
        zs.avail_in = static_cast<uInt>(f.streams[i].size());
        zs.next_out = buffer;
        zs.avail_out = f.sizes[i];
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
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

void BM_Reader(benchmark::State& state, std::uint32_t flags) {
    const Fixture& f = fixture(flags);
    OpenPackage p(f);
    std::vector<std::uint8_t> buffer(f.largest);
    for (auto _ : state) readAll(p, buffer.data());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.decodedTotal));
}

void BM_PlainInflate(benchmark::State& state, std::uint32_t flags) {
    const Fixture& f = fixture(flags);
    Inflater inflater;
    std::vector<std::uint8_t> buffer(f.largest);
    for (auto _ : state) inflateAll(f, inflater.zs, buffer.data());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.decodedTotal));
}

void BM_SideBySide(benchmark::State& state, std::uint32_t flags) {
    using Clock = std::chrono::steady_clock;
    const Fixture& f = fixture(flags);
    OpenPackage p(f);
    Inflater inflater;
    std::vector<std::uint8_t> buffer(f.largest);
    double readerSeconds = 0, inflateSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        readAll(p, buffer.data());
        const auto t1 = Clock::now();
        inflateAll(f, inflater.zs, buffer.data());
        const auto t2 = Clock::now();
        readerSeconds += std::chrono::duration<double>(t1 - t0).count();
        inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double mb = double(f.decodedTotal) * double(state.iterations()) / 1e6;
    state.counters["entries"] = double(f.streams.size());
    state.counters["decoded_MB"] = double(f.decodedTotal) / 1e6;
    state.counters["stored_MB"] = double(f.storedTotal) / 1e6;
    state.counters["reader_MB/s"] = mb / readerSeconds;
    state.counters["inflate_MB/s"] = mb / inflateSeconds;
    state.counters["reader_%_of_inflate"] = 100.0 * inflateSeconds / readerSeconds;
}

constexpr std::uint32_t kXxtea = npk::flag::zlib | npk::flag::xxtea;
constexpr std::uint32_t kTeaAfter =
    npk::flag::zlib | npk::flag::tea | npk::flag::cipherAfterCompress;

BENCHMARK_CAPTURE(BM_Reader, zlib_xxtea, kXxtea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reader, zlib_tea_after, kTeaAfter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainInflate, zlib_xxtea, kXxtea)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainInflate, zlib_tea_after, kTeaAfter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SideBySide, zlib_xxtea, kXxtea)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SideBySide, zlib_tea_after, kTeaAfter)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
