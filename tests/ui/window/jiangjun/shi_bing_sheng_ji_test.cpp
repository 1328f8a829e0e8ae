// The soldier upgrade (12) on its layout, connected to the scripted game
// server: each button sends its soldier index, answers write their level on
// that card, refused and out-of-range answers change nothing, and the window
// hears answers only while it is shown.
#include "ui/window/jiangjun/shi_bing_sheng_ji.h"

#include "general_screens_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game_server/server_messages.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"

namespace general_screens_test {
namespace {

namespace proto = net::protocol::game;
using ui::window::jiangjun::ShiBingShengJi;

// Taps the window's buttons and delivers answers from the server's side, then compares what the
// server received and what the card labels show. The fixture connects during set-up, but each test
// opens the window itself, because observing the server starts and ends with the opening. Labels
// are compared as strings, so cards that were not addressed can be held against a copy taken
// earlier.
constexpr WindowId kSoldiers = WindowId::ShiBingShengJi;

class ShiBingShengJiTest : public GeneralScreensFixture {
protected:
    void SetUp() override {
        // The base set-up comes first. The assertion around connect() is needed because a fatal
        // failure inside a helper returns from that helper alone.
        GeneralScreensFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(connect());
    }
    std::string level(int card) {
        auto* label = dynamic_cast<engine::AtlasText*>(
            find(kSoldiers, "img_card" + std::to_string(card) + "/txt_level_num"));
        // A widget of another type makes the cast null. The failure is recorded and an empty
        // string returned, so the test goes on without dereferencing null.
        EXPECT_NE(label, nullptr);
        return label ? label->getStringValue() : std::string();
    }
    std::vector<std::string> levels() { return {level(0), level(1), level(2), level(3)}; }
    void answer(int slot, int lvl) {
        proto::OnGeneralSoldierUpgrade m;
        m.slot = slot;
        m.level = lvl;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    std::vector<int> sent() {
        std::vector<int> slots;
        for (const auto& m : received<proto::SendGeneralSoldierUpgrade>()) slots.push_back(m->slot);
        return slots;
    }
};

TEST_F(ShiBingShengJiTest, EachUpgradeButtonSendsItsSoldierIndex) {
    ASSERT_TRUE(s.windows->open(kSoldiers));
    // Tapped out of order, so a button that sent a running count instead of its own index would
    // fail.
    for (int i : {2, 0, 3, 1}) tap(kSoldiers, "btn_upgrade" + std::to_string(i));
    EXPECT_EQ(sent(), (std::vector<int>{2, 0, 3, 1}));
    // Straight to the server: no spinner, no tint.
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(find(kSoldiers, "btn_upgrade2")->getColor(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

TEST_F(ShiBingShengJiTest, AnAnswerWritesItsLevelOnThatCardOnly) {
    ASSERT_TRUE(s.windows->open(kSoldiers));
    const std::vector<std::string> before = levels();
    struct Case {
        const char* what;
        int slot, level;
        std::vector<std::string> after;
    };
    // The cases share one open window and build on each other: the "5" of the first must survive
    // the refused levels 0 and -3 and the slots 7 and -1. The last case shows that valid answers
    // still get through afterwards.
    const Case cases[] = {
        {"slot 2 at level 5", 2, 5, {before[0], before[1], "5", before[3]}},
        {"a refused upgrade", 1, 0, {before[0], before[1], "5", before[3]}},
        {"a negative level", 0, -3, {before[0], before[1], "5", before[3]}},
        {"slot 7", 7, 9, {before[0], before[1], "5", before[3]}},
        {"slot -1", -1, 9, {before[0], before[1], "5", before[3]}},
        {"slot 0 at level 12", 0, 12, {"12", before[1], "5", before[3]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(answer(c.slot, c.level));
        EXPECT_EQ(levels(), c.after);
    }
}

TEST_F(ShiBingShengJiTest, TheWindowHearsAnswersOnlyWhileShownAndReopensWithTheKnownLevels) {
    ASSERT_TRUE(s.windows->open(kSoldiers));
    const std::string event =
        proto::_EMSG_ServerEvent::getName(proto::OnGeneralSoldierUpgrade::kId);
    // Taken while the window is open, so that the same observer can be asked about after the
    // close.
    ShiBingShengJi* window = ShiBingShengJi::instance;
    EXPECT_TRUE(net::GameClient::getInstance()->hasObserver(window, event));
    s.windows->close(kSoldiers);
    EXPECT_FALSE(net::GameClient::getInstance()->hasObserver(window, event));
    const std::string shownBefore = level(3);
    ASSERT_NO_FATAL_FAILURE(answer(3, 4));
    EXPECT_EQ(level(3), shownBefore);
    // The game root kept the level; the next opening shows it.
    ASSERT_TRUE(s.windows->open(kSoldiers));
    EXPECT_EQ(level(3), "4");
}

TEST_F(ShiBingShengJiTest, TheExitActsOnTouchBeganAndOpensTheMainPanel) {
    ASSERT_TRUE(s.windows->open(kSoldiers));
    engine::Widget* exit = find(kSoldiers, "btn_exit");
    const engine::Point at = exit->convertToWorldSpace(
        {exit->getContentSize().width / 2, exit->getContentSize().height / 2});
    // Only the press is sent before the checks, so an exit that acted on release would fail here.
    s.h.touch().down(at);
    EXPECT_FALSE(s.windows->isOpen(kSoldiers));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    s.h.touch().up(at);
}

}  // namespace
}  // namespace general_screens_test
