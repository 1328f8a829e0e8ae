// The profile card (66): what it shows of the player, the frame picker over
// the owned frames and its confirmation against a scripted game server, and
// the placeholder buttons.
#include "ui/window/ge_ren_xin_xi.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/stroke_label.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::GeRenXinXi;
namespace proto = net::protocol::game;
using Toast = test_support::RecordingWindow<WindowId::Notification, const char*, bool>;

// The ladder table has two header lines and a single row, for level 7. A test that needs a level
// without a row can use any other number, such as 99.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    o.texts = {{"NoName", "Nameless"}, {"FunctionUnable", "Not yet"}};
    o.data = {{"config/LadderCfg.txt",
               "c0\tc1\tc2\tc3\tc4\tc5\tc6\n-\t-\t-\t-\t-\t-\t-\n"
               "7\tL7\t3\t8\tui/icon/ladder/7.png\t0\t0\n"}};
    o.ini = "LadderCfg=config/LadderCfg.txt\n";
    return o;
}

class GeRenXinXiTest : public ::testing::Test {
protected:
    // The screen fixture takes its texts, tables and ini text at construction, before SetUp opens
    // it.
    GeRenXinXiTest() : s(options()) {}
    // The client is a singleton that outlives the test. This body runs before the members are
    // destroyed, so the connection is closed while the server still exists. existingInstance()
    // avoids creating a client just to close it.
    ~GeRenXinXiTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        s.h.failOnLeaks();
        Toast::reset();
        ui::WindowManager::registerWindow<Toast>();
        ASSERT_NO_FATAL_FAILURE(s.open());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadLadderCfg());
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server.port()));
        // A successful connect() doesn't yet mean an open connection, so the client is pumped
        // until it reports one; messages sent later depend on it.
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return client->isOpen(); }));
        game::Game::getInstance()->setName("Ann");
        game::Game::getInstance()->setLevel(12);
        // The state most tests start from: ladder level 7, rank 42, frame 3 in use, and frames 1,
        // 3 and 4 owned.
        pvp(7, 42, 3, {1, 3, 4});
        s.takeEvents();
    }

    // Writes straight into the manager without a server message. Tests call show() afterwards to
    // see the new values on the card.
    void pvp(int level, int rank, int border, std::vector<int> borders) {
        proto::PvpInfo info;
        info.level = level;
        info.rank = rank;
        info.border = border;
        info.borders = std::move(borders);
        game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
    }
    // Also used while the card is already open: opening it again refreshes it from the player's
    // data.
    void show() {
        ASSERT_TRUE(s.windows->open(WindowId::GeRenXinXi));
        s.h.advance(0.1);
    }
    engine::Widget* find(const std::string& path) { return s.find(WindowId::GeRenXinXi, path); }
    std::string atlas(const char* name) {
        return static_cast<engine::AtlasText*>(find(std::string("bg/") + name))->getStringValue();
    }
    // The picture on the card itself, which changes when a choice is confirmed and not when an
    // icon is touched.
    std::string side() {
        return static_cast<engine::ImageView*>(find("bg/player_icon/img_side"))->getTextureName();
    }
    engine::ScrollView* picker() {
        return static_cast<engine::ScrollView*>(find("layer/scroll_view"));
    }
    // Refers to the window's own list, which is rebuilt when the card is opened again. Icon
    // pointers taken from it must not be kept across a reopen.
    const std::vector<engine::Widget*>& icons() {
        return static_cast<GeRenXinXi*>(s.window(WindowId::GeRenXinXi))->getFrameIcons();
    }
    engine::Point centre(engine::Widget* w) {
        return w->convertToWorldSpace(
            {w->getContentSize().width / 2, w->getContentSize().height / 2});
    }
    void openPicker() {
        s.h.touch().tap(find("bg/btn_change"));
        s.h.advance(0.1);
    }
    // Gives the client a turn before reading, so this can serve as the condition of
    // pumpClientUntil. It returns the frames received so far, and a repeated call lists the
    // earlier ones again.
    std::vector<int> sentSides() {
        net::GameClient::getInstance()->run_once();
        std::vector<int> sides;
        for (const auto& m : test_support::receivedFrames<proto::SendChangePvpSide>(server))
            sides.push_back(m->border);
        return sides;
    }

    test_support::ScreenFixture s;
    test_support::GameServer server;
};

TEST_F(GeRenXinXiTest, TheCardShowsTheOutlinedNameLevelPowerRankLadderAndFrame) {
    ASSERT_NO_FATAL_FAILURE(show());
    auto* name = static_cast<engine::Text*>(find("bg/player_name"));
    EXPECT_EQ(name->getStringValue(), "Ann");
    // The plain label is hidden because the outline label is drawn in its place; it still holds
    // the text.
    EXPECT_FALSE(name->isVisible());
    StrokeLabel* outline = StrokeLabel::outlineOf(name);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getOutlineColor(), (engine::Color3{0, 0, 0}));
    EXPECT_FLOAT_EQ(outline->getStrokeWidth(), 2);
    EXPECT_EQ(atlas("txt_dengji"), "12");
    EXPECT_EQ(atlas("txt_zhandouli"), "0");
    EXPECT_EQ(atlas("txt_paiming"), "42");
    EXPECT_EQ(static_cast<engine::ImageView*>(find("bg/player_icon/img_icon"))->getTextureName(),
              "ui/icon/ladder/7.png");
    EXPECT_EQ(side(), "ui/icon/pvpBorder/img_side3.png");
    EXPECT_FLOAT_EQ(find("layer")->getPositionY(), GeRenXinXi::kHiddenY);
}

struct RankCase {
    int rank;
    const char* shown;
};

TEST_F(GeRenXinXiTest, ARankOfZeroOrLessShowsZeroAndAnEmptyNameTheNoNameText) {
    game::Game::getInstance()->setName("");
    for (const RankCase& c : {RankCase{0, "0"}, RankCase{-5, "0"}, RankCase{1, "1"}}) {
        // Level 99 has no ladder row, so the icon texture stays empty in each pass. Rank 1 is the
        // lowest rank shown as it is; 0 and -5 both become "0".
        pvp(99, c.rank, 3, {3});
        ASSERT_NO_FATAL_FAILURE(show());
        EXPECT_EQ(atlas("txt_paiming"), c.shown) << c.rank;
        // A level without a ladder row keeps the icon the card had.
        EXPECT_EQ(
            static_cast<engine::ImageView*>(find("bg/player_icon/img_icon"))->getTextureName(), "");
    }
    EXPECT_EQ(static_cast<engine::Text*>(find("bg/player_name"))->getStringValue(), "Nameless");
}

TEST_F(GeRenXinXiTest, ThePickerLaysOutTheOwnedFramesWithTheCurrentOneWhiteAndLarger) {
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_EQ(icons().size(), 3u);
    const int ids[] = {1, 3, 4};
    // Icons stand 190 apart starting at 70: 70, 70 + 190 = 260, 70 + 380 = 450.
    const float xs[] = {70, 260, 450};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        engine::Widget* icon = icons()[i];
        EXPECT_FLOAT_EQ(icon->getPositionX(), xs[i]);
        EXPECT_FLOAT_EQ(icon->getPositionY(), picker()->getContentSize().height / 2);
        const bool current = ids[i] == 3;
        EXPECT_EQ(icon->getColor(), current ? GeRenXinXi::kWhite : GeRenXinXi::kGrey);
        EXPECT_FLOAT_EQ(icon->getScale(), current ? 0.5f : 0.4f);
        EXPECT_TRUE(icon->isTouchEnabled());
        EXPECT_EQ(static_cast<engine::ImageView*>(s.h.find(icon, "img_side"))->getTextureName(),
                  GeRenXinXi::framePicture(ids[i]));
    }
    // The last icon's centre at 450 plus the same margin of 70 as on the left gives 520.
    EXPECT_FLOAT_EQ(picker()->getInnerContainerSize().width, 520);
    EXPECT_EQ(picker()->getChildrenCount(), 3u);

    // Fewer frames than the view holds: the container is the view's width.
    pvp(7, 42, 9, {5});
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_FLOAT_EQ(picker()->getInnerContainerSize().width, picker()->getContentSize().width);
    // Frame 9 is in use but isn't among the owned frames, so no icon is marked as current and the
    // single one keeps the small scale.
    EXPECT_FLOAT_EQ(icons()[0]->getScale(), 0.4f);
    pvp(7, 42, 9, {});
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(icons().empty());
    // With no frames owned, the rebuild must also take the earlier icon out of the scroll view,
    // not just empty the window's list.
    EXPECT_EQ(picker()->getChildrenCount(), 0u);
}

TEST_F(GeRenXinXiTest, ADragOffAnIconKeepsTheChoiceAndConfirmingAppliesAndSendsIt) {
    ASSERT_NO_FATAL_FAILURE(show());
    openPicker();
    EXPECT_FLOAT_EQ(find("layer")->getPositionY(), 0);
    EXPECT_FALSE(find("bg/btn_change")->isVisible());
    engine::Widget* one = icons()[0];
    s.h.touch().down(centre(one));
    // Waits for the scaling to finish. While held, the icon stands at 0.55, above the 0.5 of a
    // chosen one, and the frame in use loses its highlight to the touched icon.
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(one->getScale(), 0.55f);
    EXPECT_EQ(one->getColor(), GeRenXinXi::kWhite);
    EXPECT_FLOAT_EQ(icons()[1]->getScale(), 0.4f);
    EXPECT_EQ(icons()[1]->getColor(), GeRenXinXi::kGrey);
    EXPECT_EQ(icons()[2]->getColor(), GeRenXinXi::kGrey);
    // The finger lifts far from the icon, yet the choice made on touch down stays and the icon
    // settles at 0.5. The card still shows frame 3, since choosing doesn't apply anything before
    // the confirmation.
    s.h.touch().up({5, 5});
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(one->getScale(), 0.5f);
    auto* window = static_cast<GeRenXinXi*>(s.window(WindowId::GeRenXinXi));
    EXPECT_EQ(window->getTouchedFrame(), 1);
    EXPECT_EQ(side(), "ui/icon/pvpBorder/img_side3.png");

    s.h.touch().tap(find("layer/btn_change_layer"));
    // Checked before the client is pumped: the picture and the manager's border change at once,
    // without waiting for the server.
    EXPECT_EQ(side(), "ui/icon/pvpBorder/img_side1.png");
    EXPECT_EQ(game::pvp::PvpManager::getInstance()->getPvpBorder(), 1);
    EXPECT_FLOAT_EQ(find("layer")->getPositionY(), GeRenXinXi::kHiddenY);
    EXPECT_FALSE(find("layer")->isVisible());
    EXPECT_TRUE(find("bg/btn_change")->isVisible());
    EXPECT_TRUE(find("bg/btn_change")->isTouchEnabled());
    // The message travels over a real connection, so its arrival is polled for rather than
    // expected immediately.
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return !sentSides().empty(); }));
    EXPECT_EQ(sentSides(), (std::vector<int>{1}));
}

TEST_F(GeRenXinXiTest, ConfirmingWithoutATouchOrTappingTheBackgroundChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(show());
    openPicker();
    // No icon was touched since the card opened, so there is no choice to apply and frame 3 must
    // stay.
    s.h.touch().tap(find("layer/btn_change_layer"));
    EXPECT_EQ(side(), "ui/icon/pvpBorder/img_side3.png");
    openPicker();
    // A tap on the background hides the picker and brings the change button back, leaving the
    // border alone.
    s.h.touch().tapAt({20, 20});
    EXPECT_FLOAT_EQ(find("layer")->getPositionY(), GeRenXinXi::kHiddenY);
    EXPECT_TRUE(find("bg/btn_change")->isVisible());
    EXPECT_EQ(game::pvp::PvpManager::getInstance()->getPvpBorder(), 3);
    // A message sent by mistake would need time to arrive, so the empty list is checked after a
    // pause.
    s.h.advance(0.5);
    EXPECT_TRUE(sentSides().empty());
}

TEST_F(GeRenXinXiTest, TheTouchedFrameOutlivesThePickersRebuildAndAReopenAfterAnExitIsSafe) {
    ASSERT_NO_FATAL_FAILURE(show());
    openPicker();
    // Chooses frame 1 without confirming, so the choice has to survive the close and reopen below.
    s.h.touch().tap(icons()[0]);
    // Closing and opening rebuilds the icons; the kept frame is an id.
    s.windows->close(WindowId::GeRenXinXi);
    // Frees objects that the exit left in the autorelease pool, so that a pointer kept to an old
    // icon or outline would really be dangling in the steps that follow.
    s.h.drainPool();
    // The outline left with the exit, and the name's link to it with it.
    EXPECT_EQ(StrokeLabel::outlineOf(static_cast<engine::Text*>(find("bg/player_name"))), nullptr);
    ASSERT_NO_FATAL_FAILURE(show());
    // The picker left open stays open.
    EXPECT_FLOAT_EQ(find("layer")->getPositionY(), 0);
    ASSERT_NE(StrokeLabel::outlineOf(static_cast<engine::Text*>(find("bg/player_name"))), nullptr);
    // No icon is touched after the reopen; the confirmation works from the id kept earlier and
    // applies frame 1.
    s.h.touch().tap(find("layer/btn_change_layer"));
    EXPECT_EQ(side(), "ui/icon/pvpBorder/img_side1.png");
    EXPECT_EQ(game::pvp::PvpManager::getInstance()->getPvpBorder(), 1);
}

TEST_F(GeRenXinXiTest, TwoListPressesLeaveTwentyLabelsAndTheFactionButtonToasts) {
    ASSERT_NO_FATAL_FAILURE(show());
    // Each press appends ten labels without clearing the list, hence twenty after two.
    for (int press = 0; press < 2; ++press) s.h.touch().tap(find("bg/btn_list"));
    auto* list = static_cast<engine::ScrollView*>(find("bg/page_bg/list_view"));
    ASSERT_EQ(list->getChildrenCount(), 20u);
    for (unsigned i = 0; i < 20; ++i) {
        auto* label = static_cast<engine::Text*>(list->getChildren()->objectAtIndex(i));
        EXPECT_EQ(label->getStringValue(), "test");
        EXPECT_FLOAT_EQ(label->getPositionX(), 127);
        // The position depends on i % 10, so the second ten lie exactly over the first: labels 0
        // and 10 are both at 252, labels 9 and 19 both at 252 - 450 = -198.
        EXPECT_FLOAT_EQ(label->getPositionY(), 252.0f - 50.0f * static_cast<float>(i % 10));
    }
    // Ten rows of 50 make 500. The height doesn't grow with the second press, because its labels
    // reuse the same rows.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 500);
    EXPECT_FLOAT_EQ(find("bg/page_bg")->getPositionX(), find("bg/btn_list")->getPositionX() + 40);
    // Drops the events gathered so far, so that the next comparison holds the toast's alone: its
    // text and flag are posted, then it enters and opens.
    s.takeEvents();
    s.h.touch().tap(find("bg/btn_faction"));
    EXPECT_EQ(s.takeEvents(),
              (std::vector<std::string>{"0:post(\"Not yet\", true)", "0:enter", "OPEN:0"}));
    s.h.touch().tap(find("bg/btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::GeRenXinXi));
}

}  // namespace
