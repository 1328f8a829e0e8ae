// The story dialogue (19) and the tutorial dialogue (28) on the manual
// clock: typing in whole characters, taps that complete and advance, panels
// that fly in once per speaker, the callback once per opening, and the
// dialogues without lines or speakers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "engine/testkit/counted.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "tutorial_screens.h"
#include "ui/typed_open.h"
#include "ui/window/dui_hua.h"
#include "ui/window/xin_shou_dui_hua.h"

namespace {

using ui::WindowId;
using ui::window::DuiHua;
using ui::window::XinShouDuiHua;

// A dialogue's opener: counts its callbacks.
class Listener : public engine::EngineObject, public engine::test::Counted<Listener> {
public:
    // The count is static, so it outlives any one listener. SetUp clears it, and the tests that
    // open dialogues in a loop clear it again on each pass.
    static inline int ends = 0;
    void onEnd() { ++ends; }
};

// The main panel: the tutorial dialogue's target.
class Panel : public ui::window::Private::DialogueOwner {
public:
    static constexpr WindowId WINDOW_ID = WindowId::MainPanel;
    static inline Panel* instance = nullptr;
    static inline int dialogueEnds = 0;
    static Panel* create() {
        // The root is an empty Layout built in code, so this panel needs no layout file.
        return ui::window::Private::createWindow<Panel>([] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    void onXinShouDuiHuaCallback() override { ++dialogueEnds; }
};

// A stage row (GameCfg) with its three dialogue cells (columns 20 to 22).
std::string stageRow(int id, const std::string& before, const std::string& start,
                     const std::string& after) {
    std::string row = test_support::gameRow(id, "battle/map/none.tmx", 1, 0,
                                            {{20, before}, {21, start}, {22, after}});
    // The other rows handed to plainTable carry no line end, so the one gameRow appends is cut
    // off. pop_back drops whatever character is last, so the row must still end in that newline
    // here.
    row.pop_back();  // its line end
    return row;
}

test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    o.texts = {
        {"ROLE_A", "Captain"},
        {"ROLE_B", "Scout"},
        {"L_MIXED",
         "a\xC3\xA9"
         "b\xE5\x9D\xA6"},  // a, e acute, b, a three-byte character
        {"L_MULTI", "\xE5\x9D\xA6\xE5\x85\x8B\xE5\x89\x8D\xE8\xBF\x9B"},  // four of three bytes
        {"R_1", "Enemy ahead"},
        {"R_2", "Two tanks"},
        {"N_1", "Dawn."},
        {"T_1", "Welcome"},
        {"T_2", "This is your base"},
        {"T_3", "Name yourself"}};
    // A dialogue cell holds lines parted by ";", each a text key, a ChatRoleCfg id and a 0 or 1.
    // "R_1|2|1" is said by role 2, the Scout, in the right panel with a flipped portrait, while
    // "L_MIXED|1|0" is the Captain's in the left panel, not flipped. "N_1" alone names no speaker.
    // ChatCfg row 2 exists but has no lines, which differs from a row that is absent.
    o.data = {
        {"config/ChatRoleCfg.txt", test_support::plainTable(3, {"1\tROLE_A\tui/guide/pointer.png",
                                                                "2\tROLE_B\tui/guide/girl.png"})},
        {"config/ChatCfg.txt", test_support::plainTable(2, {"1\tT_1;T_2;T_3", "2\t"})},
        {"config/GameCfg.txt",
         test_support::plainTable(35,
                                  {stageRow(201, "L_MIXED|1|0;L_MULTI|1|0", "R_1|2|1;R_2|2|1", ""),
                                   stageRow(202, "N_1", "", "")})},
        {"config/GuideFirstCfg.txt",
         test_support::plainTable(6, {"4\t1.0\t1\tR_1|2|1;L_MIXED|1|0\t0\t0;0"})},
        {"config/GuideCfg.txt",
         test_support::guideTableText({{.id = 9, .type = 3, .next = 10, .params = "28"},
                                       {.id = 10, .type = 2, .hole = "10;10"}})}};
    o.ini =
        "ChatRoleCfg=config/ChatRoleCfg.txt\nChatCfg=config/ChatCfg.txt\nGameCfg=config/"
        "GameCfg.txt\n"
        "GuideFirstCfg=config/GuideFirstCfg.txt\nGuideCfg=config/GuideCfg.txt\n";
    return o;
}

class DialogueTest : public test_support::TutorialScreenTest {
protected:
    DialogueTest() : TutorialScreenTest(options()) {}
    void SetUp() override {
        Listener::ends = 0;
        Panel::dialogueEnds = 0;
        ui::WindowManager::registerWindow<Panel>();
        // A fatal failure inside start() only returns from start(). The wrapper makes SetUp stop
        // as well, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(start(100, {"ChatRoleCfg", "ChatCfg", "GameCfg", "GuideFirstCfg"}));
        // The pool takes over the reference from new, and listener_ holds its own, so the listener
        // lives through all the frames a test runs.
        listener_.reset(engine::autoreleased(new Listener));
    }

    // The kind picks where the lines come from. For mission 201, kind 1 reads the first dialogue
    // cell (L_MIXED, L_MULTI), 2 the second (R_1, R_2) and 3 the third, which is empty. Kind 4
    // takes the row of GuideFirstCfg with the id given as mission.
    bool openStory(int mission, int kind) {
        return ui::window::open<DuiHua>(mission, kind, listener_.get(),
                                        engine::handler(&Listener::onEnd));
    }
    // The tests also call this after the dialogue has closed: the window object is still there,
    // and its state after closing can be read.
    DuiHua* story() { return static_cast<DuiHua*>(s.window(WindowId::DuiHua)); }
    engine::Widget* w(WindowId id, const std::string& path) { return s.find(id, path); }
    std::string said(const char* panel) {
        return static_cast<engine::Text*>(w(WindowId::DuiHua, std::string(panel) + "/txt_chat"))
            ->getStringValue();
    }
    std::string name(const char* panel) {
        return static_cast<engine::Text*>(w(WindowId::DuiHua, std::string(panel) + "/txt_name"))
            ->getStringValue();
    }
    engine::ImageView* portrait(const char* panel) {
        return static_cast<engine::ImageView*>(
            w(WindowId::DuiHua, std::string(panel) + "/facebg/img_girl"));
    }
    // One typing step: the 0.1 s timer fires within six frames.
    void typingStep() { s.h.frames(6); }
    // The point is fixed and not tied to a widget, because both dialogues take a tap there
    // whichever line or panel is showing.
    void tap() { s.h.touch().tapAt({640, 500}); }

    engine::Retained<Listener> listener_;
};

TEST_F(DialogueTest, ALineIsTypedInWholeCharactersAndATapCompletesItOrStartsTheNext) {
    ASSERT_TRUE(openStory(201, 1));
    EXPECT_EQ(story()->getLine(), 1);
    EXPECT_TRUE(story()->isStarted());
    // An empty line is shown as a single blank, not as an empty string, so the comparisons before
    // typing starts expect " ".
    EXPECT_EQ(said("chatbg1"), " ");
    EXPECT_EQ(name("chatbg1"), "Captain");
    EXPECT_EQ(portrait("chatbg1")->getTextureName(), "ui/guide/pointer.png");
    EXPECT_FALSE(portrait("chatbg1")->isFlippedX());
    // Three bytes a step, never ending inside a character: "a" and the two
    // bytes of the accent, then the rest.
    typingStep();
    // "a" is one byte and the accented letter two, so the first step of three bytes ends exactly
    // on a character.
    EXPECT_EQ(said("chatbg1"), "a\xC3\xA9");
    typingStep();
    // Six bytes would end inside the last character, which takes bytes 5 to 7, so the step runs on
    // to byte 7 and shows it whole.
    EXPECT_EQ(said("chatbg1"),
              "a\xC3\xA9"
              "b\xE5\x9D\xA6");
    // The text is already whole on screen. One more step passes before the tap, so that the tap
    // meets a finished line and not one still being typed.
    typingStep();

    tap();  // the line is complete: the next one starts empty
    EXPECT_EQ(story()->getLine(), 2);
    EXPECT_EQ(said("chatbg1"), " ");
    typingStep();
    EXPECT_EQ(said("chatbg1"), "\xE5\x9D\xA6");
    tap();  // being typed: shown whole at the next step
    // The tap itself leaves the text alone; only the next timer step changes it.
    EXPECT_EQ(said("chatbg1"), "\xE5\x9D\xA6");
    typingStep();
    // The line has 12 bytes, four steps at three bytes each. It is whole after the second step
    // only because of the tap between them.
    EXPECT_EQ(said("chatbg1"), "\xE5\x9D\xA6\xE5\x85\x8B\xE5\x89\x8D\xE8\xBF\x9B");
    EXPECT_EQ(Listener::ends, 0);

    tap();  // after the last line: closed, one callback
    EXPECT_FALSE(s.windows->isOpen(WindowId::DuiHua));
    EXPECT_EQ(Listener::ends, 1);
    // Closing also resets the window: it counts as not started, and the text and name go back to a
    // blank, so nothing of this dialogue shows at the next opening.
    EXPECT_FALSE(story()->isStarted());
    EXPECT_EQ(said("chatbg1"), " ");
    EXPECT_EQ(name("chatbg1"), " ");
}

TEST_F(DialogueTest, OneSpeakersPanelFliesInOnceAndTheOtherStaysOffScreen) {
    ASSERT_TRUE(openStory(201, 1));
    engine::Widget* left = w(WindowId::DuiHua, "chatbg1");
    engine::Widget* right = w(WindowId::DuiHua, "chatbg2");
    EXPECT_EQ(left->getPositionX(), DuiHua::kLeftOffX);
    EXPECT_FLOAT_EQ(left->getScaleY(), 0.2f);
    // 0.3 s is enough for the flight to end, so position and scale can be compared with their
    // final values.
    s.h.advance(0.3);
    EXPECT_EQ(left->getPosition(), (engine::Point{40, 40}));
    EXPECT_FLOAT_EQ(left->getScaleY(), 1.0f);
    tap();  // shows the line whole at the next step
    typingStep();
    tap();
    EXPECT_EQ(story()->getLine(), 2);
    EXPECT_EQ(left->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(right->getPositionX(), DuiHua::kRightOffX);
    EXPECT_FLOAT_EQ(right->getScaleY(), 0.01f);

    // Two lines of the second speaker: one flight, a flipped portrait each.
    ASSERT_TRUE(openStory(201, 2));
    // This opening replaces a dialogue that was still on its second line. The right panel must
    // start from its place off screen, whatever the first dialogue left behind.
    EXPECT_EQ(right->getPositionX(), DuiHua::kRightOffX);
    EXPECT_EQ(name("chatbg2"), "Scout");
    EXPECT_TRUE(portrait("chatbg2")->isFlippedX());
    s.h.advance(0.3);
    EXPECT_EQ(right->getPosition(), (engine::Point{680, 40}));
    tap();  // shows the line whole at the next step
    typingStep();
    tap();
    EXPECT_EQ(story()->getLine(), 2);
    EXPECT_EQ(right->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(portrait("chatbg2")->isFlippedX());
    // The left panel was on screen a moment ago, so it is the new opening that has put it back
    // outside.
    EXPECT_EQ(left->getPositionX(), DuiHua::kLeftOffX);
    EXPECT_EQ(Listener::ends, 1);  // the first dialogue's, replaced by the second
}

TEST_F(DialogueTest, LeavingMidDialogueCallsBackOnceAndTheNextOpeningStartsAtLineOne) {
    // Row 4 of GuideFirstCfg holds two lines: R_1 by role 2, then L_MIXED by role 1. The first
    // speaker is therefore in the right panel.
    ASSERT_TRUE(openStory(4, 4));  // an opening-show step's lines
    EXPECT_EQ(name("chatbg2"), "Scout");
    tap();  // shows the line whole at the next step
    typingStep();
    tap();
    EXPECT_EQ(story()->getLine(), 2);
    s.windows->close(WindowId::DuiHua);
    EXPECT_EQ(Listener::ends, 1);
    EXPECT_FALSE(story()->isStarted());
    // The dialogue is already closed, so closing everything must not run its callback a second
    // time.
    s.windows->closeAll();
    EXPECT_EQ(Listener::ends, 1);

    ASSERT_TRUE(openStory(4, 4));
    EXPECT_EQ(story()->getLine(), 1);
    EXPECT_TRUE(story()->isStarted());
    EXPECT_EQ(said("chatbg2"), " ");
    typingStep();
    // The letters are one byte each, so a step of three bytes shows three of them.
    EXPECT_EQ(said("chatbg2"), "Ene");
}

TEST_F(DialogueTest, ADialogueWithoutLinesClosesOnTheFirstTapAndANarrationShowsNoSpeaker) {
    // Four ways to have no lines: a mission without a row, a kind that stands for no cell, a cell
    // that is empty, and a mission and kind that are both unknown. Only the first pair needs its
    // type spelled out, as the list takes it from there.
    for (auto [mission, kind] : {std::pair{999, 1}, {201, 0}, {201, 3}, {77, 5}}) {
        SCOPED_TRACE(std::to_string(mission) + "/" + std::to_string(kind));
        Listener::ends = 0;
        ASSERT_TRUE(openStory(mission, kind));
        // Even with nothing to say the dialogue stays up until it is tapped. The tutorial dialogue
        // in the last test closes by itself instead.
        EXPECT_TRUE(s.windows->isOpen(WindowId::DuiHua));
        EXPECT_EQ(story()->getMissionId(), mission);
        tap();
        EXPECT_FALSE(s.windows->isOpen(WindowId::DuiHua));
        EXPECT_EQ(Listener::ends, 1);
    }
    ASSERT_TRUE(openStory(202, 1));
    // A narration sets the name to an empty string, unlike the blank that closing leaves.
    EXPECT_EQ(name("chatbg1"), "");
    EXPECT_FALSE(portrait("chatbg1")->isVisible());
    typingStep();
    EXPECT_EQ(said("chatbg1"), "Daw");
}

TEST_F(DialogueTest, TheTutorialDialogueTakesATapPerLineOnceEachBoxHasPoppedIn) {
    // Guide row 9 has type 3 and params "28", the tutorial dialogue's id. The guide must be set
    // before the main panel opens, since that opening is what starts the dialogue.
    game::Game::getInstance()->setGuide(9);
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));  // the tutorial opens 28
    ASSERT_TRUE(s.windows->isOpen(WindowId::XinShouDuiHua));
    auto* dialogue = static_cast<XinShouDuiHua*>(s.window(WindowId::XinShouDuiHua));
    engine::Widget* girl = w(WindowId::XinShouDuiHua, "bg/img_girl");
    engine::Widget* box = w(WindowId::XinShouDuiHua, "bg/img_bg");
    auto line = [&] {
        return static_cast<engine::Text*>(w(WindowId::XinShouDuiHua, "bg/img_bg/txt_1"))
            ->getStringValue();
    };
    EXPECT_LT(girl->getPositionX(), 0);
    EXPECT_EQ(box->getScale(), 0);
    tap();  // the girl is still coming
    s.h.advance(0.4);
    EXPECT_EQ(girl->getPosition(), (engine::Point{200, 230}));
    // The first line appears only once the girl has arrived. The tap made during her flight was
    // dropped, or the count would already be 2.
    EXPECT_EQ(dialogue->getLinesShown(), 1);
    EXPECT_EQ(line(), "Welcome");
    tap();  // the box is popping in
    EXPECT_EQ(dialogue->getLinesShown(), 1);
    s.h.advance(0.4);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(box->getRotation(), 0);

    // In each pass the first tap brings the next line and the second falls while its box is
    // popping in. If the second counted, "Name yourself" would show where "This is your base" is
    // expected. The wait at the end lets the box finish, so that the next tap is taken.
    for (const char* next : {"This is your base", "Name yourself"}) {
        tap();
        EXPECT_EQ(line(), next);
        tap();
        EXPECT_EQ(line(), next);
        s.h.advance(0.4);
    }
    // The last line is on screen, yet the callback waits for one more tap, which closes the
    // dialogue.
    EXPECT_EQ(Panel::dialogueEnds, 0);
    tap();
    EXPECT_FALSE(s.windows->isOpen(WindowId::XinShouDuiHua));
    EXPECT_EQ(Panel::dialogueEnds, 1);
    s.windows->closeAll();
    EXPECT_EQ(Panel::dialogueEnds, 1);
}

TEST_F(DialogueTest, ATutorialDialogueWithoutARowClosesAtOnceAndCallsBack) {
    for (int id : {77, 2}) {  // no row; a row without lines
        SCOPED_TRACE(id);
        Listener::ends = 0;
        ASSERT_TRUE(ui::window::open<XinShouDuiHua>(id, listener_.get(),
                                                    engine::handler(&Listener::onEnd)));
        // No tap is made here: the dialogue opens successfully, then closes by itself within this
        // half second.
        s.h.advance(0.5);
        EXPECT_FALSE(s.windows->isOpen(WindowId::XinShouDuiHua));
        EXPECT_EQ(Listener::ends, 1);
    }
}

}  // namespace
