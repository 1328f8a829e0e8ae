// The routing of server messages: every message the game root subscribes to,
// sent by the scripted game server with a result of 0 and of 1 over the sample
// configuration, reaches its owner by the row's policy; ids without a row
// reach no handler of the game root; a reconnect registers each handler once.
//
// A routed message is one row of kRows below: its message type, its policy,
// what the test puts into it, and how the test sees that it was applied.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "config_tables/table_steps.h"
#include "connected_game.h"
#include "engine/platform/store_sdk.h"
#include "game/bag/bag_manager.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/campaign/campaign_manager.h"
#include "game/general/general_manager.h"
#include "game/mail/mail_manager.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/question/question_manager.h"
#include "game/rank/rank_manager.h"
#include "game/record/game_record.h"
#include "game/reward/pve_reward_manager.h"
#include "game/reward/reward_manager.h"
#include "game/role/role_manager.h"
#include "game/shop/shop_manager.h"
#include "game/signin/signin_manager.h"
#include "game/tank/tank_manager.h"
#include "http_server/http_server.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game_test::bytesOf;
using game_test::Fatal;
using game_test::Toast;
using test_support::RecordingWindow;

using Spinner = RecordingWindow<ui::WindowId::JiaZai, bool>;
using GiftCode = RecordingWindow<ui::WindowId::DuiHuanJiangLi>;
using RewardPopup =
    RecordingWindow<ui::WindowId::LingJiang, int, const char*, std::vector<IdValueNum>>;

// What a row does with the message's result code.
enum class Policy {
    IfZero,     // applied on 0 only
    NotRead,    // applied whatever the result
    OnFailure,  // the result 1 is the point: applied on 1 only
    NoResult,   // no result field: sent once, applied
    Nothing,    // registered, and nothing happens
};

// One routed message as data. The name doubles as the client event that the test listens for, and
// the two functions hide the message type so that rows of different types fit in one vector.
struct Row {
    const char* name;
    int id;
    Policy policy;
    // Builds the message afresh on each call, because a row may be sent once with result 0 and
    // once with result 1.
    std::function<std::string(int result)> bytes;
    // Must be false before the message is sent; otherwise a true answer afterwards would prove
    // nothing.
    std::function<bool()> applied;
};

// Picks the field at compile time: result if the message has one, otherwise code. A message with
// neither is left unchanged, which lets row() serve NoResult messages through the same path.
template <class M>
void setResult(M& m, int result) {
    if constexpr (requires { m.result; })
        m.result = result;
    else if constexpr (requires { m.code; })
        m.code = result;
}

// A row of message M: fill puts the row's payload in, applied looks for it.
template <class M, class Fill, class Applied>
Row row(Policy policy, Fill fill, Applied applied) {
    return {proto::_EMSG_ServerEvent::getName(M::kId), M::kId, policy,
            [fill](int result) {
                // This body runs when the test asks for the bytes, not when the table is built. A
                // fill may therefore also prepare managers: the OnPveOver row creates the stage
                // data for stage 1 here, after SetUp has loaded the tables.
                M m;
                // The result is set before fill runs, so a fill that wrote the same field would
                // override the value the test asked for.
                setResult(m, result);
                fill(m);
                return bytesOf(m);
            },
            applied};
}

template <class R>
boost::shared_ptr<R> record() {
    return boost::make_shared<R>();
}

// The accessors look the singleton up on every call. The table is built once, while the fixture
// destroys all singletons after each test, so a reference stored in a row would dangle from the
// second test on.
game::Game& root() { return *game::Game::getInstance(); }
game::pvp::PvpManager& ladder() { return *game::pvp::PvpManager::getInstance(); }
game::battles::ConquestManager& conquest() {
    return *game::battles::ConquestManager::getInstance();
}
game::battles::HardManager& hard() { return *game::battles::HardManager::getInstance(); }
game::battles::RobManager& robbery() { return *game::battles::RobManager::getInstance(); }
// A reward record of one tool 1 (a cash box of 10).
template <class M>
void cashReward(M& m, int stageId = 0) {
    // The stage id selects which reward status changes: the conquest row passes 1 and reads status
    // 1, the hard-mode row passes 2 and reads status 2. Rows that only look at the cash leave it
    // at 0.
    m.reward->stageId = stageId;
    auto s = record<proto::StuffData>();
    s->id = 1;
    s->num = 1;
    m.reward->items.push_back(s);
}
// The ids travel as decimal text and are read back as numbers: id "52" is found by
// getCompanyDataById(52), and owner "9" appears as ownerId 9.
boost::shared_ptr<proto::CompanyData> companyOf(const char* id, const char* owner) {
    auto c = record<proto::CompanyData>();
    c->id = id;
    c->userId = owner;
    c->companyId = 1;
    c->time = "5";
    return c;
}
ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
bool sdkSent(const char* kind) {
    // Looks for a submitExtendData call whose first argument is the wanted kind. The empty check
    // comes before args[0], since a recorded call may have no arguments.
    for (const engine::SdkCall& call : engine::StoreSdk::instance().calls())
        if (call.op == "submitExtendData" && !call.args.empty() && call.args[0] == kind)
            return true;
    return false;
}
// For rows whose visible effect is that the spinner goes away. It works because the test opens the
// spinner before sending, which makes this false at first.
bool spinnerClosed() { return !windows()->isOpen(Spinner::WINDOW_ID); }
// Fill for rows that need no payload beyond the result.
auto none = [](auto&) {};
// Probe for Nothing rows. It cannot detect a change; those rows check that the message is
// registered and is heard by the client's observers.
auto never = [] { return false; };

// Ids from the sample configuration: tank 1001, general 1, tool 1 (a cash
// box), stage 1, chapter 1, stage reward 1, ladder level 1, mission 1,
// campaign 1, VIP 1.
// clang-format off
const std::vector<Row> kRows = {
    row<proto::OnServerErrorMessage>(Policy::NotRead, none, [] { return Fatal::instance != nullptr && windows()->isOpen(Fatal::WINDOW_ID); }),
    row<proto::OnKickout>(Policy::NoResult, none, [] { return windows()->isOpen(Fatal::WINDOW_ID); }),
    row<proto::OnLoginError>(Policy::IfZero, [](auto& m) { m.userId = "5001"; }, [] { return root().getUserId() == 5001u; }),
    row<proto::OnCreatePlayer>(Policy::IfZero, [](auto& m) { m.playerId = 77; }, [] { return sdkSent("createGameRole"); }),
    row<proto::OnPlayerData>(Policy::NoResult, [](auto& m) { m.player->name = "Ace"; }, [] { return std::string(root().getName()) == "Ace"; }),
    row<proto::OnServerTime>(Policy::NoResult, [](auto& m) { m.time = "2015-01-24 01:00:00"; }, [] { return root().getServerTime() == game_test::kWallClock + 3600; }),
    row<proto::OnTankData>(Policy::IfZero, [](auto& m) { auto t = record<proto::TankData>(); t->id = "9"; t->tankId = 1001; m.tanks.push_back(t); }, [] { return game::tank::TankManager::getInstance()->getTankDataById(1001) != nullptr; }),
    row<proto::OnPveData>(Policy::NotRead, [](auto& m) { auto s = record<proto::PveData>(); s->stageId = 1; m.stages.push_back(s); }, [] { return game::pve::PveManager::getInstance()->getPveDataById(1) != nullptr; }),
    row<proto::OnPveRewardData>(Policy::NotRead, [](auto& m) { auto r = record<proto::PveRewardData>(); r->rewardId = 1; m.rewards.push_back(r); }, [] { return game::reward::PveRewardManager::getInstance()->getPveRewardDataById(1) != nullptr; }),
    row<proto::OnGeneralData>(Policy::IfZero, [](auto& m) { auto g = record<proto::GeneralData>(); g->id = "8"; g->generalId = 1; m.generals.push_back(g); }, [] { return game::general::GeneralManager::getInstance()->getGeneralDataById(1) != nullptr; }),
    row<proto::OnGeneralLottery>(Policy::IfZero, [](auto& m) { m.lotteryType = 5; auto g = record<proto::GeneralData>(); g->id = "8"; g->generalId = 1; g->level = 1; m.generals.push_back(g); }, [] { return game::general::GeneralManager::getInstance()->getGeneralDataById(1) != nullptr; }),
    row<proto::OnGeneralLotteryData>(Policy::NoResult, [](auto& m) { m.lottery->silverFreeTimes = 3; }, [] { return game::general::GeneralManager::getInstance()->getLotteryData()->silverFreeTimes == 3; }),
    row<proto::OnUpgradeTank>(Policy::Nothing, none, never),
    row<proto::OnUnlockTank>(Policy::Nothing, none, never),
    row<proto::OnUpgradeComponentLevel>(Policy::Nothing, none, never),
    row<proto::OnGeneralSoldierUpgrade>(Policy::NoResult, [](auto& m) { m.slot = 2; m.level = 5; }, [] { return root().getSoldier(2) == 5; }),
    row<proto::OnPvpData>(Policy::IfZero, [](auto& m) { m.pvp->power = 5; }, [] { return ladder().getPower() == 5; }),
    row<proto::OnPvpDatas>(Policy::NotRead, [](auto& m) { m.users.push_back(record<proto::PvpUser>()); }, [] { return ladder().getUserList().size() == 1; }),
    row<proto::OnPlayerPvpInfo>(Policy::IfZero, [](auto& m) { m.info->level = 1; m.info->score = 77; }, [] { return ladder().getScore() == 77; }),
    row<proto::OnPlanData>(Policy::NotRead, [](auto& m) { m.plan->lineupLevel = 4; }, [] { return game::plan::PlanManager::getInstance()->getLineupLevel() == 4; }),
    row<proto::OnGlobalConfig>(Policy::NotRead, [](auto& m) { m.config->pvpRatio = "1.5"; }, [] { return game::reward::RewardManager::getInstance()->getPvpRatio() == 1.5f; }),
    row<proto::OnQuestionStagesData>(Policy::NotRead, [](auto& m) { m.stageIds = {1}; }, [] { root().setLevel(10); return !game::question::QuestionManager::getInstance()->hasQuestion(); }),
    row<proto::OnPvpRanking>(Policy::NoResult, [](auto& m) { auto u = record<proto::PvpUser>(); u->userId = "6"; u->pvpLevel = 1; m.users.push_back(u); }, [] { return game::rank::RankManager::getInstance()->getRankingDataList().size() == 1; }),
    row<proto::OnUpdateMissionList>(Policy::NoResult, [](auto& m) { auto r = record<proto::MissionData>(); r->missionId = 1; m.missions.push_back(r); }, [] { return game::mission::MissionManager::getInstance()->getMission(1) != nullptr; }),
    row<proto::OnLoadMailTitles>(Policy::NotRead, [](auto& m) { auto r = record<proto::MailData>(); r->id = "31"; m.mails.push_back(r); }, [] { return game::mail::MailManager::getInstance()->getMail(31) != nullptr; }),
    row<proto::OnGetMailReward>(Policy::Nothing, none, never),
    row<proto::OnUpgradeGeneral>(Policy::OnFailure, none, [] { return windows()->isOpen(Fatal::WINDOW_ID); }),
    row<proto::OnPvpDailyReward>(Policy::Nothing, [](auto& m) { m.rewardId = 2; }, never),
    row<proto::OnLoadCountryData>(Policy::NotRead, [](auto& m) { m.country->defaultCountry = 3; }, [] { return game::tank::TankManager::getInstance()->getDefaultCountry() == 3; }),
    row<proto::OnLoadRecordData>(Policy::NotRead, [](auto& m) { m.record->pveWinNum = 9; }, [] { return game::record::GameRecord::getInstance()->getPveWinNum() == 9; }),
    row<proto::OnLoadChapterData>(Policy::NotRead, [](auto& m) { auto c = record<proto::ChapterData>(); c->chapterId = 1; c->status = 1; m.chapters.push_back(c); }, [] { return game::pve::PveManager::getInstance()->getChapterStatus(1); }),
    row<proto::OnLoadSignInData>(Policy::IfZero, [](auto& m) { m.signIn->month = 4; }, [] { return game::signin::SignInManager::getInstance()->getSignInData().month == 4; }),
    row<proto::OnLoadVipData>(Policy::NotRead, [](auto& m) { m.vip->vipLevel = 1; }, [] { return game::role::RoleManager::getInstance()->getVipLevel() == 1; }),
    row<proto::OnLoadBagData>(Policy::NotRead, [](auto& m) { auto s = record<proto::StuffData>(); s->id = 1001; s->num = 3; m.bag->expend.push_back(s); }, [] { return game::bag::BagManager::getInstance()->getNum(10, 1001) == 3; }),
    row<proto::OnPveOver>(Policy::NotRead, [](auto& m) { game::pve::PveManager::getInstance()->createPveData(1); m.reward->stageId = 1; }, [] { return game::record::GameRecord::getInstance()->getPveNum() == 1; }),
    row<proto::OnRaid>(Policy::IfZero, [](auto& m) { auto r = record<proto::RaidData>(); r->stageId = 1; m.raids.push_back(r); }, [] { return game::pve::PveManager::getInstance()->getRaidDataListSize() == 1; }),
    row<proto::OnLoadConquestData>(Policy::IfZero, [](auto& m) { m.conquest->progress = 4; }, [] { return conquest().isLoaded(); }),
    row<proto::OnStartConquest>(Policy::NotRead, none, spinnerClosed),
    row<proto::OnConquestOver>(Policy::IfZero, [](auto& m) { cashReward(m); }, [] { return root().getCash() == 10; }),
    row<proto::OnGetConquestReward>(Policy::IfZero, [](auto& m) { cashReward(m, 1); }, [] { return conquest().getRewardStatus()[1] == 2; }),
    row<proto::OnLoadRobberyData>(Policy::IfZero, [](auto& m) { m.robbery->companies.push_back(companyOf("51", "9")); }, [] { return robbery().getCompanyNum() == 1; }),
    row<proto::OnOpenCompany>(Policy::IfZero, [](auto& m) { m.company = companyOf("52", "9"); }, [] { return robbery().getCompanyDataById(52) != nullptr; }),
    row<proto::OnSearchRobbery>(Policy::IfZero, [](auto& m) { m.company = companyOf("53", "9"); }, [] { return robbery().getSearchData()->ownerId == 9u; }),
    row<proto::OnRobberyReward>(Policy::IfZero, [](auto& m) { m.moneyType = 2; m.money = 300; m.cash = 7; }, [] { return root().getCoin() == 300 && root().getCash() == 7; }),
    row<proto::OnRobberyStart>(Policy::NotRead, none, spinnerClosed),
    row<proto::OnRobberyOver>(Policy::IfZero, [](auto& m) { m.moneyType = 2; m.money = 40; }, [] { return root().getCoin() == 40; }),
    row<proto::OnSearchEnemyData>(Policy::IfZero, [](auto& m) { m.found = 1; m.enemy->id = "9"; }, [] { return robbery().getEnemyData() != nullptr; }),
    row<proto::OnComponentData>(Policy::NotRead, [](auto& m) { auto c = record<proto::StuffCompData>(); c->id = 41; c->toolId = 2001; m.components.push_back(c); }, [] { return game::bag::BagManager::getInstance()->getBagCompItem(41) != nullptr; }),
    row<proto::OnCampaignData>(Policy::NotRead, [](auto& m) { auto c = record<proto::CampaignData>(); c->campaignId = 1; m.campaigns.push_back(c); }, [] { return game::campaign::CampaignManager::getInstance()->getCampaignData(1) != nullptr; }),
    row<proto::OnNoticeData>(Policy::NotRead, none, [] { return game::notice::NoticeManager::getInstance()->isActivated(); }),
    row<proto::OnExchangeCode>(Policy::IfZero, [](auto& m) { auto s = record<proto::StuffData>(); s->id = 1; s->num = 2; m.rewards.push_back(s); }, [] { return windows()->isOpen(RewardPopup::WINDOW_ID); }),
    row<proto::OnShopData>(Policy::IfZero, [](auto& m) { auto s = record<proto::ShopData>(); s->shopId = 1; s->refreshCount = 6; m.shops.push_back(s); }, [] { return game::shop::ShopManager::getInstance()->getShopData(1)->refreshCount == 6; }),
    row<proto::OnHardData>(Policy::IfZero, [](auto& m) { auto s = record<proto::StuffData>(); s->id = 1; m.hard->missionInfo.push_back(s); }, [] { return !hard().isEnemyEmpty(); }),
    row<proto::OnStartHard>(Policy::NotRead, none, spinnerClosed),
    row<proto::OnHardOver>(Policy::IfZero, [](auto& m) { cashReward(m); }, [] { return root().getCash() == 10; }),
    row<proto::OnGetHardReward>(Policy::IfZero, [](auto& m) { cashReward(m, 2); }, [] { return hard().getRewardStatus()[2] == 2; }),
};
// clang-format on

struct Case {
    // Points into kRows, which is const and so never reallocates; the pointer stays valid for
    // every generated test.
    const Row* row;
    int result;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Row& r : kRows) {
        all.push_back({&r, 0});
        // A NoResult message has no field to vary, so a second case would send identical bytes.
        // Nothing rows do get both cases, since neither result may have an effect.
        if (r.policy != Policy::NoResult) all.push_back({&r, 1});
    }
    return all;
}

// Translates a policy and a result into the value applied() must have after the message. For
// IfZero with result 1 it is false, so the test also fails when a refused message is applied
// anyway.
bool expectedApplied(Policy policy, int result) {
    switch (policy) {
        case Policy::IfZero: return result == 0;
        case Policy::NotRead:
        case Policy::NoResult: return true;
        case Policy::OnFailure: return result == 1;
        case Policy::Nothing: return false;
    }
    // Reached only for a value outside the enumerators; it gives the function a result on that
    // path too.
    return false;
}

constexpr const char* kLanguage =
    "SERVER_DISCONNECT\tConnection lost\n"
    "DataError\tBad data\n"
    "ExangeBatchUsed\tBatch used\n"
    "RewardHintExchange\tYour gift\n";

// The game root connected over loopback, with the sample configuration and
// the spinner, gift-code and reward windows recording.
class RoutingFixture : public game_test::ConnectedGame {
protected:
    void SetUp() override {
        // The sample files must be in the assets before the steps below load them, and connect()
        // comes last because it initialises the game root from what has been set up here.
        test_support::serveFolder(assets, TANK_SAMPLE_DATA_DIR);
        // An ASSERT inside the lambda returns from the lambda alone, so SetUp itself continues
        // after a failed step. The failure is still recorded as fatal, and GoogleTest then skips
        // the test body. The step without a key is reported as "ini lists".
        test_support::forEachConfigStep(
            *utils::ConfigManager::getInstance(),
            [](const char* key, bool loaded) { ASSERT_TRUE(loaded) << (key ? key : "ini lists"); });
        // An ASSERT inside language() leaves only that function; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(language(kLanguage));
        // A problem report fails at once.
        game().setHttpHost("127.0.0.1");
        game().setHttpPort(test_support::HttpServer::refusedPort());
        // The resets are called without an object, so the recordings are static state that would
        // otherwise carry over from the previous test in the same process.
        for (auto reset : {&Spinner::reset, &GiftCode::reset, &RewardPopup::reset}) reset();
        ui::WindowManager::registerWindow<Spinner>();
        ui::WindowManager::registerWindow<GiftCode>();
        ui::WindowManager::registerWindow<RewardPopup>();
        ASSERT_NO_FATAL_FAILURE(connect());
    }
};

class RoutingTest : public RoutingFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(RoutingTest, TheMessageReachesItsOwnerByTheRowsPolicy) {
    const Row& r = *GetParam().row;
    const int result = GetParam().result;
    // Gives the spinnerClosed rows something to close. The other rows do not depend on it.
    windows()->open<bool>(Spinner::WINDOW_ID, true);
    // Guards against a row that passes by itself, for instance because its expected value equals
    // the default.
    ASSERT_FALSE(r.applied()) << "applied before the message";
    const auto* g = &game();
    ASSERT_TRUE(client()->hasObserver(g, r.name)) << "not routed";
    // Recording starts before the send, so the event cannot slip by unheard.
    auto heard = h.record(client(), {r.name});
    // Sent as raw bytes rather than through receive(), because the row has hidden the message
    // type.
    server.send(server.connectionCount() - 1, r.bytes(result));
    // Waiting for the event itself, not for applied(), is what gives the negative cases meaning:
    // the message has been dispatched by the time the test checks that nothing changed.
    ASSERT_TRUE(pumpUntil([&] { return heard.count(r.name) > 0; }));
    EXPECT_EQ(r.applied(), expectedApplied(r.policy, result));
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and needs them
    // unique. SMSG_OnPlayerData with result 0 becomes PlayerData_result0; a message listed in two
    // rows would clash.
    std::string name = info.param.row->name;
    name = name.substr(std::string("SMSG_On").size());
    return name + "_result" + std::to_string(info.param.result);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoutingTest, ::testing::ValuesIn(cases()), caseName);

// Every message id the game root listens to has a row, and no other id is
// heard by it; among them the ids no one in the game root subscribes to.
TEST_F(RoutingFixture, OnlyTheRowsIdsReachAGameRootHandler) {
    std::set<int> routed;
    for (const Row& r : kRows) routed.insert(r.id);
    // Pins these ids as having no row. The loop below compares the table with the client, so it
    // would still agree if a handler and a row were added together.
    for (int id : {2, 23, 24, 31, 33, 38, 40, 41, 42, 45, 46, 52, 53, 58, 74})
        EXPECT_EQ(routed.count(id), 0u) << id;
    for (int id = 1; id <= 74; ++id) {
        const char* name = proto::_EMSG_ServerEvent::getName(id);
        // Ids without a name have no event to ask about and are skipped.
        if (name == nullptr) continue;
        // Compares in both directions: a row without a handler fails, and so does a handler
        // without a row.
        EXPECT_EQ(client()->hasObserver(&game(), name), routed.count(id) == 1) << name;
    }
}

TEST_F(RoutingFixture, AfterALogOutAndAReconnectEveryHandlerRunsOncePerMessage) {
    // Listeners per message on the first connection (a manager may listen
    // beside the game root).
    std::vector<size_t> first;
    // The baseline is a count rather than a fixed 1, and it is read before the logout while the
    // first connection's handlers are still in place.
    for (const Row& r : kRows) first.push_back(client()->observerCount(r.name));
    game().userLogout();
    // Closing finishes while the client is pumped, so the test waits until it is neither open nor
    // closing before it checks the handlers and connects again.
    ASSERT_TRUE(pumpUntil([] { return !client()->isOpen() && !client()->isClosing(); }));
    for (const Row& r : kRows) EXPECT_FALSE(client()->hasObserver(&game(), r.name)) << r.name;
    ASSERT_NO_FATAL_FAILURE(reconnect());
    for (size_t i = 0; i < kRows.size(); ++i) {
        EXPECT_TRUE(client()->hasObserver(&game(), kRows[i].name)) << kRows[i].name;
        // hasObserver() alone would also be true for a handler registered twice; comparing the
        // counts exposes the duplicate.
        EXPECT_EQ(client()->observerCount(kRows[i].name), first[i]) << kRows[i].name;
    }

    // A loot credited twice would show twice the amount.
    proto::OnRobberyReward loot;
    // Money type 2 is credited as coins. The result is left at its default, which is handled like
    // 0 here.
    loot.moneyType = 2;
    loot.money = 300;
    ASSERT_NO_FATAL_FAILURE(receive(loot));
    // Two handlers for the message would give 600.
    EXPECT_EQ(game().getCoin(), 300u);
}

TEST_F(RoutingFixture, ASoldierLevelTakesSlotsZeroToThreeAndLevelsAboveZero) {
    // Only {2, 5} is valid. Slot 4 is past the last slot and level 0 is not above zero. The valid
    // one goes first, so the checks also show that the rejected messages leave it alone.
    for (const auto& [slot, level] : std::vector<std::pair<int, int>>{{2, 5}, {4, 9}, {1, 0}}) {
        proto::OnGeneralSoldierUpgrade m;
        m.slot = slot;
        m.level = level;
        ASSERT_NO_FATAL_FAILURE(receive(m));
    }
    EXPECT_EQ(game().getSoldier(2), 5);
    EXPECT_EQ(game().getSoldier(1), 0);
    // Reading slot 4 is allowed and gives 0, the same as a slot that was never set.
    EXPECT_EQ(game().getSoldier(4), 0);
    // The two slots no message named must still be 0, which would catch an upgrade written to the
    // wrong place.
    for (int slot : {0, 3}) EXPECT_EQ(game().getSoldier(slot), 0);
}

TEST_F(RoutingFixture, AFailedGeneralUpgradeShowsTheFatalErrorAndKeepsTheSession) {
    proto::OnUpgradeGeneral m;
    m.result = 1;
    ASSERT_NO_FATAL_FAILURE(receive(m));
    // Each event is a window number followed by what happened: the window is posted its arguments,
    // then enters. The text is the SERVER_DISCONNECT line of kLanguage.
    EXPECT_EQ(takeWindowEvents(),
              (std::vector<std::string>{"34:post(\"Connection lost\")", "34:enter"}));
    // A logout removes the game root's handlers, so finding one still registered shows that this
    // error did not end the session.
    EXPECT_TRUE(client()->hasObserver(&game(), "SMSG_OnPlayerData"));
}

class GiftCodeTest : public RoutingFixture {
protected:
    // Opens the two windows a gift-code answer closes and then sends the answer. Each item is an
    // id and a number, and the order given is the order in the message.
    void answer(int result, std::vector<std::pair<int, int>> items) {
        windows()->open(GiftCode::WINDOW_ID);
        windows()->open<bool>(Spinner::WINDOW_ID, true);
        // Drops the events of opening the windows, so a test compares only what the answer caused.
        takeWindowEvents();
        proto::OnExchangeCode m;
        m.result = result;
        for (const auto& [id, num] : items) {
            auto item = record<proto::StuffData>();
            item->id = id;
            item->num = num;
            m.rewards.push_back(item);
        }
        ASSERT_NO_FATAL_FAILURE(receive(m));
    }
};

TEST_F(GiftCodeTest, AUsedBatchIsToldByItsToastAfterBothWindowsClose) {
    // The answer carries an item although the batch is used. The expected events contain no reward
    // window, so result 3 ignores the list.
    ASSERT_NO_FATAL_FAILURE(answer(3, {{1, 2}}));
    EXPECT_EQ(takeWindowEvents(),
              (std::vector<std::string>{"44:exit", "53:exit", "0:post(\"Batch used\", true)",
                                        "0:enter"}));
}

TEST_F(GiftCodeTest, AnyOtherResultShowsTheItemsAsBagEntriesAndCreditsNothing) {
    // Result 7 shows the items just as result 0 does in the table. Result 1 differs: its row there
    // expects no reward window.
    ASSERT_NO_FATAL_FAILURE(answer(7, {{1001, 2}, {1, 1}}));
    EXPECT_EQ(takeWindowEvents(), (std::vector<std::string>{
                                      "44:exit", "53:exit",
                                      "23:post(0, \"Your gift\", [5_1001_2 5_1_1])", "23:enter"}));
    // Showing is separate from crediting. Tool 1 is a cash box of 10, yet the cash stays 0, and
    // the bag holds none of item 1001.
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, 1001), 0);
    EXPECT_EQ(game().getCash(), 0u);
}

TEST_F(GiftCodeTest, AnEmptyListOpensNothing) {
    // Even a successful result opens no reward window when there is nothing to show, but both open
    // windows still close.
    ASSERT_NO_FATAL_FAILURE(answer(0, {}));
    EXPECT_EQ(takeWindowEvents(), (std::vector<std::string>{"44:exit", "53:exit"}));
}

TEST_F(RoutingFixture, RobberyLootIsCreditedOnResultZeroWithItsEvents) {
    // The refused answer goes first. The totals add up over both passes, so after a credited one
    // the check for 0 coins would fail.
    for (int result : {1, 0}) {
        SCOPED_TRACE(result);
        // Opened again in each pass, because the answer closes it whatever its result.
        windows()->open<bool>(Spinner::WINDOW_ID, true);
        // A new recorder for each pass starts its counts at zero, so the second pass sees only its
        // own events.
        auto heard = h.record(client(), {game::Game::COIN_UPDATE, game::Game::CASH_UPDATE});
        proto::OnRobberyReward m;
        m.result = result;
        m.moneyType = 2;
        m.money = 300;
        m.cash = 7;
        ASSERT_NO_FATAL_FAILURE(receive(m));
        EXPECT_FALSE(windows()->isOpen(Spinner::WINDOW_ID));
        // Serves both as the expected number of events and as a factor for the amounts: 300 * 0 =
        // 0 coins after result 1, and 300 * 1 = 300 after result 0.
        const unsigned credited = result == 0 ? 1 : 0;
        EXPECT_EQ(game().getCoin(), 300u * credited);
        EXPECT_EQ(game().getCash(), 7u * credited);
        EXPECT_EQ(heard.count(game::Game::COIN_UPDATE), credited);
        EXPECT_EQ(heard.count(game::Game::CASH_UPDATE), credited);
    }
}

}  // namespace
