// The drop list on "ui/DiaoLuoGuanQiaLieBiao.json": the stage rows of a
// tool, costs the energy cannot pay in red, a touch on a stage (opened,
// refused beyond the player's progress, ignored without the energy), the
// buy-energy button and the energy event it listens to until the list is
// destroyed, and a layout that lacks a row.
#include "ui/controls/drop_levels.h"

#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "ui/controls/tool_item_icon.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace {

using controls_test::ControlsFixture;
using controls_test::Events;
using ui::controls::DropLevels;

// The cost colours: red when the player's energy is below the stage's cost, white when it covers
// it. With 5 energy, a cost of 4 is white and a cost of 8 is red.
constexpr engine::Color3 kRed{255, 0, 0}, kWhite{255, 255, 255};

// The combine window, which shows the list for a missing material.
using Owner = test_support::RecordingWindow<ui::WindowId::JunHuoHeCheng>;
// The shop as an empty stand-in: the real one covers the screen.
using ShopStandIn = test_support::RecordingWindow<ui::WindowId::Shop>;

// Each test starts with the combine window open and the event record emptied, so posts() reports
// only what the test itself causes.
class DropLevelsTest : public ControlsFixture {
protected:
    void SetUp() override {
        Owner::reset();
        ShopStandIn::reset();
        ui::WindowManager::registerWindow<Owner>();
        ui::WindowManager::registerWindow<ShopStandIn>();
        // A fatal failure inside a helper only returns from that helper. The wrapper makes SetUp
        // stop as well, so that the window is not opened on a half-built screen.
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(s.windows->open(ui::WindowId::JunHuoHeCheng));
        takeEvents();
    }

    // A list on the combine window, as that window adds it.
    DropLevels* list(int toolId) {
        // ASSERT macros need a void function, so a failed creation is recorded with EXPECT and
        // passed on as null.
        DropLevels* d = DropLevels::create();
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        s.window(ui::WindowId::JunHuoHeCheng)->getRoot()->addChild(d, 100);
        d->reset();
        d->initPopList(utils::ConfigManager::getInstance()->getToolCfg(toolId));
        return d;
    }
    // Brings the energy to exactly n through the game's own add and subtract calls. The old value
    // is read once, so at most one branch runs: from 9 to 2 it subtracts 7, and the second test
    // still compares 9 with 2. The comparisons also keep the unsigned differences from wrapping.
    void energy(unsigned n) {
        const unsigned now = game().getEnergy();
        if (now > n) game().subEnergy(now - n);
        if (now < n) game().addEnergy(n - now);
    }
    // The arguments the chapter map was last opened with.
    std::string chapterMapArguments() {
        // The cast gives null both when there is no such window and when it is of another class,
        // so "none" covers these cases as well as a map that was opened without arguments.
        auto* map = dynamic_cast<controls_test::ChapterMap*>(s.window(ui::WindowId::ZhanYi));
        if (!map || !map->lastArguments()) return "none";
        const auto& [chapter, focus, stage] = *map->lastArguments();
        return std::to_string(chapter) + (focus ? " true " : " false ") + std::to_string(stage);
    }
    // The toasts and windows posted since the last call.
    Events posts() {
        // Taking the events empties the record, so events that fail the filter are dropped for
        // good. A bare call is therefore enough to discard what the preparation of a test
        // produced.
        Events out;
        for (const std::string& e : takeEvents())
            if (e.rfind("0:post", 0) == 0 || e.rfind("CLOSE", 0) == 0 || e == "OPEN:15" ||
                e == "OPEN:51")
                out.push_back(e);
        return out;
    }
};

TEST_F(DropLevelsTest, AToolOfTwoStagesShowsRowsOneAndTwoAndASecondFillChangesNothing) {
    energy(5);
    DropLevels* d = list(30);  // stages 101 (4 energy) and boss stage 10101 (8)
    ASSERT_NE(d->getIcon(), nullptr);
    EXPECT_EQ(d->getIcon()->getToolCfg()->id, 30);
    EXPECT_TRUE(d->getRow(1)->isVisible());
    EXPECT_TRUE(d->getRow(2)->isVisible());
    EXPECT_FALSE(d->getRow(3)->isVisible());
    EXPECT_FALSE(d->getRow(4)->isVisible());
    EXPECT_FALSE(d->getRow(3)->isTouchEnabled());
    EXPECT_EQ(d->getStageName(1)->getStringValue(), "First stage");
    EXPECT_EQ(d->getCost(1)->getStringValue(), "4");
    EXPECT_EQ(d->getCost(2)->getStringValue(), "8");
    EXPECT_EQ(d->getCost(1)->getColor(), kWhite);
    EXPECT_EQ(d->getCost(2)->getColor(), kRed);
    EXPECT_EQ(d->getKindIcon(1)->getTextureName(), "ui/ShengJiQueRen/putong_icon.png");
    EXPECT_EQ(d->getKindIcon(2)->getTextureName(), "ui/ShengJiQueRen/kunnan_icon.png");
    EXPECT_EQ(dynamic_cast<engine::AtlasText*>(h().find(d->getRoot(), "img_bg_energy/txt_cur_pop"))
                  ->getStringValue(),
              "5");
    EXPECT_FALSE(h().find(d->getRoot(), "img_bg_pop")->isTouchEnabled());

    // Tool 31 would hide row 2 and show row 3, so the unchanged rows, the same icon object and the
    // id 30 together show that the second fill is ignored as a whole.
    ui::controls::ToolItemIcon* icon = d->getIcon();
    d->initPopList(utils::ConfigManager::getInstance()->getToolCfg(31));
    EXPECT_EQ(d->getIcon(), icon);
    EXPECT_EQ(d->getIcon()->getToolCfg()->id, 30);
    EXPECT_TRUE(d->getRow(2)->isVisible());
    EXPECT_FALSE(d->getRow(3)->isVisible());
}

// Rows keep the position of their stage in the tool's list: the unknown 999 leaves a gap at row 2,
// and 102 stays in row 3 instead of moving up.
TEST_F(DropLevelsTest, AStageWithoutItsRowIsHiddenAndUntouchable) {
    DropLevels* d = list(31);  // 101, 999 (no row), 102
    EXPECT_TRUE(d->getRow(1)->isVisible());
    EXPECT_FALSE(d->getRow(2)->isVisible());
    EXPECT_FALSE(d->getRow(2)->isTouchEnabled());
    EXPECT_TRUE(d->getRow(3)->isVisible());
    EXPECT_EQ(d->getStageName(3)->getStringValue(), "Second stage");
    EXPECT_FALSE(d->getRow(4)->isVisible());
}

TEST_F(DropLevelsTest, ANormalStageUpToTheMissionIdClosesEveryWindowAndOpensTheChapterMap) {
    energy(5);
    // The limit is inclusive for normal stages: stage 101 opens when the mission id is exactly
    // 101.
    game().setMissionId(101);
    DropLevels* d = list(30);
    ASSERT_TRUE(s.windows->open(ui::WindowId::Shop));
    posts();
    h().touch().tap(d->getRow(1));
    EXPECT_EQ(posts(), (Events{"CLOSE:63", "CLOSE:51", "OPEN:15"}));
    EXPECT_EQ(chapterMapArguments(), "1 false 101");
    EXPECT_TRUE(s.windows->isOpen(ui::WindowId::ZhanYi));
    EXPECT_TRUE(d->getMark()->getPosition().equals(d->getRow(1)->getPosition(), 0.01f));
    EXPECT_EQ(d->getRow(1)->getColor(), kWhite);
}

// For hard stages the limit is exclusive: 10101 is refused while the hard mission id is 10101 and
// opens at 10102. The 10 energy covers both costs, 4 and 8, so a refusal here comes from progress
// alone.
TEST_F(DropLevelsTest, AHardStageOpensOnlyBelowTheHardMissionId) {
    energy(10);
    game().setHardMissionId(10101);
    DropLevels* d = list(30);
    h().touch().tap(d->getRow(2));
    EXPECT_EQ(posts(), (Events{"0:post(\"Not reached yet\", true)"}));
    game().setHardMissionId(10102);
    h().touch().tap(d->getRow(2));
    EXPECT_EQ(posts(), (Events{"CLOSE:63", "CLOSE:0", "OPEN:15"}));
    EXPECT_EQ(chapterMapArguments(), "1 false 10101");
    // A normal stage beyond the mission id is refused too.
    game().setMissionId(100);
    // The successful touch closed the window. The list is still on its root, so the same list can
    // be touched again once the window is reopened.
    ASSERT_TRUE(s.windows->open(ui::WindowId::JunHuoHeCheng));
    posts();
    h().touch().tap(d->getRow(1));
    EXPECT_EQ(posts(), (Events{"0:post(\"Not reached yet\", true)"}));
}

TEST_F(DropLevelsTest, TooLittleEnergyDoesNothing) {
    energy(3);
    // Mission id 200 puts stage 101 well within the player's progress, which leaves the energy, 3
    // against a cost of 4, as the only obstacle. Unlike a stage not yet reached, this one gives no
    // toast.
    game().setMissionId(200);
    DropLevels* d = list(30);
    h().touch().tap(d->getRow(1));
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(chapterMapArguments(), "none");
}

TEST_F(DropLevelsTest, BuyEnergyOpensTheShopAndLaterEnergyEventsRecolourTheCosts) {
    energy(5);
    DropLevels* d = list(30);
    engine::NotificationCenter* centre = game().eventCentre();
    // Counted after the list is filled but before the button is touched: the list starts to
    // observe the energy when the button is pressed, not when it is created.
    const size_t observers = centre->observerCount(game::Game::ENERGY_UPDATE);
    h().touch().tap(h().find(d->getRoot(), "btn_add_energy"));
    EXPECT_EQ(posts(), (Events{"OPEN:51"}));
    EXPECT_EQ(centre->observerCount(game::Game::ENERGY_UPDATE), observers + 1);
    EXPECT_EQ(d->getCost(2)->getColor(), kRed);
    // 9 covers both costs, so the 8 turns white; the later drop to 2 covers neither, so even the 4
    // turns red.
    energy(9);
    EXPECT_EQ(d->getCost(2)->getColor(), kWhite);
    EXPECT_EQ(d->getCost(1)->getStringValue(), "4");
    EXPECT_EQ(dynamic_cast<engine::AtlasText*>(h().find(d->getRoot(), "img_bg_energy/txt_cur_pop"))
                  ->getStringValue(),
              "9");
    energy(2);
    EXPECT_EQ(d->getCost(1)->getColor(), kRed);
    // Destroyed, it listens no more.
    d->removeFromParentAndCleanup(true);
    // Pending autoreleases can keep the list alive after its removal, so the pool is drained
    // before the observers are counted. The last energy change would reach a destroyed list if it
    // were still registered.
    h().drainPool();
    EXPECT_EQ(centre->observerCount(game::Game::ENERGY_UPDATE), observers);
    energy(20);
}

TEST_F(DropLevelsTest, ALayoutWithoutARowGivesNoList) {
    s.writeLayout(DropLevels::FILE_NAME,
                  R"({"format": "layout/1", "root": {"class": "Layout", "size": [420, 460],
                      "children": [{"class": "ImageView", "name": "img_bg_pop"}]}})");
    // Cleared so that the count below covers this one creation, which must name the layout file
    // exactly once.
    h().log().clear();
    EXPECT_EQ(DropLevels::create(), nullptr);
    EXPECT_EQ(h().log().count("ui/DiaoLuoGuanQiaLieBiao.json"), 1u);
}

}  // namespace
