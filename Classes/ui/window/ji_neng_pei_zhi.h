// ui::window::JiNengPeiZhi (window 27): the generals of the PvP defence plan
// (PvP plan 1), opened by the battle preparation when it edits that plan:
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::JiNengPeiZhi);
//
// Three slot buttons show each chosen general's name and skill icon (the
// third hidden below the VIP level "ShowThirdGeneral"; slots beyond the
// unlocked count locked); the player's generals are cards in a scroll list,
// built one per 0.01 s tick from the open on, filtered by country. Touching
// a card chooses or unchooses its general, touching a slot empties it; the
// chosen generals always close up towards the first slot, and every change
// is saved and sent at once. No callback: the plan manager holds the result.
//
// The slots and cards keep general record ids and look the records up when
// they act; ids the roster no longer holds are skipped.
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
#include "ui/window/general_choice.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class Button;
class ImageView;
class ScrollView;
class Widget;
enum class CheckEvent;
enum class ScrollEvent;
enum class TouchEventType;
}  // namespace engine

namespace ui::window {

class JiNengPeiZhi : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiNengPeiZhi;
    static constexpr const char* FILE_NAME = "ui/JiNengPeiZhi.json";
    static inline JiNengPeiZhi* instance = nullptr;
    static constexpr int kSlots = 3;
    // The PvP defence plan.
    static constexpr int kPlanId = 1;

    static JiNengPeiZhi* create();
    ~JiNengPeiZhi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // Closes the gaps and draws the slots.
    void updateSkills();
    // A negative filter keeps the current one.
    void updateCardPos(int filter);
    void unChoose(engine::Button* slot);
    void savePlan();

    int getCountryFilter() const { return countryFilter_; }
    bool isBarOpen() const { return bar_.isOpen(); }
    bool isLoading() const { return loading_; }
    // The general record id of each slot, 0 for an empty one.
    const std::array<game::RecordId, kSlots>& getChosen() const { return chosen_; }
    const std::vector<controls::GeneralCard*>& getCards() const { return list_.cards(); }

private:
    struct Slot {
        engine::Button* button = nullptr;  // widgets in the root's tree
        engine::ImageView* icon = nullptr;
        engine::BitmapText* name = nullptr;
        engine::ImageView* lock = nullptr;
    };

    void onLoadTick(float dt);
    void onTouchButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchCard(engine::EngineObject* sender, engine::TouchEventType kind);
    void onViewScroll(engine::EngineObject* sender, engine::ScrollEvent event);
    void onOpenCountry(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnCountry(engine::EngineObject* sender, engine::CheckEvent event);
    bool isChosen(game::RecordId id) const;
    int slotIndex(const engine::Widget* button) const;
    void stopLoading();

    int countryFilter_ = 0;
    bool loading_ = false;
    std::array<game::RecordId, kSlots> chosen_{};
    std::array<Slot, kSlots> slots_{};
    Private::GeneralCardList list_;
    Private::CountryBar bar_;

    engine::Button* exit_ = nullptr;  // widgets in the root's tree
    engine::ScrollView* scroll_ = nullptr;
    engine::Button* prev_ = nullptr;
    engine::Button* next_ = nullptr;
    engine::Widget* arrows_ = nullptr;
    engine::Widget* vipLock_ = nullptr;
};

}  // namespace ui::window
