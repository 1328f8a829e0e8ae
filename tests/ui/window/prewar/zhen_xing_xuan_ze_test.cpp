// The formation choice (83), opened straight over the battle preparation
// (14) as its hidden formation panel would: the rows after the no-formation
// row, their bonuses by formation level, slot maps and choice signs, the
// choice that redeploys, sends and closes, and the level upgrade paid in
// popularity with each answer's text.
#include "ui/window/prewar/zhen_xing_xuan_ze.h"

#include "lineup_buff_fixture.h"

#include "ui/window/prewar/row_parts.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"

namespace lineup_buff {
namespace {

using ui::window::prewar::ZhenXingXuanZe;

// Opens the formation window over the preparation window and follows each choice from the tapped
// row to the plan, the grid and the frame sent to the server. Rows are found by tag, the formation
// id, with 0 for the row without a formation. The plan, the formation level and the popularity
// live in the game's managers and not in the window, so tests set them before opening or ask for a
// redraw afterwards. Unlike the plan, which is attack or defence, the formation level is one value
// for the formations shown, and the rows outlive a close.
class ZhenXingXuanZeTest : public LineupBuffTest {
protected:
    // Opens the preparation window first, because its instance and grid are passed on to the
    // formation window. Closing only the formation window therefore allows it to be opened again
    // without this helper.
    ZhenXingXuanZe* choose(PrewarData data = PrewarData::mainPanelPlan()) {
        open(data);
        EXPECT_TRUE(ui::window::open<ZhenXingXuanZe>(static_cast<void*>(ZhanQian::instance),
                                                     static_cast<void*>(grid())));
        s.h.advance(0.1);
        return ZhenXingXuanZe::instance;
    }
    // The tag 0 is a real row, so a missing formation is told by the null result and not by its
    // id.
    engine::Widget* row(int lineup) {
        for (engine::Widget* r : ZhenXingXuanZe::instance->getRows())
            if (r->getTag() == lineup) return r;
        return nullptr;
    }
    engine::Widget* top(const std::string& path) { return s.find(WindowId::ZhenXingXuanZe, path); }
    // In these rows the choice sign sits in img_icon, a name the buff rows use for the buff's own
    // picture.
    std::string sign(int lineup) { return picture(child(row(lineup), "img_icon")); }
    // The manager only offers a relative change, so the difference is added. It may be negative:
    // from 150 to 50 it adds -100.
    static void popularity(int value) {
        game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
        pvp->addPopularity(value - pvp->getPopularity());
    }
};

TEST_F(ZhenXingXuanZeTest, TheRowsFollowTheTableAfterTheNoFormationRow) {
    ZhenXingXuanZe* w = choose();
    // Fatal, since the lines below go through the pointer.
    ASSERT_NE(w, nullptr);
    const std::vector<int> ids = {0, kLineup, kPair, kThree};
    ASSERT_EQ(w->getRows().size(), ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        engine::Widget* r = w->getRows()[k];
        SCOPED_TRACE(ids[k]);
        EXPECT_EQ(r->getTag(), ids[k]);
        EXPECT_TRUE(r->isVisible());
        // Each row is placed by its centre in a column 270 wide: 135, 405, 675 and 945. The
        // scrolled width is then 4 * 270 = 1080.
        EXPECT_EQ(r->getPosition().x, 135 + 270 * static_cast<float>(k));
        EXPECT_EQ(r->getPosition().y, 290);
    }
    auto* scroll = static_cast<engine::ScrollView*>(top("scroll_lineup"));
    EXPECT_EQ(scroll->getInnerContainerSize().width, 4 * 270);
    EXPECT_EQ(scroll->getInnerContainerSize().height, 560);

    // Row 0 has its own padded number and picture names, while the other rows build theirs from
    // the formation id, as 92 does below.
    EXPECT_EQ(label(row(0), "txt_num"), "00");
    EXPECT_EQ(picture(child(row(0), "img_name")), "ui/icon/lineup/lineup_name_00.png");
    EXPECT_EQ(picture(child(row(0), "img_propBg")), "ui/icon/lineup/lineup_00.png");
    EXPECT_EQ(label(row(0), "txt_des"), text("lineup_des_0"));
    EXPECT_EQ(label(row(kPair), "txt_num"), "92");
    EXPECT_EQ(picture(child(row(kPair), "img_name")), "ui/icon/lineup/name_92.png");
    EXPECT_EQ(picture(child(row(kPair), "img_propBg")), "ui/icon/lineup/92.png");
    EXPECT_EQ(label(row(kPair), "txt_des"), text("lineup_des_92"));
}

TEST_F(ZhenXingXuanZeTest, TheNoFormationRowReadsNoneAndHasNoSlotMap) {
    choose();
    EXPECT_EQ(propLines(child(row(0), "img_propBg")),
              (Lines{{text("NONE"), "-"}, {text("NONE"), "-"}, {text("NONE"), "-"}}));
    EXPECT_TRUE(child(row(0), "font_none")->isVisible());
    EXPECT_FALSE(child(row(kThree), "font_none")->isVisible());
    // Formation 93: type 3 on cells 2 and 3; its later type-1 entry on 2 loses.
    engine::Widget* slots = child(row(kThree), "img_setBg");
    // All 20 cells are checked, so a tank sign left on a cell outside the formation fails as well
    // as a missing one. Empty cells show the plain point.
    for (int c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        const std::string expected =
            c == 2 || c == 3 ? "ui/Lineup/tank_sign_small_3.png" : "ui/common/point.png";
        EXPECT_EQ(picture(child(slots, "img_grid_" + std::to_string(c))), expected);
    }
    // The number in the picture's name follows the entry's type, here type 2 on cell 5.
    EXPECT_EQ(picture(child(child(row(kPair), "img_setBg"), "img_grid_5")),
              "ui/Lineup/tank_sign_small_2.png");
}

TEST_F(ZhenXingXuanZeTest, BonusesGrowByFullIntervalsOfTheFormationLevel) {
    struct Case {
        int level;
        Lines three;  // formation 93
        Lines pair;   // formation 92
    };
    // 93: 7 + 3 per level (interval 0 reads 1), 4 % + 1.5 every 2 levels,
    // 1 + 1 per level (no interval given). 92: 10 + 2 every 5 levels,
    // 4 % + 0.5 every 2 levels, no third entry.
    const std::vector<Case> cases = {
        {1,
         {{text("prop_def"), "7"}, {text("prop_speed"), "4.0%"}, {text("prop_atk"), "1"}},
         {{text("prop_atk"), "10"}, {text("prop_hp"), "4.0%"}, {text("NONE"), "-"}}},
        {2,
         {{text("prop_def"), "10"}, {text("prop_speed"), "4.0%"}, {text("prop_atk"), "2"}},
         {{text("prop_atk"), "10"}, {text("prop_hp"), "4.0%"}, {text("NONE"), "-"}}},
        {5,
         {{text("prop_def"), "19"}, {text("prop_speed"), "7.0%"}, {text("prop_atk"), "5"}},
         {{text("prop_atk"), "10"}, {text("prop_hp"), "5.0%"}, {text("NONE"), "-"}}},
        {6,
         {{text("prop_def"), "22"}, {text("prop_speed"), "7.0%"}, {text("prop_atk"), "6"}},
         {{text("prop_atk"), "12"}, {text("prop_hp"), "5.0%"}, {text("NONE"), "-"}}},
    };
    choose();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        plans()->setLineupLevel(static_cast<unsigned>(k.level));
        // The window is opened again for each level because the level was set behind its back, and
        // opening draws the bonuses anew. The preparation window stays open throughout.
        s.windows->close(WindowId::ZhenXingXuanZe);
        ASSERT_TRUE(ui::window::open<ZhenXingXuanZe>(static_cast<void*>(ZhanQian::instance),
                                                     static_cast<void*>(grid())));
        EXPECT_EQ(propLines(child(row(kThree), "img_propBg")), k.three);
        EXPECT_EQ(propLines(child(row(kPair), "img_propBg")), k.pair);
    }
}

TEST_F(ZhenXingXuanZeTest, AnIntervalBelowOneCountsAsOne) {
    struct Case {
        int interval;
        int level;
        float value;
    };
    // Intervals 0 and -3 must give the same as 1: 10 + 3 * 2 = 16 at level 4. This also keeps a
    // zero from the table out of the division. The last case is 11.5 + 2 * 1.5 = 14.5, with 4 / 2
    // = 2 full intervals at level 5.
    const std::vector<Case> cases = {{0, 4, 16}, {-3, 4, 16}, {1, 4, 16}, {2, 5, 14.5f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interval);
        ProTypeValueModeInterval entry;
        entry.value = 10;
        entry.valuePerStep = 2;
        // The comma joins both assignments into one statement, so both depend on the condition.
        if (k.interval == 2) entry.valuePerStep = 1.5f, entry.value = 11.5f;
        entry.interval = k.interval;
        EXPECT_FLOAT_EQ(ui::window::prewar::lineupBonusValue(entry, k.level), k.value);
    }
    EXPECT_EQ(ui::window::prewar::propValueText(14, false), "14");
    EXPECT_EQ(ui::window::prewar::propValueText(14, true), "14.0%");
    // Percentages keep one decimal. 2.25 is exact in binary and lies halfway, and the tie goes to
    // the even digit, giving 2.2 and not 2.3.
    EXPECT_EQ(ui::window::prewar::propValueText(2.25f, true), "2.2%");
}

TEST_F(ZhenXingXuanZeTest, ChoosingAFormationDeploysSendsRedrawsAndCloses) {
    // The artillery on cell 7 belongs to no slot of formation 92, so its absence from the sent
    // plan shows that choosing a formation replaces the old tanks.
    plan({{kArtillery, 7, 0}});
    choose();
    s.takeEvents();
    // Counting around the tap alone proves that one choice sends one plan, even though it changes
    // both the formation and the tanks.
    const size_t sent = plansSentBy([&] { s.h.touch().tap(child(row(kPair), "img_btn")); });
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(plans()->getPlan(1, true)->lineupId, kPair);
    const game::plan::Plan out = sentPlans().back();
    EXPECT_EQ(out.lineupId, kPair);
    EXPECT_EQ(placed(out), (std::vector<std::pair<int, int>>{{kTank, 0}, {kTank, 1}, {kGun, 5}}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
    // The grid keeps its own view of the plan, so it is checked apart from the stored and the sent
    // plan.
    EXPECT_EQ(cells(grid()->getOwnSets()), (std::vector<int>{0, 1, 5})) << "the grid redrew";
    EXPECT_EQ(grid()->getLineupSet()->getLineup()->id, kPair);
}

TEST_F(ZhenXingXuanZeTest, TheNoFormationRowSetsFormationZeroAndKeepsTheTanks) {
    plan({{kArtillery, 7, 0}}, kPair);
    choose();
    EXPECT_EQ(sign(kPair), ui::window::prewar::kAttackSign);
    // Formation 0 has no slots to fill, so the choice only clears the id. Redeploying here would
    // take the artillery off cell 7.
    s.h.touch().tap(child(row(0), "img_btn"));
    EXPECT_EQ(plans()->getPlan(1, true)->lineupId, 0);
    EXPECT_EQ(placed(*plans()->getPlan(1, true)),
              (std::vector<std::pair<int, int>>{{kArtillery, 7}}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
    // Without a formation the grid's set holds null and not an entry with id 0, so code that reads
    // the id has to test the pointer first.
    EXPECT_EQ(grid()->getLineupSet()->getLineup(), nullptr);
}

TEST_F(ZhenXingXuanZeTest, TheChoiceSignMarksThePlansFormationByPlanKind) {
    plan({}, kThree);
    choose();
    for (int id : {0, kLineup, kPair}) EXPECT_EQ(sign(id), ui::window::prewar::kNoSign) << id;
    EXPECT_EQ(sign(kThree), ui::window::prewar::kAttackSign);
    // Both windows are closed, as the plan kind comes with the data the preparation window is
    // opened with.
    s.windows->close(WindowId::ZhenXingXuanZe);
    s.windows->close(WindowId::ZhanQian);
    s.h.advance(0.5);

    // The defence editor reads PvP plan 1.
    plan({{kTank, 0, 0}}, kPair, false);
    choose(PrewarData::ladderDefencePlan());
    EXPECT_EQ(ZhenXingXuanZe::instance->getWinType(), ui::ZhanQianWinType::DefencePlan);
    EXPECT_EQ(sign(kPair), ui::window::prewar::kDefenceSign);
    EXPECT_EQ(sign(kThree), ui::window::prewar::kNoSign);
    // Plan 1 exists once for each kind, so the same number must be looked up with the right flag.
    // Here the tap changes the defence plan from kPair to kLineup and leaves the attack plan at
    // kThree.
    s.h.touch().tap(child(row(kLineup), "img_btn"));
    EXPECT_EQ(plans()->findPlan(1, false)->lineupId, kLineup);
    EXPECT_EQ(plans()->findPlan(1, true)->lineupId, kThree) << "the attack plan is untouched";
}

TEST_F(ZhenXingXuanZeTest, APlanThatDoesNotExistShowsNoChoiceSign) {
    // The existing plan has formation 0, and a missing plan could easily be taken for the same.
    // Row 0 must therefore stay unmarked too.
    plan({}, 0);
    PrewarData data = PrewarData::mainPanelPlan();
    data.planChoosed = 7;
    choose(data);
    ASSERT_EQ(plans()->findPlan(7, true), nullptr);
    for (engine::Widget* r : ZhenXingXuanZe::instance->getRows())
        EXPECT_EQ(picture(child(r, "img_icon")), ui::window::prewar::kNoSign) << r->getTag();
}

TEST_F(ZhenXingXuanZeTest, TheUpgradeShowsItsCostAndEachAnswersText) {
    struct Case {
        const char* name;
        int level;
        int popularity;
        std::string levelText;
        std::string cost;
        engine::Color3 costColour;
        bool touchable;
        // After the handler runs.
        std::string toast;
        bool banner;
        int levelAfter;
        int popularityAfter;
    };
    const engine::Color3 white{255, 255, 255};
    const engine::Color3 red{255, 0, 0};
    // The cost is due in full but may use up everything: 200 of 200 leaves 0, while 199 is
    // refused. Too little popularity only turns the cost red and leaves the button working, so
    // that the tap can give its reason. At the last level, or below 1, there is no cost to show
    // and the button is off.
    const std::vector<Case> cases = {
        {"enough popularity", 1, 150, "Lv.1", "100", white, true, "", true, 2, 50},
        {"exactly the cost", 2, 200, "Lv.2", "200", white, true, "", true, 3, 0},
        {"too little popularity", 2, 199, "Lv.2", "200", red, true, text("Reputation_Not_Enouth"),
         false, 2, 199},
        {"the last level", kLastLevel, 999, "Lv.MAX", "0", white, false, text("MaxLevel"), false,
         kLastLevel, 999},
        {"a level below 1", 0, 999, "Lv.0", "0", white, false, text("MaxLevel"), false, 0, 999},
    };
    choose();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plans()->setLineupLevel(static_cast<unsigned>(k.level));
        popularity(k.popularity);
        // The window stays open across the cases while level and popularity change underneath it,
        // so it has to be told to redraw.
        ZhenXingXuanZe::instance->updateBaseMsg();
        auto* upgrade = static_cast<engine::Button*>(top("img_bg/btn_upgrade"));
        EXPECT_EQ(label(top("img_bg/img_curLevel"), "font_level"), k.levelText);
        EXPECT_EQ(label(top("img_bg/img_repBg"), "font_num"), std::to_string(k.popularity));
        EXPECT_EQ(label(upgrade, "txt_costNum"), k.cost);
        const engine::Color3 colour = child(upgrade, "txt_costNum")->getColor();
        EXPECT_EQ(std::make_tuple(colour.r, colour.g, colour.b),
                  std::make_tuple(k.costColour.r, k.costColour.g, k.costColour.b));
        EXPECT_EQ(upgrade->isTouchEnabled(), k.touchable);
        EXPECT_EQ(upgrade->getColor().r, k.touchable ? 255 : 166);

        // The server's frames add up over the cases, so each one compares with the count before
        // its own tap.
        const size_t framesBefore =
            test_support::receivedFrames<proto::SendUpgradeLineUp>(server).size();
        Banner::reset();
        s.takeEvents();
        // A tap does not reach a disabled button, so the handler is called directly to show that
        // it refuses by itself and does not rely on the button state.
        if (k.touchable)
            s.h.touch().tap(upgrade);
        else
            ZhenXingXuanZe::instance->onBtnUpgrade(upgrade, engine::TouchEventType::Ended);
        EXPECT_EQ(toasts(), k.toast.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{"\"" + k.toast + "\""});
        EXPECT_EQ(s.windows->isOpen(WindowId::SucceedAlert), k.banner);
        // The banner is closed so that the next case's check for an open one cannot be met by this
        // one.
        if (k.banner) s.windows->close(WindowId::SucceedAlert);
        EXPECT_EQ(plans()->getLineupLevel(), k.levelAfter);
        EXPECT_EQ(game::pvp::PvpManager::getInstance()->getPopularity(), k.popularityAfter);
        if (k.banner) {
            EXPECT_TRUE(test_support::pumpClientUntil([&] {
                return test_support::receivedFrames<proto::SendUpgradeLineUp>(server).size() ==
                       framesBefore + 1;
            }));
            // Read without another updateBaseMsg(), so the upgrade itself must have redrawn the
            // level, including the change to MAX when the last level is reached.
            EXPECT_EQ(label(top("img_bg/img_curLevel"), "font_level"),
                      k.levelAfter == kLastLevel ? "Lv.MAX" : "Lv." + std::to_string(k.levelAfter));
        }
    }
}

TEST_F(ZhenXingXuanZeTest, AnUpgradeRedrawsTheBonuses) {
    plans()->setLineupLevel(1);
    // Exactly the first cost, which pays for the one upgrade from level 1 to 2.
    popularity(kFirstCost);
    choose();
    EXPECT_EQ(propLines(child(row(kThree), "img_propBg"))[0].second, "7");
    s.h.touch().tap(top("img_bg/btn_upgrade"));
    // The first bonus of formation 93 gains 3 per level, so 7 becomes 10 in the open window, and
    // the button moves on to the price of the next level.
    EXPECT_EQ(propLines(child(row(kThree), "img_propBg"))[0].second, "10");
    EXPECT_EQ(label(top("img_bg/btn_upgrade"), "txt_costNum"), std::to_string(kSecondCost));
}

TEST_F(ZhenXingXuanZeTest, TheChangeButtonSwitchesBetweenBonusesAndDescription) {
    choose();
    engine::Widget* r = row(kPair);
    auto* change = static_cast<engine::Button*>(child(r, "btn_change"));
    EXPECT_TRUE(child(r, "img_propBg")->isVisible());
    EXPECT_FALSE(child(r, "txt_des")->isVisible());
    EXPECT_EQ(change->getNormalTexture(), "ui/Lineup/btn_msg.png");
    // Only the tapped row switches its two views, and the button's picture changes with them.
    // Neither a plan nor the window is touched, unlike with the row's other button.
    s.h.touch().tap(change);
    EXPECT_FALSE(child(r, "img_propBg")->isVisible());
    EXPECT_TRUE(child(r, "txt_des")->isVisible());
    EXPECT_EQ(change->getNormalTexture(), "ui/Lineup/btn_pic.png");
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
}

TEST_F(ZhenXingXuanZeTest, TheCloseButtonClosesAndTheRowsStayForTheNextOpening) {
    ZhenXingXuanZe* w = choose();
    const std::vector<engine::Widget*> rows = w->getRows();
    s.h.touch().tap(top("img_bg/btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // The kept rows have their choice buttons switched off at the close and on again at the
    // opening, so a hidden row takes no taps.
    for (engine::Widget* r : rows) EXPECT_FALSE(child(r, "img_btn")->isTouchEnabled());
    ASSERT_TRUE(ui::window::open<ZhenXingXuanZe>(static_cast<void*>(ZhanQian::instance),
                                                 static_cast<void*>(grid())));
    // Compares the pointers, so equality means the same widgets are used again and not rebuilt
    // ones that look alike.
    EXPECT_EQ(ZhenXingXuanZe::instance->getRows(), rows);
    for (engine::Widget* r : rows) EXPECT_TRUE(child(r, "img_btn")->isTouchEnabled());
}

TEST_F(ZhenXingXuanZeTest, ALayoutWithoutASlotCellDoesNotOpen) {
    std::string layout = test_support::sampleLayout("ui/ZhenXingXuanZe.json");
    const std::string cell = "\"img_grid_7\"";
    // One missing cell out of the slot map is enough to refuse the window. The changed layout must
    // be in place before the window is opened, and the preparation window still opens because its
    // layout is a different file.
    layout.replace(layout.find(cell), cell.size(), "\"img_grid_x\"");
    ASSERT_NO_FATAL_FAILURE(s.writeLayout("ui/ZhenXingXuanZe.json", layout));
    open();
    EXPECT_FALSE(ui::window::open<ZhenXingXuanZe>(static_cast<void*>(ZhanQian::instance),
                                                  static_cast<void*>(grid())));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
}

}  // namespace
}  // namespace lineup_buff
