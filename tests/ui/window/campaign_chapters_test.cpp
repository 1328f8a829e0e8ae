// The campaign's chapter list (42), its chapter cards and the chapter reward
// (52): which chapters the progress and the level reach, what a card shows of
// its box, what a card and a box touch do, and the reward's flight, which
// credits its amounts exactly once however it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/window/notification.h"
#include "ui/window/pending_window.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window/zhang_jie.h"
#include "ui/window/zhang_jie_ling_jiang.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

using ui::WindowId;
using ui::window::ZhangJie;
using ui::window::ZhangJieLingJiang;
using ui::window::ZhanYiLieBiao;
using ChapterMap = ui::window::PendingWindow<WindowId::ZhanYi, int, bool, int>;
namespace proto = net::protocol::game;

// Chapters: id, country, box stars, box coins, box cash, level.
//   1: box at 4 stars, 5000 coins and 50 cash; 2 needs level 20, 3 has a
//   box of no coins (-5) and 20 cash, 12 a box of nothing.
std::string chapterTable() {
    // The table opens with a row of column names, c0 to c12, and a row of dashes, and neither
    // becomes a chapter: the four rows after them give four cards. Each row has 13 tab-separated
    // cells, and an empty cell still needs its tab, or the cells after it shift one column to the
    // left.
    std::string text;
    for (int c = 0; c < 13; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    text += "\n-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    // Counted from 0, the cells used here are 0 for the id, 3 for the card picture, 6 for the
    // country, 7 to 10 for the box and 11 for the level. In row 1 that reads country 1, 4 stars,
    // 5000 coins, 50 cash, level 1. The id jumps from 3 to 12, so a mix-up of row position and
    // chapter id shows in the tests.
    for (const char* row : {"1\tC1\tmap/1\tui/chapter/card_1.png\t2\t\t1\t4\t6\t5000\t50\t1\t0",
                            "2\tC2\tmap/2\tui/chapter/card_2.png\t3\t\t2\t3\t0\t100\t10\t20\t0",
                            "3\tC3\tmap/3\tui/chapter/card_3.png\t12\t\t3\t1\t0\t-5\t20\t1\t0",
                            "12\tC12\tmap/12\tui/chapter/card_12.png\t0\t\t1\t1\t0\t0\t0\t1\t0"})
        text += std::string(row) + "\n";
    return text;
}

// Stages: 101 of chapter 1, 201 of 2, 301 of 3, 901 of chapter 9 (no row).
std::string stageTable() {
    std::string text = "id\tname\ttimeLimit\tmapFile\n-\t-\t-\t-\n";
    for (auto [id, chapter] : {std::pair{101, 1}, {201, 2}, {301, 3}, {901, 9}}) {
        // Each row is built 35 cells wide although the header names only four columns. Cell 13
        // ties the stage to its chapter, so stage 201 carries a 2 there. The cells left empty
        // still write their tabs, which keeps that one in its place.
        std::vector<std::string> cells(35);
        cells[0] = std::to_string(id);
        cells[1] = "STAGE_" + cells[0];
        cells[2] = "180";
        cells[3] = "battle/map/none.tmx";
        cells[13] = std::to_string(chapter);
        for (size_t k = 0; k < cells.size(); ++k) text += (k ? "\t" : "") + cells[k];
        text += "\n";
    }
    return text;
}

// The tutorial: step 1 waits for the chapter list's card touch (42, 1).
std::string guideTable() {
    // The same line of names serves as both leading lines of the table. The row then starts with
    // three fixed cells, and the loop adds columns 3 to 17, each led by its tab, so a column
    // without a value stays empty but still counts.
    std::string header;
    for (int column = 0; column < 18; ++column)
        header += (column ? "\tc" : "c") + std::to_string(column);
    std::string row = "1\t0\t2";
    for (int column = 3; column < 18; ++column) {
        row += "\t";
        if (column == 10) row += "1";
        if (column == 14) row += "42";
        if (column == 15) row += "1";
        if (column == 16) row += "0";
    }
    return header + "\n" + header + "\n" + row + "\n";
}

test_support::ScreenOptions options(const std::string& chapters = chapterTable()) {
    test_support::ScreenOptions o;
    // The text has two placeholders and both take the level, so chapter 2 reads "Opens at level 20
    // (20)".
    o.texts = {{"LevelLimit", "Opens at level _ (_)"}};
    o.data = {{"config/ChapterCfg.txt", chapters},
              {"config/GameCfg.txt", stageTable()},
              {"config/GuideCfg.txt", guideTable()}};
    // Each ini key points to a path that must match an entry of the data map above. A path changed
    // in one place only would leave the table unfound, and SetUp would stop at that loader's
    // assertion.
    o.ini =
        "ChapterCfg=config/ChapterCfg.txt\nGameCfg=config/GameCfg.txt\n"
        "GuideCfg=config/GuideCfg.txt\n";
    return o;
}

// Shared ground for the list, card and reward tests. The options go in through the constructor
// because the screen fixture is a member and takes them before SetUp runs, so a derived fixture
// changes a table by passing other options.
class CampaignChaptersTest : public ::testing::Test {
protected:
    explicit CampaignChaptersTest(test_support::ScreenOptions o = options()) : s(std::move(o)) {}
    ~CampaignChaptersTest() override {
        // Asks for an existing client only, so that a test which never connected does not create
        // one here. The destructor body runs before the members are destroyed, so the client
        // closes while the server still exists.
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        s.h.failOnLeaks();
        // A stand-in for the map, whose kept post the card tests read.
        ui::WindowManager::registerWindow<ChapterMap>();
        // A fatal failure inside open() would only leave that function. The wrapper makes SetUp
        // return too, before the loaders run against a screen that never came up.
        ASSERT_NO_FATAL_FAILURE(s.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadChapterCfg());
        ASSERT_TRUE(config->loadGameCfg());
        ASSERT_TRUE(config->loadGuideCfg());
        // The default player stands at stage 101, so only chapter 1 is reached, and has level 10,
        // which is short of chapter 2's 20. Tests that need another state set it before they open
        // the list.
        player(101, 10);
        s.takeEvents();
    }

    static game::Game& game() { return *game::Game::getInstance(); }
    static game::pve::PveManager* pve() { return game::pve::PveManager::getInstance(); }
    static void player(unsigned mission, unsigned level) {
        game().setMissionId(mission);
        game().setLevel(level);
    }
    // Each chapter with a row has at most one stage in the table, so the stars set on that stage
    // are the chapter's whole count: stars(101, 2) gives chapter 1 two of its four.
    static void stars(int stage, int n) { pve()->createPveData(stage)->stars = n; }

    // The list opened and slid in.
    ZhanYiLieBiao* openList() {
        EXPECT_TRUE(ui::window::open<ZhanYiLieBiao>(1));
        // The slide is over 0.25 s after the open, so 0.3 s leaves the strip at rest, with the
        // cards where a tap will look for them. This time also counts towards the turning light of
        // a card.
        s.h.advance(0.3);
        return ZhanYiLieBiao::instance;
    }
    ZhangJie* card(int chapter) {
        // Looks up by chapter id, not by position, and gives null for an id without a card. The
        // list keeps ownership, and closing it drops the cards, so a pointer from here must not be
        // used after a close unless it is retained.
        for (const auto& c : ZhanYiLieBiao::instance->getCards())
            if (c->getChapterCfg()->id == chapter) return c.get();
        return nullptr;
    }
    template <class T = engine::Widget>
    T* part(int chapter, const char* name) {
        // The chapter must have a card, since the result of card() is used unchecked. The cast is
        // unchecked too: T has to be the real type of the named widget.
        return static_cast<T*>(s.h.find(card(chapter)->getRoot(), name));
    }
    // Scrolls the strip so that the card is in view.
    void show(int chapter) {
        auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::ZhanYiLieBiao, "scroll"));
        const float x = card(chapter)->getRoot()->getPositionX();
        const float inner = scroll->getInnerContainerSize().width;
        const float view = scroll->getSize().width;
        scroll->jumpToPercentHorizontal(inner > view ? std::min(100.f, x * 100 / (inner - view))
                                                     : 0);
    }
    int sounds(const std::string& file) {
        int n = 0;
        // Counts exact matches over what has been played so far, adding 0 or 1 for each entry.
        // Tests that care about one press take the count before it and compare the difference.
        for (const std::string& played : s.effectsPlayed()) n += played == file;
        return n;
    }
    void connect() {
        // The steps depend on each other: the port is usable once the server listens, the client
        // opens only while it is pumped, and the server must have taken the connection before a
        // test looks for frames. An assertion leaves just this function, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(net::GameClient::getInstance()->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(
            test_support::pumpClientUntil([] { return net::GameClient::getInstance()->isOpen(); }));
        ASSERT_TRUE(server.waitForConnections(1));
    }
    std::vector<std::pair<int, int>> claims() {
        std::vector<std::pair<int, int>> out;
        // Gives every claim received so far, in order of arrival, as chapter and chest. Reading
        // does not use them up, so a later check expects the earlier claims as well.
        for (const auto& m : test_support::receivedFrames<proto::SendGetPveReward>(server))
            out.emplace_back(m->chapterId, m->chest);
        return out;
    }

    // Members are destroyed in reverse order, so the screen goes first and the server outlives it.
    test_support::GameServer server;
    test_support::ScreenFixture s;
};

TEST_F(CampaignChaptersTest, TheReachedChapterFollowsTheProgressStage) {
    struct Case {
        unsigned mission;
        int max;
    };
    // None yet, a stage of chapter 2, no such stage, a stage of a chapter
    // without a row: all but the second reach every chapter.
    for (const Case& c : {Case{0, 12}, Case{201, 2}, Case{999, 12}, Case{901, 12}}) {
        SCOPED_TRACE(c.mission);
        player(c.mission, 30);
        // The fallback is the highest chapter id, 12, and not the number of rows, which is 4.
        EXPECT_EQ(ZhanYiLieBiao::calcMaxChapter(), c.max);
    }
}

TEST_F(CampaignChaptersTest, OneCardPerChapterInTableOrderOnAStripThatSlidesIn) {
    ASSERT_TRUE(ui::window::open<ZhanYiLieBiao>(7));
    ZhanYiLieBiao* list = ZhanYiLieBiao::instance;
    auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::ZhanYiLieBiao, "scroll"));
    EXPECT_EQ(scroll->getPositionX(), 900);
    s.h.advance(0.1);
    // Half of the 900 is gone after 0.1 s, which fits an even slide of about 0.2 s. The tolerance
    // of 60 allows for the size of the time steps.
    EXPECT_NEAR(scroll->getPositionX(), 450, 60);
    s.h.advance(0.15);
    EXPECT_EQ(scroll->getPositionX(), 0);

    ASSERT_EQ(list->getCards().size(), 4u);
    // Cards stand 345 apart and the gap of 30 after the last one is left out: 4 * 345 - 30 = 1350.
    // The four cards start at 0, 345, 690 and 1035.
    EXPECT_EQ(scroll->getInnerContainerSize().width, 4 * 345 - 30);
    std::vector<int> ids;
    for (size_t k = 0; k < list->getCards().size(); ++k) {
        ZhangJie* c = list->getCards()[k].get();
        ids.push_back(c->getChapterCfg()->id);
        EXPECT_EQ(c->getRoot()->getParent(), scroll->getInnerContainer());
        EXPECT_EQ(c->getRoot()->getPosition(), (engine::Point{k * 345.f, 38}));
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 12}));
    // Chapter 12 is the fourth card, so this picture name holds only if it is made from the id and
    // not from the index. The country icon below uses the country cell, and the card picture is
    // the path from the table as it stands.
    EXPECT_EQ(part<engine::ImageView>(12, "img_name")->getTextureName(), "ui/icon/Chapter/12.png");
    EXPECT_EQ(part<engine::ImageView>(2, "img_country")->getTextureName(),
              "ui/icon/country/country_icon_2.png");
    EXPECT_EQ(part<engine::ImageView>(3, "img_icon")->getTextureName(), "ui/chapter/card_3.png");

    // Leaving frees the cards; the next open builds them anew.
    engine::Retained<ZhangJie> first(list->getCards()[0].get());
    s.windows->close(WindowId::ZhanYiLieBiao);
    // The list object outlives its close and only its cards go, which is why this pointer is still
    // used after the next open.
    EXPECT_TRUE(list->getCards().empty());
    EXPECT_EQ(first->getRoot()->getParent(), nullptr);
    EXPECT_EQ(first->getRoot()->getChildrenCount(), 0);
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0);
    openList();
    EXPECT_EQ(list->getCards().size(), 4u);
    EXPECT_NE(list->getCards()[0].get(), first.get());
}

class EmptyChaptersTest : public CampaignChaptersTest {
protected:
    // Cuts the table just before the first chapter row, leaving the two leading lines. The search
    // depends on case: the column names contain "1" followed by a tab and a small c, while the row
    // has a capital C.
    EmptyChaptersTest()
        : CampaignChaptersTest(options(chapterTable().substr(0, chapterTable().find("1\tC1")))) {}
};

TEST_F(EmptyChaptersTest, AnEmptyChapterTableGivesAnEmptyStrip) {
    openList();
    EXPECT_TRUE(ZhanYiLieBiao::instance->getCards().empty());
    auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::ZhanYiLieBiao, "scroll"));
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0);
    // With no rows there is no highest id to fall back on, so the result is 0, even though the
    // player stands at stage 101 of chapter 1.
    EXPECT_EQ(ZhanYiLieBiao::calcMaxChapter(), 0);
}

TEST_F(CampaignChaptersTest, ACardIsLockedByProgressOrByLevelAndShowsWhy) {
    struct Case {
        unsigned mission, level;
        int chapter;
        bool locked;
        const char* unlock;  // null: hidden
        const char* number;
    };
    // A card opens when its chapter is within the reached one and the level suffices. Stage 301
    // reaches chapter 3, so chapter 2 passes on progress: level 30 opens it, while level 10 is
    // below 20 and brings up the text. A card locked by progress shows the lock without a text, as
    // chapter 2 does at stage 101 with level 30.
    const Case cases[] = {
        {101, 30, 1, false, nullptr, "01"},
        {101, 30, 2, true, nullptr, "02"},  // beyond the progress
        {301, 30, 2, false, nullptr, "02"},
        {301, 10, 2, true, "Opens at level 20 (20)", "02"},  // within it, level short
        {999, 10, 3, false, nullptr, "03"},                  // past the last stage
        {999, 10, 2, true, "Opens at level 20 (20)", "02"},
        {999, 10, 12, false, nullptr, "12"},
        {101, 30, 12, true, nullptr, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + "/" + std::to_string(c.level) + " chapter " +
                     std::to_string(c.chapter));
        player(c.mission, c.level);
        openList();
        ZhangJie* k = card(c.chapter);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->isLocked(), c.locked);
        EXPECT_EQ(part<engine::AtlasText>(c.chapter, "txt_num")->getStringValue(), c.number);
        EXPECT_EQ(k->getRoot()->isTouchEnabled(), !c.locked);
        EXPECT_EQ(part(c.chapter, "lock")->isVisible(), c.locked);
        // The lock keeps its full colour on a locked card, while the parts around it are dimmed.
        EXPECT_EQ(part(c.chapter, "lock")->getColor(), (engine::Color3{255, 255, 255}));
        auto* unlock = part<engine::Text>(c.chapter, "txt_unlock");
        EXPECT_EQ(unlock->isVisible(), c.unlock != nullptr);
        // A null here means that no text is expected, and comparing a string with a null pointer
        // is undefined, so the content is checked only when there is one.
        if (c.unlock) {
            EXPECT_EQ(unlock->getStringValue(), c.unlock);
        }
        using C = engine::Color3;
        const C white{255, 255, 255};
        const C grey{166, 166, 166};
        const C dark{100, 100, 100};
        EXPECT_EQ(part(c.chapter, "bg")->getColor(), (c.locked ? dark : white));
        EXPECT_EQ(part(c.chapter, "img_country")->getColor(), (c.locked ? grey : white));
        EXPECT_EQ(part(c.chapter, "img_icon")->getColor(), (c.locked ? grey : white));
        EXPECT_EQ(part(c.chapter, "txt_have")->getColor(),
                  (c.locked ? C{9, 74, 57} : C{14, 168, 127}));
        EXPECT_EQ(part(c.chapter, "txt_max")->getColor(), (c.locked ? dark : white));
        EXPECT_EQ(part(c.chapter, "txt_dot")->getColor(), (c.locked ? dark : white));
        // The next pass changes the player, and cards are built when the list opens, so the list
        // must close for the new state to show.
        s.windows->close(WindowId::ZhanYiLieBiao);
    }
}

TEST_F(CampaignChaptersTest, TheBoxShowsItsStarsItsButtonUnderATurningLightOrTheClaimedSign) {
    struct Case {
        int stars;
        bool claimed;
        bool star, button, light, sign;
    };
    // 2 of 4 stars; 4 of 4 (claimable); claimed.
    const Case cases[] = {{2, false, true, false, false, false},
                          {4, false, false, true, true, false},
                          {4, true, false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + (c.claimed ? " claimed" : ""));
        stars(101, c.stars);
        if (c.claimed) {
            // The claim stays in the PveManager and no pass takes it back, so the claimed case has
            // to come last.
            ASSERT_TRUE(pve()->getChapterRewardMoney(1));
        }
        openList();
        EXPECT_EQ(part(1, "star1")->isVisible(), c.star);
        EXPECT_EQ(part(1, "btn1")->isVisible(), c.button);
        EXPECT_EQ(part(1, "btn1")->isTouchEnabled(), c.button);
        EXPECT_EQ(part(1, "light1")->isVisible(), c.light);
        EXPECT_EQ(part(1, "lingqu1")->isVisible(), c.sign);
        if (c.star) {
            EXPECT_EQ(part<engine::Text>(1, "txt_have")->getStringValue(), "2");
            EXPECT_EQ(part<engine::Text>(1, "txt_max")->getStringValue(), "4");
        }
        // The texts show through their black outlines of width 1.
        for (const char* name : {"txt_have", "txt_max", "txt_dot"}) {
            auto* text = part<engine::Text>(1, name);
            // The text widget stays hidden in all three cases, even when the star part shows. It
            // still holds the string, and the outline label found through it is what appears on
            // screen.
            EXPECT_FALSE(text->isVisible());
            StrokeLabel* outline = StrokeLabel::outlineOf(text);
            ASSERT_NE(outline, nullptr) << name;
            EXPECT_EQ(outline->getOutlineColor(), (engine::Color3{0, 0, 0}));
            EXPECT_EQ(outline->getStrokeWidth(), 1);
        }
        // The light turns to 720 degrees in 15 s, and on.
        engine::Widget* light = part(1, "light1");
        s.h.advance(7.5);  // 7.8 s after the open
        // The angle is not wrapped at 360: 720 * 7.8 / 15 = 374.4 degrees. A light that is not
        // shown has not turned at all and stays at 0.
        EXPECT_NEAR(light->getRotation(), c.light ? 720 * 7.8 / 15 : 0, 1);
        s.h.advance(8);
        // Now 15.8 s in, past the first 15 s. Only an angle above 0 is asked for, so the check
        // does not depend on whether the angle starts over for the next turn.
        EXPECT_EQ(light->getRotation() > 0, c.light);
        s.windows->close(WindowId::ZhanYiLieBiao);
    }
}

TEST_F(CampaignChaptersTest, AReachableCardClosesEveryWindowTellsTheTutorialAndOpensTheMap) {
    game::guide::GuideManager::getInstance()->startGuid();
    game().setGuide(1);
    openList();
    // A toast over the list, which lets touches through.
    ASSERT_TRUE(ui::window::open<ui::window::Notification>("over"));
    // Taken after both windows are open, so that only the two card taps below can change the
    // count.
    const int presses = sounds("sounds/sound_4.mp3");

    // Chapter 2 is beyond the progress: its card takes no touch at all.
    s.h.touch().tap(card(2)->getRoot());
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
    EXPECT_TRUE(s.windows->isOpen(WindowId::Notification));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));
    EXPECT_EQ(sounds("sounds/sound_4.mp3"), presses);
    EXPECT_EQ(game().getGuide(), 1);

    s.h.touch().tap(card(1)->getRoot());
    EXPECT_EQ(sounds("sounds/sound_4.mp3"), presses + 1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
    EXPECT_FALSE(s.windows->isOpen(WindowId::Notification));
    // The tapped card is among those dropped, so its own touch takes it out of the list. Whatever
    // runs there after the windows close cannot rely on the list to keep the card alive.
    EXPECT_TRUE(ZhanYiLieBiao::instance->getCards().empty());
    ASSERT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
    auto* map = static_cast<ChapterMap*>(s.window(WindowId::ZhanYi));
    // The first argument is the id of the tapped chapter.
    EXPECT_EQ(map->lastArguments(), (std::tuple<int, bool, int>{1, false, 0}));
    EXPECT_EQ(game().getGuide(), 2);
}

TEST_F(CampaignChaptersTest, TheCloseButtonClosesTheList) {
    openList();
    auto* close = static_cast<engine::Button*>(s.find(WindowId::ZhanYiLieBiao, "btn_close"));
    // The press dims the button and plays the sound, and the window closes only on release.
    // Splitting the tap into down and up lets the test see the state in between.
    s.h.touch().down(close->convertToWorldSpace({10, 10}));
    EXPECT_EQ(close->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_EQ(sounds("sounds/sound_5.mp3"), 1);
    s.h.touch().up(close->convertToWorldSpace({10, 10}));
    EXPECT_EQ(close->getColor(), (engine::Color3{255, 255, 255}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
}

TEST_F(CampaignChaptersTest, AClaimableBoxIsClaimedOnceAndOpensTheReward) {
    ASSERT_NO_FATAL_FAILURE(connect());
    stars(101, 4);
    openList();
    ZhangJie* first = card(1);
    // Fetched before the claim and used after it. That works because the claim updates the card in
    // place instead of building a new one.
    engine::Widget* box = part(1, "btn1");
    s.h.touch().tap(box);
    // The claim travels over a real socket, so the client must be pumped until the server has it.
    // The checks that follow read local state.
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return !claims().empty(); }));
    EXPECT_EQ(claims(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(pve()->getChapterMoneyStatus(1), 2);
    ASSERT_TRUE(s.windows->isOpen(WindowId::ZhangJieLingJiang));
    // The same card, now with the claimed sign; the list stays open below.
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
    EXPECT_EQ(card(1), first);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isTouchEnabled());
    EXPECT_TRUE(part(1, "lingqu1")->isVisible());
    EXPECT_FALSE(part(1, "light1")->isVisible());

    // A second touch finds no button (the card's own touch opens the map);
    // the next claim on the line is another chapter's.
    s.windows->close(WindowId::ZhangJieLingJiang);
    s.h.touch().tap(box);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhangJieLingJiang));
    // Chapter 3's box needs one star, so this makes it claimable. Frames on one connection arrive
    // in order, so a repeated claim for chapter 1 would stand before this one. That proves its
    // absence without waiting for a timeout.
    stars(301, 1);
    ASSERT_TRUE(pve()->getChapterRewardMoney(3));
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return claims().size() >= 2; }));
    EXPECT_EQ(claims(), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
}

class ChapterRewardTest : public CampaignChaptersTest {
protected:
    ZhangJieLingJiang* openReward(int chapter) {
        EXPECT_TRUE(ui::window::open<ZhangJieLingJiang>(chapter, ZhangJieLingJiang::kMoneyBox));
        // The pop-in has settled at full scale by 0.5 s, so the button is in its final place when
        // pressOk() taps it.
        s.h.advance(0.5);
        return ZhangJieLingJiang::instance;
    }
    void pressOk() { s.h.touch().tap(s.find(WindowId::ZhangJieLingJiang, "img_bg/btn_ok")); }
    bool shown() { return s.windows->isOpen(WindowId::ZhangJieLingJiang); }
    std::pair<unsigned, unsigned> wallet() { return {game().getCoin(), game().getCash()}; }
    int iconsOf(ZhangJieLingJiang* w, const char* frame) {
        int n = 0;
        // Coins and cash fly in one list, and the picture is what tells them apart.
        for (const auto& icon : w->getIcons()) n += icon->getTextureName() == frame;
        return n;
    }
};

TEST_F(ChapterRewardTest, ItShowsTheBoxAndPopsIn) {
    ASSERT_TRUE(ui::window::open<ZhangJieLingJiang>(1, 1));
    auto* plate = s.find(WindowId::ZhangJieLingJiang, "img_bg");
    EXPECT_FLOAT_EQ(plate->getScale(), 0.01f);
    s.h.advance(0.2);
    // The plate grows from 0.01 to a little over full size and then settles back to 1.
    EXPECT_NEAR(plate->getScale(), 1.05f, 0.02f);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(plate->getScale(), 1.0f);
    EXPECT_EQ(static_cast<engine::AtlasText*>(
                  s.find(WindowId::ZhangJieLingJiang, "img_bg/img_txt_reward/txt_coin"))
                  ->getStringValue(),
              "5000");
    EXPECT_EQ(static_cast<engine::AtlasText*>(
                  s.find(WindowId::ZhangJieLingJiang, "img_bg/img_txt_reward/txt_cash"))
                  ->getStringValue(),
              "50");
    EXPECT_TRUE(s.find(WindowId::ZhangJieLingJiang, "img_bg/img_txt_reward")->isVisible());
    EXPECT_FALSE(s.find(WindowId::ZhangJieLingJiang, "img_bg/img_txtkey")->isVisible());
    EXPECT_EQ(
        static_cast<engine::ImageView*>(s.find(WindowId::ZhangJieLingJiang, "img_bg/img_icon"))
            ->getTextureName(),
        "ui/common/box2.png");
    EXPECT_EQ(static_cast<engine::Layout*>(s.window(WindowId::ZhangJieLingJiang)->getRoot())
                  ->getBackgroundColorOpacity(),
              200);
    engine::Widget* light = s.find(WindowId::ZhangJieLingJiang, "img_light");
    s.h.advance(5.5);  // 6 s in
    // The light makes 60 degrees a second, so 0.2 + 0.3 + 5.5 s bring it to 360, again without
    // wrapping to 0.
    EXPECT_NEAR(light->getRotation(), 360, 5);
}

TEST_F(ChapterRewardTest, TheIconsFlyAndTheWalletChangesOnceAfterTheLongestFlight) {
    const auto before = wallet();
    ZhangJieLingJiang* w = openReward(1);
    auto* coinIcon = s.find(WindowId::ZhangJieLingJiang, "img_bg/img_txt_reward/img_coin");
    // Taken before the press because the icon sits on the plate, which shrinks to 0 afterwards.
    // World coordinates are needed since the flying icons hang on the window's root and not on the
    // plate.
    const engine::Point coinStart =
        coinIcon->getParent()->convertToWorldSpace(coinIcon->getPosition());
    pressOk();
    EXPECT_EQ(iconsOf(w, ZhangJieLingJiang::kCoinFrame),
              game::Game::getFlyIconNum(game::FlyIconCode::Coin, 5000));
    EXPECT_EQ(iconsOf(w, ZhangJieLingJiang::kCashFrame),
              game::Game::getFlyIconNum(game::FlyIconCode::Cash, 50));
    for (const auto& icon : w->getIcons()) {
        EXPECT_EQ(icon->getParent(), w->getRoot());
        EXPECT_EQ(icon->getZOrder(), 100);
        EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    }
    // The first icon is a coin. Its start is scattered by 0 up to, but not including, 50 on each
    // axis.
    const engine::Point p = w->getIcons()[0]->getPosition();
    EXPECT_GE(p.x, coinStart.x);
    EXPECT_LT(p.x, coinStart.x + 50);
    EXPECT_GE(p.y, coinStart.y);
    EXPECT_LT(p.y, coinStart.y + 50);
    // Every flight is over within 1.4 + 0.198 s; none is under 1 s.
    s.h.advance(0.99);
    EXPECT_EQ(wallet(), before);
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(s.find(WindowId::ZhangJieLingJiang, "img_bg")->getScale(), 0);
    // 0.99 + 0.62 = 1.61 s, just past the 1.598 s by which the last icon has landed. The wallet
    // changes then in one step for both amounts, and the window closes.
    s.h.advance(0.62);
    EXPECT_EQ(wallet(), (std::pair{before.first + 5000, before.second + 50}));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(w->getIcons().empty());
    // Time runs on after the close to catch a leftover action that would credit a second time.
    s.h.advance(2);
    EXPECT_EQ(wallet(), (std::pair{before.first + 5000, before.second + 50}));
}

TEST_F(ChapterRewardTest, AFlightCutShortCreditsOnceAtThatMoment) {
    const auto before = wallet();
    ZhangJieLingJiang* w = openReward(1);
    pressOk();
    s.h.advance(0.5);
    // The flight is only 0.5 s old, so the credit must come from the close itself. The 3 s that
    // follow would show whether the normal end of the flight still credits as well.
    s.windows->closeAll();
    EXPECT_EQ(wallet(), (std::pair{before.first + 5000, before.second + 50}));
    EXPECT_TRUE(w->getIcons().empty());
    s.h.advance(3);
    EXPECT_EQ(wallet(), (std::pair{before.first + 5000, before.second + 50}));
    // Shown again, the button flies anew; freeing the window mid-flight
    // credits once too.
    openReward(1);
    pressOk();
    // Longer than the longest flight, so this round ends by itself. It credits again, so the mark
    // that a reward was paid must not outlast one showing.
    s.h.advance(2);
    EXPECT_EQ(wallet(), (std::pair{before.first + 10000, before.second + 100}));
    openReward(1);
    pressOk();
    s.h.advance(0.3);
    // This destroys the window, so its pointer is not used again. The three rounds add up to 15000
    // coins and 150 cash.
    s.windows->freeWindow(WindowId::ZhangJieLingJiang);
    EXPECT_EQ(ZhangJieLingJiang::instance, nullptr);
    EXPECT_EQ(wallet(), (std::pair{before.first + 15000, before.second + 150}));
    s.h.advance(3);
    EXPECT_EQ(wallet(), (std::pair{before.first + 15000, before.second + 150}));
}

TEST_F(ChapterRewardTest, AmountsOfZeroOrBelowFlyAndCreditNothing) {
    const auto before = wallet();
    // Chapter 3: -5 coins, 20 cash.
    ZhangJieLingJiang* w = openReward(3);
    pressOk();
    EXPECT_EQ(iconsOf(w, ZhangJieLingJiang::kCoinFrame), 0);
    EXPECT_EQ(iconsOf(w, ZhangJieLingJiang::kCashFrame), 6);
    s.h.advance(1.7);
    // The -5 is skipped and not subtracted, so the coins stay as they were while the 20 cash
    // arrive.
    EXPECT_EQ(wallet(), (std::pair{before.first, before.second + 20}));
    EXPECT_FALSE(shown());

    // Chapter 12: nothing at all; the window closes as the shrink starts.
    w = openReward(12);
    pressOk();
    EXPECT_TRUE(w->getIcons().empty());
    EXPECT_FALSE(shown());
    EXPECT_EQ(wallet(), (std::pair{before.first, before.second + 20}));
}

TEST_F(ChapterRewardTest, AChapterWithoutARowShowsUnfilledAndItsButtonOnlyCloses) {
    const auto before = wallet();
    ZhangJieLingJiang* w = openReward(77);
    ASSERT_TRUE(shown());
    pressOk();
    EXPECT_TRUE(w->getIcons().empty());
    // Unlike the empty box of chapter 12, this window is still open right after the press and is
    // gone 0.11 s later.
    EXPECT_TRUE(shown());
    s.h.advance(0.11);
    EXPECT_FALSE(shown());
    EXPECT_EQ(wallet(), before);
}

}  // namespace
