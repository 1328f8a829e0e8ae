// Loading the configuration tables against a plain scan of the same bytes for
// tabs and line ends.
//
// The data set is generated at start from the sample tables
// (sample/data_cn/config): every table's record rows are repeated ten times,
// and those of the large tables (kLargeTables) until they hold kLargeRows
// rows; a repeated row gets a fresh key in its first cell. The sample's large
// tables are small, so the set is some forty times the sample. The files are
// served from memory.
//
// BM_SideBySide times, in each iteration, a fresh configuration manager that
// runs every configuration step of start-up in order (the 41 tables of the
// one list of utils/config/load_steps.h: a table joins with its entry there
// and, when large, in kLargeTables here; the ini lists find none of their
// keys), and the scan of all the table bytes; it
// reports both throughputs (MB of table text per second) and how many times
// slower the load is than the scan, beside the limit.
//
// Both sides run on warm memory: the allocator keeps the pages that one
// iteration's records free for the next (a process loads its tables once and
// meets each fresh page once; without this every iteration would fault the
// whole record heap in again, while the scan reads resident bytes).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// The load may take at most this many times the scan.
constexpr double kLimit = 6.0;
constexpr int kRepeat = 10;
constexpr std::size_t kLargeRows = 2000;
const char* const kLargeTables[] = {"GameCfg",  "ToolCfg",  "MissionCfg",
                                    "GuideCfg", "SoundCfg", "MaterialCfg"};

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

// The row with the key of copy n: a number moved up by n * 100000, a text
// suffixed.
std::string copyOf(const std::string& row, int n) {
    if (n == 0) return row;
    const std::size_t tab = row.find('\t');
    const std::string key = row.substr(0, tab);
    const std::string rest = tab == std::string::npos ? "" : row.substr(tab);
    char* end = nullptr;
    const long id = std::strtol(key.c_str(), &end, 10);
    if (!key.empty() && *end == '\0') return std::to_string(id + 100000L * n) + rest;
    return key + "_" + std::to_string(n) + rest;
}

struct DataSet {
    std::map<std::string, std::string> files;  // name -> bytes
    std::size_t bytes = 0;
    std::size_t sampleBytes = 0;
    std::size_t rows = 0;
};

const DataSet& dataSet() {
    static const DataSet set = [] {
        DataSet s;
        for (const TableStep& step : kTables) {
            const std::string key = step.key;
            const std::string sample = readSample(key);
            s.sampleBytes += sample.size();
            const std::vector<std::string> lines = linesOf(sample);
            const std::size_t headers = step.wordList ? 0 : std::min<std::size_t>(2, lines.size());
            const std::size_t records = lines.size() - headers;
            std::size_t wanted = records * kRepeat;
            for (const char* large : kLargeTables)
                if (key == large) wanted = std::max(wanted, kLargeRows);
            std::string text;
            for (std::size_t i = 0; i < headers; ++i) text += lines[i] + "\n";
            for (std::size_t n = 0; records > 0 && n < wanted; ++n)
                text += copyOf(lines[headers + n % records], static_cast<int>(n / records)) + "\n";
            s.rows += wanted;
            s.bytes += text.size();
            s.files["config/" + key + ".txt"] = std::move(text);
        }
        return s;
    }();
    return set;
}

std::string iniText() {
    std::string ini;
    for (const TableStep& step : kTables)
        ini += std::string(step.key) + "=config/" + step.key + ".txt\n";
    return ini;
}

// Tabs and line ends of every table file.
std::size_t scan(const DataSet& set) {
    std::size_t tabs = 0, lines = 0;
    for (const auto& [name, bytes] : set.files)
        for (char c : bytes) {
            if (c == '\t')
                ++tabs;
            else if (c == '\n')
                ++lines;
        }
    return tabs + lines;
}

bool loadAll() {
    C* manager = C::getInstance();
    bool ok = manager != nullptr;
    if (ok)
        test_support::forEachConfigStep(*manager,
                                        [&ok](const char*, bool loaded) { ok = ok && loaded; });
    return ok;
}

void BM_SideBySide(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    engine::setStderrLogging(false);
    const DataSet& set = dataSet();
    test_support::MemoryAssetHelper assets;
    assets.data = set.files;
    assets.data["gamecfg.ini"] = iniText();

    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0, scanSeconds = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ok = loadAll() && ok;
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(scan(set));
        const auto t2 = Clock::now();
        utils::Singleton::destroy();  // not timed: the records are freed
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        scanSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    if (!ok) state.SkipWithError("a table failed to load");
    const double mb =
        static_cast<double>(set.bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["load_MBps"] = mb / loadSeconds;
    state.counters["scan_MBps"] = mb / scanSeconds;
    state.counters["load_vs_scan"] = loadSeconds / scanSeconds;
    state.counters["limit"] = kLimit;
    state.SetLabel(loadSeconds <= kLimit * scanSeconds ? "load within the limit"
                                                       : "load OVER the limit");
    state.counters["table_MB"] = static_cast<double>(set.bytes) / 1e6;
    state.counters["sample_x"] =
        static_cast<double>(set.bytes) / static_cast<double>(set.sampleBytes);
    state.counters["rows"] = static_cast<double>(set.rows);
    engine::setStderrLogging(true);
}
BENCHMARK(BM_SideBySide)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
