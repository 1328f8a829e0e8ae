// ui::window::prewar::JiangJunBuShu (window 17): the general deployment of
// a PvE plan, opened by the battle preparation's general slots:
//
//   ui::WindowManager::getInstance()->open<int, engine::EngineObject*, engine::IdListHandler>(
//       WindowId::JiangJunBuShu, planId, this, engine::handler(&ZhanQian::generalCallBack));
//
// Three slots take the plan's generals (the third hidden below the VIP level
// "ShowThirdGeneral", still holding its general; slots beyond the unlocked
// count locked and for sale); the player's generals are cards in a scroll
// list, built one per 0.01 s tick once the window is on screen, filtered by
// country. Touching a card chooses or unchooses its general, the slots
// closing up; every change is saved and sent at once. Leaving calls the
// opener back once with the chosen record ids in slot order, also when
// nothing changed. The target is held only from the window's entry to its
// exit, so an open that is refused holds nothing.
//
// The slots and cards keep general record ids; the records are looked up
// when the window acts, and ids the roster no longer holds are skipped.
//
// Engine thread only.
#pragma once

#include <array>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/general_slot_hooks.h"
#include "ui/window/general_choice.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
enum class CheckEvent;
enum class ScrollEvent;
enum class TouchEventType;
}  // namespace engine

namespace ui::controls {
class GeneralMiniCard;
}

namespace ui::window::prewar {

class JiangJunBuShu
    : public Private::BaseWindow_3<int, engine::EngineObject*, engine::IdListHandler>,
      public Private::UnlockStateOwner,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiangJunBuShu;
    static constexpr const char* FILE_NAME = "ui/JiangJunBuShu.json";
    static inline JiangJunBuShu* instance = nullptr;
    static constexpr int kSlots = 3;
    // Tutorial buttons.
    static constexpr int kGuideOk = 0;
    static constexpr int kGuideChosen = 1;

    static JiangJunBuShu* create();
    ~JiangJunBuShu() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;
    using BaseWindow_3::post;
    bool post(int planId, engine::EngineObject* target, engine::IdListHandler callback) override;

    // Redraws the slots from the plan (also after a slot was bought).
    void updateUnlockState() override;
    // A negative filter keeps the current one.
    void updatePos(int filter);
    void updateProps();
    bool chooseCard(game::RecordId generalId);
    void unChooseCard(controls::GeneralMiniCard* slot);
    void savePlan();

    int getPlanId() const { return planId_; }
    int getCountryFilter() const { return countryFilter_; }
    bool isBarOpen() const { return bar_.isOpen(); }
    bool isLoading() const { return loading_; }
    // The general record id of each slot, 0 for an empty one.
    const std::array<game::RecordId, kSlots>& getChosen() const { return chosen_; }
    controls::GeneralMiniCard* getSlot(int i) const { return slots_[static_cast<size_t>(i)]; }
    const std::vector<controls::GeneralCard*>& getCards() const { return list_.cards(); }

private:
    void onLoadTick(float dt);
    void scrollHandle(engine::EngineObject* sender, engine::ScrollEvent event);
    void touchCard(engine::EngineObject* sender, engine::TouchEventType kind);
    void touchChoice(engine::EngineObject* sender, engine::TouchEventType kind);
    void touchBtnEvent(engine::EngineObject* sender, engine::TouchEventType kind);
    void onOpenCountry(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnCountry(engine::EngineObject* sender, engine::CheckEvent event);
    bool isChosen(game::RecordId id) const;
    int slotIndex(const controls::GeneralMiniCard* slot) const;
    void emptySlot(size_t i);

    int planId_ = 0;
    int countryFilter_ = 0;
    bool loading_ = false;
    // The opener, as post gave it; held in callback_ from entry to exit.
    engine::EngineObject* opener_ = nullptr;
    engine::IdListHandler openerHandler_ = nullptr;
    Private::HeldCallback<engine::IdListHandler> callback_;
    std::array<game::RecordId, kSlots> chosen_{};
    Private::GeneralCardList list_;
    Private::CountryBar bar_;

    std::array<controls::GeneralMiniCard*, kSlots> slots_{};  // children of chooseBg_
    engine::ScrollView* scroll_ = nullptr;                    // widgets in the root's tree
    engine::ImageView* left_ = nullptr;
    engine::ImageView* right_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::Widget* chooseBg_ = nullptr;
    engine::Widget* vipLock_ = nullptr;
    engine::Text* power_ = nullptr;
    engine::Text* attack_ = nullptr;
    engine::Text* defence_ = nullptr;
    engine::Text* hp_ = nullptr;
};

}  // namespace ui::window::prewar
