// Robbery: own companies and their countdowns, the search target, the hub's
// requests and the loot.
#include "game/battles/rob_manager.h"
#include "game/root/game.h"
#include "modes_fixture.h"

namespace {

using game::battles::RobManager;
using namespace game_test;

// Feeds the robbery manager company records and checks what it keeps, what it counts down and
// which requests reach the loopback server. record() is the shared start: one company about to
// finish, one whose kind has no table row, one done, and a search target. It goes in through
// updata, after which single companies or the target can be changed. The countdown runs only once
// updataEnergy has been called and while the session is connected, so a test that needs ticks to
// count must bring about both.
class RobTest : public ModesGame {
protected:
    static RobManager& rob() { return *RobManager::getInstance(); }

    // Companies 11 (0.05 s left), 12 (an unknown kind) and 13 (done); the
    // search target 21 of owner 42.
    static proto::RobberyData record() {
        proto::RobberyData data;
        data.companies.push_back(company("11", 1, "0.05"));
        data.companies.push_back(company("12", 9, "10"));
        data.companies.push_back(company("13", 1, "0", 1));
        data.search = company("21", 1, "3.5");
        return data;
    }
};

TEST_F(RobTest, ARecordKeepsTheConfiguredCompaniesAndTheSearchTarget) {
    EXPECT_EQ(rob().getSearchData()->id, 0u);
    EXPECT_EQ(rob().updata(record()), 0);
    ASSERT_EQ(rob().getCompanyNum(), 2);
    EXPECT_EQ(rob().getCompanyDataByIndex(0)->id, 11u);
    // Indexes run over the kept companies only: 12 has kind 9, which CompanyCfg lacks, so 13 moves
    // up to index 1.
    EXPECT_EQ(rob().getCompanyDataByIndex(1)->id, 13u);
    EXPECT_EQ(rob().getCompanyDataByIndex(2), nullptr);
    EXPECT_EQ(rob().getCompanyDataByIndex(-1), nullptr);
    EXPECT_TRUE(rob().getCompanyDataById(13)->finished);
    EXPECT_EQ(rob().getSearchData()->ownerId, 42u);
    EXPECT_EQ(rob().getSearchData()->countdown, 3.5);

    // A changed company is updated in place; an unknown kind empties the target.
    rob().updataCompany(*company("11", 1, "7"));
    EXPECT_EQ(rob().getCompanyNum(), 2);
    EXPECT_EQ(rob().getCompanyDataById(11)->countdown, 7.0);
    rob().updataSearch(*company("22", 9, "1"));
    // The target object stays, so emptiness shows in its id and config and not in a null pointer.
    EXPECT_EQ(rob().getSearchData()->id, static_cast<game::RecordId>(-1));
    EXPECT_EQ(rob().getSearchData()->config, nullptr);
}

TEST_F(RobTest, ACompanyFinishesOnTheNextTickWhileConnected) {
    rob().updata(record());
    // Times that are not finite read as 0, and new ids are added to the list, so 14 is due on the
    // first tick that counts.
    rob().updataCompany(*company("14", 1, "nan"));
    rob().updataCompany(*company("15", 1, "inf"));
    EXPECT_EQ(rob().getCompanyDataById(14)->countdown, 0.0);
    EXPECT_EQ(rob().getCompanyDataById(15)->countdown, 0.0);
    ticks(1);  // not activated before the player data
    EXPECT_FALSE(rob().getCompanyDataById(11)->finished);

    rob().updataEnergy(0, 300);
    ASSERT_NO_FATAL_FAILURE(disconnect());
    // Half a second passes here, ten times what company 11 has left, and none of it counts.
    ticks(5);
    EXPECT_FALSE(rob().getCompanyDataById(11)->finished);
    ASSERT_NO_FATAL_FAILURE(reconnect());
    ticks(1);
    const RobManager::CompanyData* c = rob().getCompanyDataById(11);
    EXPECT_TRUE(c->finished);
    EXPECT_EQ(c->countdown, 0.0);
    EXPECT_TRUE(rob().getCompanyDataById(14)->finished);
}

TEST_F(RobTest, RefusedRequestsSendNothing) {
    rob().updata(record());
    EXPECT_FALSE(rob().finishCompany(0));  // still producing
    EXPECT_FALSE(rob().finishCompany(5));
    EXPECT_FALSE(rob().searchCompany());   // fewer coins than the search costs
    EXPECT_FALSE(rob().createCompany(1));  // no VIP data: none allowed
    EXPECT_TRUE(sent<proto::SendRobberyReward>().empty());
    EXPECT_TRUE(sent<proto::SendSearchRobbery>().empty());
    EXPECT_TRUE(sent<proto::SendOpenCompany>().empty());

    ASSERT_NO_FATAL_FAILURE(vipLevel(1));
    EXPECT_EQ(rob().getMaxNum(), 2);
    EXPECT_FALSE(rob().createCompany(1));  // two held already
    // These 100 coins cover RobberySearchCost. The collect below takes an index, 1, while its
    // request carries that company's record id, 13.
    game().addCoin(100);
    EXPECT_TRUE(rob().searchCompany());
    EXPECT_TRUE(rob().finishCompany(1));
    auto collects = sent<proto::SendRobberyReward>();
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0]->recordId, "13");
    EXPECT_EQ(sent<proto::SendSearchRobbery>().size(), 1u);
}

TEST_F(RobTest, LootIsCreditedOnceInItsCurrencyAndNothingAtOrBelowZero) {
    const unsigned coins = game().getCoin();
    rob().onServerOver(2, 0, 0);
    // Neither call changes the wallet, yet each posts a result, which is why three are counted
    // below.
    rob().onServerOver(2, -50, 1);
    EXPECT_EQ(game().getCoin(), coins);
    rob().onServerOver(2, 75, 1);
    EXPECT_EQ(game().getCoin(), coins + 75);
    ASSERT_EQ(RobberyResult::posted.size(), 3u);
    const PveOverData& over = RobberyResult::posted.back();
    EXPECT_EQ(over.stageId, 0);
    EXPECT_EQ(over.stars, 1);
    EXPECT_EQ(over.experience, 2);
    EXPECT_EQ(over.coin, 75);
    EXPECT_TRUE(over.items.empty());
}

}  // namespace
