// The general deployment (17) on its layout over the general screens'
// fixture, with the game client on the scripted game server: the plan's
// generals in the slots (a hidden third slot keeping its own), choosing and
// unchoosing with the slots closing up and the plan sent after each change,
// the refusals, the country filter and bar, the summed properties, the slot
// purchase, the scroll hints and the one callback on leaving.
#include "ui/window/prewar/jiang_jun_bu_shu.h"

#include "../general_choice_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "ui/controls/general_mini_card.h"
#include "ui/window/fatal_error.h"
#include "utils/config/config_manager.h"
#include "windows/recording_window.h"

namespace general_screens_test {
namespace {

using ui::controls::GeneralMiniCard;
using ui::window::prewar::JiangJunBuShu;

constexpr WindowId kDeploy = WindowId::JiangJunBuShu;
// GeneralCard.json is 188 x 260; cards stand 30 apart.
constexpr float kCardWidth = 188;
// Card n has its centre at 218 * n + 94: 94, 312, 530 and so on.
constexpr float kPitch = kCardWidth + 30;

// The opener: records every answer.
class Opener : public engine::EngineObject {
public:
    // Appends instead of overwriting, so a test can tell one call from two and still read the
    // earlier choice.
    void onChosen(std::vector<unsigned long> ids) { answers.push_back(ids); }
    std::vector<std::vector<unsigned long>> answers;
};

class JiangJunBuShuTest : public GeneralChoiceFixture<JiangJunBuShu, true> {
protected:
    // Set in the constructor because googletest runs it before SetUp, so the base's SetUp already
    // finds the flag down and the real window is the one under test.
    JiangJunBuShuTest() { deploymentStandIn = false; }

    void SetUp() override {
        GeneralChoiceFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(connect());
        game().setLevel(10);
        // The number is how many slots are unlocked, so all three are open unless a test lowers
        // it.
        game().setGeneralUnlock(3);
        // The fixture owns this first reference and gives it back in TearDown; the window gets the
        // plain pointer.
        opener = new Opener();
    }
    void TearDown() override {
        // The close comes before the release, because leaving the window calls the opener back.
        if (s.windows->isOpen(kDeploy)) s.windows->close(kDeploy);
        opener->release();
    }

    std::string ini() override {
        // Added to the base's settings, not put in their place. The 3 is the VIP level from which
        // the third slot shows, and the 5000 is the price that the purchase prompt quotes for the
        // second slot.
        return GeneralChoiceFixture::ini() +
               "ShowThirdGeneral=3\nGeneralUnlock2=10-2-5000\nGeneralUnlock3=15-2-200\n";
    }

    // Opens window 17 for plan 1 and builds every card.
    void openDeploy() {
        ASSERT_TRUE(s.windows->open(kDeploy, 1, static_cast<engine::EngineObject*>(opener),
                                    engine::IdListHandler(engine::handler(&Opener::onChosen))));
        // The cards are not complete when open returns; tests that tap or count cards need this
        // step first.
        ASSERT_NO_FATAL_FAILURE(loadCards());
    }
    void tapSlot(int i) { s.h.touch().tap(window()->getSlot(i)); }

    Opener* opener = nullptr;
};

TEST_F(JiangJunBuShuTest, ThePlansGeneralsFillTheSlotsAndAHiddenThirdSlotKeepsItsGeneral) {
    // The roster's records get the ids 11, 12, 13 and so on in list order, so id(12) is general 3
    // here.
    own(roster({1, 3, 5, 2}));
    plan({id(11), id(12), id(13)});
    vip(2);  // below ShowThirdGeneral
    openDeploy();
    EXPECT_EQ(chosen(), (Ids{id(11), id(12), id(13)}));
    EXPECT_FALSE(window()->getSlot(2)->isVisible());
    EXPECT_TRUE(shown(kDeploy, "img_chooseBg/vip_lock"));
    // The third general is in use although its slot can't be seen, and its card is there like
    // those of the other two.
    for (RecordId g : {id(11), id(12), id(13)}) EXPECT_EQ(card(g)->isVisible(), true);
    // Removing the first still closes up into the hidden slot's general.
    tapSlot(0);
    EXPECT_EQ(chosen(), (Ids{id(12), id(13), 0}));
    s.windows->close(kDeploy);

    // VIP 3 is the threshold itself, so the limit is inclusive.
    vip(3);
    openDeploy();
    EXPECT_TRUE(window()->getSlot(2)->isVisible());
    EXPECT_FALSE(shown(kDeploy, "img_chooseBg/vip_lock"));
}

TEST_F(JiangJunBuShuTest, RemovingTheFirstOfThreeClosesUpAndSendsTwoIdsInOrder) {
    vip(3);
    own(roster({1, 3, 5}));
    plan({id(11), id(12), id(13)});
    openDeploy();
    tapSlot(0);
    // The window's list keeps its three places, with 0 for an empty one, while the plan and the
    // message to the server carry the two ids alone. A 0 must not slip into either of those.
    EXPECT_EQ(chosen(), (Ids{id(12), id(13), 0}));
    EXPECT_EQ(planGenerals(), (Ids{id(12), id(13)}));
    EXPECT_EQ(sentPlans(), (std::vector<Ids>{{id(12), id(13)}}));
    EXPECT_EQ(window()->getSlot(2)->getName()->getStringValue(), " ") << "the last slot is empty";
}

TEST_F(JiangJunBuShuTest, ATouchChoosesAGeneralAndASecondTouchUnchoosesIt) {
    vip(3);
    own(roster({1, 3, 5}));
    plan({});
    openDeploy();
    EXPECT_EQ(chosen(), (Ids{0, 0, 0}));
    tapCard(id(12));
    tapCard(id(11));
    // The slots fill in the order of the touches, not in that of the roster.
    EXPECT_EQ(chosen(), (Ids{id(12), id(11), 0}));
    EXPECT_EQ(window()->getSlot(0)->getName()->getStringValue(), "Clara");
    // The general sits in the first slot, so the second one has to move up: {12, 11, 0} becomes
    // {11, 0, 0}.
    tapCard(id(12));
    EXPECT_EQ(chosen(), (Ids{id(11), 0, 0}));
    // Three touches give three messages, each with the whole list as it stands after that touch,
    // not just the change.
    EXPECT_EQ(sentPlans(), (std::vector<Ids>{{id(12)}, {id(12), id(11)}, {id(11)}}));
    EXPECT_EQ(toasts(), std::vector<std::string>{});
}

TEST_F(JiangJunBuShuTest, EachRefusalToastsAndChangesNothing) {
    vip(3);
    // The open is handed over as a lambda so that the shared checks can run it themselves. The
    // macro is needed because a fatal assertion inside openDeploy leaves that function alone, not
    // its caller.
    expectRefusals([&] { ASSERT_NO_FATAL_FAILURE(openDeploy()); });
}

TEST_F(JiangJunBuShuTest, TheCountryFilterPacksCardsFromTheLeftAndParksTheOthers) {
    own(roster({1, 3, 5, 2, 6}));  // countries 1, 3, 1, 2, 1
    plan({});
    openDeploy();
    ASSERT_EQ(window()->getCards().size(), 5u);
    for (size_t n = 0; n < 5; ++n)
        EXPECT_EQ(window()->getCards()[n]->getPosition(),
                  (engine::Point{kPitch * float(n) + kCardWidth / 2, 130}));
    auto* scroll = static_cast<engine::ScrollView*>(find(kDeploy, "scroll_list"));
    // Never below the view's own width.
    EXPECT_EQ(scroll->getInnerContainerSize().width, 1200);
    own(roster({1, 3, 5, 2, 6, 1}));
    // The cards are built on opening, so the larger roster takes effect through a close and a new
    // open. The scroll view outlives this, which is why the pointer taken before is still used
    // after it.
    s.windows->close(kDeploy);
    openDeploy();
    EXPECT_EQ(scroll->getInnerContainerSize().width, 6 * kPitch);

    tap(kDeploy, "btn_country");
    // The bar starts outside the screen; its boxes can be tapped once it has slid in.
    s.h.advance(0.2);
    tap(kDeploy, "layer_btn/cbk_1");
    EXPECT_EQ(window()->getCountryFilter(), 1);
    // Country 1 has records 11, 13 and 15. They move up to places 0, 1 and 2, although 13 and 15
    // stood at 2 and 4 before.
    EXPECT_EQ(card(id(11))->getPosition(), (engine::Point{kCardWidth / 2, 130}));
    EXPECT_EQ(card(id(13))->getPosition(), (engine::Point{kPitch + kCardWidth / 2, 130}));
    EXPECT_EQ(card(id(15))->getPosition(), (engine::Point{2 * kPitch + kCardWidth / 2, 130}));
    for (RecordId parked : {id(12), id(14)}) {
        // The cards of other countries are not destroyed: they wait far outside the list with
        // touch off, so clearing the filter needs no new load.
        EXPECT_EQ(card(parked)->getPosition(), (engine::Point{-2000, -2000}));
        EXPECT_FALSE(card(parked)->isTouchEnabled());
    }
    EXPECT_EQ(scroll->getInnerContainerSize().width, 1200);
    auto box = [&](int i) {
        return static_cast<engine::CheckBox*>(find(kDeploy, "layer_btn/cbk_" + std::to_string(i)));
    };
    // The box in force takes no touch, so a second tap can't untick it and leave the bar with no
    // box selected.
    EXPECT_FALSE(box(1)->isTouchEnabled());
    EXPECT_TRUE(box(0)->isTouchEnabled());
    EXPECT_FALSE(box(0)->getSelectedState());
    // A chosen card keeps its filter place and shows its sign.
    tapCard(id(13));
    EXPECT_EQ(chosen(), (Ids{id(13), 0, 0}));
    EXPECT_EQ(card(id(13))->getPosition(), (engine::Point{kPitch + kCardWidth / 2, 130}));
}

TEST_F(JiangJunBuShuTest, TheCountryButtonSlidesTheBarInAndOut) {
    openDeploy();
    engine::Widget* bar = find(kDeploy, "layer_btn");
    const engine::Point home{80, 360};
    // The closed bar stands 800 to the left, at x = -720. The slide in either direction is over
    // within the 0.2 s given to it.
    EXPECT_EQ(bar->getPosition(), (engine::Point{home.x - 800, home.y}));
    tap(kDeploy, "btn_country");
    s.h.advance(0.2);
    EXPECT_TRUE(window()->isBarOpen());
    EXPECT_EQ(bar->getPosition(), home);
    tap(kDeploy, "btn_country");
    s.h.advance(0.2);
    EXPECT_FALSE(window()->isBarOpen());
    EXPECT_EQ(bar->getPosition(), (engine::Point{home.x - 800, home.y}));
}

TEST_F(JiangJunBuShuTest, ThePanelSumsTheChosenGeneralsPropertiesAndPower) {
    vip(3);
    own({{"11", 1, 5}, {"12", 3, 2}});
    plan({});
    openDeploy();
    EXPECT_EQ(text(kDeploy, "img_title/img_power/txt_power"), "0");
    EXPECT_EQ(text(kDeploy, "img_title/img_atk/txt_attack"), "+0");
    tapCard(id(11));
    tapCard(id(12));
    auto sum = [&](int type) {
        int total = 0;
        for (RecordId g : {id(11), id(12)}) {
            const GeneralManager::GeneralData* d = generals().getGeneralData(g);
            // The total is cut to a whole number after each general, not once at the end. With
            // 10.6 and 5.6 it runs 10, then 15.6, cut to 15, where a single cut of 16.2 would give
            // 16. The panel has to match this order of steps exactly.
            total = int(float(total) + generals().getGeneralProperty(type, d->generalId, d->level,
                                                                     d->stage, d->config));
        }
        return total;
    };
    // Without this, a property that came out as 0 would let the comparison pass on the "+0"
    // already shown before any choice.
    ASSERT_GT(sum(0), 0);
    EXPECT_EQ(text(kDeploy, "img_title/img_atk/txt_attack"), "+" + std::to_string(sum(0)));
    EXPECT_EQ(text(kDeploy, "img_title/img_def/txt_def"), "+" + std::to_string(sum(1)));
    EXPECT_EQ(text(kDeploy, "img_title/img_hp/txt_hp"), "+" + std::to_string(sum(2)));
    // Power is asked for by record id and is already a whole number, so a plain sum will do.
    const int power = generals().getGeneralPower(id(11)) + generals().getGeneralPower(id(12));
    EXPECT_EQ(text(kDeploy, "img_title/img_power/txt_power"), std::to_string(power));
    EXPECT_EQ(text(kDeploy, "img_title/img_moveSpeed/txt_moveSpeed"), "+0") << "as laid out";
}

TEST_F(JiangJunBuShuTest, ALockedSlotStartsThePurchaseAndABoughtSlotRedrawsTheSlots) {
    vip(3);
    own(roster({1, 3}));
    // Lowers the fixture's three open slots to one, which leaves slots 1 and 2 locked.
    game().setGeneralUnlock(1);
    // Enough for the 5000 of the second slot.
    game().addCoin(6000);
    plan({id(11)});
    openDeploy();
    EXPECT_FALSE(window()->getSlot(0)->isLock());
    EXPECT_TRUE(window()->getSlot(1)->isLock());
    EXPECT_TRUE(window()->getSlot(2)->isLock());
    // An empty unlocked slot does nothing; a locked one asks to buy.
    tapSlot(1);
    // The prompt is searched for among all events, since its place in the list doesn't matter
    // here.
    const controls_test::Events events = takeEvents();
    EXPECT_NE(
        std::find(events.begin(), events.end(), "18:post(\"Unlock for 5000 coins?\", 2, ptr, ptr)"),
        events.end());
    answerConfirm(true);
    // A purchase opens one slot: the count goes from 1 to 2 and the third stays locked.
    EXPECT_EQ(game().getGeneralUnlock(), 2);
    EXPECT_FALSE(window()->getSlot(1)->isLock());
    EXPECT_TRUE(window()->getSlot(2)->isLock());
    EXPECT_EQ(chosen(), (Ids{id(11), 0, 0})) << "the plan's general is put back";
    // The new slot takes a general at once, without the window being opened again.
    tapCard(id(12));
    EXPECT_EQ(chosen(), (Ids{id(11), id(12), 0}));
}

TEST_F(JiangJunBuShuTest, LeavingCallsBackOnceWithTheChoiceAlsoWithoutAChange) {
    vip(3);
    own(roster({1, 3, 5}));
    plan({id(12), id(11)});
    openDeploy();
    s.windows->close(kDeploy);
    // The answer holds the bare ids in slot order, with no 0 for the empty third slot, and it
    // comes even though nothing was touched.
    EXPECT_EQ(opener->answers, (std::vector<std::vector<unsigned long>>{{12, 11}}));
    // The window forgets its opener: a later close calls nobody.
    s.windows->open(WindowId::Notification, "x", false);
    EXPECT_EQ(opener->answers.size(), 1u);

    openDeploy();
    tapCard(id(13));
    tap(kDeploy, "btn_ok");
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    EXPECT_FALSE(s.windows->isOpen(kDeploy));
    // The OK button and the close it brings must not both report: the count rises by one, from 1
    // to 2.
    EXPECT_EQ(opener->answers.size(), 2u);
    EXPECT_EQ(opener->answers[1], (std::vector<unsigned long>{12, 11, 13}));
    // The window object itself is still there after the close, so its list can be asked.
    EXPECT_TRUE(window()->getCards().empty()) << "the cards go with the window";
}

TEST_F(JiangJunBuShuTest, AnOpenThatIsRefusedHoldsNoOpenerAndLoadsNoCards) {
    own(roster({1, 3}));
    ASSERT_TRUE(ui::window::open<ui::window::FatalError>("down"));
    // Taken before the refused open. An equal count afterwards shows that no reference was left
    // behind, which would keep the opener alive past TearDown.
    const unsigned before = opener->retainCount();
    EXPECT_FALSE(s.windows->open(kDeploy, 1, static_cast<engine::EngineObject*>(opener),
                                 engine::IdListHandler(engine::handler(&Opener::onChosen))));
    EXPECT_EQ(opener->retainCount(), before);
    // Gives a load spread over frames time to show itself; a refused open must not have started
    // one.
    s.h.advance(0.5);
    EXPECT_TRUE(window()->getCards().empty());
    EXPECT_FALSE(window()->isLoading());
}

TEST_F(JiangJunBuShuTest, TheScrollHintsShowWhileTheListScrolls) {
    // Six cards are 1308 wide against a view of 1200, so there is something to scroll.
    own(roster({1, 3, 5, 2, 6, 1}));
    openDeploy();
    auto* scroll = static_cast<engine::ScrollView*>(find(kDeploy, "scroll_list"));
    EXPECT_FALSE(shown(kDeploy, "img_left"));
    scroll->scrollToRight(0.5f, false);
    s.h.advance(0.1);
    EXPECT_TRUE(shown(kDeploy, "img_left"));
    EXPECT_TRUE(shown(kDeploy, "img_right"));
    // By now 0.7 s have passed, beyond the 0.5 s of the scroll, and both hints are gone again.
    s.h.advance(0.6);
    EXPECT_FALSE(shown(kDeploy, "img_left"));
    EXPECT_FALSE(shown(kDeploy, "img_right"));
}

TEST_F(JiangJunBuShuTest, PlanGeneralsTheRosterNoLongerHoldsAreSkipped) {
    vip(3);
    own(roster({1, 3, 5}));
    plan({id(11), id(12), id(13)});
    // The order matters: the plan is stored while all three generals exist, and the roster shrinks
    // afterwards. The open then has to cope with an id that has no record.
    own(roster({1, 3}));  // 13 is gone
    openDeploy();
    EXPECT_EQ(chosen(), (Ids{id(11), id(12), 0}));
    EXPECT_EQ(window()->getCards().size(), 2u);
}

// Tutorial steps 701 (wait for a chosen general) and 702 (wait for the
// confirm button) of window 17; the overlay is a stand-in.
class JiangJunBuShuGuideTest : public JiangJunBuShuTest {
protected:
    using Overlay = test_support::RecordingWindow<WindowId::XinShouYinDao, int,
                                                  engine::EngineObject*, engine::VoidHandler>;
    static constexpr int kChooseStep = 701;
    static constexpr int kOkStep = 702;
    // This number has no row in the table below; it is just where the second step leads.
    static constexpr int kAfterSteps = 703;

    void SetUp() override {
        Overlay::reset();
        ui::WindowManager::registerWindow<Overlay>();
        JiangJunBuShuTest::SetUp();
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        game::guide::GuideManager::getInstance()->startGuid();
        // Set last, once the steps are loaded and the guide has started; each test then begins at
        // the choosing step.
        game().setGuide(kChooseStep);
    }
    Tables tables() override {
        // Starts from the base's tables, as the window under test still needs them, and adds the
        // guide's own.
        Tables t = JiangJunBuShuTest::tables();
        // The steps differ in three cells: their own id, the step that follows and the button
        // waited for. The window, 17, is the same for both.
        auto step = [](int id, int next, int button) {
            return TableRow{{"c0", std::to_string(id)},
                            {"c1", "0"},
                            {"c2", std::to_string(next)},
                            {"c11", "640;360"},
                            {"c12", "10;10"},
                            {"c13", "0;0"},
                            {"c14", "17"},
                            {"c15", std::to_string(button)},
                            {"c16", "0"},
                            {"c17", "0"}};
        };
        t["GuideCfg"] = {step(kChooseStep, kOkStep, JiangJunBuShu::kGuideChosen),
                         step(kOkStep, kAfterSteps, JiangJunBuShu::kGuideOk)};
        return t;
    }
};

TEST_F(JiangJunBuShuGuideTest, ChoosingAGeneralAndTheConfirmButtonEachCompleteTheirStep) {
    vip(3);
    own(roster({1, 3}));
    plan({});
    openDeploy();
    tapCard(id(12));
    // The chosen card moves the guide on from 701 to 702, the next step named in its row.
    EXPECT_EQ(game().getGuide(), kOkStep);
    // Unchoosing reports nothing.
    tapCard(id(12));
    EXPECT_EQ(game().getGuide(), kOkStep);
    // The slots are empty again at this point, so the confirm step depends on the button and not
    // on a choice.
    tap(kDeploy, "btn_ok");
    EXPECT_EQ(game().getGuide(), kAfterSteps);
}

}  // namespace
}  // namespace general_screens_test
