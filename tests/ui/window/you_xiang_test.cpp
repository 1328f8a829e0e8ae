// The mailbox (40): its four tabs over the mail manager's mails, the page
// built one entry per tick and placed by its count, the four entry kinds,
// the badges, the notice popup loaded by request and reply, and the claim of
// attachments (three flying pictures at most, credited once through the
// mail manager, also when the flight is cut short).
#include "ui/window/you_xiang.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/mail/mail_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "utils/config/config_manager.h"
#include "utils/string_helpers.h"

namespace {

using game::mail::MailManager;
using ui::WindowId;
using ui::window::YouXiang;
namespace proto = net::protocol::game;

// A fixed clock, so that the ages shown in the entries do not depend on when the tests run.
constexpr int64_t kNow = 1'800'000'000;
constexpr int kExpendables = 10;  // the bag type of tools 30 and 31

// The type decides the tab: REWARD and HIRE are listed in tab 1, DEFEND in tab 2, SYSTEM in tab 3
// and DEF_REWARD in tab 4. The values are sent as they are in the mail record and must match what
// the mail manager expects.
enum Type { REWARD = 0, HIRE = 1, DEFEND = 2, SYSTEM = 3, DEF_REWARD = 4 };
// The badges count mails in state UNREAD; a mail that is READ stays in its tab but no longer
// counts.
enum State { UNREAD = 1, READ = 2, TAKEN = 3 };

// One mail as a test describes it. The defaults let a test name just the fields it is about;
// designated initialisers need them in the order declared here.
struct Seed {
    std::string id;
    int type = REWARD;
    int state = UNREAD;
    // Pairs of tool id and number.
    std::vector<std::pair<int, int>> rewards = {};
    // Read by type: for a DEFEND mail 1 is a win and 0 a loss, for a DEF_REWARD mail it is the
    // kind of company that was robbed.
    int result = 0;
    std::string title = "Title";
    std::string summary = "";
    std::string sender = "Raider";
    // Seconds before the server's present time; a negative value puts the mail in the future. The
    // default of 3700 s reads as 1h 1m.
    int64_t sentAgo = 3700;
};

class YouXiangTest : public controls_test::ControlsFixture {
protected:
    YouXiangTest() : ControlsFixture(texts()) {}

    // Static because the constructor calls it to build the argument of the base class, when the
    // object's own members do not exist yet.
    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        // The underscore in Rob_Notice is where the company's name goes, giving "They robbed your
        // oil field". The short unit names keep the expected ages easy to read.
        list.insert(list.end(), {{"Before", " ago"},
                                 {"Rob_Notice", "They robbed your _"},
                                 {"company_oil", "oil field"},
                                 {"Day", "d"},
                                 {"Hour", "h"},
                                 {"Min", "m"},
                                 {"Sec", "s"}});
        return list;
    }

    // The order matters: the tables go in with open(), the company table is loaded from them, and
    // the clock is set before the connection, so that the first mails already use the fixed time.
    void SetUp() override {
        controls_test::Tables tables = controls_test::controlTables();
        // Kind 3: output 1000, 10 % a robbery.
        tables["CompanyCfg"] = {{{"c0", "3"},
                                 {"c1", "company_oil"},
                                 {"c3", "1000"},
                                 {"c4", "4"},
                                 {"c5", "10"},
                                 {"c7", "3"}}};
        // A fatal failure in a helper ends only the helper. This wrapper ends the set-up too, so
        // no test runs on a half-built screen.
        ASSERT_NO_FATAL_FAILURE(open(tables));
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadCompanyCfg());
        // Collects the toast texts so a test can compare the whole list, which also shows that no
        // other toast came.
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        engine::Device::instance().setWallClock(kNow);
        ASSERT_NO_FATAL_FAILURE(connect());
    }

    // Sends the seeds as the server's list of titles, the way real mails arrive. The list adds to
    // the mails already held: a test that sends 121 and later 123 has both. Send times are counted
    // back from the game's server time and travel as text.
    void mails(const std::vector<Seed>& seeds) {
        proto::OnLoadMailTitles m;
        const int64_t now = game().getServerTime();
        for (const Seed& seed : seeds) {
            auto r = net::protocol::makeRecord<proto::MailData>();
            r->id = seed.id;
            r->type = seed.type;
            r->state = seed.state;
            r->title = seed.title;
            r->summary = seed.summary;
            r->battleResult = seed.result;
            r->senderName = seed.sender;
            r->sendTime = std::to_string(now - seed.sentAgo);
            for (const auto& [id, num] : seed.rewards) {
                auto stuff = net::protocol::makeRecord<proto::StuffData>();
                stuff->id = id;
                stuff->num = num;
                r->rewards.push_back(stuff);
            }
            m.mails.push_back(r);
        }
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Opens the mailbox (with the tab, or the plain open) and lets the page
    // fill and the pop-in end.
    void openBox(int tab = 0) {
        // Zero stands for the open without an argument, which is a separate call: it returns to
        // the tab shown last instead of naming one.
        if (tab == 0)
            ASSERT_TRUE(ui::window::open<YouXiang>());
        else
            ASSERT_TRUE(ui::window::open<YouXiang>(tab));
        s.h.advance(0.6);
    }

    YouXiang* box() { return static_cast<YouXiang*>(s.window(WindowId::YouXiang)); }
    engine::Widget* widget(const std::string& path) { return s.find(WindowId::YouXiang, path); }
    // Reports an index past the end as a failure and returns null, because the assertion alone
    // would not stop the access beyond the list.
    engine::Widget* entry(size_t i) {
        EXPECT_LT(i, box()->getEntries().size());
        return i < box()->getEntries().size() ? box()->getEntries()[i].widget : nullptr;
    }
    engine::Widget* inEntry(size_t i, const std::string& path) { return s.h.find(entry(i), path); }
    std::string text(engine::Widget* w) { return static_cast<engine::Text*>(w)->getStringValue(); }
    bool shown(const std::string& path) { return widget(path)->isVisible(); }
    // Gives the tap a short time to take effect. It must stay shorter than the flight of the
    // pictures, as the claim tests count them right after it.
    void tap(engine::Widget* w) {
        s.h.touch().tap(w);
        s.h.advance(0.05);
    }
    // Zero when the badge is hidden, otherwise the number written on it. The text is not read
    // while hidden, since it may be left from before.
    int badge(int tab) {
        const std::string path = "img_bg/btn_tag" + std::to_string(tab) + "/img_new";
        if (!shown(path)) return 0;
        return std::stoi(text(widget(path + "/txt_num")));
    }
    // Looks in the bag type of tools 30 and 31, so it is good for those two only.
    int held(int tool) { return game::bag::BagManager::getInstance()->getNum(kExpendables, tool); }

    std::vector<std::string> toasts;
};

// Entries are 160 px apart and the list is 450 px high. Two entries fit and hang from the top: 450
// - 160 = 290, then 130. Three need 480, so the content grows to that height, the first sits at
// 480 - 160 = 320 and the last at 0, and the arrow shows that there is more to scroll.
TEST_F(YouXiangTest, entriesArePlacedByTheirCountOneAddedPerTick) {
    const struct {
        int mails;
        std::vector<float> ys;
        bool arrow;
        float height;
    } cases[] = {
        {0, {}, false, 450},
        {1, {290}, false, 450},
        {2, {290, 130}, false, 450},
        {3, {320, 160, 0}, true, 480},
        {4, {480, 320, 160, 0}, true, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mails);
        std::vector<Seed> seeds;
        for (int i = 0; i < c.mails; ++i)
            seeds.push_back({.id = std::to_string(500 + c.mails * 10 + i)});
        // Each case lists its own mails: the earlier cases' are taken first.
        std::vector<game::RecordId> earlier;
        // The ids are copied first because taking a mail removes it from the list being walked.
        for (const auto& mail : MailManager::getInstance()->getMailDataList())
            earlier.push_back(mail->id);
        for (game::RecordId id : earlier) MailManager::getInstance()->onMailReward(id);
        mails(seeds);
        // From the second case on, the mailbox is still open here. The page must be emptied at
        // once and filled again, not added to.
        ASSERT_TRUE(ui::window::open<YouXiang>(1));
        // Built one per 0.01 s tick, not all at once.
        EXPECT_TRUE(box()->getEntries().empty());
        s.h.advance(0.6);
        ASSERT_EQ(box()->getEntries().size(), c.ys.size());
        for (size_t i = 0; i < c.ys.size(); ++i) {
            EXPECT_FLOAT_EQ(entry(i)->getPositionY(), c.ys[i]);
            EXPECT_FLOAT_EQ(entry(i)->getPositionX(), 8);
            // The mails appear in the order the server sent them.
            EXPECT_EQ(box()->getEntries()[i].mail, std::stoull(seeds[i].id));
        }
        EXPECT_EQ(shown("img_bg/img_no"), c.mails == 0);
        EXPECT_EQ(shown("img_bg/img_arrow"), c.arrow);
        EXPECT_FLOAT_EQ(box()->getList()->getInnerContainerSize().height, c.height);
    }
}

// The steps build on each other. After tab 3 the plain open shows 3 again, after 4 it shows 4. The
// numbers 7 and -1 show tab 1, which then is the one remembered.
TEST_F(YouXiangTest, thePlainOpenShowsTheTabLeftLastAndATabOutsideOneToFourReadsOne) {
    const struct {
        int open;  // 0: the plain open
        int shows;
    } steps[] = {{0, 1}, {3, 3}, {0, 3}, {4, 4}, {0, 4}, {7, 1}, {-1, 1}, {0, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.open);
        openBox(step.open);
        EXPECT_EQ(box()->getCurrentTab(), step.shows);
        for (int tab = 1; tab <= 4; ++tab) {
            auto* button =
                static_cast<engine::Button*>(widget("img_bg/btn_tag" + std::to_string(tab)));
            EXPECT_EQ(button->getNormalTexture(), tab == step.shows
                                                      ? "ui/YouXiang/bg_title.png"
                                                      : "ui/YouXiang/bg_title_gray.png");
            // The tabs overlap, so their order counts: the chosen one is on top with 4, the others
            // fall from left to right, for example 3 for tab 1 and 0 for tab 4.
            EXPECT_EQ(button->getZOrder(), tab == step.shows ? 4 : 4 - tab);
        }
        const float pointer[] = {-347, -203, -59, 96};
        EXPECT_FLOAT_EQ(widget("img_bg/img_smallSign")->getPositionX(), pointer[step.shows - 1]);
        // Closing between the steps shows that the last tab is remembered beyond the life of the
        // open window.
        s.windows->close(WindowId::YouXiang);
    }
}

// Tab 1 lists mails 1, 2 and 3 but its badge says 2, as mail 3 is read already. The other badges
// are right before their tabs have been opened.
TEST_F(YouXiangTest, theTabButtonsChooseOnReleaseAndTheBadgesCountUnreadMails) {
    mails({{.id = "1", .type = REWARD},
           {.id = "2", .type = HIRE},
           {.id = "3", .type = HIRE, .state = READ},
           {.id = "4", .type = DEFEND},
           {.id = "5", .type = SYSTEM},
           {.id = "6", .type = SYSTEM},
           {.id = "7", .type = SYSTEM, .state = READ},
           {.id = "8", .type = DEF_REWARD, .rewards = {{30, 1}}}});
    openBox(1);
    EXPECT_EQ(box()->getEntries().size(), 3u);
    EXPECT_EQ(badge(1), 2);
    EXPECT_EQ(badge(2), 1);
    EXPECT_EQ(badge(3), 2);
    EXPECT_EQ(badge(4), 1);
    // Listing the defence records marks them read.
    tap(widget("img_bg/btn_tag2"));
    EXPECT_EQ(box()->getCurrentTab(), 2);
    EXPECT_EQ(box()->getEntries().size(), 1u);
    EXPECT_EQ(badge(2), 0);
    tap(widget("img_bg/btn_tag3"));
    // The page gets one entry per tick, so three entries need a little more time than tap() gives.
    s.h.advance(0.1);
    EXPECT_EQ(box()->getCurrentTab(), 3);
    EXPECT_EQ(box()->getEntries().size(), 3u);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

// Slot k shows attachment k, with no moving up. Tool 999 has no row and leaves the second slot
// hidden, tool 15 still shows in the third, and tool 31 as the fourth is not shown at all.
TEST_F(YouXiangTest, aRewardEntryShowsItsTextsOutlinedAndItsFirstThreeItems) {
    mails({{.id = "1",
            .rewards = {{30, 2}, {999, 1}, {15, 1}, {31, 4}},
            .title = "Gift",
            .summary = ""},
           {.id = "2", .type = HIRE, .rewards = {{30, 1}}, .title = "Hired", .summary = "Come"}});
    openBox(1);
    ASSERT_EQ(box()->getEntries().size(), 2u);
    auto* title = static_cast<engine::Text*>(inEntry(0, "txt_title"));
    EXPECT_EQ(title->getStringValue(), "Gift");
    // The plain label hides because its outlined copy is drawn in its place. The text can still be
    // read from it.
    EXPECT_FALSE(title->isVisible());
    ASSERT_NE(StrokeLabel::outlineOf(title), nullptr);
    EXPECT_EQ(StrokeLabel::outlineOf(title)->getStrokeWidth(), 2);
    // An empty summary is set as one space.
    EXPECT_EQ(text(inEntry(0, "txt_content")), " ");
    EXPECT_EQ(text(inEntry(1, "txt_content")), "Come");
    struct Slot {
        bool shown;
        float scale;
    };
    const Slot slots[] = {{true, 1.0f}, {false, 0}, {true, 0.8f}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine::Widget* slot = inEntry(0, "drop" + std::to_string(k + 1));
        EXPECT_EQ(slot->isVisible(), slots[k].shown);
        // Looks for the icon among the slot's children by its type, since the slot can hold other
        // widgets or have no child list at all.
        ui::controls::ToolItemIcon* icon = nullptr;
        const engine::Array* children = slot->getChildren();
        for (size_t i = 0; children && i < children->count(); ++i)
            if (auto* cell = dynamic_cast<ui::controls::ToolItemIcon*>(children->objectAtIndex(i)))
                icon = cell;
        ASSERT_EQ(icon != nullptr, slots[k].shown);
        if (icon) {
            EXPECT_FLOAT_EQ(icon->getScale(), slots[k].scale);
        }
        // A hire shows no items.
        EXPECT_FALSE(inEntry(1, "drop" + std::to_string(k + 1))->isVisible());
    }
}

// Mail 41 has five attachments, one without a tool row. Three pictures fly, but the credit covers
// tools that had no picture's turn to wait for: it is made once, from the mail, when the flight
// ends.
TEST_F(YouXiangTest, claimingFliesThreePicturesCreditsEveryAttachmentOnceAndDropsTheEntry) {
    mails({{.id = "41", .rewards = {{30, 2}, {999, 1}, {31, 1}, {12, 1}, {13, 1}}},
           {.id = "42", .rewards = {{30, 5}}}});
    openBox(1);
    ASSERT_EQ(box()->getEntries().size(), 2u);
    tap(inEntry(0, "btn_get"));
    EXPECT_EQ(box()->getFlyingCount(), 3u);
    // The mask takes touches during the flight, so no second claim or tab change can start in the
    // meantime. It must be off again after landing.
    EXPECT_TRUE(widget("panel_mask")->isTouchEnabled());
    // Not waiting for the server: nothing is credited until the pictures land.
    EXPECT_EQ(held(30), 0);
    s.h.advance(1.5);
    EXPECT_EQ(box()->getFlyingCount(), 0u);
    EXPECT_EQ(held(30), 2);
    EXPECT_EQ(held(31), 1);
    EXPECT_EQ(MailManager::getInstance()->getMail(41), nullptr);
    ASSERT_EQ(box()->getEntries().size(), 1u);
    EXPECT_EQ(box()->getEntries()[0].mail, 42u);
    // With one mail left, the entry has moved to the top place, 450 - 160 = 290.
    EXPECT_FLOAT_EQ(entry(0)->getPositionY(), 290);
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
    const auto sent = received<proto::SendGetMailReward>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->mailId, "41");
    // The server's own answer credits nothing more.
    proto::OnGetMailReward answer;
    answer.mailId = "41";
    ASSERT_TRUE(test_support::deliver(*server, answer));
    EXPECT_EQ(held(30), 2);
}

// Two events can end a flight early: the window closes, or new titles rebuild the page. In both
// the player must get the items right then, and nothing more when the flight would have ended.
TEST_F(YouXiangTest, aClaimCutShortIsCreditedOnceAtOnce) {
    const struct { const char* cut; } cases[] = {{"close"}, {"titles"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        // The bag keeps its contents from one case to the next, so the check is on the difference.
        const int before = held(30);
        mails({{.id = c.cut == std::string("close") ? "51" : "52", .rewards = {{30, 2}}}});
        openBox(1);
        ASSERT_FALSE(box()->getEntries().empty());
        tap(inEntry(box()->getEntries().size() - 1, "btn_get"));
        ASSERT_EQ(box()->getFlyingCount(), 1u);
        if (c.cut == std::string("close"))
            s.windows->close(WindowId::YouXiang);
        else
            mails({{.id = "60", .type = SYSTEM}});  // rebuilds the page
        // No time has passed since the cut, so the credit comes from the cut itself and not from a
        // timer.
        EXPECT_EQ(held(30), before + 2);
        EXPECT_EQ(box()->getFlyingCount(), 0u);
        // Longer than the flight, so a callback left over from it would have run and credited the
        // items a second time.
        s.h.advance(2);
        EXPECT_EQ(held(30), before + 2);
        s.windows->close(WindowId::YouXiang);
    }
}

// The entry is still on the page while its mail is already gone, because taking the mail here does
// not post the update that rebuilds the tab. The button must ask the manager again before it
// flies, locks the page or sends anything.
TEST_F(YouXiangTest, aClaimOfAMailTakenMeanwhileDoesNothing) {
    mails({{.id = "70", .rewards = {{30, 2}}}});
    openBox(1);
    MailManager::getInstance()->onMailReward(70);
    ASSERT_EQ(held(30), 2);
    tap(inEntry(0, "btn_get"));
    EXPECT_EQ(box()->getFlyingCount(), 0u);
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
    s.h.advance(1.5);
    EXPECT_EQ(held(30), 2);
    EXPECT_TRUE(received<proto::SendGetMailReward>().empty());
}

// Three cases: mail 81 was robbed by kind 3, mail 82 has no rewards and counts as held, and mail
// 83 names kind 9, which has no company row.
TEST_F(YouXiangTest, defenceRewardsShowTheLossTheWinOrDataErrorAndStayOnceTaken) {
    mails({{.id = "81", .type = DEF_REWARD, .rewards = {{30, 3}}, .result = 3},
           {.id = "82", .type = DEF_REWARD, .rewards = {}, .result = 3},
           {.id = "83", .type = DEF_REWARD, .rewards = {{999, 1}}, .result = 9}});
    openBox(4);
    ASSERT_EQ(box()->getEntries().size(), 3u);
    // Robbed: the notice with the company's name, the loss of 1000 x 10 %.
    EXPECT_EQ(text(inEntry(0, "txt_content")), "They robbed your oil field");
    EXPECT_EQ(inEntry(0, "txt_content")->getColor(), (engine::Color3{255, 0, 0}));
    EXPECT_TRUE(inEntry(0, "img_loseBg")->isVisible());
    // The company's output of 1000 times its 10 % a robbery.
    EXPECT_EQ(text(inEntry(0, "img_loseBg/font_num")), "100");
    // The icon stands right behind the number, so its place follows from the number's width.
    EXPECT_FLOAT_EQ(inEntry(0, "img_loseBg/img_icon")->getPositionX(),
                    inEntry(0, "img_loseBg/font_num")->getPositionX() +
                        inEntry(0, "img_loseBg/font_num")->getSize().width);
    EXPECT_FALSE(inEntry(0, "txt_win")->isVisible());
    EXPECT_TRUE(inEntry(0, "btn_get")->isVisible());
    EXPECT_EQ(text(inEntry(0, "img_attacker/txt_name")), "Raider");
    // 3700 s are 1 h, 1 min and 40 s; the two largest units are shown. Two spaces appear because
    // the time ends with one and the word for "ago" starts with one.
    EXPECT_EQ(text(inEntry(0, "txt_time")), "1h 1m  ago");
    // Held: the win picture, no claim, no loss.
    EXPECT_TRUE(inEntry(1, "txt_win")->isVisible());
    EXPECT_FALSE(inEntry(1, "btn_get")->isVisible());
    EXPECT_FALSE(inEntry(1, "btn_get")->isTouchEnabled());
    EXPECT_FALSE(inEntry(1, "img_loseBg")->isVisible());
    // No company row: the data error and no loss; no tool row: no icon.
    EXPECT_EQ(text(inEntry(2, "txt_content")), "The data is damaged.");
    EXPECT_FALSE(inEntry(2, "img_loseBg")->isVisible());
    EXPECT_EQ(inEntry(2, "drop1")->getChildrenCount(), 0u);

    tap(inEntry(0, "btn_get"));
    EXPECT_EQ(box()->getFlyingCount(), 1u);
    s.h.advance(1.5);
    EXPECT_EQ(held(30), 3);
    // Unlike a reward mail, a defence reward stays listed after the claim, with a grey button and
    // its item still shown.
    ASSERT_EQ(box()->getEntries().size(), 3u);
    auto* get = static_cast<engine::Button*>(inEntry(0, "btn_get"));
    EXPECT_FALSE(get->isTouchEnabled());
    EXPECT_EQ(get->getNormalTexture(), "ui/common/btn_gray.png");
    EXPECT_EQ(static_cast<engine::ImageView*>(inEntry(0, "btn_get/img_txt"))->getTextureName(),
              "ui/common/txt_already1.png");
    EXPECT_EQ(inEntry(0, "drop1")->getChildrenCount(), 1u);
    // A second claim cannot be made; the mail stays credited once.
    tap(inEntry(0, "btn_get"));
    s.h.advance(1.5);
    EXPECT_EQ(held(30), 3);
    // The second tap sent nothing, so the server was asked once.
    EXPECT_EQ(received<proto::SendGetMailReward>().size(), 1u);
}

// The player's own name is on the first side and the sender's on the second. Result 1 shows the
// victory picture and 0 the defeat. The replay button stays visible but grey and takes no touch.
TEST_F(YouXiangTest, aDefenceRecordNamesBothSidesAndOffersNoReplay) {
    mails({{.id = "91", .type = DEFEND, .result = 1, .sender = "Ivan", .sentAgo = -50},
           {.id = "92", .type = DEFEND, .result = 0, .sender = "Olga", .sentAgo = 90000}});
    openBox(2);
    ASSERT_EQ(box()->getEntries().size(), 2u);
    EXPECT_EQ(text(inEntry(0, "img_icon1/txt_name")), game().getName());
    EXPECT_EQ(text(inEntry(0, "img_icon2/txt_name")), "Ivan");
    EXPECT_TRUE(inEntry(0, "txt_result_vic")->isVisible());
    EXPECT_FALSE(inEntry(0, "txt_result_def")->isVisible());
    EXPECT_FALSE(inEntry(1, "txt_result_vic")->isVisible());
    EXPECT_TRUE(inEntry(1, "txt_result_def")->isVisible());
    // A time ahead of the server's reads as no time at all.
    EXPECT_EQ(text(inEntry(0, "txt_time")), SecondToTime(0, 2) + " ago");
    // 90000 s are 86400 + 3600, one day and one hour.
    EXPECT_EQ(text(inEntry(1, "txt_time")), "1d 1h  ago");
    EXPECT_TRUE(inEntry(0, "btn_replay")->isVisible());
    EXPECT_FALSE(inEntry(0, "btn_replay")->isTouchEnabled());
    EXPECT_EQ(inEntry(0, "btn_replay")->getColor(), (engine::Color3{166, 166, 166}));
}

// The tap sends a request and locks the page; the reply, matched by mail id, unlocks it, fills the
// popup and marks the mail as read. The list and the badge are checked after the popup has closed.
TEST_F(YouXiangTest, openingANoticeLoadsItMarksItReadAndItsBadgeGoesWhenClosed) {
    mails({{.id = "101", .type = SYSTEM, .title = "Maintenance"},
           {.id = "102", .type = SYSTEM, .title = "Update"}});
    openBox(3);
    ASSERT_EQ(box()->getEntries().size(), 2u);
    EXPECT_EQ(text(inEntry(0, "txt_name")), "Maintenance");
    EXPECT_TRUE(inEntry(0, "img_new")->isVisible());
    EXPECT_EQ(badge(3), 2);
    tap(entry(0));
    EXPECT_TRUE(widget("panel_mask")->isTouchEnabled());
    const auto sent = received<proto::SendLoadMailContent>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->mailId, "101");

    proto::OnLoadMailContent reply;
    reply.mailId = "101";
    reply.content = "Down at noon";
    ASSERT_TRUE(test_support::deliver(*server, reply));
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
    EXPECT_TRUE(shown("panel_huodong"));
    EXPECT_EQ(text(widget("panel_huodong/img_huodong/txt_title")), "Maintenance");
    EXPECT_EQ(text(widget("panel_huodong/img_huodong/txt_des")), "Down at noon");
    // The same text goes into a second label as well, so both must be kept in step.
    EXPECT_EQ(text(widget("panel_huodong/img_huodong/txt_des_font")), "Down at noon");
    EXPECT_EQ(MailManager::getInstance()->getMail(101)->state, READ);
    // Lets the popup finish opening before its close button is tapped.
    s.h.advance(0.6);
    tap(widget("panel_huodong/img_huodong/btn_close"));
    s.h.advance(0.3);
    EXPECT_FALSE(shown("panel_huodong"));
    EXPECT_FALSE(inEntry(0, "img_new")->isVisible());
    EXPECT_TRUE(inEntry(1, "img_new")->isVisible());
    EXPECT_EQ(badge(3), 1);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

// Both replies come without a tap before them. A refusal shows a toast and no popup. A reply for
// an id the manager does not know still shows its text, with mail 111 left unread.
TEST_F(YouXiangTest, aRefusedNoticeToastsAndAnUnknownOneShowsItsTextMarkingNothing) {
    mails({{.id = "111", .type = SYSTEM}});
    openBox(3);
    proto::OnLoadMailContent refused;
    refused.result = 1;
    refused.mailId = "111";
    ASSERT_TRUE(test_support::deliver(*server, refused));
    EXPECT_EQ(toasts, std::vector<std::string>{"The data is damaged."});
    EXPECT_FALSE(shown("panel_huodong"));

    proto::OnLoadMailContent unknown;
    unknown.mailId = "999";
    unknown.content = "Stray";
    ASSERT_TRUE(test_support::deliver(*server, unknown));
    EXPECT_TRUE(shown("panel_huodong"));
    EXPECT_EQ(text(widget("panel_huodong/img_huodong/txt_des")), "Stray");
    EXPECT_EQ(MailManager::getInstance()->getMail(111)->state, UNREAD);
}

// New titles rebuild the open tab and keep the older mails. The manager's update event rebuilds
// tab 1 but leaves another tab alone.
TEST_F(YouXiangTest, newTitlesRebuildTheTabAndTheMailUpdateRebuildsTabOneOnly) {
    mails({{.id = "121"}, {.id = "122", .type = SYSTEM}});
    openBox(1);
    ASSERT_EQ(box()->getEntries().size(), 1u);
    mails({{.id = "123"}});
    s.h.advance(0.3);
    EXPECT_EQ(box()->getEntries().size(), 2u);
    EXPECT_EQ(badge(1), 2);
    // The manager drops a mail and says so.
    MailManager* manager = MailManager::getInstance();
    // Taking the mail changes the manager's list but not the page; the event posted next is what
    // makes the tab rebuild.
    manager->onMailReward(121);
    manager->post(MailManager::MAIL_UPDATE_EVENT);
    s.h.advance(0.3);
    EXPECT_EQ(box()->getEntries().size(), 1u);
    EXPECT_EQ(badge(1), 1);
    tap(widget("img_bg/btn_tag3"));
    s.h.advance(0.3);
    ASSERT_EQ(box()->getEntries().size(), 1u);
    // Kept to compare afterwards: a rebuild would make new widgets, so the same pointer means that
    // tab 3 was not touched.
    engine::Widget* shownEntry = entry(0);
    manager->post(MailManager::MAIL_UPDATE_EVENT);
    s.h.advance(0.3);
    EXPECT_EQ(entry(0), shownEntry);
}

TEST_F(YouXiangTest, theCloseButtonShrinksThePanelThenCloses) {
    openBox(1);
    tap(widget("img_bg/btn_close"));
    // Still open 0.05 s after the tap, as the panel shrinks first. The window closes when that
    // ends, within the next 0.2 s.
    EXPECT_TRUE(s.windows->isOpen(WindowId::YouXiang));
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::YouXiang));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

}  // namespace
