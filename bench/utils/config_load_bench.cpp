// Loading the configuration tables against a plain scan of the same bytes for
// tabs and line ends.
//
// The data set is generated at start from the sample tables
// (sample/data_cn/config), grown to at least kTargetBytes: every table's
// record rows are made kCopies times over. Copy n of a row gets a fresh key
// in its first cell (a number moved up by n * 100000, a text suffixed) and
// takes each later cell j from sample row (row + n * j) of the same table, so
// the rows vary while every cell still holds a value of its column (links to
// other tables resolve as in the sample). The files are served from memory.
//
// Each iteration times a fresh configuration manager that runs every
// configuration step of start-up in order (the 41 tables of the one list of
// utils/config/load_steps.h; the ini lists find none of their keys), and
// the scan of all the table bytes; the row reports both throughputs (MB of
// table text per second) and how many times slower the load is than the
// scan, beside the goal (3x). heap_MB is what the loaded
// tables hold of the heap; the record blocks themselves stand in regions the
// store maps (utils/config/record_store.h), so rss_MB gives the resident
// memory the load added, both together.
//
//   BM_Warm    the allocator keeps the pages that one iteration's records
//              free for the next, and the bytes stay where they are
//   BM_Fresh   every iteration serves (and scans) a fresh copy of the bytes,
//              and the record heap is returned between iterations, so each
//              load meets fresh pages as a process's first load does
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config_tables/table_steps.h"
#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

using C = utils::ConfigManager;

// The tables, in start-up order (config_tables/table_steps.h).
const auto& kTables = test_support::kTableSteps;
using test_support::TableStep;

// The load should take at most kGoal times the scan.
constexpr double kGoal = 3.0;
constexpr std::size_t kTargetBytes = 10u << 20;

std::string readSample(const std::string& key) {
    std::ifstream file(std::string(TANK_SOURCE_DIR) + "/sample/data_cn/config/" + key + ".txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

// Copy n of row i of a table's records (see the top of the file).
std::string copyOf(const std::vector<std::vector<std::string>>& rows, std::size_t i, int n) {
    const std::vector<std::string>& row = rows[i];
    std::string key = row[0];
    if (n > 0) {
        char* end = nullptr;
        const long id = std::strtol(key.c_str(), &end, 10);
        key = !key.empty() && *end == '\0' ? std::to_string(id + 100000L * n)
                                           : key + "_" + std::to_string(n);
    }
    std::string out = key;
    for (std::size_t j = 1; j < row.size(); ++j) {
        const std::vector<std::string>& from = rows[(i + std::size_t(n) * j) % rows.size()];
        out += '\t';
        out += j < from.size() ? from[j] : row[j];
    }
    return out;
}

struct DataSet {
    std::map<std::string, std::string> files;  // name -> bytes
    std::size_t bytes = 0;
    std::size_t sampleBytes = 0;
    std::size_t rows = 0;
};

DataSet makeDataSet(int copies) {
    DataSet s;
    for (const TableStep& step : kTables) {
        const std::string key = step.key;
        const std::string sample = readSample(key);
        s.sampleBytes += sample.size();
        const std::vector<std::string> lines = linesOf(sample);
        const std::size_t headers = step.wordList ? 0 : std::min<std::size_t>(2, lines.size());
        std::vector<std::vector<std::string>> records;
        for (std::size_t i = headers; i < lines.size(); ++i) records.push_back(cellsOf(lines[i]));
        std::string text;
        for (std::size_t i = 0; i < headers; ++i) text += lines[i] + "\n";
        for (int n = 0; n < copies; ++n)
            for (std::size_t i = 0; i < records.size(); ++i) text += copyOf(records, i, n) + "\n";
        s.rows += records.size() * std::size_t(copies);
        s.bytes += text.size();
        s.files["config/" + key + ".txt"] = std::move(text);
    }
    return s;
}

const DataSet& dataSet() {
    static const DataSet set = [] {
        // Bytes grow by the same amount (the record rows) with every copy.
        const std::size_t one = makeDataSet(1).bytes, perCopy = makeDataSet(2).bytes - one;
        return makeDataSet(static_cast<int>((kTargetBytes - one) / perCopy + 2));
    }();
    return set;
}

std::string iniText() {
    std::string ini;
    for (const TableStep& step : kTables)
        ini += std::string(step.key) + "=config/" + step.key + ".txt\n";
    return ini;
}

// Resident bytes of the process.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Tabs and line ends of every table file, sixteen bytes at a time: a byte
// loop is vectorised only at some optimisation levels (and memchr pays a
// call for every short cell), so the peer compares whole vectors itself and
// is the fastest plain scan whatever the tree.
std::size_t countTabsAndLines(const char* p, std::size_t n) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    constexpr Bytes tab = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                           '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
    constexpr Bytes line = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
    std::size_t found = 0, k = 0;
    while (n - k >= sizeof(Bytes)) {
        // A lane counts at most one byte a block: 255 blocks fill it.
        const std::size_t blocks = std::min<std::size_t>((n - k) / sizeof(Bytes), 255);
        Bytes lanes = {};
        for (std::size_t b = 0; b < blocks; ++b, k += sizeof(Bytes)) {
            Bytes v;
            std::memcpy(&v, p + k, sizeof v);
            lanes -= reinterpret_cast<Bytes>((v == tab) | (v == line));
        }
        for (std::size_t l = 0; l < sizeof(Bytes); ++l) found += lanes[l];
    }
    for (; k < n; ++k) found += p[k] == '\t' || p[k] == '\n';
    return found;
}

std::size_t scan(const std::map<std::string, std::string>& files) {
    std::size_t found = 0;
    for (const auto& [name, bytes] : files) found += countTabsAndLines(bytes.data(), bytes.size());
    return found;
}

bool loadAll() {
    C* manager = C::getInstance();
    bool ok = manager != nullptr;
    if (ok)
        test_support::forEachConfigStep(*manager,
                                        [&ok](const char*, bool loaded) { ok = ok && loaded; });
    return ok;
}

void sideBySide(benchmark::State& state, bool fresh) {
    // The defaults (fixed) for the fresh run: large blocks mapped and unmapped.
    mallopt(M_TRIM_THRESHOLD, fresh ? 128 << 10 : 1 << 30);
    mallopt(M_MMAP_THRESHOLD, fresh ? 128 << 10 : 1 << 30);
    engine::setStderrLogging(false);
    const DataSet& set = dataSet();
    test_support::MemoryAssetHelper assets;
    assets.data = set.files;
    assets.data["gamecfg.ini"] = iniText();

    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0, scanSeconds = 0, heapBytes = 0, residentGrowth = 0;
    bool ok = true;
    for (auto _ : state) {
        if (fresh) {  // not timed: new bytes on new pages
            std::map<std::string, std::string>().swap(assets.data);
            malloc_trim(0);
            assets.data = set.files;
            assets.data["gamecfg.ini"] = iniText();
        }
        const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        const std::size_t residentBefore = residentBytes();
        const auto t0 = Clock::now();
        ok = loadAll() && ok;
        const auto t1 = Clock::now();
        heapBytes = double(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore);
        residentGrowth = double(residentBytes()) - double(residentBefore);
        benchmark::DoNotOptimize(scan(assets.data));
        const auto t2 = Clock::now();
        utils::Singleton::destroy();  // not timed: the records are freed
        if (fresh) malloc_trim(0);
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        scanSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    if (!ok) state.SkipWithError("a table failed to load");
    const double mb =
        static_cast<double>(set.bytes) * static_cast<double>(state.iterations()) / 1e6;
    const double ratio = loadSeconds / scanSeconds;
    state.counters["load_MBps"] = mb / loadSeconds;
    state.counters["scan_MBps"] = mb / scanSeconds;
    state.counters["load_vs_scan"] = ratio;
    state.counters["table_MB"] = static_cast<double>(set.bytes) / 1e6;
    state.counters["rows"] = static_cast<double>(set.rows);
    state.counters["heap_MB"] = heapBytes / 1e6;  // held by the loaded tables
    state.counters["rss_MB"] = residentGrowth / 1e6;
    char label[96];
    std::snprintf(label, sizeof label, "load = %.2fx the scan (goal %.0fx): %s", ratio, kGoal,
                  ratio <= kGoal ? "meets" : "above the goal");
    state.SetLabel(label);
    engine::setStderrLogging(true);
}

void BM_Warm(benchmark::State& state) { sideBySide(state, false); }
void BM_Fresh(benchmark::State& state) { sideBySide(state, true); }
BENCHMARK(BM_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Fresh)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
