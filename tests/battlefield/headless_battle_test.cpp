// Whole battles on the sample map and art, through the sample packages: a
// campaign plan of a tank, an anti-tank gun and artillery against stage 101's
// enemies, fought at fixed 1/60 s frames from a seed to its end, past the
// sample map's rocks (a blocking object), its trench (a terrain buff) and its
// house (a building). Every frame is hashed (the frame index; each unit's
// record id, team, cell, position, HP, state bits and target; each
// projectile's position; each building's HP and look; the events posted in
// it with their values) and the hashes of a battle make one digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/hud_cards.h"
#include "battlefield/battle_state.h"
#include "battlefield/build/build_manager.h"
#include "battlefield/tank/base_tank.h"
#include "config_tables/table_steps.h"
#include "engine/base/values.h"
#include "game/general/general_manager.h"
#include "game/plan/plan.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/messages.h"
#include "ui/window/window_registry.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

using battlefield::BaseMap;
using battlefield::BattleState;
using battlefield::BuildingState;
using battlefield::MapNode;
using battlefield::UnitState;
using battlefield::tank::_BaseTank;

// The digest of the won battle (kStrongPlan with generals on both sides, seed
// test_support::kBattleSeed): the one value the release and the sanitizer
// trees both check. A change of the battle's behaviour changes it; update it
// on purpose and say why. Last changed: the sample map's rocks, trench and
// house joined the battle, and the howitzer's shells hit an area.
constexpr uint64_t kWonBattleDigest = 0x40bd1a693225f790ull;

constexpr int kStage = 101;
constexpr int kFrameCap = 10 * 60 * 60;  // ten simulated minutes
constexpr double kFrame = 1.0 / 60;

// What the sample map places: the house's building row and the trench's
// terrain buff row.
constexpr int kHouse = 1;
constexpr int kTrenchBuff = 5;

// Tank rows of the sample: a tank, a heavy tank, an anti-tank gun and
// artillery; the stage's enemies are a tank and an anti-tank gun.
const std::vector<game::plan::PlanTankSet> kStrongPlan = {
    {1004, 0, 0}, {1001, 2, 0}, {1002, 4, 0}, {1003, 7, 0}};
const std::vector<game::plan::PlanTankSet> kWeakPlan = {{1001, 2, 0}};
// Generals of the sample (their skills: an area buff, an air strike, a morale
// buff): the player's three, the enemy's two.
const int kOwnGenerals[] = {1, 2, 3};
const int kEnemyGenerals[] = {2, 3};

const char* const kEvents[] = {BaseMap::BATTLE_START,
                               BaseMap::BATTLE_PLAY,
                               BaseMap::BATTLE_PAUSE,
                               BaseMap::BATTLE_STOP,
                               BaseMap::BATTLE_BLUE_DAMAGE,
                               BaseMap::BATTLE_RED_DAMAGE,
                               BaseMap::BATTLE_BLUE_MAXHP,
                               BaseMap::BATTLE_RED_MAXHP,
                               BaseMap::BATTLE_DESTROY_TANK,
                               BaseMap::BATTLE_LAUNCH_BLUE_GENERAL,
                               BaseMap::BATTLE_LAUNCH_RED_GENERAL};

// FNV-1a over the bytes of plain values.
struct Hash {
    uint64_t value = 0xcbf29ce484222325ull;
    template <class T>
    void add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 0x100000001b3ull;
    }
    void add(const std::string& text) {
        for (char c : text) add(c);
        add('\0');
    }
};

struct Event {
    std::string name;
    long long value = 0;  // the integer posted, or the dead unit's record id
    int frame = 0;
};

class EventLog : public engine::EngineObject {
public:
    explicit EventLog(const std::string& name, std::vector<Event>* out, const int* frame)
        : name_(name), out_(out), frame_(frame) {}
    void on(engine::EngineObject* o) {
        long long value = 0;
        if (auto* integer = dynamic_cast<engine::Integer*>(o)) value = integer->getValue();
        if (name_ == BaseMap::BATTLE_DESTROY_TANK)
            value = static_cast<long long>(static_cast<_BaseTank*>(o)->getTankData()->id);
        out_->push_back({name_, value, *frame_});
    }

private:
    std::string name_;
    std::vector<Event>* out_;
    const int* frame_;
};

// One battle fought to its end.
struct Fight {
    std::vector<uint64_t> hashes;  // one per frame, frame 0 the start
    std::vector<int> projectiles;  // in flight, per frame
    uint64_t digest = 0;
    std::vector<Event> events;
    BattleState first, last;
    int frames = 0;
    int stop = 0;                           // the result posted, 0 none
    std::vector<std::string> faults;        // the frame checks that failed, first few
    int ownCasts = 0, enemyCasts = 0;       // with generals
    std::vector<std::pair<int, int>> taps;  // the player's card touches: frame, card
    // The units that stood on a terrain buff's cell, with the buff.
    std::set<std::pair<game::RecordId, int>> carriers;
    // The units that stood beside a blocked cell.
    std::set<game::RecordId> besideBlocked;
};

class HeadlessBattle : public ::testing::Test {
protected:
    void SetUp() override {
        // The screens' rows, for the battles under the HUD.
        ui::window::registerWindows();
        ASSERT_NO_FATAL_FAILURE(battle.openSample());
        test_support::forEachConfigStep(*utils::ConfigManager::getInstance(),
                                        [](const char* key, bool ok) { ASSERT_TRUE(ok) << key; });
        int record = 7000;
        for (int tankId : {1001, 1002, 1003, 1004}) {
            net::protocol::game::TankData t;
            t.id = std::to_string(++record);
            t.tankId = tankId;
            t.level = 1;
            game::tank::TankManager::getInstance()->update(t, true);
        }
        battle.h.setFrameStep(kFrame);
    }

    // Fights the plan from the seed; pauseAt > 0 pauses the battle for
    // pauseFrames frames from that frame on and checks that no projectile
    // moves meanwhile.
    Fight fight(const std::vector<game::plan::PlanTankSet>& tanks, unsigned seed, int pauseAt = 0,
                int pauseFrames = 0, bool generals = false) {
        Fight out;
        game::plan::Plan plan;
        plan.tankSets = tanks;
        GameConfig* stage = utils::ConfigManager::getInstance()->getGameCfg(kStage);
        const std::vector<GeneralSet> stageGenerals = stage->enemyGenerals;
        if (generals) addGenerals(plan, *stage);
        int frame = 0;
        std::vector<std::unique_ptr<EventLog>> logs;
        for (const char* name : kEvents) {
            logs.push_back(std::make_unique<EventLog>(name, &out.events, &frame));
            battle.map->addEventListener(name, logs.back().get(), engine::handler(&EventLog::on));
        }
        // With generals the HUD runs the commanders (its clock, the enemy's
        // turns) and the player taps the first card that fires.
        ui::window::ZhanDou* hud = nullptr;
        if (generals) {
            hud = test_support::openHud(battle);
            EXPECT_NE(hud, nullptr);
        }
        battle.h.seedRandom(seed);
        battle.map->runWithMap(1, kStage, &plan);
        BattleState state;
        size_t seen = 0;
        const auto take = [&] {
            battlefield::readBattleState(*battle.map, state);
            out.hashes.push_back(hashFrame(frame, state, out.events, seen));
            int flying = 0;
            for (const auto& p : state.projectiles) flying += p.flying;
            out.projectiles.push_back(flying);
            check(frame, state, out);
        };
        take();
        out.first = state;
        while (frame < kFrameCap && out.stop == 0) {
            ++frame;
            if (pauseAt > 0 && frame == pauseAt) {
                battle.map->pause();
                BattleState before;
                battlefield::readBattleState(*battle.map, before);
                battle.h.frames(pauseFrames);
                BattleState after;
                battlefield::readBattleState(*battle.map, after);
                checkStill(before, after, out.faults);
                battle.map->play();
            }
            battle.h.frame();
            if (hud != nullptr && !battle.map->isPause()) {
                const int card = test_support::tapFirstCardThatFires(battle, hud);
                if (card >= 0) out.taps.push_back({frame, card});
            }
            take();
            for (size_t k = seen; k < out.events.size(); ++k)
                if (out.events[k].name == BaseMap::BATTLE_STOP)
                    out.stop = static_cast<int>(out.events[k].value);
            seen = out.events.size();
        }
        out.frames = frame;
        out.last = state;
        Hash digest;
        for (uint64_t h : out.hashes) digest.add(h);
        out.digest = digest.value;
        for (size_t k = 0; k < logs.size(); ++k)
            battle.map->removeEventListener(kEvents[k], logs[k].get());
        if (hud) {
            out.ownCasts = static_cast<int>(named(out, BaseMap::BATTLE_LAUNCH_BLUE_GENERAL).size());
            out.enemyCasts =
                static_cast<int>(named(out, BaseMap::BATTLE_LAUNCH_RED_GENERAL).size());
            battle.windows->close(ui::WindowId::ZhanDou);
        }
        stage->enemyGenerals = stageGenerals;
        return out;
    }

    // The player's generals in the roster and the plan; the stage's enemy
    // generals for this battle.
    static void addGenerals(game::plan::Plan& plan, GameConfig& stage) {
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        game::general::GeneralManager* roster = game::general::GeneralManager::getInstance();
        game::RecordId record = 8000;
        for (int id : kOwnGenerals) {
            net::protocol::game::GeneralData g;
            g.id = std::to_string(++record);
            g.generalId = id;
            g.level = 1;
            g.skillLevel = 1;
            roster->update(g, false);
            plan.generals.push_back(record);
        }
        stage.enemyGenerals.clear();
        for (int id : kEnemyGenerals) {
            GeneralSet g;
            g.id = id;
            g.level = g.stage = g.skillLevel = 1;
            if (config->resolveGeneralSet(g)) stage.enemyGenerals.push_back(g);
        }
    }

    static uint64_t hashFrame(int frame, const BattleState& state, const std::vector<Event>& events,
                              size_t from) {
        Hash h;
        h.add(frame);
        for (const UnitState& u : state.units) {
            h.add(static_cast<uint64_t>(u.recordId));
            h.add(u.team);
            h.add(u.i);
            h.add(u.j);
            h.add(u.x);
            h.add(u.y);
            h.add(u.hp);
            h.add(u.state);
            h.add(static_cast<uint64_t>(u.targetId));
        }
        h.add(state.projectiles.size());
        for (const auto& p : state.projectiles) {
            h.add(p.kind);
            h.add(p.x);
            h.add(p.y);
        }
        for (const BuildingState& b : state.buildings) {
            h.add(b.runningId);
            h.add(b.hp);
            h.add(b.status);
        }
        for (size_t k = from; k < events.size(); ++k) {
            h.add(events[k].name);
            h.add(events[k].value);
        }
        return h.value;
    }

    // No two live units on a cell, each live unit's cell names it, no unit
    // stands on a blocked cell or a building, and a unit on a terrain buff's
    // cell carries its changes. Notes who met the map's objects.
    void check(int frame, const BattleState& state, Fight& out) const {
        std::set<std::pair<int, int>> cells;
        engine::Array* units = battle.map->getTanks(0);
        for (size_t k = 0; k < state.units.size(); ++k) {
            const UnitState& u = state.units[k];
            if (u.dead()) continue;
            auto* unit = static_cast<_BaseTank*>(units->objectAtIndex(k));
            std::string fault;
            const MapNode* cell = battle.map->getNode(u.i, u.j);
            if (cell == nullptr)
                fault = "has no cell";
            else if (!cells.insert({u.i, u.j}).second)
                fault = "shares its cell";
            else if (cell->unit != unit)
                fault = "is not named by its cell";
            else if (cell->blocked || cell->building != nullptr)
                fault = "stands on a blocked cell";
            else if (u.terrainBuff != 0 && unit->getTerrainProps() == unit->getBasicProps())
                fault = "does not carry its cell's terrain buff";
            if (!fault.empty() && out.faults.size() < 5)
                out.faults.push_back("frame " + std::to_string(frame) + ": unit " +
                                     std::to_string(u.recordId) + " " + fault);
            if (u.terrainBuff != 0) out.carriers.insert({u.recordId, u.terrainBuff});
            for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const MapNode* next = battle.map->getNode(u.i + di, u.j + dj);
                if (next != nullptr && next->blocked) out.besideBlocked.insert(u.recordId);
            }
        }
    }

    // Projectiles in flight at the pause neither moved nor went; an
    // explosion's effect may still end meanwhile.
    static void checkStill(const BattleState& before, const BattleState& after,
                           std::vector<std::string>& faults) {
        int flying = 0;
        for (const auto& p : before.projectiles) flying += p.flying;
        if (flying == 0) faults.push_back("no projectile flew at the pause");
        if (after.projectiles.size() < before.projectiles.size()) {
            faults.push_back("projectiles went while paused");
            return;
        }
        for (size_t k = 0; k < before.projectiles.size(); ++k) {
            const auto& a = before.projectiles[k];
            const auto& b = after.projectiles[k];
            if (a.flying && (!b.flying || a.x != b.x || a.y != b.y))
                faults.push_back("a projectile moved while paused");
        }
    }

    static std::vector<const Event*> named(const Fight& f, const char* name) {
        std::vector<const Event*> out;
        for (const Event& e : f.events)
            if (e.name == name) out.push_back(&e);
        return out;
    }

    test_support::BattleFixture battle;
};

// The rules every whole battle keeps, and its outcome.
void expectWholeBattle(const Fight& f, int result) {
    EXPECT_EQ(f.faults, std::vector<std::string>{});
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.front().name, BaseMap::BATTLE_START);
    int starts = 0, stops = 0;
    for (const Event& e : f.events) {
        starts += e.name == BaseMap::BATTLE_START;
        stops += e.name == BaseMap::BATTLE_STOP;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(f.stop, result) << "after " << f.frames << " frames";
    EXPECT_LT(f.frames, kFrameCap);

    // Each death posted once, for a unit left at 0 HP.
    std::multiset<long long> destroyed;
    for (const Event& e : f.events)
        if (e.name == BaseMap::BATTLE_DESTROY_TANK) destroyed.insert(e.value);
    std::multiset<long long> dead;
    for (const UnitState& u : f.last.units)
        if (u.dead()) {
            dead.insert(static_cast<long long>(u.recordId));
            EXPECT_EQ(u.hp, 0) << u.recordId;
        }
    EXPECT_EQ(destroyed, dead);
    const int loser = result == 1 ? 2 : 1;
    EXPECT_EQ(f.last.alive[loser], 0);
    EXPECT_GT(f.last.alive[3 - loser], 0);
}

TEST_F(HeadlessBattle, AStrongerPlanWinsAndTheEnemysLossesAddUpToItsHitPoints) {
    const Fight f = fight(kStrongPlan, test_support::kBattleSeed, 0, 0, true);
    EXPECT_GT(f.ownCasts, 0);
    EXPECT_GT(f.enemyCasts, 0);
    ASSERT_NO_FATAL_FAILURE(expectWholeBattle(f, 1));
    // Team 1 as planned, team 2 as the stage lists them.
    std::vector<int> own, enemy;
    int enemyHp = 0;
    for (const UnitState& u : f.first.units) {
        (u.team == 1 ? own : enemy).push_back(u.tankId);
        if (u.team == 2) enemyHp += u.maxHp;
    }
    EXPECT_EQ(own, (std::vector<int>{1004, 1001, 1002, 1003}));
    EXPECT_EQ(enemy, (std::vector<int>{1001, 1002}));
    long long lost = 0;
    for (const Event* e : named(f, BaseMap::BATTLE_RED_DAMAGE)) lost += e->value;
    EXPECT_EQ(lost, enemyHp);
    EXPECT_TRUE(named(f, BaseMap::BATTLE_RED_MAXHP).empty());

    // The battle met the map's objects: the heavy tank fought from the
    // trench, carrying its buff; the tank went round the rocks; the
    // artillery's area fire, aimed at the anti-tank gun beside it, damaged
    // the house.
    game::RecordId heavy = 0, tank = 0;
    for (const UnitState& u : f.first.units) {
        if (u.team == 1 && u.tankId == 1004) heavy = u.recordId;
        if (u.team == 1 && u.tankId == 1001) tank = u.recordId;
    }
    EXPECT_TRUE(f.carriers.count({heavy, kTrenchBuff}));
    EXPECT_TRUE(f.besideBlocked.count(tank));
    ASSERT_EQ(f.first.buildings.size(), 1u);
    EXPECT_EQ(f.first.buildings[0].buildingId, kHouse);
    EXPECT_EQ(f.first.buildings[0].hp, f.first.buildings[0].maxHp);
    ASSERT_EQ(f.last.buildings.size(), 1u);
    const BuildingState& house = f.last.buildings[0];
    EXPECT_LT(house.hp, house.maxHp);
    EXPECT_NE(house.status, battlefield::build::BUILD_INTACT);

    EXPECT_EQ(f.digest, kWonBattleDigest) << std::hex << "0x" << f.digest;
}

TEST_F(HeadlessBattle, AWeakerPlanLoses) {
    const Fight f = fight(kWeakPlan, test_support::kBattleSeed);
    expectWholeBattle(f, 2);
}

// Generals on both sides under the HUD, the player's casts as touches on its
// cards: the battle ends, and its seed replays it touch for touch.
TEST_F(HeadlessBattle,
       WithCardTouchesOneSeedReplaysTheBattleFrameByFrameAndAnotherSeedFightsAnother) {
    const Fight a = fight(kStrongPlan, test_support::kBattleSeed, 0, 0, true);
    ASSERT_NO_FATAL_FAILURE(expectWholeBattle(a, 1));
    EXPECT_GT(a.enemyCasts, 0);
    ASSERT_FALSE(a.taps.empty());
    // Every general the player launched came from a touch.
    EXPECT_GT(a.ownCasts, 0);
    EXPECT_LE(a.ownCasts, static_cast<int>(a.taps.size()));
    const Fight b = fight(kStrongPlan, test_support::kBattleSeed, 0, 0, true);
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_EQ(a.taps, b.taps);
    const Fight c = fight(kStrongPlan, test_support::kBattleSeed + 1, 0, 0, true);
    EXPECT_NE(a.digest, c.digest);
    expectWholeBattle(c, 1);
}

TEST_F(HeadlessBattle, APausedBattleStepsNoProjectile) {
    // The first frame after which projectiles fly; the battle pauses there.
    const Fight plain = fight(kStrongPlan, test_support::kBattleSeed);
    int at = 0;
    while (at < static_cast<int>(plain.projectiles.size()) && plain.projectiles[at] < 1) ++at;
    ASSERT_LT(at, static_cast<int>(plain.projectiles.size()));
    const Fight paused = fight(kStrongPlan, test_support::kBattleSeed, at + 1, 120);
    expectWholeBattle(paused, 1);
    const auto pauses = named(paused, BaseMap::BATTLE_PAUSE);
    ASSERT_EQ(pauses.size(), 2u);  // the test's and the stop's
    EXPECT_EQ(pauses.front()->frame, at + 1);
    EXPECT_EQ(named(paused, BaseMap::BATTLE_PLAY).size(), 1u);
}

// Set-up resolves what the frames read: no row is looked up by id and no ini
// key read while the battle runs.
TEST_F(HeadlessBattle, TheFramesLookUpNoConfigurationRowAndReadNoIniKey) {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    game::plan::Plan plan;
    plan.tankSets = kStrongPlan;
    battle.h.seedRandom(test_support::kBattleSeed);
    battle.map->runWithMap(1, kStage, &plan);
    const uint64_t lookups = config->lookupCount();
    const uint64_t reads = config->readCount();
    battle.h.frames(3000);
    EXPECT_EQ(config->lookupCount(), lookups);
    EXPECT_EQ(config->readCount(), reads);
}

}  // namespace
