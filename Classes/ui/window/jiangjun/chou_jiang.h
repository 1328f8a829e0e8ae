// ui::window::jiangjun::ChouJiang (window 8): the general lottery.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::ChouJiang);
//
// Two draws side by side, silver (coins, a few free draws with a wait
// between them) and gold (cash, one free draw every few days, locked below
// a level), each once or ten times. A single draw deals four face-down
// cards; the pick pays and sends the draw with the picked position, and the
// picked card shakes at the centre until the answer; the drawn entry then
// turns over in the picked place and the other three open. A ten draw asks
// first, pays and sends, deals ten cards in two rows and opens them one by
// one. The general manager decides what a draw costs and whether it is
// open; the window only shows, and it never rolls a payment back.
//
// The screen is one state machine (State) with the flags that gate the
// touches and the reveal: `ready` (the draw targets, exit and the general
// list), `cardsTouchable` (a pick), `panelTouchable` (back to the choice),
// `dealing` (a single deal or pick under way: the answer alone never starts
// that reveal), `waiting` (the reveal waits for the answer) and `replied`
// (the answer of the pending draw has come; a drawn record id of 0 is a
// valid answer too).
//
// Answers are matched to the draw in progress: one with no draw pending,
// of another lottery type, or whose drawn index is outside its entries or
// the cards, changes nothing; a non-zero result opens the fatal-error
// window and nothing else. Entries fill the cards they have; one without
// its configuration row leaves its card face down.
//
// The two free-draw countdowns tick every second while on the stage; one
// that runs out rebuilds the choice state, also while cards are shown.
// The panels float by lrand48 offsets unless a tutorial step waits on this
// window. Leaving always opens the main panel.
#pragma once

#include <array>
#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Layout;
class Node;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::controls {
class GeneralCard;
}

namespace ui::window::Private {
struct Listening;
}

namespace ui::window::jiangjun {

class ChouJiang : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ChouJiang;
    static constexpr const char* FILE_NAME = "ui/JiangJunChouJiang.json";
    static inline ChouJiang* instance = nullptr;
    static constexpr const char* kHelpKey = "jiangjunchoujiang";
    static constexpr int kSingleCards = 4;
    static constexpr int kTenCards = 10;

    // Where the screen is.
    enum class State : int {
        Choice,      // the two panels
        SingleDeal,  // four cards falling (or turning back for another draw)
        PickWait,    // the four cards wait for a pick
        Picked,      // the picked card at the centre, shaking until the answer
        TenConfirm,  // the ten-draw confirmation
        TenDeal,     // ten cards falling (or turning back), the answer may wait
        Revealing,   // the answer shown, cards opening
        Revealed,    // every card open; the panel (or again) leads on
    };

    // Tags of the buttons handled by onButton.
    enum Button : int { kSilverTen = 0, kGoldTen = 1, kOk = 2, kCancel = 3, kAgain = 4 };
    // Tutorial buttons.
    enum GuideButton : int { kGuideSilver = 0, kGuideGold = 1, kGuideExit = 2, kGuideCard = 3 };

    static ChouJiang* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The choice state: panels placed (and floating), prices, free draws,
    // countdowns, wallet; cards and confirmation hidden.
    void updateInfo();

    State getState() const { return state_; }
    int getLotteryType() const { return lotteryType_; }
    bool isReady() const { return ready_; }
    bool isCardsTouchable() const { return cardsTouchable_; }
    bool isPanelTouchable() const { return panelTouchable_; }
    bool isDealing() const { return dealing_; }
    bool isWaiting() const { return waiting_; }
    bool hasReply() const { return replied_; }
    bool isHelpShown() const { return helpShown_; }
    game::RecordId getDrawnId() const { return drawnId_; }
    int getDrawnIndex() const { return drawnIndex_; }
    int getChosenIndex() const { return chosenIndex_; }
    // Card k of the single draw (0 to 3) or of the ten draw (0 to 9, null
    // before the first ten draw).
    controls::GeneralCard* singleCard(int k) const;
    controls::GeneralCard* tenCard(int k) const;

private:
    struct Panel {
        engine::ImageView* panel = nullptr;
        engine::ImageView* moneyBg = nullptr;
        engine::ImageView* cost = nullptr;
        engine::Text* price = nullptr;
        engine::ImageView* free = nullptr;
        engine::Text* lastTime = nullptr;
        engine::Text* desFree = nullptr;
        engine::ImageView* pack = nullptr;
        engine::Point home;
    };

    // What the window hears while on the stage.
    static std::span<const Private::Listening> heard();
    bool isSingle() const;
    bool guideWaitsHere() const;
    std::vector<controls::GeneralCard*>& cardsOfDraw();
    void floatPanel(engine::Node* panel);
    void setTenPanelShown(bool shown);
    void hideCardTexts();
    void showWallet();

    void tickTime(float dt);

    // The touches.
    void onExitTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onPackageTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onMoneyTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onPanelTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onHelpTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onRootTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onHelpClosed();
    void closeHelp();

    // The single draw.
    void chooseSilver();
    void chooseGold();
    // The free draw when it is open, else the paid one, else the refusal.
    void choose(int freeType, int paidType, int guideButton);
    void startDraw(int type, int guideButton);
    void showCards();
    void onCardDealt();
    void showCardsBackEnd();
    void touchCard(controls::GeneralCard* card);
    void onCardCentred();
    void shakeOrReveal();
    // The ten draw.
    void openTenConfirm(int type);
    void confirmTen();
    // The answer and the reveal.
    void onServerLottery(engine::EngineObject* message);
    void touchCardStart();
    void onChosenTurned();
    void onChosenHome();
    void openOtherCard(engine::Node* card);
    void onTenCardShrunk(engine::Node* card);
    void openCardEnd();
    void touchChoosePanel();
    void showCardsAgain();
    void onAgainCardReset(engine::Node* card);
    void onAgainCardGrown();
    void refused();

    State state_ = State::Choice;
    int lotteryType_ = 0;
    // The lottery type of the draw sent and not answered; -1 when none.
    int pendingType_ = -1;
    bool ready_ = false;
    bool cardsTouchable_ = false;
    bool panelTouchable_ = false;
    bool dealing_ = false;
    bool waiting_ = false;
    bool replied_ = false;
    bool helpShown_ = false;
    game::RecordId drawnId_ = 0;
    int drawnIndex_ = -1;
    int chosenIndex_ = 0;
    int grown_ = 0;                                // cards turned back so far by the again deal
    controls::GeneralCard* chosenCard_ = nullptr;  // one of singleCards_
    engine::Point chosenHome_;
    // Which cards the answer filled (a card without its row stays face down).
    std::array<bool, kTenCards> filled_{};

    std::vector<controls::GeneralCard*> singleCards_;  // retained, children of cards_
    std::vector<controls::GeneralCard*> tenCards_;     // retained, children of cards_

    engine::Button* exit_ = nullptr;  // widgets in the root's tree
    engine::Button* package_ = nullptr;
    engine::Button* help_ = nullptr;
    engine::Text* coinNum_ = nullptr;
    engine::Text* cashNum_ = nullptr;
    Panel silver_;
    Panel gold_;
    engine::Text* count_ = nullptr;
    engine::Button* silverTen_ = nullptr;
    engine::Button* goldTen_ = nullptr;
    engine::Layout* cards_ = nullptr;
    engine::Text* des_ = nullptr;
    engine::ImageView* give_ = nullptr;
    engine::Button* again_ = nullptr;
    engine::Text* againText_ = nullptr;
    engine::Layout* ten_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::Button* cancel_ = nullptr;
    engine::Text* money_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    engine::Text* goldText_ = nullptr;
    engine::Text* silverText_ = nullptr;
};

}  // namespace ui::window::jiangjun
