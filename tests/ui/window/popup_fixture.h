// What the tests of the popups share: the screen fixture, a callback target
// for the confirm dialog that records its answers (and whether it is still
// alive), and the dialog opened as the window below another one.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/object.h"
#include "engine/testkit/counted.h"
#include "engine/ui/button.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/alert.h"

namespace test_support {

// A callback target; the answers outlive it.
class Answers : public engine::EngineObject, public engine::test::Counted<Answers> {
public:
    static inline std::vector<bool> got;
    // Whether the target was alive at each answer.
    static inline std::vector<long> aliveAt;
    void onAnswer(bool ok) {
        got.push_back(ok);
        aliveAt.push_back(live());
    }
};

class PopupTest : public ::testing::Test {
protected:
    explicit PopupTest(ScreenOptions options = {}) : s(std::move(options)) {}

    void SetUp() override {
        Answers::got.clear();
        Answers::aliveAt.clear();
        s.h.failOnLeaks();
        ASSERT_NO_FATAL_FAILURE(s.open());
        s.takeEvents();
    }

    // The confirm dialog with both buttons and `answers` as its target,
    // popped in.
    void openDialog(Answers* answers, int mode = ui::window::Alert::kTwoButtons) {
        ASSERT_TRUE(ui::window::open<ui::window::Alert>("Sure?", mode, answers,
                                                        engine::handler(&Answers::onAnswer)));
        s.h.advance(0.4);
    }
    engine::Button* dialogButton(const char* name) {
        return static_cast<engine::Button*>(s.find(ui::WindowId::Alert, name));
    }
    // Opens the window over the dialog, taps where the dialog's OK is and
    // lets the dialog leave: whether OK got the tap.
    bool tapReachesTheDialogBelow(bool (*openOver)()) {
        engine::Retained<Answers> answers(engine::autoreleased(new Answers));
        openDialog(answers.get());
        EXPECT_TRUE(openOver());
        s.h.touch().tap(dialogButton("btn_ok"));
        s.h.advance(0.2);
        return Answers::got == std::vector<bool>{true} && !s.windows->isOpen(ui::WindowId::Alert);
    }

    ScreenFixture s;
};

}  // namespace test_support
