// Units on the fixture battle: tank, skill and sound rows for every unit
// kind and special-skill trigger the tests use, direction-frame sheets (32
// frames, and a short one of 10), the HP-bar pictures, and a started
// campaign battle whose units tests place with addTank.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assert/sound_engine.h"
#include "battle/battle_fixture.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/component.h"
#include "battlefield/tank/component/overlays.h"
#include "battlefield/tank/tank_factory.h"
#include "config_tables/table_text.h"
#include "engine/base/geometry.h"
#include "engine/base/values.h"
#include "engine/platform/audio_engine.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "utils/config/army_tables.h"

namespace test_support {

// Tank rows.
enum UnitId {
    kTankId = 1,         // type 1, 32 frames, range 4, HP 300
    kFastTankId = 2,     // a tank that turns fast
    kAntiTankId = 3,     // type 2
    kAntiSpecialId = 4,  // type 2, special 1
    kCannonId = 5,       // type 3
    kCannonSpecialId = 6,
    kOddTypeId = 7,       // type 4
    kShortSheetId = 8,    // a tank of 10 direction frames
    kAntiSpecial2Id = 9,  // type 2, special 2: special class, and a turret
};
// Skill rows.
enum SkillId {
    kAttackSkill = 10,     // kind 0, 2 s between shots
    kRebirthSkill = 11,    // kind 6, chance 100, with an appear effect
    kExtraShotSkill = 12,  // kind 5, chance 100, 3 shots
    kEveryFourth = 13,     // trigger 3 value 4, cast sound kSkillSound
    kTimedSkill = 14,      // trigger 0 value 10
    kKindTwoSkill = 15,
    kOnKillSkill = 16,  // trigger 4 value 0
    kRebirthNoEffect = 17,
};
inline constexpr int kMoveSound[4] = {0, 21, 22, 23};
inline constexpr int kDeathSound = 25;
inline constexpr int kTeamDeadSound1 = 31;
inline constexpr int kSkillSound = 30;
inline constexpr int kUnitStage = 201;  // a campaign stage: enemies at strength 1, skills allowed
inline constexpr int kNoSkillStage = 202;

// The fire point of frame k in setMuzzle's list.
inline engine::Point muzzlePoint(int k) {
    return {static_cast<float>(k), static_cast<float>(2 * k)};
}

inline std::string soundFile(int id) { return "sound/" + std::to_string(id) + ".mp3"; }

class UnitFixture : public ::testing::Test {
protected:
    UnitFixture() {
        battle.ini +=
            "TankCfg=config/TankCfg.txt\nSkillCfg=config/SkillCfg.txt\nSoundCfg=config/"
            "SoundCfg.txt\n"
            "RatiosAtkRange=1\nRatiosSpeed=1\nRatiosRotationSpeed=1\nRatiosAtkSpeed=1\n"
            "TeamDeadSound1=31\nTeamDeadSound2=0\nTeamDeadSound3=0\n"
            "SkillSoundRand=3\nSkillSoundStartBlue=1\nSkillSoundStartRed=1\n"
            "ConfuseFireEffect=1\nTankHurtEffect=1\n";
        battle.gameRows += stageRow(kUnitStage, true) + stageRow(kNoSkillStage, false);
        battle.art.emplace_back("units/t.plist", frames({"units/t_body", "units/t_turret"}, 32));
        battle.art.emplace_back("units/t.png", pngBytes(512, 64));
        battle.art.emplace_back("units/s.plist", frames({"units/s_body"}, 10));
        battle.art.emplace_back("units/s.png", pngBytes(512, 64));
        for (const char* picture :
             {"battle/bloodBg.png", "battle/bloodGreen.png", "battle/bloodRed.png",
              "battle/info_bg.png", "battle/tank_sicon1.png", "battle/tank_sicon2.png",
              "battle/tank_sicon3.png", "ui/icon/tankBorder/tankRing0.png", "battle/1.png",
              "battle/cartoon/tank_effect/critical.png", "battle/cartoon/tank_effect/miss.png"})
            battle.art.emplace_back(picture, pngBytes(52, 8));
        tanks = {tank(kTankId, 1, 0),     tank(kFastTankId, 1, 0, "1"),
                 tank(kAntiTankId, 2, 0), tank(kAntiSpecialId, 2, 1),
                 tank(kCannonId, 3, 0),   tank(kCannonSpecialId, 3, 1),
                 tank(kOddTypeId, 4, 0),  tank(kAntiSpecial2Id, 2, 2)};
        TableRow shortSheet = tank(kShortSheetId, 1, 0);
        for (auto& [name, value] : shortSheet) {
            if (name == "chassisImage") value = "units/s_body";
            if (name == "spriteSheet1") value = "units/s";
        }
        tanks.push_back(shortSheet);
        skills = {
            {{"id", "10"}, {"kind", "0"}, {"coolDown", "2;0"}, {"fireEffect", "1;0_0"}},
            {{"id", "11"}, {"kind", "6"}, {"auxValue", "100"}, {"castEffect", "1;0_0"}},
            {{"id", "12"}, {"kind", "5"}, {"auxValue", "100"}, {"cost", "3"}},
            {{"id", "13"},
             {"kind", "0"},
             {"trigger", "3"},
             {"triggerValue", "4"},
             {"castSound", "30"}},
            {{"id", "14"}, {"kind", "0"}, {"trigger", "0"}, {"triggerValue", "10"}},
            {{"id", "15"}, {"kind", "2"}, {"trigger", "3"}, {"triggerValue", "1"}},
            {{"id", "16"}, {"kind", "0"}, {"trigger", "4"}, {"triggerValue", "0"}},
            {{"id", "17"}, {"kind", "6"}, {"auxValue", "100"}},
        };
        for (int id : {21, 22, 23, 25, 30, 31})
            sounds.push_back({{"c0", std::to_string(id)}, {"c1", soundFile(id)}, {"c3", "99"}});
    }

    ~UnitFixture() override {
        if (battle.map != nullptr)
            for (auto& l : listeners) battle.map->removeEventListener(l->name, l.get());
    }

    // One post on the map.
    struct Post {
        std::string name;
        int value = 0;                           // an integer payload
        engine::EngineObject* object = nullptr;  // the object posted
        bool operator==(const Post& o) const { return name == o.name && value == o.value; }
    };
    class Listener : public engine::EngineObject {
    public:
        std::string name;
        std::vector<Post>* out = nullptr;
        void on(engine::EngineObject* o) {
            auto* integer = dynamic_cast<engine::Integer*>(o);
            out->push_back({name, integer ? integer->getValue() : 0, o});
        }
    };
    // Records the map's posts of these names into posts.
    // The attack skill's shots fly as bullets of row 1 (the caller loads the
    // bullet table after the packages are open).
    void shotsFlyAsBullets() {
        for (auto& [name, value] : skills[0])
            if (name == "kind") value = "0";
        skills[0].push_back({"bullet", "1"});
        battle.ini += "BulletCfg=config/BulletCfg.txt\n";
        battle.data.emplace_back(
            "config/BulletCfg.txt",
            test_support::tableText("BulletCfg", {{{"id", "1"}, {"speed", "30"}}}));
    }

    void listen(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            auto l = std::make_unique<Listener>();
            l->name = name;
            l->out = &posts;
            battle.map->addEventListener(name, l.get(), engine::handler(&Listener::on));
            listeners.push_back(std::move(l));
        }
    }

    // Writes the packages and starts the battle on a stage.
    void open(int stage = kUnitStage) {
        battle.data.emplace_back("config/TankCfg.txt", tableText("TankCfg", tanks));
        battle.data.emplace_back("config/SkillCfg.txt", tableText("SkillCfg", skills));
        battle.data.emplace_back("config/SoundCfg.txt", tableText("SoundCfg", sounds));
        ASSERT_NO_FATAL_FAILURE(battle.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadSoundCfg());
        ASSERT_TRUE(config->loadSkillCfg());
        ASSERT_TRUE(config->loadTankCfg());
        assert::SoundEngine::getInstance()->enable(1, true);
        game::tank::TankManager::getInstance();
        battle.map->runWithMap(1, stage);
        ASSERT_NE(battle.map->getTankLayer(), nullptr);
    }

    // A unit of that tank at (i, j), with the record's skill when given.
    battlefield::tank::_BaseTank* place(int team, int tankId, int i, int j, int skill = 0,
                                        bool isNew = false, int confuse = 0) {
        game::tank::TankManager::TankData* record = nullptr;
        battle.map->addTankData(team, nullptr, &record, tankId, 1);
        EXPECT_NE(record, nullptr);
        if (record == nullptr) return nullptr;
        if (skill != 0) record->skill = utils::ConfigManager::getInstance()->getSkillCfg(skill);
        return battle.map->addTank(team, record, i, j, 0, confuse, isNew);
    }

    // The sound files played as effects, in order.
    std::vector<std::string> played() {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : battle.h.audio().calls())
            // The sound engine plays from its "sounds/" folder.
            if (call.op == "playEffect") files.push_back(call.path.substr(call.path.find('/') + 1));
        return files;
    }
    std::vector<std::string> stopped() {
        std::vector<std::string> ops;
        for (const engine::AudioCall& call : battle.h.audio().calls())
            if (call.op.rfind("stop", 0) == 0)
                ops.push_back(call.op + " " + std::to_string(call.id));
        return ops;
    }

    static TableRow tank(int id, int type, int special, const std::string& fastTurn = "0") {
        return {{"id", std::to_string(id)},
                {"type", std::to_string(type)},
                {"special", std::to_string(special)},
                {"country", "1"},
                {"hp", "300"},
                {"atk", "50"},
                {"range", "4"},
                {"visionPoint", "3;8"},
                {"skill", "10"},
                {"chassisImage", "units/t_body"},
                {"turretImage", "units/t_turret"},
                {"spriteSheet1", "units/t"},
                {"moveSound", std::to_string(20 + std::min(type, 3))},
                {"deadSound", "25"},
                {"wreckFrame", "units/t_body"},
                {"trackScale", "1"},
                {"wreckValue", "1"},
                {"turnMode", fastTurn}};
    }

    // The muzzle of the firing tests: fire ellipse 10 x 6, fire offset
    // (2, -5), and, when asked, a point per frame (muzzlePoint).
    static void setMuzzle(TankConfig* config, bool pointList) {
        config->fireEllipse = {10, 6};
        config->firePoint = {2, -5};
        config->firePoints.clear();
        if (pointList)
            for (int k = 0; k < 32; ++k) {
                const engine::Point p = muzzlePoint(k);
                config->firePoints.push_back({p.x, p.y});
            }
    }

    static std::string stageRow(int id, bool skills) {
        std::string row = gameRow(id, kFixtureMap);
        std::vector<std::string> cells;
        std::string cell;
        for (char c : row.substr(0, row.size() - 1)) {
            if (c == '\t') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells.push_back(cell);
        cells[28] = skills ? "1" : "0";
        cells[34] = "1";
        std::string out;
        for (size_t k = 0; k < cells.size(); ++k) out += (k ? "\t" : "") + cells[k];
        return out + "\n";
    }

    static std::string frames(const std::vector<std::string>& prefixes, int count) {
        std::vector<engine::test::SheetFrame> list;
        for (size_t p = 0; p < prefixes.size(); ++p)
            for (int k = 1; k <= count; ++k) {
                char name[64];
                std::snprintf(name, sizeof name, "%s%04d.png", prefixes[p].c_str(), k);
                list.push_back(
                    {name,
                     {static_cast<float>((k - 1) % 32 * 16), static_cast<float>(p * 16), 16, 16}});
            }
        return sheetBytes(list);
    }

    BattleFixture battle;
    std::vector<TableRow> tanks;
    std::vector<TableRow> skills;
    std::vector<TableRow> sounds;
    std::vector<Post> posts;
    std::vector<std::unique_ptr<Listener>> listeners;
};

}  // namespace test_support
