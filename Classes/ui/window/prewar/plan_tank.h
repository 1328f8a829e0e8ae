// ui::window::prewar::PlanTank: the horizontal list of the player's tanks in
// the battle preparation (window 14), made by the tank grid panel on the
// window's layout and bound with it. A short tap flies the tank's picture to
// the first free cell the plan's formation allows and places it there (the
// grid saves); a press of 0.5 s slides in the tank's information instead.
// Every button shows how many more copies the plan may take; the whole list
// turns grey once the plan holds "TankSetMax" tanks. It answers the window's
// two questions before a battle: whether the plan is full and whether a
// roster tank could still be placed.
//
// The list is filled one button per 0.01 s tick. It keeps tank
// configuration ids and looks the roster up when it acts, and it takes no
// list touch while a tank is in flight, so two taps never aim at one cell.
// A roster tank without configuration gets no button and no information.
#pragma once

#include <array>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace engine {
class CheckBox;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
enum class CheckEvent;
enum class TouchEventType;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class PlanTank : public engine::EngineObject, private boost::noncopyable {
public:
    static constexpr float kTick = 0.01f;
    static constexpr float kLongPress = 0.5f;
    static constexpr float kFlightTime = 0.1f;
    static constexpr float kInfoSlide = 0.2f;
    static constexpr float kInfoHiddenX = -300;
    static constexpr float kButtonStep = 242;
    static constexpr float kFirstButtonX = 121;
    static constexpr float kButtonY = 60;
    static constexpr float kInnerStep = 250;
    static constexpr float kFilterStep = 117;
    static constexpr int kButtonZ = 10;
    static constexpr int kHighlightTag = 100;
    static constexpr int kFullTag = 10;
    static constexpr int kCountBgTag = 1000;
    static constexpr int kCountTag = 1001;
    static constexpr int kFilters = 4;
    static constexpr int kPlaceSound = 22;
    static constexpr int kPlacedButton = 8;
    // A tank used this often in the current conquest run fights no more.
    static constexpr int kConquestUses = 2;

    // Null when the layout lacks a widget the panel needs.
    static PlanTank* create(engine::Layout* root);
    ~PlanTank() override;

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // True: the roster's tanks again; false: none.
    void updateTankListShow(bool show);
    // A filter of 0 or more becomes the type filter; the buttons are rebuilt.
    void updateTankView(int filter);
    // Colours, counts and full signs of every button after the plan changed.
    void updateTankStatus(int tankId);

    // How many more copies of the tank the plan may take (0 or less: none):
    // its per-plan maximum less the copies placed, 0 when the formation has
    // no slot of its type left. captainOver: the tank's command cost would
    // take the placed tanks over the window's maximum.
    int checkTankFull(int tankId, bool& captainOver) const;
    // Something is placed and at least "TankSetMax" tanks are.
    bool checkListFull() const;
    // A roster tank of the list has a copy left.
    bool isTankLeft() const;
    void showTankInfo(int tankId);

    const std::vector<int>& listedTanks() const { return tanks_; }
    const std::vector<engine::ImageView*>& getButtons() const { return buttons_; }
    int getTypeFilter() const { return typeFilter_; }
    bool isFlying() const { return flying_; }
    bool isFilling() const { return filling_; }
    // The inner width the last full fill asked of the scroll list.
    float getRequestedInnerWidth() const { return innerWidth_; }
    engine::ScrollView* getScroll() const { return scroll_; }

private:
    struct InfoRow {
        const char* image;
        const char* value;
        int code;
        float scale;
        bool percent;
    };
    struct InfoWidgets {
        engine::Text* value = nullptr;
        engine::Text* add = nullptr;
        engine::Text* addNum = nullptr;
    };
    static const std::array<InfoRow, 13> kInfoRows;

    PlanTank() = default;
    engine::ImageView* createTankBtn(int tankId, engine::Point at, bool grey, int left);
    void setCount(engine::ImageView* button, int left);
    void onClickTank(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnCountry(engine::EngineObject* sender, engine::CheckEvent kind);
    void onOpenCountry(engine::EngineObject* sender, engine::TouchEventType kind);
    void tickTouch(float dt);
    void onLoadTankTick(float dt);
    void onTankMoveToEnd();
    void clearTanks();
    void releaseButton(engine::ImageView* button);
    void hideInfo();
    bool conquest() const;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;

    engine::Widget* layerTank_ = nullptr;  // widgets in the window's tree
    engine::ScrollView* scroll_ = nullptr;
    engine::Widget* countryButton_ = nullptr;
    engine::Widget* filterBar_ = nullptr;
    std::array<engine::CheckBox*, kFilters> boxes_{};
    engine::Point firstBoxAt_;
    engine::Widget* left_ = nullptr;
    engine::Widget* right_ = nullptr;
    engine::ImageView* flyingTank_ = nullptr;
    engine::Widget* info_ = nullptr;
    engine::Text* name_ = nullptr;
    std::array<InfoWidgets, 13> infoWidgets_{};

    std::vector<engine::ImageView*> buttons_;  // in the scroll list's tree
    int typeFilter_ = 0;
    int targetCell_ = -1;
    int touchedTankId_ = -1;
    std::vector<int> tanks_;  // TankConfig ids, in list order
    bool listFull_ = false;
    float holdTime_ = 0;
    bool holding_ = false;
    bool pickOnRelease_ = true;
    bool flying_ = false;
    bool pressed_ = false;  // the touch under way began outside a flight
    bool filling_ = false;
    int shownCount_ = 0;
    size_t fillCursor_ = 0;
    float innerWidth_ = 0;
};

}  // namespace ui::window::prewar
