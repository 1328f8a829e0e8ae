// Sign-in over a connected game client: the server's record, the rewards
// and what is sent.
#include <string>
#include <vector>

#include "connected_game.h"
#include "game/signin/signin_manager.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::signin::SignInManager;

// Builds a list cell of consecutive box ids joined by semicolons: dayBoxes(51, 3) gives
// "51;52;53". A count of 0 gives an empty cell.
std::string dayBoxes(int first, int count) {
    std::string cell;
    for (int i = 0; i < count; ++i) cell += (i > 0 ? ";" : "") + std::to_string(first + i);
    return cell;
}

// The fixture for the sign-in tests: it loads a calendar and two box contents, then record() plays
// the server's message and sentSignIns() shows what went back. signIn() takes a kind and a value
// and returns the box given, or 0 when nothing was. Kind 1 is today, 2 a tier, 3 the new-player
// week and 4 a late day.
class SignInTest : public game_test::ConnectedGame {
protected:
    // Month 1: day d gives box d, tiers boxes 41 to 44; the new-player week
    // boxes 51 to 57. Box 5 holds 500 coins, box 42 20 cash.
    SignInTest() {
        // Two lines stand above the data, and cells are separated by tabs. Row 1 is the month,
        // while row 100 holds the new-player week and leaves its tier cell empty.
        assets.data["t/LoginRewardCfg.txt"] = "c0\tc1\tc2\n-\t-\t-\n1\t" + dayBoxes(1, 31) +
                                              "\t41;42;43;44\n100\t" + dayBoxes(51, 7) + "\t\n";
        // Only boxes 5 and 42 have contents here, so taking another box returns its id and leaves
        // the wallet alone.
        assets.data["t/MaterialCfg.txt"] = "c0\tc1\n-\t-\n5\t0_500\n42\t1_20\n";
        config("LoginRewardCfg=t/LoginRewardCfg.txt\nMaterialCfg=t/MaterialCfg.txt\n");
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        EXPECT_TRUE(c->loadLoginRewardCfg() && c->loadMaterialCfg());
        connect();
    }

    // The defaults describe a successful record with no tier taken and no new-player sign-in on
    // offer, so a test names only what it is about.
    void record(int today, std::vector<int> days, std::vector<int> tiers = {0, 0, 0, 0},
                int newbieSign = 0, int newbieDays = 0, int result = 0) {
        proto::OnLoadSignInData m;
        m.result = result;
        m.signIn->month = 1;
        m.signIn->monthDays = 31;
        m.signIn->today = today;
        m.signIn->signedDays = std::move(days);
        m.signIn->tierRewards = std::move(tiers);
        m.signIn->newbieSign = newbieSign;
        m.signIn->newbieDays = newbieDays;
        receive(m);
    }

    // Gives the kind and value of the sent requests in sending order; a refused sign-in must leave
    // no entry here.
    std::vector<std::pair<int, int>> sentSignIns() {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : sent<proto::SendSignIn>()) out.emplace_back(m->signType, m->value);
        return out;
    }

    SignInManager& signin() { return *SignInManager::getInstance(); }
    const std::vector<int>& signedDays() { return signin().getSignInData().signedDays; }
};

TEST_F(SignInTest, BeforeAnyRecordSomethingIsOfferedButNothingCanBeTaken) {
    // Active before the first record, yet today is still 0, so signing in finds no box and sends
    // nothing.
    EXPECT_TRUE(signin().isActive());
    EXPECT_EQ(signin().signIn(1, 0), 0);
    EXPECT_TRUE(sentSignIns().empty());
}

TEST_F(SignInTest, TodaysBoxIsCreditedOnceAndALateDayIsAppended) {
    // Entries of 0 or below are no days and are dropped, which leaves 2 and 3.
    record(5, {0, 2, -1, 3});
    EXPECT_EQ(signedDays(), (std::vector<int>{2, 3}));
    // Kind 1 ignores the calendar position in the value and signs today, day 5; its box credits
    // the 500 coins.
    EXPECT_EQ(signin().signIn(1, 0), 5);
    EXPECT_EQ(game().getCoin(), 500u);
    EXPECT_EQ(signin().signIn(1, 0), 0);
    // Day 9 goes to the end of the list, after 5. Box 9 has no contents, so the coins stay at 500.
    EXPECT_EQ(signin().signIn(4, 9), 9);
    EXPECT_EQ(signin().signIn(4, 3), 0);   // already signed
    EXPECT_EQ(signin().signIn(4, 32), 0);  // no box for it
    EXPECT_EQ(signin().signIn(7, 1), 0);   // no such kind
    EXPECT_EQ(signedDays(), (std::vector<int>{2, 3, 5, 9}));
    EXPECT_EQ(sentSignIns(), (std::vector<std::pair<int, int>>{{1, 0}, {4, 9}}));
    EXPECT_EQ(game().getCoin(), 500u);
}

TEST_F(SignInTest, TiersOpenBySignedDaysAndAreTakenOnce) {
    record(7, {1, 2, 3, 4, 5, 6, 7});
    // Seven signed days open tiers 1 and 2, and they may be taken in either order. Tiers count
    // from 1 to 4, so 0 and 5 are refused.
    EXPECT_EQ(signin().signIn(2, 2), 42);
    EXPECT_EQ(game().getCash(), 20u);
    EXPECT_EQ(signin().signIn(2, 2), 0);
    EXPECT_EQ(signin().signIn(2, 3), 0);  // needs 15 days
    EXPECT_EQ(signin().signIn(2, 5), 0);
    EXPECT_EQ(signin().signIn(2, 0), 0);
    EXPECT_EQ(signin().signIn(2, 1), 41);
    EXPECT_EQ(sentSignIns(), (std::vector<std::pair<int, int>>{{2, 2}, {2, 1}}));
}

TEST_F(SignInTest, TheCalendarIsActiveWhileADayOrAnOpenTierWaits) {
    std::vector<int> fifteen;
    for (int d = 1; d <= 15; ++d) fifteen.push_back(d);
    // Today is signed, but fifteen days open tier 3 and its flag is still 0, which alone keeps the
    // calendar active.
    record(15, fifteen, {1, 1, 0, 0});
    EXPECT_TRUE(signin().isActive());
    // Tier 4 is untaken too, but fifteen days do not open it, so it does not count as waiting.
    record(15, fifteen, {1, 1, 1, 0});
    EXPECT_FALSE(signin().isActive());
    // Day 16 is not among the signed days, so today itself waits.
    record(16, fifteen, {1, 1, 1, 0});
    EXPECT_TRUE(signin().isActive());
}

TEST_F(SignInTest, ARecordWithFewerTierFlagsLeavesTheOthersAsTheyWere) {
    record(3, {3}, {0, 1, 1, 0});
    // A single flag overwrites the first tier only; tiers 2 and 3 keep the 1 of the record before.
    record(3, {3}, {1});
    const auto& tiers = signin().getSignInData().tierTaken;
    EXPECT_EQ(std::vector<int>(tiers.begin(), tiers.end()), (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(SignInTest, TheNewPlayerWeekGivesOneBoxADayAndNoEighth) {
    // Six days are done, so the seventh box, 51 + 6 = 57, comes next. Taking it clears
    // newbieReady, which blocks a second one.
    record(1, {}, {0, 0, 0, 0}, 1, 6);
    EXPECT_EQ(signin().signIn(3, 0), 57);
    EXPECT_EQ(signin().getSignInData().newbieDays, 7);
    EXPECT_FALSE(signin().getSignInData().newbieReady);
    EXPECT_EQ(signin().signIn(3, 0), 0);
    // A new record offers the sign-in again, but with seven days done there is no further box.
    record(1, {}, {0, 0, 0, 0}, 1, 7);
    EXPECT_EQ(signin().signIn(3, 0), 0);
    record(1, {}, {0, 0, 0, 0}, 0, 2);
    EXPECT_EQ(signin().signIn(3, 0), 0);  // not offered today
    EXPECT_EQ(sentSignIns(), (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(SignInTest, ARefusedRecordChangesNothing) {
    // The last argument is the result: 1 refuses the record, so today keeps its starting 0.
    record(5, {1}, {0, 0, 0, 0}, 0, 0, 1);
    EXPECT_EQ(signin().getSignInData().today, 0);
    EXPECT_TRUE(signedDays().empty());
}

// The function is static and needs no connected game. Months outside 1 to 12 give 0 days, and
// February has 28.
TEST(SignInCalendar, MonthLengthsIgnoreLeapYears) {
    const int days[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
    for (int month = 0; month <= 13; ++month)
        EXPECT_EQ(SignInManager::getMonthDayNum(month), days[month]) << month;
    EXPECT_EQ(SignInManager::getMonthDayNum(-1), 0);
}

}  // namespace
