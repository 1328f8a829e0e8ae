// What the two windows that choose a plan's generals share (the general
// deployment 17 and the defence plan's generals 27): the list of the
// player's general cards, built one per tick and packed from the left under
// a country filter, the sliding country bar with its five boxes, and the
// refusals of a general.
//
// The list keeps the cards' general record ids and the windows look the
// records up when they act.
//
// Engine thread only.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/general/general_manager.h"
#include "game/root/record_id.h"

namespace engine {
class Button;
class CheckBox;
class ScrollView;
class Widget;
}  // namespace engine

namespace ui::controls {
class GeneralCard;
}

namespace ui::window::Private {

class WidgetBinder;

// The cards of the owned generals in a horizontal scroll list.
class GeneralCardList {
public:
    static constexpr float kTickSeconds = 0.01f;
    static constexpr int kCardGap = 30;
    static constexpr engine::Point kParked{-2000, -2000};

    ~GeneralCardList() { clear(); }

    // The list's scroll view; touch and inertia scrolling on.
    void bind(engine::ScrollView* scroll);
    engine::ScrollView* scroll() const { return scroll_; }

    // Builds the card of the next general of the roster, touchable and
    // reporting to `onTouch`; false when every general has its card.
    bool addNext(engine::EngineObject* target, engine::TouchHandler onTouch);
    // Shows the cards of the country (0: all), packed from the left with
    // their in-plan sign on when `chosen` holds, and parks the others.
    // `rescale` puts every card back to scale 1.
    void place(int country, bool rescale, const std::function<bool(game::RecordId)>& chosen);
    void clear();

    const std::vector<controls::GeneralCard*>& cards() const { return cards_; }

private:
    engine::ScrollView* scroll_ = nullptr;       // in the window's tree
    std::vector<controls::GeneralCard*> cards_;  // retained, children of scroll_
};

// The country bar: a button slides it in and out; box i filters country i.
class CountryBar {
public:
    static constexpr int kBoxes = 5;
    static constexpr float kAway = 800;
    static constexpr float kSlideSeconds = 0.15f;

    // "btn_country" and "layer_btn" with its "cbk_0" to "cbk_4".
    void bind(WidgetBinder& bind);

    // Closed at once, off its layout place; the button reports to `onButton`.
    void closeAtOnce(engine::EngineObject* target, engine::TouchHandler onButton);
    // A touch of its button: pressed look and sound, and on release it
    // slides in or out.
    void touchButton(engine::EngineObject* sender, engine::TouchEventType kind);
    // The boxes report to `onBox`, all unselected and touchable, then box 0
    // selected and untouchable.
    void hookBoxes(engine::EngineObject* target, engine::CheckHandler onBox);
    void unhook();
    // A box was pressed (with the press sound): its value, or -1 when it is
    // the box of `current`. The pressed box becomes untouchable, the old one
    // free again.
    int press(engine::EngineObject* box, int current);

    bool isOpen() const { return open_; }
    engine::Button* button() const { return button_; }
    engine::Widget* panel() const { return panel_; }
    engine::CheckBox* box(int i) const { return boxes_[static_cast<size_t>(i)]; }

private:
    engine::Button* button_ = nullptr;  // in the window's tree
    engine::Widget* panel_ = nullptr;
    std::array<engine::CheckBox*, kBoxes> boxes_{};
    engine::Point home_;
    bool open_ = false;
};

// A touch of a general's card (the press sound when it begins): the
// general when the touch ended on a card of a known general that may go to
// battle, else null (refusals toast as mayGoToBattle does).
const game::general::GeneralManager::GeneralData* touchedGeneral(engine::EngineObject* sender,
                                                                 engine::TouchEventType kind);

// True when the general may go to battle; otherwise toasts "TankNeedUnlock"
// with the needed tank's name (nothing when that tank has no row).
bool mayGoToBattle(const game::general::GeneralManager::GeneralData* general);

// How a touched general stands among the chosen ids (0 for an empty slot),
// by the first slot in order that matches: the general itself, another
// general of its configuration, or neither. `slot` is that slot, -1 for
// neither.
enum class ChosenAs { Free, Itself, SameKind };
ChosenAs chosenAs(const game::general::GeneralManager::GeneralData* general,
                  const std::vector<game::RecordId>& chosen, int& slot);

// The third general slot shows from the VIP level "ShowThirdGeneral"; the
// VIP level is 0 until the VIP record has come.
bool thirdSlotShown();

// The chosen record ids in slot order, without the empty slots (0).
std::vector<game::RecordId> filledSlots(std::span<const game::RecordId> chosen);

// Stores the chosen generals into the plan and sends the plan.
void saveChosen(int planId, bool isPve, std::span<const game::RecordId> chosen);

}  // namespace ui::window::Private
