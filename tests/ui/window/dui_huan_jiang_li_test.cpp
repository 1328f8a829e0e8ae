// The gift-code dialog (44) against the scripted game server: the code sent
// without blanks behind the spinner, the empty code refused, the game root's
// answer closing it, the opener's callback when it leaves, and its buttons.
#include "ui/window/dui_huan_jiang_li.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/text_field.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/typed_open.h"
#include "utils/config/cells.h"

namespace {

using controls_test::Events;
using ui::WindowId;
using ui::window::DuiHuanJiangLi;
namespace proto = net::protocol::game;

using Reward =
    test_support::RecordingWindow<WindowId::LingJiang, int, const char*, std::vector<IdValueNum>>;

// The opener: counts its callbacks and what they carried.
class Opener : public engine::EngineObject {
public:
    static inline int calls = 0;
    // The value 1 is only a marker and is never dereferenced. It lets a callback that passed null
    // be told apart from one that never ran.
    static inline engine::EngineObject* last = reinterpret_cast<engine::EngineObject*>(1);
    static inline int alive = 0;
    Opener() { ++alive; }
    ~Opener() override { --alive; }
    void onExchanged(engine::EngineObject* result) {
        ++calls;
        last = result;
    }
};

class DuiHuanJiangLiTest : public controls_test::ControlsFixture {
protected:
    // texts() is static because it runs before the base class, and so the fixture itself, has been
    // constructed.
    DuiHuanJiangLiTest() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"PleaseEnterTheCode", "Type a code first"},
                                 {"ExangeWrongCode", "No such code"},
                                 {"RewardHintExchange", "Your gifts"}});
        return list;
    }

    void SetUp() override {
        Reward::reset();
        // The recording window is registered for LingJiang, so the reward popup can be opened and
        // seen without its real window.
        ui::WindowManager::registerWindow<Reward>();
        Opener::calls = 0;
        Opener::last = reinterpret_cast<engine::EngineObject*>(1);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(connect());
    }

    // Opens the dialog for an autoreleased opener that nothing else holds.
    void openDialog() {
        auto* opener = engine::autoreleased(new Opener);
        ASSERT_TRUE(
            ui::window::open<DuiHuanJiangLi>(0, opener, engine::handler(&Opener::onExchanged)));
        // The pool is drained only after the open. By then the dialog has its own hold on the
        // opener; drained earlier, the opener would be gone before it was passed on.
        s.h.drainPool();
        s.h.advance(0.5);
        // The events of the opening are thrown away, so a test that compares the list sees only
        // what it caused itself.
        takeEvents();
    }

    engine::Widget* widget(const std::string& name) {
        return s.find(WindowId::DuiHuanJiangLi, "bg/" + name);
    }
    engine::TextField* field() { return static_cast<engine::TextField*>(widget("txt_input")); }
    engine::Point centreOf(engine::Widget* w) {
        // A widget's position is relative to its parent, so it is the parent that converts it to
        // world coordinates.
        return w->getParent()->convertToWorldSpace(w->getPosition());
    }
    // Types into the field through the keyboard, opened from its background.
    void type(const std::string& text) {
        s.h.touch().tap(widget("input_bg"));
        // Typing needs the field attached to the keyboard. If the tap on the background did not do
        // that, the helper stops here.
        ASSERT_TRUE(field()->isAttached());
        s.h.text().type(field(), text);
    }
    void ok() {
        s.h.touch().tap(widget("btn_ok"));
        s.h.advance(0.2);
    }
    std::vector<std::pair<int, std::string>> sentCodes() {
        std::vector<std::pair<int, std::string>> codes;
        for (const auto& m : received<proto::SendExchangeCode>())
            codes.emplace_back(m->codeType, m->code);
        return codes;
    }
    void answer(int result, std::vector<std::pair<int, int>> items = {}) {
        proto::OnExchangeCode m;
        m.result = result;
        for (auto [id, num] : items) {
            auto item = net::protocol::makeRecord<proto::StuffData>();
            item->id = id;
            item->num = num;
            m.rewards.push_back(item);
        }
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
};

TEST_F(DuiHuanJiangLiTest, aCodeWithBlanksIsSentOnceWithoutThemBehindTheSpinner) {
    ASSERT_NO_FATAL_FAILURE(openDialog());
    // The field opens holding one blank, so a field nobody has typed into is not an empty string.
    EXPECT_EQ(field()->getStringValue(), " ");
    ASSERT_NO_FATAL_FAILURE(type("a b c"));
    ok();
    EXPECT_EQ(sentCodes(), (std::vector<std::pair<int, std::string>>{{0, "abc"}}));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    // The dialog stays open behind the spinner; only the answer closes it.
    EXPECT_TRUE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DuiHuanJiangLiTest, aCodeOfBlanksOnlyOrNothingIsRefusedWithAToastAndNotSent) {
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        ASSERT_NO_FATAL_FAILURE(openDialog());
        // Since the field opens with a blank, the empty case has to be set directly. The case of
        // blanks goes through the keyboard like a real entry.
        if (*typed == '\0')
            field()->setText("");
        else
            ASSERT_NO_FATAL_FAILURE(type(typed));
        ok();
        EXPECT_EQ(toasts(), std::vector<std::string>{"Type a code first"});
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
        EXPECT_TRUE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
        // The refusal leaves the dialog open, so it is closed by hand to give the next pass a
        // fresh opening.
        s.windows->close(WindowId::DuiHuanJiangLi);
    }
}

TEST_F(DuiHuanJiangLiTest, theAnswerClosesTheDialogAndTheSpinnerWithAToastOrTheRewardPopup) {
    ASSERT_NO_FATAL_FAILURE(openDialog());
    ASSERT_NO_FATAL_FAILURE(type("bad"));
    ok();
    ASSERT_NO_FATAL_FAILURE(answer(2));
    // A refused code also closes the dialog, so a new try needs a new opening, as the second half
    // of this test makes.
    EXPECT_FALSE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(toasts(), std::vector<std::string>{"No such code"});

    ASSERT_NO_FATAL_FAILURE(openDialog());
    ASSERT_NO_FATAL_FAILURE(type("good"));
    ok();
    ASSERT_NO_FATAL_FAILURE(answer(0, {{13, 2}}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(s.windows->isOpen(WindowId::LingJiang));
    // Both codes are listed in the order sent, each one once.
    EXPECT_EQ(sentCodes(), (std::vector<std::pair<int, std::string>>{{0, "bad"}, {0, "good"}}));
}

TEST_F(DuiHuanJiangLiTest, theOpenerIsHeldAndCalledBackOnceWithNullWhenTheDialogLeaves) {
    ASSERT_NO_FATAL_FAILURE(openDialog());
    // The count of live openers shows who holds it: 1 after the pool was drained means the dialog
    // has a reference of its own.
    EXPECT_EQ(Opener::alive, 1);  // drained from the pool, held by the dialog
    EXPECT_EQ(Opener::calls, 0);
    ASSERT_NO_FATAL_FAILURE(type("xyz"));
    ok();
    ASSERT_NO_FATAL_FAILURE(answer(4));
    EXPECT_EQ(Opener::calls, 1);
    EXPECT_EQ(Opener::last, nullptr);
    // The dialog lets go of the opener once it has called back. With no other holder, the opener
    // is destroyed.
    EXPECT_EQ(Opener::alive, 0);
    s.windows->close(WindowId::DuiHuanJiangLi);  // not shown: nothing more
    EXPECT_EQ(Opener::calls, 1);
}

TEST_F(DuiHuanJiangLiTest, closeActsWhenATouchBeginsAndShrinksThePanelFirst) {
    ASSERT_NO_FATAL_FAILURE(openDialog());
    engine::Widget* panel = s.find(WindowId::DuiHuanJiangLi, "bg");
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    // Only the press is sent, with no release, to show that closing does not wait for the finger
    // to lift.
    s.h.touch().down(centreOf(widget("btn_close")));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    EXPECT_TRUE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    // The panel can still be read after the close. Its scale of 0 shows that the shrinking ran to
    // its end.
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    // The release arrives after the dialog has gone and must not close or call back again: one
    // callback and a single "CLOSE:44" remain.
    s.h.touch().up(centreOf(widget("btn_close")));
    EXPECT_EQ(Opener::calls, 1);
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:44"}));
}

TEST_F(DuiHuanJiangLiTest, okGrowsWhilePressedAndTheDialogPopsInOnEveryOpen) {
    ASSERT_NO_FATAL_FAILURE(openDialog());
    engine::Widget* button = widget("btn_ok");
    s.h.touch().down(centreOf(button));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(button->getScale(), DuiHuanJiangLi::kPressedScale);
    s.h.touch().up(centreOf(button));
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    field()->setText("typed before");
    s.windows->close(WindowId::DuiHuanJiangLi);
    // The dialog is opened directly and not through openDialog(), whose half second of waiting
    // would hide the starting scale of 0.01. It also shows that an opening without opener and
    // handler is accepted.
    ASSERT_TRUE(ui::window::open<DuiHuanJiangLi>(0, nullptr, nullptr));
    engine::Widget* panel = s.find(WindowId::DuiHuanJiangLi, "bg");
    EXPECT_FLOAT_EQ(panel->getScale(), 0.01f);
    // The text set before closing is gone: each opening puts the single blank back.
    EXPECT_EQ(field()->getStringValue(), " ");
    s.h.advance(0.5);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

}  // namespace
