/*
 * Drives the fatal error box through the window manager and simulated touches, checking what it
 * shows, which windows it keeps out and how a press leads to the login window. SetUp registers a
 * recording login window before the screen opens, opens the box with the SERVER_DISCONNECT text,
 * lets it pop in and discards the events so far. Tests therefore start from a box at rest, and can
 * compare takeEvents() with an exact sequence.
 */
#include "ui/window/fatal_error.h"

#include <gtest/gtest.h>

#include "screens/screen_fixture.h"
#include "ui/typed_open.h"

namespace {

using ui::WindowId;
using ui::window::FatalError;
using Events = std::vector<std::string>;
using Login = test_support::RecordingWindow<WindowId::DengLuSDK, int>;

class FatalErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's state belongs to the type, not to the fixture, so without this a count
        // from an earlier test would spoil the checks on Login::created.
        Login::reset();
        ui::WindowManager::registerWindow<Login>();
        s.open();
        text = assert::LangHelper::getInstance()->getString("SERVER_DISCONNECT");
        ASSERT_TRUE(ui::window::open<FatalError>(text.c_str()));
        s.h.advance(0.5);  // the box has popped in
        s.takeEvents();
    }
    engine::Widget* button() { return s.find(WindowId::FatalError, "img_background/btn_back"); }
    engine::Point centre(engine::Widget* w) {
        return w->convertToWorldSpace({w->getSize().width / 2, w->getSize().height / 2});
    }

    test_support::ScreenFixture s;
    std::string text;
};

TEST_F(FatalErrorTest, ItShowsTheTextPopsInAndBlocksEveryOtherWindow) {
    auto* content =
        dynamic_cast<engine::Text*>(s.find(WindowId::FatalError, "img_background/txt_content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getStringValue(), "The server connection was lost.");
    EXPECT_FLOAT_EQ(s.find(WindowId::FatalError, "img_background")->getScale(), 1.0f);
    EXPECT_FALSE(s.windows->open(WindowId::MainPanel));
    EXPECT_FALSE((s.windows->open<const char*, bool>(WindowId::Notification, "toast", true)));
    EXPECT_FALSE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_FALSE(s.windows->isOpen(WindowId::Notification));

    // A second fatal error replaces the text, popping in again.
    const std::string kicked = assert::LangHelper::getInstance()->getString("Kickout");
    ASSERT_TRUE(ui::window::open<FatalError>(kicked.c_str()));
    EXPECT_EQ(content->getStringValue(), "Signed in on another device.");
    // No time has passed since the second open, so this catches the pop-in at its starting scale.
    // The content pointer fetched earlier already shows the new text, so the box updates its
    // existing widget.
    EXPECT_FLOAT_EQ(s.find(WindowId::FatalError, "img_background")->getScale(), 0.01f);
    EXPECT_EQ(s.takeEvents(), (Events{"CLOSE:34", "OPEN:34"}));
}

TEST_F(FatalErrorTest, ATouchThatOnlyBeginsOnTheButtonPlaysTheCloseSoundAndNothingMore) {
    s.h.touch().down(centre(button()));
    s.h.frames(3);
    EXPECT_EQ(s.effectsPlayed(), (Events{"sounds/sound_5.mp3"}));
    EXPECT_EQ(button()->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_TRUE(s.windows->isOpen(WindowId::FatalError));
    EXPECT_TRUE(s.takeEvents().empty());
    EXPECT_EQ(Login::created, 0);
}

// One way to end a press. finish receives the point of the touch down, so a case can place its
// moves relative to the button.
struct Release {
    const char* what;
    std::function<void(engine::test::TouchDriver&, engine::Point)> finish;
};

TEST_F(FatalErrorTest, AnyEndOfThePressLogsOutOnceAndOpensTheLoginWindowWithZero) {
    const Release cases[] = {
        {"lifted on the button", [](auto& t, engine::Point p) { t.up(p); }},
        {"dragged off",
         [](auto& t, engine::Point p) {
             t.move({p.x + 400, p.y});
             t.move({p.x + 500, p.y});
             t.up({p.x + 500, p.y});
         }},
        {"cancelled", [](auto& t, engine::Point) { t.cancel(); }},
    };
    for (const Release& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pass uses the box from SetUp. Later passes find it closed by the previous
        // release and the login window open, so they clear the windows and open the box afresh,
        // waiting out the pop-in before the button's centre is measured.
        if (!s.windows->isOpen(WindowId::FatalError)) {
            s.windows->closeAll();
            ASSERT_TRUE(ui::window::open<FatalError>(text.c_str()));
            s.h.advance(0.5);
        }
        s.takeEvents();
        const engine::Point p = centre(button());
        s.h.touch().down(p);
        c.finish(s.h.touch(), p);
        // The comparison is exact: the box closes, then the login window gets its 0, enters and is
        // reported open. A second logout from the same press would add entries and fail here.
        EXPECT_EQ(s.takeEvents(), (Events{"CLOSE:34", "3:post(0)", "3:enter", "OPEN:3"}));
        EXPECT_FALSE(s.windows->isOpen(WindowId::FatalError));
        EXPECT_TRUE(s.windows->isOpen(WindowId::DengLuSDK));
    }
    // Three logouts but one creation: the login window is kept when closed and reused on the next
    // open.
    EXPECT_EQ(Login::created, 1);
}

}  // namespace
