// ui::window::jiangjun::LieBiao (window 9): the general list.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::LieBiao);
//
// A horizontally scrolling field of general cards in two rows, filtered by
// quality and by country. The cards are built one per 0.01 s tick behind the
// busy spinner, in the manager's order (highest power first); a general
// that passes both filters takes the next slot (even slots above, odd below),
// the others wait off the field untouchable. A card opens the general's
// information (window 11) and clears its new sign in the manager.
//
// Cards keep the general's record id and the list looks the record up when
// it acts: a general eaten by an upgrade loses its card on the manager's
// delete event, and the upgraded general's card is filled again. Leaving
// always opens the main panel.
#pragma once

#include <array>
#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window/help_toggle.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class CheckBox;
class Layout;
class ScrollView;
class Widget;
}  // namespace engine

namespace ui::controls {
class GeneralCard;
}

namespace ui::window::Private {
struct Listening;
}

namespace ui::window::jiangjun {

// The rows of the field.
inline constexpr float Y_TOP = 478;
inline constexpr float Y_BOTTOM = 190;

class LieBiao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LieBiao;
    static constexpr const char* FILE_NAME = "ui/JiangJunLieBiao.json";
    static constexpr const char* kHelpKey = "jiangjunliebiao";
    static inline LieBiao* instance = nullptr;
    static constexpr float kTickSeconds = 0.01f;
    static constexpr float kCardScale = 0.9f;
    static constexpr int kCardGap = 20;
    static constexpr int kQualities = 4;
    static constexpr int kCountries = 5;
    static constexpr float kPanelAway = 800;
    static constexpr float kPanelBack = 750;
    static constexpr float kPanelSeconds = 0.15f;
    static constexpr engine::Point kHidden{-2000, -2000};

    // Tutorial buttons.
    enum GuideButton : int { kGuideExit = 0, kGuideCard = 1, kGuideLottery = 2 };

    static LieBiao* create();
    ~LieBiao() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;
    void onEnter() override;
    void onExit() override;

    // One card per tick until every general has one.
    void onLoadTick(float dt);
    // Places every card again with a fresh slot counter.
    void updateCardPos();

    int getQualityFilter() const { return qualityFilter_; }
    int getCountryFilter() const { return countryFilter_; }
    bool isCountryPanelOpen() const { return countryPanelOpen_; }
    bool isHelpShown() const { return help_.shown(); }
    bool isLoading() const { return loading_; }
    int getPlacedCount() const { return placedCount_; }
    int getCardWidth() const { return cardWidth_; }
    // The cards built since the window opened, in list order.
    const std::vector<controls::GeneralCard*>& cards() const { return allCards_; }
    controls::GeneralCard* cardOf(game::RecordId id) const;

private:
    static std::span<const Private::Listening> heard();
    bool passes(game::RecordId id) const;
    // Puts a card in the next slot, or off the field.
    void place(controls::GeneralCard* card);
    void fitInner();
    void removeCards();
    void bindHandlers(bool on);
    void hideHelp();

    void onExitTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBoxTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onQualityBox(engine::EngineObject* sender, engine::CheckEvent event);
    void onCountryBox(engine::EngineObject* sender, engine::CheckEvent event);
    void onScroll(engine::EngineObject* sender, engine::ScrollEvent event);
    void onGeneralDelete(engine::EngineObject* message);
    void onGeneralUp(engine::EngineObject* message);
    void onWindowClosed(engine::EngineObject* window);

    int qualityFilter_ = 0;
    int countryFilter_ = 0;
    bool countryPanelOpen_ = false;
    bool loading_ = false;
    // The next general of the manager's list to build.
    size_t loadIndex_ = 0;
    int placedCount_ = 0;
    int cardWidth_ = 0;
    Private::HelpToggle help_;
    std::vector<controls::GeneralCard*> allCards_;  // retained, children of scroll_

    engine::Point panelHome_;
    engine::ScrollView* scroll_ = nullptr;  // widgets in the root's tree
    engine::Button* leftPage_ = nullptr;
    engine::Button* rightPage_ = nullptr;
    engine::Button* exit_ = nullptr;
    engine::Button* lottery_ = nullptr;
    engine::Button* soldier_ = nullptr;
    engine::Button* split_ = nullptr;
    engine::Button* msg_ = nullptr;
    engine::Button* country_ = nullptr;
    engine::Widget* panel_ = nullptr;
    std::array<engine::CheckBox*, kQualities> qualityBoxes_{};
    std::array<engine::CheckBox*, kCountries> countryBoxes_{};
};

}  // namespace ui::window::jiangjun
