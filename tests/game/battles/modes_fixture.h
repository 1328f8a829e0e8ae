// A connected game root for the battle modes' managers: tables served from
// memory (tools, tanks, stages, companies, VIP levels, the ladder), the busy
// spinner, the preparation window, the robbery hub and the two mode result
// windows recorded, and helpers that build the server's records.
#pragma once

#include <string>
#include <vector>

#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/plan/plan_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"
#include "windows/prewar_window.h"
#include "windows/result_window.h"

namespace game_test {

namespace proto = net::protocol::game;

using Spinner = test_support::RecordingWindow<ui::WindowId::JiaZai>;
using StageResult = test_support::ResultWindow<ui::WindowId::YuanZhengJieSuan>;
using RobberyResult = test_support::ResultWindow<ui::WindowId::LueDuoJieSuan>;
using RobberyHub = test_support::RecordingWindow<ui::WindowId::LueDuoZhan>;
using test_support::PrewarWindow;

// Tool 8 credits coins (value 1 each); tool 9 is a plain bag item.
inline constexpr int kCoinTool = 8;
inline constexpr int kItemTool = 9;
// Hard stages 501 to 505: 504 has no row; each row names one enemy tank 101.
inline constexpr int kHardStages[] = {501, 502, 503, 504, 505};

class ModesGame : public ConnectedGame {
protected:
    explicit ModesGame(const std::string& moreIni = "") {
        serve("ToolCfg", {{{"c0", std::to_string(kCoinTool)}, {"c3", "2"}, {"c4", "1"}},
                          {{"c0", std::to_string(kItemTool)}, {"c3", "10"}, {"c4", "1"}}});
        serve("TankCfg", {{{"id", "101"}, {"type", "1"}}, {{"id", "102"}, {"type", "1"}}});
        serve("GameCfg", {stageRow(501, "101;1;3_0"), stageRow(502, "101;2;4_0"),
                          stageRow(503, "101;3;5_0"), stageRow(505, "101;5;7_0")});
        // Kind 1 is a configured company; VIP level 1 allows two of them.
        serve("CompanyCfg", {{{"c0", "1"}, {"c4", "4"}}});
        serve("VipCfg", {{{"c0", "0"}, {"c11", "0"}, {"c12", "5"}},
                         {{"c0", "1"}, {"c11", "2"}, {"c12", "5"}}});
        config(ini_ + "HardMax=4\nHardBoxNeedStar=5;8;12\nRobberySearchCost=100\n" +
               "RobberyMap=302\nConquestMap=303\n" + moreIni);
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        EXPECT_TRUE(c->loadToolCfg() && c->loadTankCfg() && c->loadGameCfg() &&
                    c->loadCompanyCfg() && c->loadVipCfg() && c->loadCountryCost());
        for (auto reset : {&Spinner::reset, &StageResult::reset, &RobberyResult::reset,
                           &PrewarWindow::reset, &RobberyHub::reset})
            reset();
        ui::WindowManager::registerWindow<Spinner>();
        ui::WindowManager::registerWindow<RobberyHub>();
        ui::WindowManager::registerWindow<StageResult>();
        ui::WindowManager::registerWindow<RobberyResult>();
        ui::WindowManager::registerWindow<PrewarWindow>();
        connect();
    }

    static test_support::TableRow stageRow(int id, const std::string& enemies) {
        return {{"c0", std::to_string(id)}, {"c3", "map.tmx"}, {"c5", enemies}};
    }

    void serve(const std::string& key, const std::vector<test_support::TableRow>& rows) {
        assets.data["t/" + key + ".txt"] = test_support::tableText(key, rows);
        ini_ += key + "=t/" + key + ".txt\n";
    }

    // PvE plans 1 to 3, each of tank 101 on cell 0, each with battle buff 3.
    void plans() {
        proto::OnPlanData m;
        m.plan->pvePlanId = 1;
        m.plan->lineupLevel = 1;
        std::string* texts[] = {&m.plan->plan1, &m.plan->plan2, &m.plan->plan3};
        for (int id = 1; id <= 3; ++id)
            *texts[id - 1] = R"({"ispve":1,"planid":)" + std::to_string(id) +
                             R"(,"tankset":[{"tankid":101,"postion":0}]})";
        receive(m);
        for (int id = 1; id <= 3; ++id) plan(id)->buffId = 3;
    }
    static game::plan::Plan* plan(int id) {
        return game::plan::PlanManager::getInstance()->getPlan(id, true);
    }

    // The spinner is shown, as the screens show it before an answer.
    static void spin() { ui::WindowManager::getInstance()->open(ui::WindowId::JiaZai); }
    static bool spinning() {
        return ui::WindowManager::getInstance()->isOpen(ui::WindowId::JiaZai);
    }

    static boost::shared_ptr<proto::RaidData> reward(int stageId,
                                                     std::vector<std::pair<int, int>> items,
                                                     int stars = 0, int coin = 0,
                                                     int experience = 0) {
        auto r = net::protocol::makeRecord<proto::RaidData>();
        r->stageId = stageId;
        r->stars = stars;
        r->coin = coin;
        r->experience = experience;
        for (auto [id, num] : items) {
            auto item = net::protocol::makeRecord<proto::StuffData>();
            item->id = id;
            item->num = num;
            r->items.push_back(item);
        }
        return r;
    }

    // A stored army: user id, one tank of each id on the given cells.
    static boost::shared_ptr<proto::EnemyData> army(const std::string& userId,
                                                    std::vector<std::pair<int, int>> tanks = {}) {
        auto e = net::protocol::makeRecord<proto::EnemyData>();
        e->id = userId;
        e->name = "Owner " + userId;
        e->power = 300;
        e->lineupId = 2;
        e->lineupLevel = 3;
        for (auto [tankId, cell] : tanks) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->userId = userId;
            t->tankId = tankId;
            t->level = 2;
            t->extra6 = cell;
            e->tanks.push_back(t);
        }
        return e;
    }

    static boost::shared_ptr<proto::CompanyData> company(const std::string& id, int kind,
                                                         const std::string& time, int done = 0,
                                                         const std::string& owner = "42") {
        auto c = net::protocol::makeRecord<proto::CompanyData>();
        c->id = id;
        c->userId = owner;
        c->ownerName = "Owner";
        c->companyId = kind;
        c->count = 3;
        c->done = done;
        c->time = time;
        return c;
    }

    // VIP level 1: two companies, a robbery energy maximum of 5.
    void vipLevel(int level) {
        proto::OnLoadVipData m;
        auto vip = net::protocol::makeRecord<proto::VipData>();
        vip->vipLevel = level;
        m.vip = vip;
        ASSERT_NO_FATAL_FAILURE(receive(m));
    }

    std::string ini_;
};

}  // namespace game_test
