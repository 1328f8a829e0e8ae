// The battle modes' rows of the message routing: which rows act only on a
// result of 0, which pass their payload on whatever the result, and which
// close the busy spinner first.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "modes_fixture.h"

namespace {

using namespace game_test;
using game::battles::ConquestManager;
using game::battles::HardManager;
using game::battles::RobManager;
using game::pvp::PvpManager;

// The using-declaration makes receive public because the senders in the route table call it
// through a ModeRoutesTest reference from inside a test class derived from this one, where a
// protected member could not be reached that way.
class ModeRoutesTest : public ModesGame {
public:
    using ConnectedGame::receive;

protected:
    ModeRoutesTest() : ModesGame("PVPMap=301\n") {}

    // One routed message: send builds it with the given result and delivers it, and acted reads
    // the managers or the posted windows afterwards to tell whether the payload got through.
    struct Row {
        const char* name;
        std::function<void(ModeRoutesTest&, int result)> send;
        std::function<bool()> acted;
        // Checked after the refused and the accepted message alike, so a row marked true must end
        // the spinner even when the result is not 0.
        bool closesSpinner = false;
        bool passesOn = false;  // acts whatever the result
    };
};

// Sends every row first with result 1, then with result 0. The refusal has to come first, since
// acted would already hold once the accepted message had been applied. All rows share one game, so
// state left by earlier rows is still there for later ones.
TEST_F(ModeRoutesTest, EachRowFollowsItsResultPolicy) {
    const Row rows[] = {
        {"22 opponent",
         [](ModeRoutesTest& t, int result) {
             proto::OnPvpData m;
             m.result = result;
             m.pvp = net::protocol::makeRecord<proto::PvpData>();
             t.receive(m);
         },
         [] { return PvpManager::getInstance()->getPvpData() != nullptr; }},
        {"27 candidates",
         [](ModeRoutesTest& t, int result) {
             proto::OnPvpDatas m;
             m.result = result;
             // The check for exactly one user is made after both sends, and both are passed on, so
             // the second list has to replace the first; appending would give 2.
             m.users.push_back(net::protocol::makeRecord<proto::PvpUser>());
             t.receive(m);
         },
         [] { return PvpManager::getInstance()->getUserList().size() == 1; }, false, true},
        {"28 standing",
         [](ModeRoutesTest& t, int result) {
             proto::OnPlayerPvpInfo m;
             m.result = result;
             m.info = net::protocol::makeRecord<proto::PvpInfo>();
             // Result 0 sends level 4 and result 1 sends level 5, so the check for 4 matches the
             // accepted message's level and not the refused one's.
             m.info->level = 4 + result;
             t.receive(m);
         },
         [] { return PvpManager::getInstance()->getLevel() == 4; }},
        {"54 conquest",
         [](ModeRoutesTest& t, int result) {
             proto::OnLoadConquestData m;
             m.result = result;
             m.conquest = net::protocol::makeRecord<proto::ConquestData>();
             t.receive(m);
         },
         [] { return ConquestManager::getInstance()->isLoaded(); }},
        {"56 conquest over",
         [](ModeRoutesTest& t, int result) {
             proto::OnConquestOver m;
             m.result = result;
             m.reward = reward(7, {});
             t.receive(m);
         },
         [] { return StageResult::posted.size() == 1; }, true},
        {"57 conquest chest",
         [](ModeRoutesTest& t, int result) {
             proto::OnGetConquestReward m;
             m.result = result;
             // The reward's first argument picks the chest: 1 here is read back as index 1 of the
             // reward status, where 2 means taken.
             m.reward = reward(1, {});
             t.receive(m);
         },
         [] { return ConquestManager::getInstance()->getRewardStatus()[1] == 2; }},
        {"59 robbery",
         [](ModeRoutesTest& t, int result) {
             proto::OnLoadRobberyData m;
             m.result = result;
             m.robbery = net::protocol::makeRecord<proto::RobberyData>();
             m.robbery->companies.push_back(company("31", 1, "5"));
             t.receive(m);
         },
         [] { return RobManager::getInstance()->getCompanyDataById(31) != nullptr; }},
        {"60 company",
         [](ModeRoutesTest& t, int result) {
             proto::OnOpenCompany m;
             m.result = result;
             // Companies 31, 32 and 33 differ from row to row, so this lookup cannot succeed on
             // the company that the robbery row stored.
             m.company = company("32", 1, "5");
             t.receive(m);
         },
         [] { return RobManager::getInstance()->getCompanyDataById(32) != nullptr; }},
        {"61 search",
         [](ModeRoutesTest& t, int result) {
             proto::OnSearchRobbery m;
             m.result = result;
             m.company = company("33", 1, "5", 0, "77");
             t.receive(m);
         },
         [] { return RobManager::getInstance()->getSearchData()->ownerId == 77; }},
        {"64 robbery over",
         [](ModeRoutesTest& t, int result) {
             proto::OnRobberyOver m;
             m.result = result;
             m.moneyType = 2;
             m.money = 40;
             m.stars = 1;
             t.receive(m);
         },
         [] { return RobberyResult::posted.size() == 1; }, true},
        {"70 hard",
         [](ModeRoutesTest& t, int result) {
             proto::OnHardData m;
             m.result = result;
             m.hard = net::protocol::makeRecord<proto::HardData>();
             auto stage = net::protocol::makeRecord<proto::StuffData>();
             stage->id = 501;
             // The check asks whether the enemy list is non-empty, so the record needs at least
             // this one stage.
             m.hard->missionInfo.push_back(stage);
             t.receive(m);
         },
         [] { return !HardManager::getInstance()->isEnemyEmpty(); }},
        {"72 hard over",
         [](ModeRoutesTest& t, int result) {
             // Stage results are counted across the whole table: the conquest row has already
             // posted one, so a refusal leaves 1 and the accepted answer makes 2.
             proto::OnHardOver m;
             m.result = result;
             m.reward = reward(502, {});
             t.receive(m);
         },
         [] { return StageResult::posted.size() == 2; }, true},
        {"73 hard chest",
         [](ModeRoutesTest& t, int result) {
             proto::OnGetHardReward m;
             m.result = result;
             m.reward = reward(2, {});
             t.receive(m);
         },
         [] { return HardManager::getInstance()->getRewardStatus()[2] == 2; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh recorder for each row keeps the update posted by the accepted standing out of
        // the counts of later rows.
        auto updates = h.record(client(), {game::Game::PVP_UPDATE});
        // Rows that do not close the spinner leave it on for the next row. Repeated spins must not
        // add up, because a closing row is expected to end it with a single message.
        spin();
        ASSERT_NO_FATAL_FAILURE(row.send(*this, 1));
        // After a refusal only a row that passes its payload on may have acted.
        EXPECT_EQ(row.acted(), row.passesOn);
        EXPECT_EQ(spinning(), !row.closesSpinner);
        // Counted before the accepted message is sent, so this covers the refusal alone: a refused
        // standing must not announce an update.
        EXPECT_EQ(updates.count(game::Game::PVP_UPDATE), 0u);
        spin();
        ASSERT_NO_FATAL_FAILURE(row.send(*this, 0));
        EXPECT_TRUE(row.acted());
        EXPECT_EQ(spinning(), !row.closesSpinner);
    }
}

// The result keeps its default here, and the standing must be announced exactly once, so a second
// post from the manager or the route would fail.
TEST_F(ModeRoutesTest, AStandingPostsOnePvpUpdate) {
    auto updates = h.record(client(), {game::Game::PVP_UPDATE});
    proto::OnPlayerPvpInfo m;
    m.info = net::protocol::makeRecord<proto::PvpInfo>();
    ASSERT_NO_FATAL_FAILURE(receive(m));
    EXPECT_EQ(updates.count(game::Game::PVP_UPDATE), 1u);
}

// One message is reused for three answers, refused, not found and found, with the army in it each
// time. Only result and found change, so they alone decide what happens.
TEST_F(ModeRoutesTest, AnEnemySearchAnswerStoresTheArmyOnlyWhenFound) {
    ASSERT_NO_FATAL_FAILURE(language("BattleError\tNo battle\n"));
    // The robbery hub the search is made from.
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // Opened so that the found answer at the end has a window to close.
    windows->open(ui::WindowId::LueDuoZhan);
    ASSERT_TRUE(windows->isOpen(ui::WindowId::LueDuoZhan));
    // Drops what was logged while the hub opened, so the toast count starts from here.
    test_support::windowEvents().clear();
    const std::string toast = std::to_string(ui::toInt(ui::WindowId::Notification)) + ":post";
    // The count is cumulative: still 1 after the second answer means that answer added no toast.
    auto toasts = [&toast] {
        return std::count_if(test_support::windowEvents().begin(),
                             test_support::windowEvents().end(),
                             [&toast](const std::string& e) { return e.starts_with(toast); });
    };
    RobManager* rob = RobManager::getInstance();
    proto::OnSearchEnemyData m;
    // The result outranks found: with found at 1 and an army present, a result of 1 still stores
    // nothing and shows one toast.
    m.result = 1;
    m.found = 1;
    m.enemy = army("42", {{101, 3}});
    spin();
    ASSERT_NO_FATAL_FAILURE(receive(m));
    EXPECT_FALSE(spinning());
    EXPECT_EQ(rob->getEnemyData(), nullptr);
    EXPECT_EQ(toasts(), 1);

    // Found nothing: the spinner closes, and nothing else happens.
    m.result = 0;
    // The army is still in the message, so the null enemy below shows that found decides, not the
    // presence of a record.
    m.found = 0;
    spin();
    ASSERT_NO_FATAL_FAILURE(receive(m));
    EXPECT_FALSE(spinning());
    EXPECT_EQ(rob->getEnemyData(), nullptr);
    EXPECT_TRUE(PrewarWindow::posted.empty());
    EXPECT_EQ(toasts(), 1);
    EXPECT_TRUE(windows->isOpen(ui::WindowId::LueDuoZhan));

    // Found: every window closes for the preparation.
    m.found = 1;
    ASSERT_NO_FATAL_FAILURE(receive(m));
    ASSERT_NE(rob->getEnemyData(), nullptr);
    // The id is sent as the text "42" and kept as a number.
    EXPECT_EQ(rob->getEnemyData()->id, 42u);
    ASSERT_EQ(rob->getEnemyData()->tanks.size(), 1u);
    EXPECT_EQ(rob->getEnemyData()->tanks[0]->cell, 3);
    ASSERT_EQ(PrewarWindow::posted.size(), 1u);
    // The hub is gone while the preparation is open, so closing every window must not take the new
    // one with it.
    EXPECT_FALSE(windows->isOpen(ui::WindowId::LueDuoZhan));
    EXPECT_TRUE(windows->isOpen(ui::WindowId::ZhanQian));
    const ui::PrewarData& p = PrewarWindow::posted[0];
    // Compared as one tuple in the order of the fields listed. The game id is 302, not the 301 the
    // fixture sets as PVPMap, and battle type 5 is the one the on-screen robbery test also
    // expects.
    EXPECT_EQ(std::make_tuple(p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                              p.returnTarget, p.missionId, p.focusCurrent),
              std::make_tuple(0, 302, 1, 3, 5, 0, 0, false));
}

}  // namespace
