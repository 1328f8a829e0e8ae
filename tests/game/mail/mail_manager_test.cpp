// Mail over a loopback game session: the poll, the merge, the expiry, the
// pages by type and the attachments.
#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/mail/mail_manager.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::mail::MailManager;

// Rows are written as positional aggregates, so the order of these fields is part of every test's
// data: {"5", 4, 1, {{1001, 7}}} is id, type, state, attachments. The id stays text, as the
// message carries it, which lets a test send one that is not a number.
struct Mail {
    std::string id;
    int type = 0;
    int state = 1;  // STATE_UNREAD
    std::vector<std::pair<int, int>> rewards = {};
    std::string title = "title";
    int expires = 0;
    int expireTime = 0;
};

// Fixture that plays the server's side of mail: start() gets the poll going, answer() delivers a
// list, and the tests then read the manager's state or the messages sent.
class MailTest : public game_test::ConnectedGame {
protected:
    // Tool 1001 credits coins (value 1 each).
    MailTest() {
        // The table text and the config entry naming it have to be in place before loadToolCfg()
        // reads them. Without tool 1001 the coin checks would have nothing to credit.
        assets.data["t/ToolCfg.txt"] =
            test_support::tableText("ToolCfg", {{{"c0", "1001"}, {"c3", "2"}, {"c4", "1"}}});
        config("ToolCfg=t/ToolCfg.txt\n");
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadToolCfg());
        connect();
    }

    // The player data starts the poll; the first tick sends the first
    // request, after which answers count down.
    void start() {
        receive(proto::OnPlayerData());
        ticks(1);
    }

    // Delivers one successful answer built from fresh records, so a second call with the same id
    // exercises the merge and not a shared object. Every mail gets the same send time, as text;
    // the manager is expected to hold it as a number.
    void answer(const std::vector<Mail>& mails) {
        proto::OnLoadMailTitles m;
        m.result = 0;
        for (const Mail& mail : mails) {
            auto record = boost::make_shared<proto::MailData>();
            record->id = mail.id;
            record->type = mail.type;
            record->state = mail.state;
            record->title = mail.title;
            record->expires = mail.expires;
            record->expireTime = mail.expireTime;
            record->sendTime = "1422057000";
            // The pair {1001, 2} becomes an attachment with id 1001 and num 2.
            for (auto [id, num] : mail.rewards) {
                auto stuff = boost::make_shared<proto::StuffData>();
                stuff->id = id;
                stuff->num = num;
                record->rewards.push_back(stuff);
            }
            m.mails.push_back(record);
        }
        receive(m);
    }

    MailManager& mail() { return *MailManager::getInstance(); }
};

TEST_F(MailTest, TheFirstTickAfterThePlayerDataAsksAtOnceThenEveryTwoMinutes) {
    ticks(5);
    EXPECT_TRUE(sent<proto::SendLoadMailTitles>().empty());  // not started
    start();
    auto requests = sent<proto::SendLoadMailTitles>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->firstLoad, 1);
    // A tick counts as a tenth of a second here: 1190 ticks are 119 seconds, just short of the two
    // minutes, and 20 more pass the mark once.
    ticks(1190);
    EXPECT_EQ(sent<proto::SendLoadMailTitles>().size(), 1u);
    ticks(20);
    requests = sent<proto::SendLoadMailTitles>();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]->firstLoad, 0);
}

TEST_F(MailTest, MailsExpiringInOneTickGoTogetherWithOneEvent) {
    start();
    answer({{"1", 0, 1, {}, "a", 1, 60}, {"2", 0, 1, {}, "b", 1, 60}, {"3", 0, 1, {}, "c", 0, 0}});
    // After two ticks 0.05 and 0.02 are left, so both mails are still listed; the third tick takes
    // both below zero together. Different values show that the single event comes from the shared
    // tick, not from equal times.
    mail().getMail(1)->expireLeft = 0.25;
    mail().getMail(2)->expireLeft = 0.22;
    // Recording starts after the answer, so events posted by the merge itself are not counted.
    auto posts = h.record(&mail(), {MailManager::MAIL_UPDATE_EVENT});
    ticks(2);
    EXPECT_EQ(mail().getMailDataList().size(), 3u);
    EXPECT_TRUE(posts.entries().empty());
    ticks(1);
    ASSERT_EQ(mail().getMailDataList().size(), 1u);
    EXPECT_EQ(mail().getMailDataList()[0]->id, 3u);
    EXPECT_EQ(posts.count(MailManager::MAIL_UPDATE_EVENT), 1u);
    EXPECT_DOUBLE_EQ(mail().getMail(3)->expireLeft, 0);  // not counting down
}

TEST_F(MailTest, ARepeatedIdUpdatesTheMailInPlaceWithTheAnswersAttachments) {
    start();
    // This id does not fit in 32 bits, so the lookup below also fails if the id is narrowed on the
    // way.
    answer({{"900000000001", 0, 1, {{1001, 2}, {1002, 1}}}});
    MailManager::MailData* first = mail().getMail(900000000001u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sendTime, 1422057000);
    // The stored mail had two attachments and this answer carries one. A size of 1 afterwards
    // shows that the list is replaced, not appended to.
    answer({{"900000000001", 0, 2, {{1003, 5}}, "new title"}, {"x7", 3}});
    ASSERT_EQ(mail().getMailDataList().size(), 2u);
    EXPECT_EQ(mail().getMail(900000000001u), first);
    EXPECT_EQ(first->title, "new title");
    EXPECT_EQ(first->state, 2);
    ASSERT_EQ(first->rewards.size(), 1u);
    EXPECT_EQ(first->rewards[0].id, 1003);
    EXPECT_EQ(first->rewards[0].value, 5);
    // An id that does not read is 0.
    ASSERT_NE(mail().getMail(0), nullptr);
    EXPECT_EQ(mail().getMail(0)->type, 3);
}

TEST_F(MailTest, TheDefencePageShowsUnreadCopiesWhileTheStoredReportsTurnRead) {
    start();
    answer(
        {{"1", 2, 1}, {"2", 0, 0}, {"3", 2, 1}, {"4", 1, 2}, {"5", 4, 1}, {"6", 4, 1, {{1, 1}}}});
    // States 0 and 1 both count as new: mails 1, 2, 3, 5 and 6 make five, while mail 4 in state 2
    // is left out. The argument -1 counts across types.
    EXPECT_EQ(mail().getMailNewNum(-1), 5);
    EXPECT_EQ(mail().getMailNewNum(2), 2);

    // Asking for the page has a side effect: the stored reports go to state 2, so the count must
    // be taken before this call.
    const MailManager::MailList defence = mail().getMailDataListByType(2, 0);
    ASSERT_EQ(defence.size(), 2u);
    for (const auto& copy : defence) {
        EXPECT_EQ(copy->state, 1);
        EXPECT_NE(copy.get(), mail().getMail(copy->id));
        EXPECT_EQ(mail().getMail(copy->id)->state, 2);
    }
    EXPECT_EQ(mail().getMailNewNum(2), 0);

    // This page takes in types 0 and 1, mails 2 and 4, and hands out the stored objects
    // themselves, unlike the defence page.
    const MailManager::MailList rewards = mail().getMailDataListByType(0, 1);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].get(), mail().getMail(2));
    EXPECT_EQ(rewards[1].get(), mail().getMail(4));
    EXPECT_EQ(mail().getMail(2)->state, 0);  // state unchanged

    // Defence rewards: the one without attachments turns read.
    EXPECT_EQ(mail().getMailDataListByType(4, 0).size(), 2u);
    EXPECT_EQ(mail().getMail(5)->state, 2);
    EXPECT_EQ(mail().getMail(6)->state, 1);
}

TEST_F(MailTest, ADefenceRewardStaysRewardedOtherMailsGoWithTheirAttachments) {
    start();
    answer({{"5", 4, 1, {{1001, 1}}}, {"6", 0, 1, {{1002, 3}}}});
    mail().onMailReward(5);
    mail().onMailReward(6);
    // An id that is not in the list is ignored and leaves the other mails as they were.
    mail().onMailReward(404);
    ASSERT_EQ(mail().getMailDataList().size(), 1u);
    EXPECT_EQ(mail().getMail(5)->state, 3);
    EXPECT_EQ(mail().getMail(6), nullptr);
    // Reading moves state 3 back to 2, so the state alone cannot tell whether the attachments were
    // taken.
    mail().readMail(5);
    EXPECT_EQ(mail().getMail(5)->state, 2);
}

// A defence reward keeps its attachments in the list: taking them again, even
// after the mail was read or the server listed it anew, credits nothing.
TEST_F(MailTest, EachMailIsCreditedOnce) {
    start();
    answer({{"5", 4, 1, {{1001, 7}}}, {"6", 0, 1, {{1001, 3}}}});
    const unsigned before = game().getCoin();
    mail().onMailReward(5);
    EXPECT_EQ(game().getCoin(), before + 7);
    mail().onMailReward(5);
    mail().readMail(5);
    mail().onMailReward(5);
    // The answer names only mail 5, yet mail 6 is still there to be credited below: a mail missing
    // from an answer is not dropped.
    answer({{"5", 4, 3, {{1001, 7}}}});
    mail().onMailReward(5);
    EXPECT_EQ(game().getCoin(), before + 7);
    ASSERT_NE(mail().getMail(5), nullptr);
    EXPECT_EQ(mail().getMail(5)->rewards.size(), 1u);
    mail().onMailReward(6);
    // The first call credited 3 coins and removed the mail, so this one finds nothing: 7 + 3 gives
    // the 10.
    mail().onMailReward(6);
    EXPECT_EQ(game().getCoin(), before + 10);
}

TEST_F(MailTest, AHeldMailOutlivesItsExpiry) {
    start();
    answer({{"1", 0, 1, {}, "kept", 1, 60}});
    // The page shares ownership of the stored mail, so the object lives on after the manager drops
    // it from its list.
    const MailManager::MailList page = mail().getMailDataListByType(0, 1);
    mail().getMail(1)->expireLeft = 0.05;
    ticks(1);
    EXPECT_TRUE(mail().getMailDataList().empty());
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->title, "kept");
}

}  // namespace
