// The battle HUD's general cards (16) on the commanders' battle: the cards
// the plan gives, the fire rule through touches on the cards, the enemy's
// generals on the 1 s tick, the forbid animations, the cooldown bars, the
// skill history, the area pictures, the battle buff and the tutorial's
// guided card step and demonstration.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../battlefield/commander_fixture.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "engine/base/values.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/notification.h"
#include "ui/window/window_registry.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window/zhan_dou.h"
#include "utils/config/unit_tables.h"
#include "windows/recording_window.h"

namespace {

using battlefield::_BattleMap;
using test_support::kTankId;
using ui::WindowId;
using ui::window::ZhanDou;
using Touch = engine::TouchEventType;

// Skills: 40 cast at once (kind 17, cost 3), 42 the forbid (kind 16, cost
// 1), 44 aimed (kind 0, cost 2), 46 and 48 cast at once for the enemy, 50
// the area skill (kind 14: one to three pictures by level, step 3), 52 a
// cooldown that falls with the level (12 - 1 per level), 54 none at all, 56
// one for a kind of unit nobody fields.
constexpr int kAtOnce = 540, kForbid = 542, kAimed = 544, kEnemyB = 546, kEnemyC = 548, kArea = 550,
              kFalling = 552, kNoCooldown = 554, kNoTarget = 556;
// Written into value14 of general 540 alone, and expected as sound/30.mp3 when that general fires.
constexpr int kFireSound = 30;
constexpr int kTutorialStage = 321;
// Step 7 belongs to the tutorial battle with its demonstration. Step 40 waits for a tap on one
// certain card and then goes on to 41.
constexpr int kBattleStep = 7, kCardStep = 40;
constexpr int kBuff = 7;

// The story dialogue, keeping the HUD's continuation.
using Dialogue = test_support::RecordingWindow<WindowId::DuiHua, int, int, engine::EngineObject*,
                                               engine::VoidHandler>;

// The constructor adds the rows and the dialogue window. After it startHud, or a test in its
// place, starts the battle, loads the language, fields the units and opens the HUD, in that order.
// Side 1 is the player's and side 2 the enemy's throughout, and a general is addressed by its
// position on its side, counted from 0.
class ZhanDouCardsTest : public test_support::CommanderFixture {
protected:
    ZhanDouCardsTest() {
        skill({{"id", "40"},
               {"name", "SKILL_40"},
               {"kind", "17"},
               {"value", "0;0"},
               {"cost", "3"},
               {"coolDown", "10;0"},
               {"castImage", "ui/skill/40.png"}});
        skill({{"id", "42"},
               {"name", "SKILL_42"},
               {"kind", "16"},
               {"cost", "1"},
               {"coolDown", "10;0"},
               {"castImage", "ui/skill/42.png"}});
        skill({{"id", "44"},
               {"name", "SKILL_44"},
               {"kind", "0"},
               {"area", "4;3"},
               {"opposingSide", "1"},
               {"cost", "2"},
               {"coolDown", "10;0"}});
        for (const char* id : {"46", "48"})
            skill({{"id", id}, {"kind", "17"}, {"value", "0;0"}, {"coolDown", "10;0"}});
        skill({{"id", "50"},
               {"name", "SKILL_50"},
               {"kind", "14"},
               {"maxLevel", "9"},
               {"multiImage", "1"},
               {"castImage", "ui/skill/50.png"},
               {"coolDown", "10;0"}});
        // The cooldown text holds a base and what each level takes off it: at level 2 this skill
        // needs 12 - 2 * 1 = 10 s.
        skill({{"id", "52"}, {"kind", "17"}, {"value", "0;0"}, {"coolDown", "12;1"}});
        skill({{"id", "54"}, {"kind", "17"}, {"value", "0;0"}, {"coolDown", "0;0"}});
        // The tests field no unit of type 9, so a release on this card finds no target even when
        // the morale is there.
        skill({{"id", "56"}, {"kind", "17"}, {"value", "0;0"}, {"cost", "1"}, {"tankType", "9"}});
        // A general's id is its skill's id plus 500, so skill 40 belongs to general 540.
        for (int id : {40, 42, 44, 46, 48, 50, 52, 54, 56}) general(500 + id, id);
        // General 540 alone gets a sound, a quality and a card picture. The border of quality 3
        // and the count of fire sounds are therefore checked on it.
        for (auto& row : generals)
            if (row[0].second == std::to_string(kAtOnce)) {
                row.push_back({"value14", std::to_string(kFireSound)});
                row.push_back({"quality", "3"});
                row.push_back({"cardImage", "ui/general/540.png"});
            }
        // The toasts, skill names and buff text that the tests compare come from here. They appear
        // only once a test has initialized the language helper with this file.
        battle.data.emplace_back("language/zh_CN.tab",
                                 "NO_Target\tNo target\nPower_Not_Enough\tNot ready\n"
                                 "SKILL_40\tBarrage\nSKILL_42\tJammer\nBUFF_7\tArmour up\n");
        Dialogue::reset();
        // The handler is static and holds this fixture, so each fixture installs its own. It keeps
        // just the step and the kind. The continuation is not called here; a test that wants the
        // story to go on calls the HUD's callback itself.
        Dialogue::onPostArgs = [this](const int& step, const int& kind,
                                      engine::EngineObject* const&, const engine::VoidHandler&) {
            dialogues.push_back({step, kind});
        };
        ui::WindowManager::registerWindow<Dialogue>();
        withHud();
    }

    // The battle with the HUD on it: own generals by config id, the
    // enemy's as the stage cell; a unit each side unless told otherwise.
    void startHud(const std::vector<int>& own, const std::string& enemies = "", bool units = true) {
        // A failed start ends this helper before it touches the battle. The caller has to wrap
        // startHud in the same way, or it would go on without a HUD.
        ASSERT_NO_FATAL_FAILURE(start(own, enemies));
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
        // The fire tests pass false and place the units themselves, because there the case decides
        // whether the enemy has one.
        if (units) {
            place(1, kTankId, 5, 25);
            place(2, kTankId, 5, 5);
        }
        openHud();
    }
    engine::Widget* find(const std::string& path) { return battle.h.find(hud()->getRoot(), path); }
    engine::Widget* card(int i) { return hud()->getCard(i); }
    GeneralSet* own(int i) { return commanders->getGeneral(1, i, 100); }
    GeneralSet* enemy(int i) { return commanders->getGeneral(2, i, 100); }
    // The finger down on a card and lifted after a frame.
    void press(int i) {
        // Touches are given in world points, so the middle of the card is converted from the
        // card's own coordinates.
        const engine::Point at = card(i)->convertToWorldSpace(
            {card(i)->getSize().width / 2, card(i)->getSize().height / 2});
        battle.h.touch().down(at);
        battle.h.frame();
    }
    void lift(int i) {
        // Worked out again rather than kept from the press, since a pressed card is drawn smaller.
        const engine::Point at = card(i)->convertToWorldSpace(
            {card(i)->getSize().width / 2, card(i)->getSize().height / 2});
        battle.h.touch().up(at);
        battle.h.frame();
    }
    std::string toast() {
        // An empty text means that no notification is open. An open one without its text widget
        // gives a question mark, so that it cannot pass for no toast at all.
        if (!battle.windows->isOpen(WindowId::Notification)) return "";
        auto* t = dynamic_cast<engine::Text*>(battle.h.find(
            ui::window::Notification::instance->getRoot(), "img_background/txt_Content"));
        return t != nullptr ? t->getStringValue() : "?";
    }
    float panelX() { return find("bg_skill_discribe")->getPositionX(); }
    // Each match adds 1. The whole path is compared, so sound/130.mp3 does not count for sound 30.
    int fired(int sound) {
        int n = 0;
        for (const std::string& f : played()) n += f == "sound/" + std::to_string(sound) + ".mp3";
        return n;
    }
    std::vector<std::string> queue() const { return hud()->getEnemyQueue(); }

    struct Opened {
        int step = 0, kind = 0;
    };
    // The dialogues in the order they were posted. The tutorial test waits for the first entry to
    // know that the story has started.
    std::vector<Opened> dialogues;
};

struct PlanCase {
    std::vector<int> own;
    // The number of unlocked generals, given to the game before the HUD opens. In these cases 1
    // and 2 leave the lock on the third place, and 3 shows bottom3 instead.
    int unlocked;
    bool vipLock;
};

// gtest finds this by the parameter's type and prints it in a failure message, where it would
// otherwise dump the raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.own.size() << " generals"; }

class ZhanDouPlanTest : public ZhanDouCardsTest, public testing::WithParamInterface<PlanCase> {};

TEST_P(ZhanDouPlanTest, ThePlansGeneralsGetCardsAndTheOthersAreHiddenAndTakeNoTouches) {
    const PlanCase& c = GetParam();
    game::Game::getInstance()->setGeneralUnlock(c.unlocked);
    ASSERT_NO_FATAL_FAILURE(startHud(c.own));
    // All three places are checked, whatever the plan holds. One without a general must be off in
    // every respect: hidden, without touch, without its cost and with no general behind it. The
    // lookup through own(i) happens only where the plan has a general.
    for (int i = 0; i < 3; ++i) {
        const bool has = i < static_cast<int>(c.own.size());
        EXPECT_EQ(card(i)->isVisible(), has) << i;
        EXPECT_EQ(card(i)->isTouchEnabled(), has) << i;
        EXPECT_EQ(hud()->getCostWidget(i)->isVisible(), has) << i;
        EXPECT_EQ(card(i)->getUserData(), has ? own(i) : nullptr) << i;
    }
    EXPECT_EQ(find("vip_lock")->isVisible(), c.vipLock);
    EXPECT_EQ(find("bottom3")->isVisible(), !c.vipLock);
    // The 3 is the cost given to skill 40 in the fixture's constructor.
    auto* cost = dynamic_cast<engine::AtlasText*>(find("general_need1/txt"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->getStringValue(), "3") << "the base cost, without the surcharge";
    EXPECT_EQ(static_cast<engine::ImageView*>(find("general_icon1/border"))->getTextureName(),
              "ui/common/mini_borderWar_3.png");
    // A hidden card takes no touch: the morale stays.
    if (c.own.size() == 1) {
        // Nine points are plenty for the skills of this fixture, so a morale still at 9 shows that
        // neither tap reached a general.
        power(1).point = 9;
        tap(1);
        tap(2);
        EXPECT_EQ(power(1).point, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, ZhanDouPlanTest,
                         testing::Values(PlanCase{{kAtOnce}, 1, true},
                                         PlanCase{{kAtOnce, kForbid}, 2, true},
                                         PlanCase{{kAtOnce, kForbid, kAimed}, 3, false}),
                         [](const testing::TestParamInfo<PlanCase>& info) {
                             return std::to_string(info.param.own.size()) + "Generals";
                         });

// The fire rule, one battle per case: what a touch on card 0 leaves.
struct FireCase {
    const char* name;
    int general;
    int morale;
    bool enemyUnit;
    // Seconds left on the general's cooldown. A negative value such as -1 means ready, while 4
    // means still cooling.
    float coolDown;
    // Goes into the general's inEffect: a skill of his is already waiting, and he may not fire
    // again meanwhile.
    bool waiting;
    bool enemyForbidFirst;
    // What follows.
    const char* toast;
    // Less than the morale before means that the skill was paid for, which the test takes as the
    // sign of a fire: 5 - 3 = 2 for skill 40 and 5 - 1 = 4 for skill 42.
    int moraleAfter;
    bool panel;  // the description panel comes in
    // Entries added by the release alone; what the enemy's forbid put there earlier is subtracted.
    int history;
    bool waitPicture;
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }

class ZhanDouFireTest : public ZhanDouCardsTest, public testing::WithParamInterface<FireCase> {};

TEST_P(ZhanDouFireTest, AReleaseOnACardFollowsTheFireRuleAndTheCardsGoOnRefreshing) {
    const FireCase& c = GetParam();
    const std::string enemies = c.enemyForbidFirst ? "542;1;1;1" : "";
    ASSERT_NO_FATAL_FAILURE(startHud({c.general}, enemies, false));
    place(1, kTankId, 5, 25);
    if (c.enemyUnit) place(2, kTankId, 5, 5);
    if (c.enemyForbidFirst) {
        // Nine points let the enemy pay for its forbid at its next turn. The turns come once a
        // second, so a wait of 1.1 s holds at least one of them.
        power(2).point = 9;
        // Both sides' queues are asked, so the wait does not depend on which side a forbid is
        // filed under.
        ASSERT_TRUE(battle.h.advanceUntil(
            [&] {
                return !commanders->getForbidQueue(1).empty() ||
                       !commanders->getForbidQueue(2).empty();
            },
            1.1));
        battle.h.frame();
    }
    // Set only now, after the enemy's turn, so that the time spent waiting for it changes neither
    // the morale nor the cooldown that the case asks for.
    power(1).point = c.morale;
    own(0)->coolDown = c.coolDown;
    own(0)->inEffect = c.waiting;
    const size_t historyBefore = hud()->getHistory().size();

    press(0);
    // MoraleShort comes here, with 2 points against a cost of 3. Its card does not count as held:
    // it goes on refreshing while the peek slides in within 0.15 s. In the other cases the press
    // shrinks the card and holds back its refresh until the release.
    if (c.morale < 3 && c.general == kAtOnce) {
        // Short of morale: the touch shows the peek.
        battle.h.advance(0.15);
        EXPECT_EQ(hud()->getPeekPanel()->getPositionX(), ZhanDou::kPanelShownX);
        EXPECT_TRUE(hud()->isCardRefreshAllowed());
    } else {
        EXPECT_FALSE(hud()->isCardRefreshAllowed()) << "held down";
        EXPECT_FLOAT_EQ(card(0)->getScale(), ZhanDou::kPressedScale);
    }
    lift(0);
    // 0.35 s lets the description slide in and the peek slide back, so both can be compared with
    // their end positions.
    battle.h.advance(0.35);
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(power(1).point, c.moraleAfter);
    EXPECT_EQ(panelX() == ZhanDou::kPanelShownX, c.panel) << panelX();
    EXPECT_EQ(hud()->getHistory().size() - historyBefore, static_cast<size_t>(c.history));
    // A card without this child and one whose child is hidden both count as not waiting.
    engine::Node* wait = hud()->getCostWidget(0)->getChildByTag(ZhanDou::kWaitPictureTag);
    EXPECT_EQ(wait != nullptr && wait->isVisible(), c.waitPicture);
    EXPECT_FLOAT_EQ(card(0)->getScale(), 1.0f);
    EXPECT_EQ(hud()->getPeekPanel()->getPositionX(), ZhanDou::kPanelRestX);
    // The attempt stopped by the enemy's forbid counts as a fire too: it costs its 3 points and
    // plays the sound, but brings neither the panel nor a history entry.
    const bool fire = c.moraleAfter < c.morale;
    EXPECT_EQ(fired(kFireSound), fire && c.general == kAtOnce ? 1 : 0);
    if (fire) {
        EXPECT_EQ(commanders->getRunningGeneral(1), 0);
    }
    // The cards go on refreshing whatever the release did.
    EXPECT_TRUE(hud()->isCardRefreshAllowed());
    // Cooldown and wait are cleared so that the morale alone decides. At 9 the card is drawn as
    // ready, then the halo is switched on by hand, so the drawing at 0 is certain to have
    // something to hide.
    own(0)->coolDown = -1;
    own(0)->inEffect = false;
    power(1).point = 9;
    hud()->updatePower();
    auto* halo = find("general_icon1/halo");
    halo->setVisible(true);
    power(1).point = 0;
    hud()->updatePower();
    EXPECT_FALSE(halo->isVisible()) << "a not-ready drawing hides the halo";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZhanDouFireTest,
    testing::Values(
        FireCase{"MoraleShort", kAtOnce, 2, true, -1, false, false, "", 2, false, 0, false},
        FireCase{"NoTarget", kNoTarget, 5, true, -1, false, false, "No target", 5, false, 0, false},
        FireCase{"CoolingDown", kAtOnce, 5, true, 4, false, false, "Not ready", 5, false, 0, false},
        FireCase{"Waiting", kAtOnce, 5, true, -1, true, false, "Not ready", 5, false, 0, false},
        FireCase{"Fires", kAtOnce, 5, true, -1, false, false, "", 2, true, 1, false},
        FireCase{"ForbidWaits", kForbid, 5, true, -1, false, false, "", 4, true, 1, true},
        FireCase{"ForbiddenByTheEnemy", kAtOnce, 5, true, -1, false, true, "", 2, false, 0, false}),
    [](const testing::TestParamInfo<FireCase>& info) { return std::string(info.param.name); });

TEST_F(ZhanDouCardsTest, AFiredSkillShowsItsDescriptionForThreeSecondsAndItsHistory) {
    ASSERT_NO_FATAL_FAILURE(startHud({kAtOnce}));
    power(1).point = 9;
    tap(0);
    battle.h.advance(0.35);
    EXPECT_EQ(panelX(), ZhanDou::kPanelShownX);
    auto* name = dynamic_cast<engine::BitmapText*>(find("bg_skill_discribe/skill_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getStringValue(), "Barrage");
    EXPECT_FALSE(find("bg_skill_discribe/txt_playerAction")->isVisible());
    ASSERT_EQ(hud()->getHistory().size(), 1u);
    auto* entryName =
        dynamic_cast<engine::BitmapText*>(hud()->getHistory()[0]->getChildByName("skill_name"));
    EXPECT_EQ(entryName->getStringValue(), "Barrage");
    // The picture tells the side: alert_self for the player's skills, alert_enemy for the enemy's.
    EXPECT_EQ(static_cast<engine::ImageView*>(hud()->getHistory()[0]->getChildByName("icon"))
                  ->getTextureName(),
              "ui/zhandou/alert_self.png");
    // 3.15 s after the tap the panel still stands and at 3.55 s it is back at rest, so the slide
    // in comes on top of the three seconds rather than out of them.
    battle.h.advance(2.8);
    EXPECT_EQ(panelX(), ZhanDou::kPanelShownX) << "three seconds";
    battle.h.advance(0.4);
    EXPECT_EQ(panelX(), ZhanDou::kPanelRestX);
}

TEST_F(ZhanDouCardsTest, AReadyCardWithoutItsGlowKeepsOneHaloRotation) {
    // The fixture's ini names no glow effect.
    ASSERT_NO_FATAL_FAILURE(startHud({kAtOnce}));
    power(1).point = 9;
    // The ready card is drawn again every second. If each drawing started another rotation, the
    // halo would carry five actions by now instead of one.
    battle.h.advance(5.05);  // five ready drawings on the clock
    engine::Widget* halo = find("general_icon1/halo");
    EXPECT_EQ(find("general_icon1/border")->getUserObject(), nullptr);
    EXPECT_EQ(halo->getNumberOfRunningActions(), 1u);
}

struct QueueCase {
    const char* name;
    // They are set before the tick and run down for up to a second first. So 11.5 is still about
    // 10.5 when A starts its 10 s, and B stays later than A.
    float b, c;  // B's and C's cooldowns as A fires with 10 s
    std::vector<std::string> queue;
    // The position of the general whose turn is next, the same one that stands at the front of the
    // queue.
    int current;
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class ZhanDouQueueTest : public ZhanDouCardsTest, public testing::WithParamInterface<QueueCase> {};

TEST_P(ZhanDouQueueTest, TheEnemysQueuePutsTheGeneralWhoFiredBehindTheOnesReadySooner) {
    const QueueCase& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(startHud({}, "540;1;1;1|546;1;1;1|548;1;1;1"));
    ASSERT_EQ(commanders->getGainstGeneralSize(), 3);
    EXPECT_EQ(queue(), (std::vector<std::string>{"0", "1", "2"}));
    // B and C are cooling, so A at the front is the one who can fire. His cost of 3 taken from 9
    // points leaves 6.
    power(2).point = 9;
    enemy(1)->coolDown = k.b;
    enemy(2)->coolDown = k.c;
    // A ready general holds a negative cooldown, so the first value from 0 upwards shows that A
    // has fired.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return enemy(0)->coolDown >= 0; }, 1.1));
    EXPECT_EQ(power(2).point, 6) << "A's cost";
    EXPECT_EQ(queue(), k.queue);
    EXPECT_EQ(hud()->getEnemyCursor(), k.current);
    ASSERT_EQ(hud()->getHistory().size(), 1u);
    EXPECT_EQ(static_cast<engine::ImageView*>(hud()->getHistory()[0]->getChildByName("icon"))
                  ->getTextureName(),
              "ui/zhandou/alert_enemy.png");
}

// In BSooner A's 10 s put him behind B, who has about 4 s left, and ahead of C with about 11,
// which gives 1, 0, 2. In BothLater nobody is ready before A, so he keeps the front.
INSTANTIATE_TEST_SUITE_P(Cooldowns, ZhanDouQueueTest,
                         testing::Values(QueueCase{"BSooner", 5, 12, {"1", "0", "2"}, 1},
                                         QueueCase{"BothLater", 11.5f, 12, {"0", "1", "2"}, 0}),
                         [](const testing::TestParamInfo<QueueCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ZhanDouCardsTest, AnEnemyGeneralInWaitGoesToTheBackAndNothingMovesWhileThePausedMapWaits) {
    ASSERT_NO_FATAL_FAILURE(startHud({}, "540;1;1;1|546;1;1;1|548;1;1;1"));
    // A has a skill waiting, and 50 s of cooldown keep B and C from firing, so the first tick can
    // do no more than reorder the queue.
    enemy(0)->inEffect = true;
    for (int i : {1, 2}) enemy(i)->coolDown = 50;
    battle.h.advance(1.01);
    EXPECT_EQ(queue(), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_EQ(hud()->getEnemyCursor(), 1);
    // B is not ready: it stays current and the others are not tried.
    enemy(0)->inEffect = false;
    battle.h.advance(1.0);
    EXPECT_EQ(hud()->getEnemyCursor(), 1);
    EXPECT_LT(enemy(0)->coolDown, 0) << "A is not tried";
    // B is ready from here on, so the pause alone holds him back: 3 s pass without a shot, a
    // history entry or a move of the cursor.
    enemy(1)->coolDown = -1;
    battle.map->pause();
    battle.h.advance(3.0);
    EXPECT_EQ(hud()->getEnemyCursor(), 1);
    EXPECT_LT(enemy(1)->coolDown, 0);
    EXPECT_TRUE(hud()->getHistory().empty());
    battle.map->play();
    battle.h.advance(1.0);
    EXPECT_GE(enemy(1)->coolDown, 0) << "B fires once the map plays";
}

// The event's number holds a side in its tens and a slot in its units. 20 says that an attempt of
// side 2 was stopped, with slot 0, and 10 says the same for side 1. In 25 the slot is 5, past the
// last slot, 2.
TEST_F(ZhanDouCardsTest, ForbidEventsClearTheWaitAndPauseTheMapForTheOwnAnimation) {
    ASSERT_NO_FATAL_FAILURE(startHud({kForbid}, "540;1;1;1"));
    // The player can pay for his forbid while the enemy can pay for nothing, so the forbid events
    // that follow are the ones posted by hand.
    power(1).point = 9;
    power(2).point = 0;
    tap(0);
    ASSERT_TRUE(own(0)->inEffect);
    engine::Node* wait = hud()->getCostWidget(0)->getChildByTag(ZhanDou::kWaitPictureTag);
    ASSERT_NE(wait, nullptr);
    // An entry outside the three slots is ignored.
    commanders->post(battlefield::BattleGeneral::SKILL_FOBID_EVENT, engine::Integer::create(25));
    EXPECT_FALSE(battle.map->isPause());
    EXPECT_TRUE(own(0)->inEffect);

    // The enemy's attempt meets the own forbid.
    commanders->post(battlefield::BattleGeneral::SKILL_FOBID_EVENT, engine::Integer::create(20));
    EXPECT_FALSE(own(0)->inEffect);
    EXPECT_TRUE(battle.map->isPause());
    // Counted from the event, the wait picture is gone at 0.55 s and the forbid picture stands in
    // the middle at 0.85 s. At 2.75 s the map is still paused; by 2.95 s it plays again and the
    // picture is back at its height of 1000.
    battle.h.advance(0.55);  // the picture shakes, then the forbid picture flies in
    EXPECT_FALSE(wait->isVisible());
    engine::Widget* picture = find("own_skill");
    battle.h.advance(0.3);
    EXPECT_EQ(picture->getPosition(), (engine::Point{640, 360}));
    EXPECT_NE(picture->getChildByName("imgWait"), nullptr);
    battle.h.advance(1.9);
    EXPECT_TRUE(battle.map->isPause());
    battle.h.advance(0.2);
    EXPECT_FALSE(battle.map->isPause()) << "played again by the animation";
    EXPECT_EQ(picture->getPositionY(), 1000);
    EXPECT_EQ(picture->getChildByName("imgWait"), nullptr);

    // The enemy's forbid took an own attempt: the map goes on.
    enemy(0)->inEffect = true;
    commanders->post(battlefield::BattleGeneral::SKILL_FOBID_EVENT, engine::Integer::create(10));
    EXPECT_FALSE(enemy(0)->inEffect);
    EXPECT_FALSE(battle.map->isPause());
    engine::Widget* enemyPicture = find("enemy_skill");
    // This animation has no shake before it and does not hold the map: the picture is in the
    // middle after 0.3 s and away again after 2.5 s.
    battle.h.advance(0.3);
    EXPECT_EQ(enemyPicture->getPosition(), (engine::Point{640, 360}));
    battle.h.advance(2.2);
    EXPECT_EQ(enemyPicture->getPositionY(), 1000);
    EXPECT_NE(enemyPicture->getChildByName("imgWait"), nullptr) << "the enemy's keeps it";
}

TEST_F(ZhanDouCardsTest, CooldownBarsShowTheTimeLeftOverTheSkillsCooldownAtItsLevel) {
    ASSERT_NO_FATAL_FAILURE(startHud({kAtOnce, kFalling, kNoCooldown}));
    struct Case {
        int card;
        int level;
        float left;
        int percent;
    };
    // 5 of 10 s give 50. At level 2 the falling cooldown is 12 - 2 = 10 s, so 2.5 s give 25. The
    // -1 of a ready general shows an empty bar, and so does a skill whose cooldown is 0, where
    // there is nothing to divide by.
    for (const Case& c : {Case{0, 1, 5, 50}, Case{0, 1, 0, 0}, Case{0, 1, -1, 0},
                          Case{1, 2, 2.5f, 25}, Case{2, 1, 3, 0}}) {
        own(c.card)->skillLevel = c.level;
        own(c.card)->coolDown = c.left;
        // Called directly, so that the bar is read for exactly the seconds set above and not for
        // what is left of them after a tick.
        hud()->updateCDCircle();
        auto* bar =
            dynamic_cast<engine::LoadingBar*>(hud()->getCostWidget(c.card)->getChildByName("bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), c.percent) << c.card << " " << c.left;
    }
    // The 0.1 s tick follows the cooldown as it runs down.
    own(0)->coolDown = 8;
    // The tick at 0.1 s sees about 7.9 of 10 s left, which is 79 percent. The bounds accept 78 as
    // well, for rounding and for the frame on which the tick falls.
    battle.h.advance(0.15);
    auto* bar = static_cast<engine::LoadingBar*>(hud()->getCostWidget(0)->getChildByName("bar"));
    EXPECT_LT(bar->getPercent(), 80);
    EXPECT_GE(bar->getPercent(), 78);
}

TEST_F(ZhanDouCardsTest, HistoryEntriesSlideInStackAndLeaveOneAfterAnother) {
    ASSERT_NO_FATAL_FAILURE(startHud({kAtOnce}));
    SkillConfig* skill = own(0)->skill;
    // The entries are made directly, so that no morale, cooldown or enemy turn has a part in their
    // timing. The second follows 1 s after the first.
    hud()->createOneSkillHistory(1, skill);
    battle.h.advance(1.0);
    hud()->createOneSkillHistory(2, skill);
    battle.h.advance(0.2);
    // A copy, since the HUD's own list shrinks as entries leave. Once the first entry has gone,
    // h[0] must not be followed any more; h[1] is still used to recognize the one that stays.
    const std::vector<engine::Widget*> h = hud()->getHistory();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0]->getPosition(), (engine::Point{1190, 560}));
    EXPECT_EQ(h[1]->getPosition(), (engine::Point{1190, 505}));
    // The first leaves 4.1 s after it landed, fading out in 0.3 s.
    battle.h.advance(3.0);
    EXPECT_EQ(hud()->getHistory().size(), 2u);
    // Goes from 4.2 s to 4.6 s after the first entry was made. It lands within 0.2 s, so its 4.1 s
    // are over by 4.3 s and the fading by 4.6 s.
    battle.h.advance(0.4);
    ASSERT_EQ(hud()->getHistory().size(), 1u);
    EXPECT_EQ(hud()->getHistory()[0], h[1]);
    EXPECT_EQ(h[1]->getPosition(), (engine::Point{1190, 560})) << "slid up by 55";
    // The next one 4 s later.
    battle.h.advance(3.9);
    EXPECT_EQ(hud()->getHistory().size(), 1u);
    // The second entry was made at 1 s, yet it is still there at 8.5 s and gone by 9 s. Its time
    // to leave is counted from the first one's leaving, not from its own arrival.
    battle.h.advance(0.5);
    EXPECT_TRUE(hud()->getHistory().empty());
}

TEST_F(ZhanDouCardsTest, AreaPicturesCountAndStandByTheSkillsLevel) {
    ASSERT_NO_FATAL_FAILURE(startHud({kArea}));
    SkillConfig* skill = own(0)->skill;
    struct Case {
        int level;
        std::vector<engine::Point> at;
    };
    // The number of pictures is 1 plus a third of the level, rounded down: 1 at level 2, 2 at
    // levels 3 and 5, 3 at level 6. Each number has its own set of places, which is why levels 3
    // and 5 expect the same points.
    for (const Case& c :
         {Case{2, {{-8, 0}}}, Case{3, {{-38, 22}, {29, -21}}}, Case{5, {{-38, 22}, {29, -21}}},
          Case{6, {{30, 25}, {-81, 6}, {1, -48}}}}) {
        // Nothing is cleared between the cases: each call has to replace the pictures of the call
        // before, or the list compared below would be too long.
        hud()->showSkillEffectLeftArea(skill, c.level);
        std::vector<engine::Point> at;
        for (engine::Widget* picture : hud()->getAreaImages()) {
            at.push_back(picture->getPosition());
            EXPECT_EQ(static_cast<engine::ImageView*>(picture)->getTextureName(),
                      "ui/skill/50.png");
        }
        EXPECT_EQ(at, c.at) << c.level;
    }
    battle.h.advance(0.35);
    EXPECT_EQ(find("bg_effect")->getPositionX(), ZhanDou::kAreaShownX);
    // A skill without several pictures shows one whatever its level.
    SkillConfig single = *skill;
    // Changed on a copy, so that the general's own skill row keeps its setting.
    single.multiImage = 0;
    hud()->showSkillEffectLeftArea(&single, 9);
    EXPECT_EQ(hud()->getAreaImages().size(), 1u);
    // No time has passed since the call, so this shows that a new showing starts from the rest
    // position even though the panel was already out.
    EXPECT_EQ(find("bg_effect")->getPositionX(), ZhanDou::kAreaRestX);
}

TEST_F(ZhanDouCardsTest, ThePlansBattleBuffShowsItsIconAndItsDescriptionWhilePressed) {
    // Buff 7 gets a row and 99 does not; the first half of the test relies on that gap. The table
    // is added before the battle starts.
    battle.addTable("BattleBuffCfg",
                    test_support::tableText("BattleBuffCfg",
                                            {{{"id", std::to_string(kBuff)}, {"text4", "BUFF_7"}}}),
                    &utils::ConfigManager::loadBattleBuffCfg);
    ASSERT_NO_FATAL_FAILURE(start({kAtOnce}));
    ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    game::plan::Plan* campaign = game::plan::PlanManager::getInstance()->getPlan(1, true);
    ASSERT_NE(campaign, nullptr);
    // A buff without its row leaves both icons hidden.
    campaign->buffId = 99;
    openHud();
    EXPECT_FALSE(find("img_battlebuff_0")->isVisible());
    EXPECT_FALSE(find("img_battlebuff_1")->isVisible());
    // The icons are set up as the HUD opens, so a changed buffId is looked at with a HUD closed
    // and opened again.
    battle.windows->closeAll();

    campaign->buffId = kBuff;
    openHud();
    ASSERT_TRUE(find("img_battlebuff_0")->isVisible());
    EXPECT_FALSE(find("img_battlebuff_1")->isVisible());
    auto* icon = static_cast<engine::ImageView*>(find("img_battlebuff_0/img_icon"));
    EXPECT_EQ(icon->getTextureName(), "ui/icon/battlebuff/7_btn.png");
    EXPECT_FALSE(find("bg_battlebuff_des")->isVisible());
    // The handler is called directly, one half of the touch at a time, so that the panel can be
    // examined while the icon is held.
    hud()->touchBattleBuff(icon, Touch::Began);
    battle.h.advance(0.25);
    engine::Widget* panel = find("bg_battlebuff_des");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPositionX(), ZhanDou::kOwnBuffX);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(static_cast<engine::ImageView*>(find("bg_battlebuff_des/img_name"))->getTextureName(),
              "ui/icon/battlebuff/7_name_small.png");
    EXPECT_EQ(static_cast<engine::Text*>(find("bg_battlebuff_des/txt_des"))->getStringValue(),
              "Armour up");
    // The release fades the panel out, so from here on the checks look at its opacity and not at
    // its visibility.
    hud()->touchBattleBuff(icon, Touch::Ended);
    battle.h.advance(0.25);
    EXPECT_EQ(panel->getOpacity(), 0);
    // The empty second icon does nothing.
    hud()->touchBattleBuff(find("img_battlebuff_1/img_icon"), Touch::Began);
    EXPECT_EQ(panel->getOpacity(), 0);
}

// ---- the tutorial ----

class ZhanDouTutorialTest : public ZhanDouCardsTest {
protected:
    // In these rows c1 is the second at which a row runs and c2 its kind: 1 for the dialogue, 2
    // for an enemy's skill, 3 for the player's card. For kind 2, c4 is the general's id, and 599
    // belongs to nobody. The text 10;10 in c5 becomes the target node (10, 10).
    ZhanDouTutorialTest() {
        // The demonstration: a dialogue at 1 s, the enemy's skill at 2 s, a
        // row for a general nobody has at 2.5 s, the player's card at 3 s.
        tutorial(kTutorialStage, kAimed,
                 {{{"c0", "1"}, {"c1", "1"}, {"c2", "1"}},
                  {{"c0", "2"}, {"c1", "2"}, {"c2", "2"}, {"c4", "546"}},
                  {{"c0", "3"}, {"c1", "2.5"}, {"c2", "2"}, {"c4", "599"}},
                  {{"c0", "4"}, {"c1", "3"}, {"c2", "3"}, {"c4", "8"}, {"c5", "10;10"}}},
                 "546;1;1;1");
    }
};

TEST_F(ZhanDouTutorialTest, TheGuidedCardStepPausesTheMapAndEndsOnItsCardOnly) {
    // The order matters: the forbid with its cost of 1 becomes card 0, and the skill that costs 3
    // becomes card 1, the one the guided step asks for.
    ASSERT_NO_FATAL_FAILURE(start({kForbid, kAtOnce}));
    ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    ASSERT_NO_FATAL_FAILURE(loadTutorial());
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    // The step is set and the guide started before the HUD opens, because the cards are expected
    // to be out of reach from its first moment.
    game::Game::getInstance()->setGuide(kCardStep);
    game::guide::GuideManager::getInstance()->startGuid();
    openHud();
    EXPECT_FALSE(hud()->isTouchAllowed()) << "the step takes the cards away";
    power(1).point = 3;  // card 1's cost: both cards are ready at the next second
    battle.h.advance(1.01);
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_TRUE(hud()->isTouchAllowed());
    EXPECT_TRUE(hud()->isGuideCardShown());
    ASSERT_TRUE(battle.windows->isOpen(WindowId::XinShouYinDao));
    ASSERT_NE(ui::window::XinShouYinDao::instance->getHand(), nullptr);
    // The give-up buttons are blocked meanwhile, and so is the other card.
    hud()->touchButtonEvent(find("panel_buttons/button0"), Touch::Began);
    // Time enough for the panel to start sliding out, so its closed position shows that the press
    // was ignored.
    battle.h.advance(0.3);
    EXPECT_EQ(find("panel_buttons")->getPositionX(), ZhanDou::kPanelClosedX);
    // Card 0 costs 1 and 3 points are there, so it is the step alone that keeps it from firing.
    // Neither the morale nor the step may change.
    tap(0);
    EXPECT_EQ(power(1).point, 3);
    EXPECT_EQ(game::Game::getInstance()->getGuide(), kCardStep);

    tap(1);  // taken while the map is paused for the step
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 41);
    EXPECT_FALSE(hud()->isGuideCardShown());
    EXPECT_FALSE(battle.windows->isOpen(WindowId::XinShouYinDao));
    // 3 - 3 = 0: the guided tap is a real shot and is paid in full, unlike the card in the
    // demonstration.
    EXPECT_EQ(power(1).point, 0);
    EXPECT_EQ(commanders->getRunningGeneral(1), 1);
}

TEST_F(ZhanDouTutorialTest, TheDemonstrationRunsItsRowsWaitsForTheCardAndThenLetsEveryoneAct) {
    // The plan brings no generals here. The tutorial stage supplies one for each side once
    // runWithMap has loaded it.
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    ASSERT_NO_FATAL_FAILURE(loadTutorial());
    // The step has to stand before the map runs, as the battle is expected to be a tutorial battle
    // right after runWithMap.
    game::Game::getInstance()->setGuide(kBattleStep);
    battle.h.seedRandom(test_support::kBattleSeed);
    battle.map->runWithMap(3, kTutorialStage, nullptr);
    ASSERT_TRUE(battle.map->isGuideBattle());
    ASSERT_EQ(commanders->getGeneralList(1).size(), 1u);
    ASSERT_EQ(commanders->getGainstGeneralSize(), 1);
    openHud();
    EXPECT_TRUE(hud()->isDemoRunning());
    EXPECT_EQ(game::Game::getInstance()->getGeneralUnlock(), 1);
    EXPECT_FALSE(find("vip_lock")->isVisible()) << "never in the tutorial battle";
    EXPECT_TRUE(find("bottom3")->isVisible());
    // Without morale neither side can pay for a skill, so what happens up to the last row is the
    // demonstration's doing.
    power(1).point = 0;
    power(2).point = 0;
    // 1 s: the dialogue holds the map until it closes.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return !dialogues.empty(); }, 1.5));
    EXPECT_EQ(dialogues[0].step, 1);
    EXPECT_EQ(dialogues[0].kind, 4);
    EXPECT_TRUE(battle.map->isPause());
    // The step is already 2 while the dialogue is still open: it moves on when a row runs, not
    // when the row's effect is over.
    EXPECT_EQ(hud()->getDemoStep(), 2);
    ASSERT_NE(Dialogue::instance, nullptr);
    // The recording window only notes how it was opened and leaves the story standing, so the
    // HUD's callback is called by hand to let the map go on.
    hud()->onGuideChatCallBack();
    EXPECT_FALSE(battle.map->isPause());
    // 2 s: the enemy's general shows its skill, into the history.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return hud()->getDemoStep() == 3; }, 1.5));
    EXPECT_EQ(hud()->getHistory().size(), 1u);
    // 2.5 s: nobody has the row's general; the step moves on.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return hud()->getDemoStep() == 4; }, 1.0));
    EXPECT_FALSE(battle.map->isPause());
    // 3 s: the card's row waits for the player, who pays nothing.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return hud()->isDemoWaiting(); }, 1.0));
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_TRUE(battle.windows->isOpen(WindowId::XinShouYinDao));
    tap(0);
    EXPECT_FALSE(hud()->isDemoWaiting());
    // 5 is one past the last of the four rows, so nothing is left to run and the demonstration can
    // end.
    EXPECT_EQ(hud()->getDemoStep(), 5);
    EXPECT_EQ(commanders->getTargetNode(1), battle.map->getNode(10, 10));
    EXPECT_FALSE(battle.map->isPause());
    // After the last row the demonstration is over: the cards and the enemy act.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return !hud()->isDemoRunning(); }, 0.5));
    // Cooldown and morale are set by hand, so that a demonstration still running would be the one
    // thing left to stop the card.
    own(0)->coolDown = -1;
    power(1).point = 9;
    tap(0);
    EXPECT_LT(power(1).point, 9) << "the card fires again";
    // The enemy's general is made ready in the same way; a cooldown from 0 upwards then shows that
    // he took his turn.
    enemy(0)->coolDown = -1;
    power(2).point = 9;
    // Once the aim has run out, the enemy's turn comes again.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return enemy(0)->coolDown >= 0; }, 5.0));
}

}  // namespace
