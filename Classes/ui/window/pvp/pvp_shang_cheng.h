// ui::window::pvp::PVPShangCheng (window 86): the PvP goods shop. A grid of
// the goods of shop 1 in rows of three, priced in PvP money; holding a good
// shows its information, a tap asks through the confirm dialog and buys it;
// the goods can be refreshed for a price that rises with each refresh, up to
// a daily limit.
//
//   ui::WindowManager::getInstance()->open(WindowId::PVPShangCheng);
//
// Each grid cell keeps the index and the tool id of its good, and the good
// is looked up again in the shop state when the cell acts, so a shop record
// that arrived meanwhile is never reached through a freed entry. A refresh
// waits behind the busy spinner until the server's shop record
// ("Game::SHOP_UPDATE") redraws the grid and the price.
//
// The hold time is counted across touches: a touch released before 0.5 s
// leaves its time counted, so the next touch shows the information sooner.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/listening.h"
#include "ui/window_ids.h"

struct ToolConfig;

namespace engine {
class AtlasText;
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class PVPShangCheng : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PVPShangCheng;
    static constexpr const char* FILE_NAME = "ui/PVPShangCheng.json";
    static inline PVPShangCheng* instance = nullptr;
    static constexpr int kPressSound = 5;
    static constexpr float kHoldTick = 1.0f / 24;
    static constexpr float kHoldSeconds = 0.5f;
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 215;
    static constexpr float kRowStep = 240;
    static constexpr engine::Point kFirstCell{100, 357};
    static constexpr engine::Color3 kAffordable{251, 218, 138};
    static constexpr engine::Color3 kUnaffordable{135, 35, 35};
    static constexpr engine::Color3 kRecolourAffordable{255, 255, 255};
    static constexpr engine::Color3 kRecolourUnaffordable{255, 0, 0};
    static constexpr engine::Color3 kRefreshUnaffordable{255, 0, 0};
    static constexpr engine::Color3 kGrey{166, 166, 166};
    static constexpr engine::Color3 kWhite{255, 255, 255};

    static PVPShangCheng* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The grid cells, in goods order.
    const std::vector<engine::Widget*>& getItems() const { return items_; }
    float getHoldTime() const { return holdTime_; }
    int getChosenTool() const { return chosenTool_; }

private:
    static std::span<const Private::Listening> events();
    void initItems();
    void removeItems();
    void setRefreshCost();
    // The refresh button's look at the daily limit: grey, price "0".
    void showRefreshLimit();
    void onItemTouch(engine::EngineObject* sender, engine::TouchEventType type);
    void onHold(float dt);
    void stopHold();
    void showInformation(const ToolConfig* tool);
    void buy();
    void onBuyAnswer(bool ok);
    void onRefresh(engine::EngineObject* sender, engine::TouchEventType type);
    void onRefreshAnswer(bool ok);
    void onClose(engine::EngineObject* sender, engine::TouchEventType type);
    void onShopUpdate(engine::EngineObject*);
    // The good of a cell, looked up again in the shop state; null when the
    // shop no longer holds it at that place.
    struct Good {
        const ToolConfig* tool = nullptr;
        bool bought = false;
    };
    Good goodOf(const engine::Widget* item) const;
    int indexOf(const engine::Widget* item) const;

    engine::Widget* template_ = nullptr;     // in the root's tree
    engine::ImageView* panel_ = nullptr;     // "bg"
    engine::Widget* information_ = nullptr;  // "bg_tool"
    engine::Text* toolName_ = nullptr;
    engine::Text* toolDescribe_ = nullptr;
    engine::Button* closeButton_ = nullptr;
    engine::Button* refreshButton_ = nullptr;
    engine::AtlasText* refreshPrice_ = nullptr;
    engine::ScrollView* grid_ = nullptr;

    std::vector<engine::Widget*> items_;  // in the grid while shown
    std::vector<int> itemTools_;          // the tool id of each cell
    int touched_ = -1;                    // the index of the last touched cell
    int chosenTool_ = 0;
    float holdTime_ = 0;
};

}  // namespace ui::window::pvp
