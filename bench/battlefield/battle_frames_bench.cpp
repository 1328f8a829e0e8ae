// A whole battle, headless, at fixed 1/60 s frames: 20 units a side on a
// 40 x 60 map written by writeTmx, the sample's tank, skill, bullet, buff,
// effect and sound rows and its unit and effect sheets, the ini's damage
// factors. The enemy stands in the stage's row (formation cells 0 to 19), the
// own side in the same cells; both mix tanks, anti-tank guns and artillery.
//
// Each iteration sets the battle up (untimed), seeds it and runs frames
// until "Map::BATTLE_STOP" (or ten simulated minutes). The row reports the
// simulated seconds per wall second beside the floor (1000) and the aim
// (5000), the same per second of processor time, the microseconds of one
// frame, and the frames a battle lasts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/battle_type.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"

namespace {

constexpr int kStage = 301;
constexpr const char* kMap = "battle/map/bench.tmx";
constexpr int kColumns = 40, kRows = 60;
constexpr int kSide = 20;
constexpr int kFrameCap = 10 * 60 * 60;
constexpr double kFrame = 1.0 / 60;
constexpr double kFloor = 1000, kAim = 5000;
// The sample's rows: tanks, anti-tank guns and artillery, by formation cell.
constexpr int kTanks[] = {1001, 1004, 1002, 1001, 1004, 1001, 1002, 1004, 1001, 1002,
                          1003, 1001, 1003, 1004, 1002, 1003, 4001, 1003, 2002, 2001};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Stop : public engine::EngineObject {
public:
    void on(engine::EngineObject*) { stopped = true; }
    bool stopped = false;
};

struct Battle {
    test_support::BattleFixture battle;
    Stop stop;

    Battle() {
        const std::filesystem::path sample = std::filesystem::path(TANK_SOURCE_DIR) / "sample";
        battle.addMap(kMap, test_support::battleMapSpec(kColumns, kRows, 142, 72));
        std::string enemies;
        for (int cell = 0; cell < kSide; ++cell)
            enemies += (cell ? "|" : "") + std::to_string(kTanks[kSide - 1 - cell]) + ";1;" +
                       std::to_string(cell) + "_0";
        battle.addGame(kStage, kMap, 1, 0, {{5, enemies}});
        // The sample's tuning, then the fixture's own keys again on top.
        battle.ini = readFile(sample / "data_cn/gamecfg.ini") + battle.ini;
        battle.effectRows = readFile(sample / "data_cn/config/EffectCfg.txt");
        const auto table = [&](const char* key, bool (utils::ConfigManager::*loader)()) {
            battle.addTable(key, readFile(sample / "data_cn/config" / (std::string(key) + ".txt")),
                            loader);
        };
        table("SoundCfg", &utils::ConfigManager::loadSoundCfg);
        table("BuffCfg", &utils::ConfigManager::loadBuffCfg);
        table("BulletCfg", &utils::ConfigManager::loadBulletCfg);
        table("SkillCfg", &utils::ConfigManager::loadSkillCfg);
        table("TankCfg", &utils::ConfigManager::loadTankCfg);
        // The sample's battle art but its maps (the fixture brings its own
        // map pictures) in place of the fixture's pictures of the same name.
        test_support::PackageEntries art;
        for (const char* folder : {"assert3", "assert2", "assert1"}) {
            const std::filesystem::path root = sample / folder;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (!entry.is_regular_file()) continue;
                const std::string name = entry.path().lexically_relative(root).generic_string();
                if (name.rfind("battle/map/", 0) == 0 || name == "placeholder.txt") continue;
                art.emplace_back(name, readFile(entry.path()));
            }
        }
        std::erase_if(battle.art, [&art](const auto& fixture) {
            for (const auto& entry : art)
                if (entry.first == fixture.first) return true;
            return false;
        });
        battle.art.insert(battle.art.end(), art.begin(), art.end());
        battle.open();
        battle.h.setFrameStep(kFrame);
        battle.map->addEventListener(battlefield::BaseMap::BATTLE_STOP, &stop,
                                     engine::handler(&Stop::on));
    }
    ~Battle() { battle.map->removeEventListener(battlefield::BaseMap::BATTLE_STOP, &stop); }

    void start(unsigned seed) {
        stop.stopped = false;
        battle.h.seedRandom(seed);
        battle.map->runWithMap(battlefield::BattleType::Pve, kStage);
        std::vector<battlefield::_BattleMap::FormationEntry> own;
        for (int cell = 0; cell < kSide; ++cell) own.push_back({nullptr, kTanks[cell], 1, cell});
        const size_t before = battle.map->getTanks(0)->count();
        battle.map->placeFormation(1, own);
        engine::Array* all = battle.map->getTanks(0);
        for (size_t k = before; k < all->count(); ++k)
            static_cast<battlefield::tank::_BaseTank*>(all->objectAtIndex(k))->go();
    }

    // Frames to the end of the battle; gives their number.
    int fight() {
        int frames = 0;
        while (!stop.stopped && frames < kFrameCap) {
            battle.h.frame();
            ++frames;
        }
        return frames;
    }
};

void BM_BattleFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Battle b;
    double wall = 0, cpu = 0;
    long frames = 0, battles = 0;
    unsigned seed = test_support::kBattleSeed;
    for (auto _ : state) {
        state.PauseTiming();
        b.start(seed++);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        const int n = b.fight();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        frames += n;
        ++battles;
    }
    const double simulated = static_cast<double>(frames) * kFrame;
    state.counters["units"] = 2 * kSide;
    state.counters["frames/battle"] = static_cast<double>(frames) / static_cast<double>(battles);
    state.counters["us/frame"] = 1e6 * wall / static_cast<double>(frames);
    state.counters["sim_s/wall_s"] = simulated / wall;
    // On a machine shared with other work the processor time tells more.
    state.counters["sim_s/cpu_s"] = simulated / cpu;
    state.counters["floor"] = kFloor;
    state.counters["aim"] = kAim;
    state.counters["x_floor(goal>1)"] = simulated / wall / kFloor;
}

BENCHMARK(BM_BattleFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
