// Whole battles, headless, at fixed 1/60 s frames on 40 x 60 maps written by
// writeTmx: the sample's tank, skill, bullet, buff, building, effect and sound
// rows and its unit, building and effect sheets, the ini's damage factors.
//
//   BM_Open/N    the open map, N units a side
//   BM_Rocks/N   a map with rocks (blocked cells), buildings and terrain buffs
//                in the ground between the sides, so that blocked cells,
//                building damage and buffs are paid for
//   BM_Hud/N     the open map's battles, one with the battle HUD (window 16)
//                open over the map and one without, in turn: the label gives
//                the HUD's share of a frame beside the goal (10 %) and the
//                floor (20 %)
//   BM_HudCards/N  the same with three generals a side (the sample's), the
//                HUD's cards, cooldown bars and enemy generals at work: goal
//                15 %, floor 25 %
//
// The first 20 of a side stand in the formation cells 0 to 19 (the enemy
// through the stage's row, the own side placed as a plan would be), the rest
// on the cells beside them; both sides mix tanks, anti-tank guns and
// artillery.
//
// Each iteration sets a battle up (untimed), seeds it and runs frames until
// "Map::BATTLE_STOP" (or ten simulated minutes). A row reports the simulated
// seconds per wall second beside the goal and the floor of its side size
// (20 a side: 5000x and 2500x; 40 a side: 2500x and 1000x), the same per
// second of processor time, the microseconds of one frame, the frames a
// battle lasts and the allocations of one steady frame (after the first
// simulated second), counted by this program's own operator new, beside
// their floor (4). The label carries the digest of the first battle of the
// row (its seed is always the same): a change that keeps the battles keeps
// the digests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_type.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "game/general/general_manager.h"
#include "game/plan/plan.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/window/window_registry.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/unit_tables.h"

// ---- the counting allocator ----

namespace {
// Allocations since the start; counted only while `counting` is set.
unsigned long long allocations = 0;
bool counting = false;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (counting) ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kStage = 301;
constexpr int kColumns = 40, kRows = 60;
constexpr int kFrameCap = 10 * 60 * 60;
constexpr int kSteadyFrom = 60;  // frames: the first second sets things up
constexpr double kFrame = 1.0 / 60;
constexpr double kAllocationFloor = 4;
constexpr int kAllocationSide = 20;  // the battle size the allocation floor is for
constexpr int kCellSide = 32;        // the fixture ini's "CellSide"
constexpr int kTileWidth = 142, kTileHeight = 72;
// The sample's rows: tanks, anti-tank guns and artillery, by formation cell.
constexpr int kTanks[] = {1001, 1004, 1002, 1001, 1004, 1001, 1002, 1004, 1001, 1002,
                          1003, 1001, 1003, 1004, 1002, 1003, 4001, 1003, 2002, 2001};
constexpr int kKinds = sizeof kTanks / sizeof kTanks[0];

struct Target {
    double goal, floor;
};
// The goals and floors of the side sizes; none below 20 a side.
Target targetFor(int side) {
    if (side >= 40) return {2500, 1000};
    if (side >= 20) return {5000, 2500};
    return {0, 0};
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    void add(uint64_t v) {
        for (int k = 0; k < 8; ++k) value = (value ^ ((v >> (8 * k)) & 0xff)) * 0x100000001b3ull;
    }
};

// An object of a map's object group over the cells (i0..i1, j0..j1). The
// battle counts cells of "CellSide" up from the bottom of the map, whose
// height the reader takes in tiles (taller than cells here).
engine::test::TmxObject area(int i0, int j0, int i1, int j1) {
    engine::test::TmxObject o;
    const float cs = kCellSide;
    const float below = static_cast<float>(kRows) * static_cast<float>(kTileHeight - kCellSide);
    o.x = static_cast<float>(i0) * cs;
    o.width = static_cast<float>(i1 - i0) * cs + cs / 2;
    o.y = below + static_cast<float>(j0) * cs + cs / 2;
    o.height = static_cast<float>(j1 - j0) * cs;
    return o;
}

engine::test::TmxObject terrain(const std::string& ids, int i0, int j0, int i1, int j1) {
    engine::test::TmxObject o = area(i0, j0, i1, j1);
    o.properties = {{"id", ids}};
    return o;
}

engine::test::TmxObject building(const std::string& id, int i, int j) {
    engine::test::TmxObject o = area(i, j, i, j);
    o.name = id;
    return o;
}

// The ground between the sides (rows 14 to 45): clusters of rocks, houses
// and bunkers, and patches of the sample's terrain buffs.
engine::test::TmxSpec rockyMap() {
    engine::test::TmxSpec desc =
        test_support::battleMapSpec(kColumns, kRows, kTileWidth, kTileHeight);
    std::vector<engine::test::TmxObject>& ground = desc.objectGroups[0].objects;
    std::vector<engine::test::TmxObject>& builds = desc.objectGroups[1].objects;
    for (int j = 16; j <= 44; j += 7)
        for (int i = (j / 7) % 3; i < kColumns - 2; i += 6) {
            ground.push_back(terrain("0", i, j, i + 1, j));  // two rocks side by side
            if ((i + j) % 4 == 0) ground.push_back(terrain("0", i + 1, j + 1, i + 1, j + 1));
        }
    for (int j = 19; j <= 41; j += 11)
        for (int i = 3 + j % 4; i < kColumns - 4; i += 9)
            builds.push_back(building((i + j) % 2 ? "1" : "2", i, j));
    ground.push_back(terrain("1", 4, 26, 12, 30));
    ground.push_back(terrain("5", 20, 28, 30, 32));
    ground.push_back(terrain("4", 14, 36, 22, 38));
    ground.push_back(terrain("2,5", 30, 20, 36, 23));
    return desc;
}

class Stop : public engine::EngineObject {
public:
    void on(engine::EngineObject*) { stopped = true; }
    bool stopped = false;
};

// What the HUD does for the commanders on its 1 s clock, without the HUD:
// morale for both sides, then the enemy's turn through its queue, the
// general who acted going behind those ready sooner. The bare battles of
// BM_HudCards run it so that they cast as the HUD's do.
class EnemyTurns : public engine::EngineObject {
public:
    EnemyTurns(battlefield::_BattleMap* map, const bool* stopped) : map_(map), stopped_(stopped) {
        const int n = generals()->getGainstGeneralSize();
        for (int k = 0; k < n; ++k) queue_.push_back(k);
        scheduler()->schedule(this, engine::handler(&EnemyTurns::onTimerUpdate), 1.0f);
    }
    ~EnemyTurns() override {
        scheduler()->unschedule(this, engine::handler(&EnemyTurns::onTimerUpdate));
    }
    EnemyTurns(const EnemyTurns&) = delete;
    EnemyTurns& operator=(const EnemyTurns&) = delete;

    void onTimerUpdate(float) {
        if (*stopped_ || map_->isPause()) return;
        battlefield::BattleGeneral* g = generals();
        for (int side : {1, 2}) {
            battlefield::GeneralPowerInfo* power = g->getGeneralPowerInfo(side);
            if (power->point > 8) continue;
            if (++power->counted >= power->tick) {
                power->point += 1;
                power->counted = 0;
            }
        }
        const int n = g->getGainstGeneralSize();
        if (map_->getGameConfig() == nullptr || n == 0) return;
        if (cursor_ >= n) cursor_ = 0;
        GeneralSet* general = g->getGeneral(2, cursor_, 100);
        if (general == nullptr || general->skill == nullptr) return;
        if (general->inEffect) return requeue(general);
        battlefield::GeneralPowerInfo* power = g->getGeneralPowerInfo(2);
        const int cost = general->skill->cost + power->extraCost;
        if (general->coolDown < 0 && power->point >= cost) {
            power->point -= cost;
            g->setRunningGeneral(2, cursor_);
            g->chooseSkillArea(general, nullptr, -1);
            requeue(general);
        }
    }

private:
    static battlefield::BattleGeneral* generals() {
        return battlefield::BattleGeneral::getInstance();
    }
    static engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

    void requeue(GeneralSet* general) {
        const int count = static_cast<int>(queue_.size());
        const int n = generals()->getGainstGeneralSize();
        bool placed = general->inEffect;
        if (placed) queue_.push_back(cursor_);
        for (int i = count; !placed && i >= count - n + 1 && i >= 1; --i) {
            const GeneralSet* o =
                generals()->getGeneral(2, queue_[static_cast<size_t>(i - 1)], 100);
            if (o != nullptr && (o->coolDown < 0 || general->coolDown > o->coolDown)) {
                queue_.insert(queue_.begin() + i, cursor_);
                placed = true;
            }
        }
        if (!placed) queue_.insert(queue_.begin() + std::min(1, count), cursor_);
        if (queue_.size() >= 2) cursor_ = queue_[1];
        queue_.pop_front();
    }

    battlefield::_BattleMap* map_;
    const bool* stopped_;
    std::deque<int> queue_;
    int cursor_ = 0;
};

struct Battle {
    test_support::BattleFixture battle;
    Stop stop;
    int side;

    game::plan::Plan plan;
    bool generals = false;
    // Without the HUD, the enemy's generals take the HUD's turns from
    // EnemyTurns, so that both battles cast alike.
    std::unique_ptr<EnemyTurns> turns;

    Battle(int unitsASide, bool rocky, bool windows = false, bool withGenerals = false)
        : side(unitsASide), generals(withGenerals) {
        // The screens' registry rows, for a battle under its HUD.
        if (windows) ui::window::registerWindows();
        const std::filesystem::path sample = std::filesystem::path(TANK_SOURCE_DIR) / "sample";
        const char* map = rocky ? "battle/map/rocks.tmx" : "battle/map/bench.tmx";
        battle.addMap(
            map, rocky ? rockyMap()
                       : test_support::battleMapSpec(kColumns, kRows, kTileWidth, kTileHeight));
        std::string enemies;
        const int formation = std::min(side, kKinds);
        for (int cell = 0; cell < formation; ++cell)
            enemies += (cell ? "|" : "") + std::to_string(kTanks[kKinds - 1 - cell]) + ";1;" +
                       std::to_string(cell) + "_0";
        std::map<int, std::string> stage{{5, enemies}};
        // The sample's three generals on both sides.
        if (generals) stage[25] = "1;1;1;1|2;1;1;1|3;1;1;1";
        battle.addGame(kStage, map, 1, 0, stage);
        // The sample's tuning, then the fixture's own keys again on top.
        battle.ini = readFile(sample / "data_cn/gamecfg.ini") + battle.ini;
        battle.effectRows = readFile(sample / "data_cn/config/EffectCfg.txt");
        // The stage's generals are read with the game rows, their skills
        // (with the skills' bullets and buffs) before them.
        const auto table = [&](const char* key, bool (utils::ConfigManager::*loader)(),
                               bool early = false) {
            battle.addTable(key, readFile(sample / "data_cn/config" / (std::string(key) + ".txt")),
                            loader, early);
        };
        table("SoundCfg", &utils::ConfigManager::loadSoundCfg, generals);
        table("BuffCfg", &utils::ConfigManager::loadBuffCfg, generals);
        table("BulletCfg", &utils::ConfigManager::loadBulletCfg, generals);
        table("SkillCfg", &utils::ConfigManager::loadSkillCfg, generals);
        table("TankCfg", &utils::ConfigManager::loadTankCfg);
        table("BuildingCfg", &utils::ConfigManager::loadBuildingCfg);
        if (generals) table("GeneralCfg", &utils::ConfigManager::loadGeneralCfg, true);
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
        if (!generals) return;
        game::general::GeneralManager* roster = game::general::GeneralManager::getInstance();
        for (int k = 0; k < 3; ++k) {
            auto g = net::protocol::makeRecord<net::protocol::game::GeneralData>();
            g->id = std::to_string(1000 + k);
            g->generalId = k + 1;
            g->level = 1;
            g->skillLevel = 1;
            roster->update(*g, false);
            plan.generals.push_back(1000 + k);
        }
    }
    ~Battle() { battle.map->removeEventListener(battlefield::BaseMap::BATTLE_STOP, &stop); }

    void start(unsigned seed, bool hud = false) {
        stop.stopped = false;
        battle.h.seedRandom(seed);
        battlefield::_BattleMap* map = battle.map;
        // As the loading curtain does: the HUD first, then the run.
        if (hud) battle.windows->open<battlefield::_BattleMap*>(ui::WindowId::ZhanDou, map);
        map->runWithMap(battlefield::BattleType::Pve, kStage, generals ? &plan : nullptr);
        std::vector<battlefield::_BattleMap::FormationEntry> own;
        for (int cell = 0; cell < std::min(side, kKinds); ++cell)
            own.push_back({nullptr, kTanks[cell], 1, cell});
        const size_t before = map->getTanks(0)->count();
        map->placeFormation(1, own);
        engine::Array* all = map->getTanks(0);
        for (size_t k = before; k < all->count(); ++k)
            static_cast<battlefield::tank::_BaseTank*>(all->objectAtIndex(k))->go();
        // Past the formation: the cells beside those of the formation.
        for (int n = kKinds; n < side; ++n)
            for (int team = 1; team <= 2; ++team) {
                const int cell = n % kKinds;
                const int kind = team == 1 ? kTanks[cell] : kTanks[kKinds - 1 - cell];
                battlefield::_BattleMap::TankData* record = nullptr;
                map->addTankData(team, nullptr, &record, kind, 1);
                int i = cell, j = 0;
                map->getTankCreateNode(1 + (n / kKinds - 1) % 2, team, i, j);
                if (record == nullptr) continue;
                if (battlefield::tank::_BaseTank* unit =
                        map->addTank(team, record, i, j, cell, 0, false))
                    unit->go();
            }
        if (generals && !hud) turns = std::make_unique<EnemyTurns>(map, &stop.stopped);
    }

    // Frames to the end of the battle; gives their number and the
    // allocations of the frames after the first second.
    int fight(unsigned long long& steadyAllocations) {
        int frames = 0;
        while (!stop.stopped && frames < kFrameCap) {
            if (frames == kSteadyFrom) {
                allocations = 0;
                counting = true;
            }
            battle.h.frame();
            ++frames;
        }
        counting = false;
        steadyAllocations = frames > kSteadyFrom ? allocations : 0;
        return frames;
    }

    // The state the battle ended in: frames, and every unit's record, cell and
    // hit points.
    uint64_t digest(int frames) const {
        Hash h;
        h.add(static_cast<uint64_t>(frames));
        for (engine::EngineObject* o : *battle.map->getTanks(0)) {
            const auto* unit = static_cast<const battlefield::tank::_BaseTank*>(o);
            h.add(static_cast<uint64_t>(unit->getTeam()));
            h.add(static_cast<uint64_t>(static_cast<int64_t>(unit->getHP())));
            const battlefield::MapNode* cell = unit->getNode();
            h.add(cell ? static_cast<uint64_t>(cell->j * kColumns + cell->i) : ~0ull);
        }
        return h.value;
    }

    // Cells of the map that are blocked, under a building, under a buff.
    void countGround(int& rocks, int& buildings, int& buffs) const {
        rocks = buildings = buffs = 0;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const battlefield::MapNode* cell = battle.map->getNode(i, j);
                if (cell == nullptr) continue;
                rocks += cell->blocked;
                buildings += cell->building != nullptr;
                buffs += !cell->buffs.empty();
            }
    }
};

void battleFrames(benchmark::State& state, bool rocky) {
    using Clock = std::chrono::steady_clock;
    const int side = static_cast<int>(state.range(0));
    Battle b(side, rocky);
    double wall = 0, cpu = 0;
    long frames = 0, battles = 0, steadyFrames = 0;
    unsigned long long steadyAllocations = 0;
    uint64_t firstDigest = 0;
    unsigned seed = test_support::kBattleSeed;
    for (auto _ : state) {
        state.PauseTiming();
        const unsigned battleSeed = seed++;
        b.start(battleSeed);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        unsigned long long counted = 0;
        const int n = b.fight(counted);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        if (battles == 0) {
            state.PauseTiming();
            firstDigest = b.digest(n);
            state.ResumeTiming();
        }
        frames += n;
        steadyFrames += n > kSteadyFrom ? n - kSteadyFrom : 0;
        steadyAllocations += counted;
        ++battles;
    }
    const double simulated = static_cast<double>(frames) * kFrame;
    const Target target = targetFor(side);
    state.counters["units"] = 2 * side;
    state.counters["frames/battle"] = static_cast<double>(frames) / static_cast<double>(battles);
    state.counters["us/frame"] = 1e6 * wall / static_cast<double>(frames);
    state.counters["sim_s/wall_s"] = simulated / wall;
    // On a machine shared with other work the processor time tells more.
    state.counters["sim_s/cpu_s"] = simulated / cpu;
    const double perFrame = steadyFrames > 0 ? static_cast<double>(steadyAllocations) /
                                                   static_cast<double>(steadyFrames)
                                             : 0;
    state.counters["allocs/frame"] = perFrame;
    if (rocky) {
        int rocks = 0, buildings = 0, buffs = 0;
        b.countGround(rocks, buildings, buffs);
        state.counters["rock_cells"] = rocks;
        state.counters["building_cells"] = buildings;
        state.counters["buff_cells"] = buffs;
    }
    char label[200];
    const double ratio = simulated / wall;
    // The allocation floor is set for 20 a side; larger battles only show theirs.
    char allocs[64];
    if (side == kAllocationSide)
        std::snprintf(allocs, sizeof allocs, "%.2f allocs/frame (floor %.0f: %s)", perFrame,
                      kAllocationFloor, perFrame <= kAllocationFloor ? "met" : "OVER");
    else
        std::snprintf(allocs, sizeof allocs, "%.2f allocs/frame", perFrame);
    if (target.floor > 0)
        std::snprintf(label, sizeof label,
                      "%.0fx real time (goal %.0fx, floor %.0fx: %s); %s; digest %016llx", ratio,
                      target.goal, target.floor,
                      ratio >= target.goal    ? "goal met"
                      : ratio >= target.floor ? "floor met"
                                              : "BELOW FLOOR",
                      allocs, static_cast<unsigned long long>(firstDigest));
    else
        std::snprintf(label, sizeof label, "%.0fx real time; %.2f allocs/frame; digest %016llx",
                      ratio, perFrame, static_cast<unsigned long long>(firstDigest));
    state.SetLabel(label);
}

// The HUD's cost: battles of one seed with and without it, in turn, so
// that the machine's load moves both alike.
void hudFrames(benchmark::State& state, bool generals, double kGoal, double kFloor) {
    using Clock = std::chrono::steady_clock;
    const int side = static_cast<int>(state.range(0));
    Battle b(side, false, true, generals);
    // The HUD's clock would end the battle at the stage's time; both battles
    // of a pair run to the same end so that their frames compare.
    utils::ConfigManager::getInstance()->getGameCfg(kStage)->timeLimit = kFrameCap;
    double wall[2] = {0, 0};
    long frames[2] = {0, 0};
    int fielded = 0;
    unsigned seed = test_support::kBattleSeed;
    for (auto _ : state) {
        for (int hud = 0; hud < 2; ++hud) {
            state.PauseTiming();
            b.start(seed, hud == 1);
            state.ResumeTiming();
            const auto t0 = Clock::now();
            unsigned long long counted = 0;
            frames[hud] += b.fight(counted);
            if (auto* commanders = battlefield::BattleGeneral::existingInstance()) {
                fielded = commanders->getGainstGeneralSize() +
                          static_cast<int>(commanders->getGeneralList(1).size());
            }
            wall[hud] += std::chrono::duration<double>(Clock::now() - t0).count();
            state.PauseTiming();
            b.turns.reset();
            b.battle.windows->closeAll();
            state.ResumeTiming();
        }
        ++seed;
    }
    const double bare = 1e6 * wall[0] / static_cast<double>(frames[0]);
    const double withHud = 1e6 * wall[1] / static_cast<double>(frames[1]);
    const double share = withHud / bare - 1;
    state.counters["us/frame"] = bare;
    state.counters["us/frame_hud"] = withHud;
    state.counters["generals"] = fielded;
    state.counters["frames/battle"] =
        static_cast<double>(frames[0]) / static_cast<double>(state.iterations());
    state.counters["frames/battle_hud"] =
        static_cast<double>(frames[1]) / static_cast<double>(state.iterations());
    char label[160];
    std::snprintf(label, sizeof label,
                  "HUD adds %+.1f %% to a frame (goal %.0f %%, floor %.0f %%: %s)", 100 * share,
                  100 * kGoal, 100 * kFloor,
                  share <= kGoal    ? "goal met"
                  : share <= kFloor ? "floor met"
                                    : "OVER FLOOR");
    state.SetLabel(label);
}

void BM_Hud(benchmark::State& state) { hudFrames(state, false, 0.10, 0.20); }
// The enemy's generals cast in both battles (the HUD's turns, or EnemyTurns
// without it), so both last the same frames; the own cards are drawn and
// refreshed but not touched (an aimed own skill would hold the map for its
// aiming time).
void BM_HudCards(benchmark::State& state) { hudFrames(state, true, 0.15, 0.25); }

void BM_Open(benchmark::State& state) { battleFrames(state, false); }
void BM_Rocks(benchmark::State& state) { battleFrames(state, true); }

BENCHMARK(BM_Open)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Rocks)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Hud)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_HudCards)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
