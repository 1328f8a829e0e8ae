// A campaign for tests: the units fixture's battle (map, tank rows, pictures)
// with the stage, chapter, general, tool, mission and VIP tables; the game
// root logged in over loopback to the scripted game server, which sends the
// player, tanks, a general, PvE plan 1, the stage and chapter lists after the
// login and answers a finished battle (18) with the reward of `reward`; and
// recording windows of the spinner (53), the campaign result (20), the raid
// results (65) and the toast (0). With onScreen set before SetUp the battle
// screens are the real ones: the preparation (14), the curtain (2), the HUD
// (16), the confirmation (18) and the campaign result (20, recording what it
// is opened with), and the chapter map (15) a recording window.
//
// Stages (GameCfg):
//   101 (kStage) the battle fixture's stage, chapter 1, energy 6, two enemy
//       tanks 1 at strength 0.2 and enemy general 72, first-win tank 2, next
//       stage 103, per-star rewards 10;1;2;3;4;5.
//   103 chapter 2 (needs level kChapter2Level); 104 a boss stage of chapter 1,
//       next 105; 105 in chapter 9, which has no row; 106 chapter 3.
// Chapters: 1 (money chest at 4 stars, key chest at 6), 2 (needs level
// kChapter2Level), 3 (no key chest).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../../battlefield/tank/unit_fixture.h"
#include "../mission/mission_fixture.h"
#include "assert/lang_helper.h"
#include "battle/prewar_start.h"
#include "battlefield/bullet/effect.h"
#include "game/battles/pve_over_data.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "login/logged_in_game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/window/jie_suan.h"
#include "windows/recording_window.h"

namespace campaign_test {

namespace proto = net::protocol::game;
using test_support::RecordingWindow;
using test_support::TableRow;

using Spinner = RecordingWindow<ui::WindowId::JiaZai, bool>;
using Result =
    RecordingWindow<ui::WindowId::JieSuan, battlefield::_BattleMap*, PveOverData, int, bool>;
using RaidResults = RecordingWindow<ui::WindowId::SaoDang>;
using Toast = RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using ChapterMap = RecordingWindow<ui::WindowId::ZhanYi, int, bool, int>;

// The real campaign result, keeping what it was opened with as Result does.
class ShownResult : public ui::window::JieSuan {
public:
    static inline ShownResult* instance = nullptr;
    static inline int created = 0;
    static inline std::function<void(battlefield::_BattleMap* const&, const PveOverData&,
                                     const int&, const bool&)>
        onPostArgs;

    static ShownResult* create() { return ui::window::Private::createWindow<ShownResult>(); }
    static void reset() {
        created = 0;
        onPostArgs = nullptr;
    }
    bool init(engine::Layout* layout) override {
        ++created;
        return JieSuan::init(layout);
    }
    void free() override {
        JieSuan::free();
        instance = nullptr;
    }
    using JieSuan::post;
    bool post(battlefield::_BattleMap* map, PveOverData data, int chapter,
              bool focusNext) override {
        if (onPostArgs) onPostArgs(map, data, chapter, focusNext);
        return JieSuan::post(map, data, chapter, focusNext);
    }
};

inline constexpr int kStage = test_support::kFixtureStage;
inline constexpr int kNextStage = 103;
inline constexpr int kBossStage = 104;
inline constexpr int kEndStage = 105;
inline constexpr int kChapter3Stage = 106;
inline constexpr int kChapter2Level = 20;
inline constexpr int kPlayerLevel = 25;
inline constexpr int kEnergy = 40;
inline constexpr int kStageEnergy = 6;
inline constexpr int kOwnGeneral = 71;    // record 7 of the player
inline constexpr int kOwnSkill = 40;      // the own general's skill
inline constexpr int kEnemyGeneral = 72;  // the stage's
inline constexpr int kCoupon = 600;       // the raid coupon
inline constexpr int kRewardTool = 501;
inline constexpr int kMission = 1;  // a campaign mission: win 5 stages
// Missions of the other modes: 5 battles of conquest, of robbery, 50 hard
// stars.
inline constexpr int kConquestMission = 2;
inline constexpr int kRobberyMission = 3;
inline constexpr int kHardMission = 4;
// 50 campaign stars gained from its acceptance on.
inline constexpr int kStarMission = 5;

class CampaignFixture : public test_support::UnitFixture {
protected:
    CampaignFixture() {
        reward.reward->stageId = kStage;
        reward.reward->stars = 4;
        reward.reward->coin = 300;
        reward.reward->experience = 50;
        auto item = net::protocol::makeRecord<proto::StuffData>();
        item->id = kRewardTool;
        item->num = 2;
        reward.reward->items.push_back(item);
    }
    ~CampaignFixture() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    static std::string stage(int id, int chapter, const std::map<int, std::string>& more = {}) {
        std::map<int, std::string> cells = {{13, std::to_string(chapter)},
                                            {16, std::to_string(kStageEnergy)},
                                            {28, "0"},
                                            {34, "1"}};
        for (const auto& [k, v] : more) cells[k] = v;
        return test_support::gameRow(id, test_support::kFixtureMap, 1, 0, cells);
    }

    void SetUp() override {
        battle.gameRows =
            stage(kStage, 1,
                  {{5, "1;1;0_0|1;1;4_0"},
                   {17, "10;1;2;3;4;5"},
                   {19, "103"},
                   {25, "72;1;0;1"},
                   {29, "2"},
                   {34, "0.2"}}) +
            stage(kNextStage, 2, {{5, "1;1;0_0"}}) +
            stage(kBossStage, 1, {{5, "1;1;0_0"}, {19, "105"}, {24, "1"}}) + stage(kEndStage, 9) +
            stage(kChapter3Stage, 3) +
            test_support::gameRow(test_support::kMissingMapStage, "battle/map/nowhere.tmx");
        battle.ini +=
            "GeneralToTankRatios=0.5\nBossPveTimesMax=3\nRaidCouponID=600\nRaidCouponCost=" +
            couponCost + "\n";
        auto table = [this](const char* key, const std::vector<TableRow>& rows,
                            bool (utils::ConfigManager::*loader)(), bool first = false) {
            battle.addTable(key, test_support::tableText(key, rows), loader, first);
        };
        // The own general's skill: an area buff on its own tanks (attack +10
        // for 10 s), so its card fires once three power points are paid. The
        // general table resolves its skill while loading, so the buff, bullet
        // and skill tables load before it.
        table("BuffCfg",
              {{{"id", "1"},
                {"kind", "3"},
                {"maxStack", "1"},
                {"duration", "10;0.5"},
                {"props", "0_10_1_1"}}},
              &utils::ConfigManager::loadBuffCfg, true);
        skills.push_back({{"id", std::to_string(kOwnSkill)},
                          {"kind", "2"},
                          {"maxLevel", "30"},
                          {"value", "0;0"},
                          {"buff", "1"},
                          {"coolDown", "30;0.5"},
                          {"area", "4;4"},
                          {"multiImage", "1"},
                          {"cost", "3"}});
        battle.earlyLoaders.push_back(&utils::ConfigManager::loadBulletCfg);
        battle.earlyLoaders.push_back(&utils::ConfigManager::loadSkillCfg);
        table("GeneralCfg",
              {{{"id", "71"},
                {"skill", std::to_string(kOwnSkill)},
                {"hpGrowth", "100;0;0"},
                {"atkGrowth", "20;0;0"},
                {"defGrowth", "10;0;0"}},
               {{"id", "72"},
                {"hpGrowth", "40;0;0"},
                {"atkGrowth", "8;0;0"},
                {"defGrowth", "4;0;0"}}},
              &utils::ConfigManager::loadGeneralCfg, true);
        table("ChapterCfg",
              {{{"c0", "1"}, {"c7", "4"}, {"c8", "6"}, {"c11", "1"}},
               {{"c0", "2"}, {"c7", "4"}, {"c8", "6"}, {"c11", std::to_string(kChapter2Level)}},
               {{"c0", "3"}, {"c7", "1"}, {"c8", "0"}}},
              &utils::ConfigManager::loadChapterCfg);
        table("ToolCfg",
              {{{"c0", std::to_string(kRewardTool)}, {"c2", "1"}, {"c3", "10"}, {"c5", "1"}},
               {{"c0", std::to_string(kCoupon)}, {"c2", "1"}, {"c3", "10"}, {"c5", "1"}}},
              &utils::ConfigManager::loadToolCfg);
        table("VipCfg", {{{"c0", "0"}, {"c3", "0"}}, {{"c0", "1"}, {"c3", "1"}}},
              &utils::ConfigManager::loadVipCfg);
        table("MissionCfg",
              {mission_test::missionRow({kMission, "PVE_VICTORY", "5", 3}),
               mission_test::missionRow({kConquestMission, "CONQUEST", "5"}),
               mission_test::missionRow({kRobberyMission, "ROBBERY", "5"}),
               mission_test::missionRow({kHardMission, "HARD_STAR", "50"}),
               mission_test::missionRow({kStarMission, "GAIN_PVE_STAR", "50"})},
              &utils::ConfigManager::loadMissionCfg);

        for (auto reset : {&Spinner::reset, &Result::reset, &RaidResults::reset, &Toast::reset,
                           &ChapterMap::reset, &ShownResult::reset})
            reset();
        test_support::windowEvents().clear();
        ui::WindowManager::registerWindow<Spinner>();
        if (onScreen) {
            test_support::registerBattleScreens(battle);
            battle.art.emplace_back(ui::window::JieSuan::FILE_NAME,
                                    test_support::sampleLayout(ui::window::JieSuan::FILE_NAME));
            ui::WindowManager::registerWindow<ShownResult>();
            ui::WindowManager::registerWindow<ChapterMap>();
        } else {
            ui::WindowManager::registerWindow<Result>();
        }
        ui::WindowManager::registerWindow<RaidResults>();
        ui::WindowManager::registerWindow<Toast>();

        shotsFlyAsBullets();
        battle.data.emplace_back("language/zh_CN.tab", "Raid_Error\tThe raid failed\n");
        battle.data.emplace_back("config/TankCfg.txt", test_support::tableText("TankCfg", tanks));
        battle.data.emplace_back("config/SkillCfg.txt",
                                 test_support::tableText("SkillCfg", skills));
        battle.data.emplace_back("config/SoundCfg.txt",
                                 test_support::tableText("SoundCfg", sounds));
        ASSERT_NO_FATAL_FAILURE(battle.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadSoundCfg());
        ASSERT_TRUE(config->loadTankCfg());
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    }

    // The login's options: after the player and the army, the campaign's
    // lists; and the answer to a finished battle.
    test_support::LoginOptions login() const {
        test_support::LoginOptions o;
        o.player = net::protocol::makeRecord<proto::PlayerData>();
        proto::PlayerData& player = *o.player;
        player.name = "Commander";
        player.level = kPlayerLevel;
        player.coin = 1000;
        player.cash = 30;
        player.energy = kEnergy;
        player.missionId = kStage;
        player.hardMissionId = kBossStage;
        player.generalUnlock = 1;
        o.tanks = {{.id = "1", .tankId = 1}, {.id = "2", .tankId = 2}, {.id = "3", .tankId = 1}};
        proto::OnGeneralData generals;
        auto g = net::protocol::makeRecord<proto::GeneralData>();
        g->id = "7";
        g->userId = o.userId;
        g->generalId = kOwnGeneral;
        g->level = 1;
        generals.generals.push_back(g);
        proto::OnPlanData plan;
        plan.plan->pvePlanId = 1;
        plan.plan->lineupLevel = 1;
        plan.plan->plan1 =
            R"({"ispve":1,"planid":1,"lineupid":0,"buffid":3,"tankset":[{"tankid":1,"postion":0},)"
            R"({"tankid":2,"postion":2},{"tankid":1,"postion":4}],"generalset":[{"generalid":"7"}]})";
        // The fixture's stage not yet won; the boss stage won with one attempt left.
        proto::OnPveData stages;
        for (auto [id, stageId, stars, attempts] :
             {std::tuple{"41", kStage, 0, 0}, std::tuple{"40", kBossStage, 2, 1}}) {
            auto s = net::protocol::makeRecord<proto::PveData>();
            s->id = id;
            s->userId = o.userId;
            s->stageId = stageId;
            s->stars = stars;
            s->bossTimes = attempts;
            stages.stages.push_back(s);
        }
        // The chapters are the login's last message.
        proto::OnLoadChapterData chapters;
        for (int id : {1, 2, 77}) {
            auto c = net::protocol::makeRecord<proto::ChapterData>();
            c->chapterId = id;
            chapters.chapters.push_back(c);
        }
        o.more = {test_support::sendAction(generals), test_support::sendAction(plan),
                  test_support::sendAction(stages), test_support::sendAction(chapters)};
        o.answers[proto::SendPveOver::kId] = {test_support::sendAction(reward)};
        return o;
    }

    // Logs in; returns once the lists have arrived.
    void logIn() { test_support::logIn(server, battle.h, login()); }

    // Pumps the game client until done() holds; false after 5 s.
    bool pumpUntil(const std::function<bool()>& done) {
        return test_support::pumpClientUntil(done);
    }

    // The frames of client message M the server received.
    template <class M>
    std::vector<std::unique_ptr<M>> received() {
        return test_support::receivedFrames<M>(server);
    }
    // Waits until the server has n frames of M.
    template <class M>
    bool waitFor(size_t n) {
        return pumpUntil([&] { return received<M>().size() >= n; });
    }

    static net::GameClient* client() { return net::GameClient::getInstance(); }
    static game::Game& game() { return *game::Game::getInstance(); }
    static game::pve::PveManager* pve() { return game::pve::PveManager::getInstance(); }

    test_support::GameServer server;
    // The answer to a finished battle; change it before logIn.
    proto::OnPveOver reward;
    // "RaidCouponCost"; change it before SetUp.
    std::string couponCost = "10";
    // The battle screens are the real ones; set before SetUp.
    bool onScreen = false;
};

}  // namespace campaign_test
