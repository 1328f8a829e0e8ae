// ui::window::jiangjun::XinXi (window 11): one general's information.
//
//   ui::window::open<XinXi>(generalRecordId);
//
// The general's card, hit points, attack and defence, level with its
// experience bar, skill with its description, the three stage rows and the
// tank it needs. The level and skill buttons open the level-up (41) and
// skill (69) windows, whose result above 0 redraws the parts they change.
// The stage button is shown and has no action.
//
// The window keeps the general's record id and looks the record up when it
// draws and acts; an id the manager does not know leaves the view as it was.
#pragma once

#include <array>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class GeneralCard;
}

namespace ui::window::jiangjun {

class XinXi : public Private::BaseWindow_1<game::RecordId>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XinXi;
    static constexpr const char* FILE_NAME = "ui/JiangJunXinXi.json";
    static inline XinXi* instance = nullptr;
    static constexpr int kCardZ = 100;
    static constexpr int kStageRows = 3;
    // At this percent or more the bar's head is hidden.
    static constexpr int kHeadHiddenFrom = 98;
    static constexpr float kOkGap = 20;
    static constexpr engine::Color3 colGreen{83, 184, 161};
    static constexpr engine::Color3 colGray{190, 190, 190};

    enum GuideButton : int { kGuideClose = 0, kGuideLevel = 1, kGuideSkill = 2 };

    static XinXi* create();
    ~XinXi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_1::post;
    bool post(game::RecordId generalId) override;
    void onEnter() override;
    void onExit() override;

    // The callbacks of windows 41 and 69: above 0, something was upgraded.
    void onLevelUp(int result);
    void onSkillUp(int result);

    game::RecordId getGeneralId() const { return generalId_; }
    controls::GeneralCard* getCard() const { return card_; }
    // The bar's percent as drawn.
    int getPercent() const { return percent_; }

private:
    struct StageRow {
        engine::Widget* row = nullptr;
        engine::Text* text = nullptr;
        engine::Text* level = nullptr;
        engine::Widget* ok = nullptr;
    };

    void updateCard();
    void updateSkill();
    void updateLevel();
    void updateStage();
    void updateNeedTank();
    void placeHead();
    void bindHandlers(bool on);
    void onPopped();
    void onCloseTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onLevelTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSkillTouch(engine::EngineObject* sender, engine::TouchEventType kind);

    game::RecordId generalId_ = 0;
    int percent_ = 0;
    controls::GeneralCard* card_ = nullptr;  // retained, child of bg_

    engine::Widget* bg_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::Button* upLevel_ = nullptr;
    engine::Button* upSkill_ = nullptr;
    engine::Button* upStage_ = nullptr;
    engine::ImageView* country_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::LoadingBar* bar_ = nullptr;
    engine::Widget* head_ = nullptr;
    engine::Text* jindu_ = nullptr;
    engine::Text* hp_ = nullptr;
    engine::Text* atk_ = nullptr;
    engine::Text* def_ = nullptr;
    engine::Text* skillName_ = nullptr;
    engine::Text* skillDes_ = nullptr;
    engine::Text* needTank_ = nullptr;
    engine::Text* needTank2_ = nullptr;
    std::array<StageRow, kStageRows> stages_{};
};

}  // namespace ui::window::jiangjun
