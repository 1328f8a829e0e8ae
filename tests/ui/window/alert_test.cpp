// The confirm dialog (18): its two modes, the answers of its buttons and of
// the background, what it tells the tutorial, a press dragged off, and the
// callback once per dialog however it closes, with its target held.
#include "ui/window/alert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "popup_fixture.h"
#include "utils/config/config_manager.h"

namespace {

using test_support::Answers;
using ui::WindowId;
using ui::window::Alert;
using Events = std::vector<std::string>;

class AlertTest : public test_support::PopupTest {
protected:
    // Makes a new target on each call and lets go of the one before, which then lives on only
    // through a dialog still holding it.
    Answers* target() {
        answers_.reset(engine::autoreleased(new Answers));
        return answers_.get();
    }
    bool shown() { return s.windows->isOpen(WindowId::Alert); }
    int sounds(const std::string& file) {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of times the file was played
        // since the log began.
        for (const std::string& played : s.effectsPlayed()) n += played == file;
        return n;
    }

    engine::Retained<Answers> answers_;
};

TEST_F(AlertTest, WithOneButtonOkStandsAloneAtXZeroAndTheBackgroundDoesNothing) {
    openDialog(target(), Alert::kOneButton);
    engine::Button* ok = dialogButton("btn_ok");
    engine::Button* cancel = dialogButton("btn_cancel");
    EXPECT_EQ(
        static_cast<engine::Text*>(s.find(WindowId::Alert, "img_bg/txt_content"))->getStringValue(),
        "Sure?");
    EXPECT_EQ(ok->getPositionX(), 0);
    EXPECT_EQ(ok->getPositionY(), 70);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(cancel->isTouchEnabled());
    EXPECT_EQ(ok->getTag(), Alert::kOkTag);
    EXPECT_EQ(cancel->getTag(), Alert::kCancelTag);

    // A point outside the panel. The background still plays its sound in this mode, though it
    // neither closes the dialog nor answers.
    s.h.touch().tapAt({40, 40});
    s.h.advance(0.5);
    EXPECT_TRUE(shown());
    EXPECT_EQ(sounds("sounds/sound_5.mp3"), 1);
    EXPECT_TRUE(Answers::got.empty());

    s.h.touch().tap(ok);
    s.h.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(Answers::got, std::vector<bool>{true});
    EXPECT_EQ(sounds("sounds/sound_4.mp3"), 1);

    // Two buttons again: OK back where the layout put it.
    openDialog(target());
    // The same widgets serve the next dialog, so the one-button setup must be undone on opening: x
    // goes from 0 back to 200, and Cancel is shown and takes touches again.
    EXPECT_EQ(ok->getPositionX(), 200);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancel->isTouchEnabled());
}

TEST_F(AlertTest, TheButtonsAndTheBackgroundAnswerAndTheDialogScalesAway) {
    struct Case {
        const char* what;
        bool answer;
    };
    // "root" stands for a tap on the background, which answers no like Cancel when there are two
    // buttons.
    for (const Case& c : {Case{"btn_ok", true}, Case{"btn_cancel", false}, Case{"root", false}}) {
        SCOPED_TRACE(c.what);
        Answers::got.clear();
        openDialog(target());
        engine::Widget* plate = s.find(WindowId::Alert, "img_bg");
        // The plate ends each round at scale 0, so from the second case on this also shows that
        // opening brings it back to full size.
        EXPECT_FLOAT_EQ(plate->getScale(), 1.0f);
        if (std::string(c.what) == "root")
            s.h.touch().tapAt({40, 40});
        else
            s.h.touch().tap(dialogButton(c.what));
        EXPECT_TRUE(shown());  // still scaling away
        s.h.advance(0.1);
        EXPECT_FALSE(shown());
        EXPECT_EQ(plate->getScale(), 0);
        EXPECT_EQ(Answers::got, std::vector<bool>{c.answer});
        // The result must be back to false even after OK; a yes left over would be given as the
        // answer of a later dialog that closes without a button.
        EXPECT_FALSE(static_cast<Alert*>(s.window(WindowId::Alert))->getResult());
    }
}

TEST_F(AlertTest, APressTintsTheButtonAndOneDraggedOffEndsWhiteWithNoAnswer) {
    openDialog(target());
    engine::Button* ok = dialogButton("btn_ok");
    const engine::Point centre =
        ok->convertToWorldSpace({ok->getContentSize().width / 2, ok->getContentSize().height / 2});
    s.h.touch().down(centre);
    EXPECT_EQ(ok->getColor(), Alert::kPressedTint);
    // The sound belongs to the press, so it is heard even though this press ends off the button
    // and answers nothing.
    EXPECT_EQ(sounds("sounds/sound_4.mp3"), 1);
    s.h.touch().move({40, 40});
    s.h.touch().up({40, 40});
    EXPECT_EQ(ok->getColor(), Alert::kReleasedTint);
    s.h.advance(0.5);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Answers::got.empty());
}

TEST_F(AlertTest, EveryOtherCloseAnswersOnceWithFalse) {
    // A new dialog replaces the first, whose callback runs once.
    openDialog(target());
    openDialog(target());
    EXPECT_EQ(Answers::got, std::vector<bool>{false});
    EXPECT_TRUE(shown());
    // Answers for the second dialog, giving the second false. The closeAll after it finds no
    // dialog open and must not call anyone again.
    s.windows->closeAll();
    EXPECT_EQ(Answers::got, (std::vector<bool>{false, false}));
    s.windows->closeAll();
    EXPECT_EQ(Answers::got.size(), 2u);

    // The callback runs after the CLOSE event.
    s.takeEvents();
    openDialog(target());
    s.windows->close(WindowId::Alert);
    EXPECT_EQ(s.takeEvents(), (Events{"OPEN:18", "CLOSE:18"}));
    EXPECT_EQ(Answers::got.size(), 3u);
}

TEST_F(AlertTest, NoTargetOrCallbackCallsNothingAndATextAloneKeepsNothing) {
    // First neither target nor callback, then in "Half" a target without a callback: both must
    // close quietly, with OK as well as from outside.
    ASSERT_TRUE(ui::window::open<Alert>("Null", 2, nullptr, nullptr));
    s.h.advance(0.4);
    s.h.touch().tap(dialogButton("btn_ok"));
    s.h.advance(0.2);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(ui::window::open<Alert>("Half", 2, target(), nullptr));
    s.windows->close(WindowId::Alert);
    EXPECT_TRUE(Answers::got.empty());

    openDialog(target());
    s.windows->close(WindowId::Alert);
    EXPECT_EQ(Answers::got.size(), 1u);
    // The text alone shows the dialog as it was and keeps no callback.
    ASSERT_TRUE(ui::window::open<Alert>("Text only"));
    EXPECT_EQ(
        static_cast<engine::Text*>(s.find(WindowId::Alert, "img_bg/txt_content"))->getStringValue(),
        "Sure?");
    // The dialog before has already answered, so a count still at 1 shows that its callback was
    // not kept and run a second time.
    s.windows->close(WindowId::Alert);
    EXPECT_EQ(Answers::got.size(), 1u);
}

TEST_F(AlertTest, ATargetItsOwnerLetGoIsStillAliveWhenCalledAndGoesAfter) {
    // Made without the pool, so the test owns the one reference from new. After the release below,
    // the dialog's hold is all that keeps the target alive, and the count must fall to 0 once the
    // answer is given.
    auto* answers = new Answers;
    openDialog(answers);
    answers->release();  // the owner is done with it
    EXPECT_EQ(Answers::live(), 1);
    s.h.touch().tap(dialogButton("btn_cancel"));
    s.h.advance(0.2);
    EXPECT_EQ(Answers::got, std::vector<bool>{false});
    EXPECT_EQ(Answers::aliveAt, std::vector<long>{1});
    EXPECT_EQ(Answers::live(), 0);
}

// The tutorial waits for (18, 1) on step 1 and for (18, 2) on step 3.
class AlertGuideTest : public test_support::PopupTest {
protected:
    static std::string guideRow(int id, int next, int button) {
        std::string row = std::to_string(id) + "\t0\t" + std::to_string(next);
        // Fills columns 3 to 17, most of them empty, after the id, a 0 and the next step. Column
        // 14 names the dialog's window 18 and column 15 the awaited button, so guideRow(1, 2, 1)
        // waits for OK on step 1 and leads to step 2.
        for (int column = 3; column < 18; ++column) {
            row += "\t";
            if (column == 10) row += std::to_string(id);
            if (column == 14) row += "18";
            if (column == 15) row += std::to_string(button);
            if (column == 16) row += "0";
        }
        return row + "\n";
    }
    // Static, like guideRow, because the constructor calls it to build the argument for its base
    // class, before the fixture itself exists.
    static test_support::ScreenOptions options() {
        std::string header;
        for (int column = 0; column < 18; ++column)
            header += (column ? "\tc" : "c") + std::to_string(column);
        test_support::ScreenOptions o;
        // The header stands twice because the step rows begin on the third line.
        o.data = {{"config/GuideCfg.txt",
                   header + "\n" + header + "\n" + guideRow(1, 2, 1) + guideRow(3, 4, 2)}};
        o.ini = "GuideCfg=config/GuideCfg.txt\n";
        return o;
    }
    AlertGuideTest() : PopupTest(options()) {}

    void SetUp() override {
        PopupTest::SetUp();
        // The steps come from this table, so it has to be loaded before the guide starts.
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        game::guide::GuideManager::getInstance()->startGuid();
    }
};

TEST_F(AlertGuideTest, OkAndCancelTellTheTutorialTheirButton) {
    game::Game* game = game::Game::getInstance();
    struct Case {
        int step;
        const char* button;
        int after;
    };
    // A step moves on only for the button it waits for: OK takes 1 to 2 and Cancel takes 3 to 4,
    // while the other button leaves the step where it was.
    const Case cases[] = {
        {1, "btn_ok", 2}, {3, "btn_cancel", 4}, {1, "btn_cancel", 1}, {3, "btn_ok", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        game->setGuide(c.step);
        // No target is given, so the tutorial must hear of the button even when nobody waits for
        // the answer.
        openDialog(nullptr);
        s.h.touch().tap(dialogButton(c.button));
        s.h.advance(0.2);
        EXPECT_EQ(game->getGuide(), c.after);
    }
}

}  // namespace
