// The general mini card: its four states, the lock's two sub-states, and the
// unlock flow through a touch on a locked card: each refusal's toast, the
// checks made on the slot actually bought (the next one), the confirm
// dialog, the one request a purchase sends as the scripted server decodes
// it, and the redraw of window 17 or 14 afterwards.
#include "ui/controls/general_mini_card.h"

#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "net/protocol/messages.h"
#include "utils/config/general_tables.h"

namespace {

using controls_test::Confirm;
using controls_test::ControlsFixture;
using controls_test::DeployWindow;
using controls_test::Events;
using controls_test::PrewarWindow;
using ui::controls::GeneralMiniCard;

// Slot 2: level 10, 5000 coins; slot 3: level 15, 200 coins; slot 4: level 30, 200 cash.
constexpr const char* kSlots =
    "GeneralUnlock2=10-2-5000\nGeneralUnlock3=15-2-200\nGeneralUnlock4=30-1-200\n";

// Each test writes its own unlock table through openWith, sets the player's numbers with player(),
// puts a card on the stage with card(), and locks it with setLock(n). A tap then runs the card's
// unlock handler, and the result is read back from the fixture's event list, the game state and
// the frames the scripted server received.
class GeneralMiniCardTest : public ControlsFixture {
protected:
    // The assertion inside stops only this helper on a fatal failure, so callers wrap openWith in
    // ASSERT_NO_FATAL_FAILURE again; without that a test would run on with no open fixture.
    void openWith(int thirdSlotVip) {
        ASSERT_NO_FATAL_FAILURE(open(
            controls_test::controlTables(),
            std::string(kSlots) + "UnlockThirdGeneral=" + std::to_string(thirdSlotVip) + "\n"));
    }

    // A card on the stage that forwards its touches to onBtnUnlock, as the
    // preparation screens do.
    GeneralMiniCard* card() {
        // The null check is an EXPECT because gtest's ASSERT macros need a function that returns
        // void, and this one returns the card.
        GeneralMiniCard* c = GeneralMiniCard::create();
        EXPECT_NE(c, nullptr);
        c->setPosition(300, 300);
        c->setTouchEnabled(true);
        c->addTouchEventListener(c, engine::handler(&GeneralMiniCard::onBtnUnlock));
        s.windows->getUILayer()->getRoot()->addChild(c);
        return c;
    }

    // The player: level, coins and general slots unlocked.
    void player(unsigned level, unsigned coins, int unlocked) {
        // Coins are set as an absolute amount: whatever is held is taken away first, then the new
        // sum is added. That lets a test call player() twice, going from 150 to 500 coins and not
        // to 650. A zero amount reaches neither subCoin nor addCoin.
        game().setLevel(level);
        if (game().getCoin() > 0) game().subCoin(game().getCoin());
        if (coins > 0) game().addCoin(coins);
        game().setGeneralUnlock(unlocked);
    }

    // The toasts and dialogs posted since the last call.
    Events posts() {
        // takeEvents empties the list, so events that are neither toasts (prefix "0:post") nor
        // dialogs (prefix "18:post") are dropped here and cannot be read later. Calling posts()
        // for its side effect alone clears what was posted so far.
        Events out;
        for (const std::string& e : takeEvents())
            if (e.rfind("0:post", 0) == 0 || e.rfind("18:post", 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(GeneralMiniCardTest, ALevelTooLowShowsTheLevelTextWithItsLineBreaksAndNoPrice) {
    ASSERT_NO_FATAL_FAILURE(openWith(0));
    // Two slots are unlocked, so slot 3 is next: level 15 for 200 coins. Level 10 is too low while
    // 1000 coins would suffice, which leaves the level as the only reason to refuse.
    player(10, 1000, 2);
    GeneralMiniCard* c = card();
    c->setLock(3);
    EXPECT_TRUE(c->isLock());
    EXPECT_TRUE(c->getLockText()->isVisible());
    EXPECT_EQ(c->getLockText()->getStringValue(), "Needs\nlevel 15");
    EXPECT_FALSE(c->getPriceHolder()->isVisible());
    EXPECT_FALSE(c->getSign()->isVisible());
    EXPECT_FALSE(c->getBorder()->isVisible());
    EXPECT_EQ(c->getPortrait()->getTextureName(), "ui/zhandou/generalLock.png");
    // The card shows the requirement in its own two-line text, while the toast uses a separate
    // one-line wording.
    h().touch().tap(c);
    EXPECT_EQ(posts(), (Events{"0:post(\"Level 15 needed\", true)"}));
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>{"sounds/sound_4.mp3"}));
    EXPECT_EQ(c->getColor(), (engine::Color3{255, 255, 255}));
}

TEST_F(GeneralMiniCardTest, ASlotThePlayerCannotPayShowsARedPriceWithTheCoinIcon) {
    ASSERT_NO_FATAL_FAILURE(openWith(0));
    // Level 15 is exactly what slot 3 asks, so the level check passes at equality, and 150 coins
    // against a price of 200 is what fails. The VIP requirement is 0 here and cannot interfere.
    player(15, 150, 2);
    GeneralMiniCard* c = card();
    c->setLock(3);
    EXPECT_TRUE(c->isLock());
    EXPECT_FALSE(c->getLockText()->isVisible());
    EXPECT_TRUE(c->getPriceHolder()->isVisible());
    EXPECT_EQ(c->getPrice()->getStringValue(), "200");
    EXPECT_EQ(c->getPrice()->getColor(), (engine::Color3{255, 0, 0}));
    EXPECT_EQ(c->getCurrencyIcon()->getTextureName(), "ui/common/aa_0001.png");
    EXPECT_EQ(c->getSign()->getTextureName(), "ui/icon/general/txt_unlock.png");
    EXPECT_TRUE(c->getUnlockLight()->isVisible());
    // The lock bobs for ever: up to -14 from the centre in 0.8 s, and back.
    h().advance(0.8);
    EXPECT_FLOAT_EQ(c->getPortrait()->getPositionY(), GeneralMiniCard::kHeight / 2 - 14);
    h().touch().tap(c);
    EXPECT_EQ(posts(), (Events{"0:post(\"Not enough\", true)"}));
    // With the money the price is in the coin colour.
    player(15, 500, 2);
    // The lock is set again after the coins change, so that the price is drawn for the new
    // balance: 500 covers 200 and the red goes away.
    c->setLock(3);
    EXPECT_EQ(c->getPrice()->getColor(), (engine::Color3{183, 200, 183}));
}

TEST_F(GeneralMiniCardTest, TheThirdSlotNeedsItsVipLevelEvenWhenTheMoneySuffices) {
    // The VIP requirement of 3 comes from UnlockThirdGeneral. Level 15 and 1000 coins meet
    // everything else slot 3 asks, so the refusal can come only from the VIP check.
    ASSERT_NO_FATAL_FAILURE(openWith(3));
    player(15, 1000, 2);
    GeneralMiniCard* c = card();
    c->setLock(3);
    h().touch().tap(c);
    EXPECT_EQ(posts(), (Events{"0:post(\"VIP 3 needed\", true)"}));
}

TEST_F(GeneralMiniCardTest, EveryCheckIsThatOfTheNextSlotWhicheverLockedCardWasTouched) {
    ASSERT_NO_FATAL_FAILURE(openWith(3));
    // Slot 2 is next (level 10, 5000 coins); the card touched is slot 3 (level 15).
    player(12, 6000, 1);
    GeneralMiniCard* c = card();
    c->setLock(3);
    h().touch().tap(c);
    EXPECT_EQ(posts(), (Events{"18:post(\"Unlock for 5000 coins?\", 2, ptr, ptr)"}));
    EXPECT_EQ(confirmTarget, c);
}

TEST_F(GeneralMiniCardTest, AConfirmedUnlockSendsOneFrameAndRedrawsTheDeploymentWhenItIsOpen) {
    ASSERT_NO_FATAL_FAILURE(openWith(3));
    ASSERT_NO_FATAL_FAILURE(connect());
    // Level 10 equals slot 2's requirement, and 6000 - 5000 leaves the 1000 coins expected after
    // the purchase.
    player(10, 6000, 1);
    GeneralMiniCard* c = card();
    c->setLock(2);
    // The deployment window has to be open before the dialog is confirmed, since its presence
    // decides which of the two windows is redrawn.
    ASSERT_TRUE(s.windows->open(ui::WindowId::JiangJunBuShu, 0,
                                static_cast<engine::EngineObject*>(nullptr),
                                static_cast<engine::IdListHandler>(nullptr)));
    h().touch().tap(c);
    ASSERT_EQ(posts(), (Events{"18:post(\"Unlock for 5000 coins?\", 2, ptr, ptr)"}));
    // No: nothing changes.
    answerConfirm(false);
    EXPECT_EQ(game().getGeneralUnlock(), 1);
    answerConfirm(true);
    EXPECT_EQ(game().getGeneralUnlock(), 2);
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_EQ(DeployWindow::redraws, 1);
    EXPECT_EQ(PrewarWindow::redraws, 0);
    EXPECT_EQ(received<net::protocol::game::SendUnlockGeneralSlot>().size(), 1u);
}

// The same purchase as in the test before, with the deployment window left closed: the redraw goes
// to the preparation window instead, and still only one request is sent.
TEST_F(GeneralMiniCardTest, WithoutTheDeploymentOpenThePreparationWindowRedraws) {
    ASSERT_NO_FATAL_FAILURE(openWith(3));
    ASSERT_NO_FATAL_FAILURE(connect());
    player(10, 6000, 1);
    GeneralMiniCard* c = card();
    c->setLock(2);
    h().touch().tap(c);
    answerConfirm(true);
    EXPECT_EQ(DeployWindow::redraws, 0);
    EXPECT_EQ(PrewarWindow::redraws, 1);
    EXPECT_EQ(received<net::protocol::game::SendUnlockGeneralSlot>().size(), 1u);
}

TEST_F(GeneralMiniCardTest, AFailedUnlockToastsDataErrorAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(openWith(3));
    ASSERT_NO_FATAL_FAILURE(connect());
    player(10, 6000, 1);
    GeneralMiniCard* c = card();
    c->setLock(2);
    h().touch().tap(c);
    // Clears the confirm dialog's event, so that the list compared below holds only what the
    // confirmation itself posts.
    posts();
    // 6000 - 5500 leaves 500 coins, less than the price of 5000. The tap passed its checks
    // earlier, so this shows the purchase is checked again when the dialog is answered, and that a
    // failure there sends no request and takes no coins.
    game().subCoin(5500);  // spent while the dialog was up
    answerConfirm(true);
    EXPECT_EQ(posts(), (Events{"0:post(\"The data is damaged.\", true)"}));
    EXPECT_EQ(game().getGeneralUnlock(), 1);
    EXPECT_EQ(game().getCoin(), 500u);
    EXPECT_EQ(DeployWindow::redraws + PrewarWindow::redraws, 0);
    EXPECT_TRUE(received<net::protocol::game::SendUnlockGeneralSlot>().empty());
}

TEST_F(GeneralMiniCardTest, OnlySetLockLocksAndEachStateStartsFromTheEmptySlot) {
    ASSERT_NO_FATAL_FAILURE(openWith(0));
    // The player's general 41 is configuration row 1, which is why its portrait below is
    // mini_1.png and not a picture numbered 41.
    giveGenerals({{"41", 1}});
    GeneralMiniCard* c = card();
    EXPECT_FALSE(c->isLock());
    EXPECT_EQ(c->getSize().width, 132);
    EXPECT_EQ(c->getSize().height, 128);
    // The lock is set again before each of the other states, so that updateInfo, reset and
    // showSetEffect are each seen to clear it on their own.
    c->setLock(4);
    EXPECT_TRUE(c->isLock());
    c->updateInfo(41, false);
    EXPECT_FALSE(c->isLock());
    EXPECT_TRUE(c->getBorder()->isVisible());
    EXPECT_EQ(c->getBorder()->getTextureName(), "ui/common/mini_borderWar_2.png");
    EXPECT_EQ(c->getPortrait()->getTextureName(), "ui/GeneralCard/mini_1.png");
    c->setLock(4);
    c->reset();
    EXPECT_FALSE(c->isLock());
    EXPECT_EQ(c->getPortrait()->getTextureName(), "ui/icon/general/nobody.png");
    c->setLock(4);
    c->showSetEffect();
    EXPECT_FALSE(c->isLock());
    EXPECT_EQ(c->getSign()->getTextureName(), "ui/icon/general/txt_set.png");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->getArrow(i)->isVisible());
    // The first arrow is fully shown after 0.4 s, the second 0.2 s later.
    h().advance(0.4);
    EXPECT_EQ(c->getArrow(0)->getOpacity(), 255);
    EXPECT_LT(c->getArrow(1)->getOpacity(), 255);
    h().advance(0.2);
    EXPECT_EQ(c->getArrow(1)->getOpacity(), 255);
    // A slot without unlock numbers is the bare lock.
    c->setLock(5);
    EXPECT_TRUE(c->isLock());
    EXPECT_FALSE(c->getPriceHolder()->isVisible());
    EXPECT_FALSE(c->getLockText()->isVisible());
    h().touch().tap(c);
    EXPECT_TRUE(posts().empty());
}

TEST_F(GeneralMiniCardTest, AGeneralWithoutASkillShowsItsOwnNameAndCostZero) {
    ASSERT_NO_FATAL_FAILURE(openWith(0));
    giveGenerals({{"41", 1}, {"42", 2}});
    GeneralMiniCard* c = card();
    // With true as its second argument updateInfo shows the skill's name and cost. General 42 is
    // row 2, which has no skill, so its own name and a cost of 0 stand in.
    c->updateInfo(42, true);
    EXPECT_EQ(c->getName()->getStringValue(), "Boris");
    EXPECT_EQ(c->getCost()->getStringValue(), "0");
    EXPECT_TRUE(c->getCost()->isVisible());
    EXPECT_TRUE(c->getMoraleIcon()->isVisible());
    // General 41 has a skill, so true gives "Barrage" with cost 3, and false gives the general's
    // own name, "Anna".
    c->updateInfo(41, true);
    EXPECT_EQ(c->getName()->getStringValue(), "Barrage");
    EXPECT_EQ(c->getCost()->getStringValue(), "3");
    c->updateInfo(41, false);
    EXPECT_EQ(c->getName()->getStringValue(), "Anna");
    // A general from configuration keeps the cost as it was.
    c->updateInfoNotSelf(utils::ConfigManager::getInstance()->getGeneralCfg(2));
    EXPECT_EQ(c->getName()->getStringValue(), "Boris");
    EXPECT_EQ(c->getCost()->getStringValue(), "3");
    EXPECT_EQ(c->getConfig()->id, 2);
    // An unknown general leaves the empty slot.
    c->updateInfo(99, false);
    EXPECT_EQ(c->getConfig(), nullptr);
    EXPECT_EQ(c->getName()->getStringValue(), " ");
}

}  // namespace

namespace {

TEST_F(GeneralMiniCardTest, TheBattleStyledCardShowsTheRowsPicturesAndItsHalo) {
    ASSERT_NO_FATAL_FAILURE(openWith(0));
    ui::controls::GeneralMiniCardWar* c = ui::controls::GeneralMiniCardWar::create();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getSize().height, 159);
    EXPECT_FALSE(c->getPortrait()->isVisible());
    EXPECT_EQ(c->getBorder()->getTextureName(), "ui/GeneralCard/mini_borderWar_1.png");
    // Here the first argument picks the configuration row directly: no generals were given to the
    // player in this test, unlike the mini card's tests that look up 41 and 42.
    c->updateInfo(1, 1);
    EXPECT_EQ(c->getTypePicture()->getTextureName(), "ui/GeneralCard/mini_typeWar_0.png");
    EXPECT_EQ(c->getBorder()->getTextureName(), "ui/GeneralCard/mini_borderWar_2.png");
    EXPECT_EQ(c->getPortrait()->getTextureName(), "ui/GeneralCard/card_1.png");
    EXPECT_TRUE(c->getPortrait()->isVisible());
    EXPECT_FLOAT_EQ(c->getPortrait()->getScale(), 0.9f);
    std::string type, border, skill;
    c->getBorderAndSkillPath(type, border, skill);
    EXPECT_EQ(border, "ui/GeneralCard/mini_borderWar_2.png");
    c->showHalo(2);
    EXPECT_TRUE(c->getHalo()->isVisible());
    EXPECT_EQ(c->getHalo()->getTextureName(), "ui/GeneralCard/mini_bg2.png");
    // Zero hides the halo, while 2 above chose the picture mini_bg2.png and showed it.
    c->showHalo(0);
    EXPECT_FALSE(c->getHalo()->isVisible());
    c->reset();
    EXPECT_FALSE(c->getPortrait()->isVisible());
    EXPECT_EQ(c->getTypePicture()->getTextureName(), "ui/GeneralCard/mini_typeWar_1.png");
}

}  // namespace
