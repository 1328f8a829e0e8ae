// ui::window::JieSuan (window 20): the result of a campaign or tutorial
// battle, over the finished map and the HUD.
//
//   ui::window::open<JieSuan>(map, over, chapter, focusNext);
//
// A timed sequence: the title explodes in and bounces (0.5 s, 0.6 s), the
// five stars follow 0.2 s apart, the title block moves up 1 s after the
// fifth, the five task rows follow 0.2 s apart, and 1 s after the fifth the
// reward panel counts the coins and experience up in 50 ticks of 0.02 s
// while the level bar fills and the reward slots pop in. A tap once the
// title has landed jumps to the final state. The close leaves through
// WindowManager::finishBattle; after a defeat in a campaign stage it first
// shows the improvement panel, whose buttons lead to the tank tree, the
// general list, the lineup or back to the chapter map.
//
// The map is only handed back to finishBattle.
#pragma once

#include <array>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "game/battles/pve_over_data.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace battlefield {
class _BattleMap;
namespace bullet {
class Effect;
}
}  // namespace battlefield
namespace engine {
class AtlasText;
class ImageView;
class Node;
class Text;
class Widget;
}  // namespace engine
namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

class JieSuan : public Private::BaseWindow_4<battlefield::_BattleMap*, PveOverData, int, bool>,
                private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JieSuan;
    static constexpr const char* FILE_NAME = "ui/JieSuan.json";
    static inline JieSuan* instance = nullptr;
    static constexpr int kStars = 5;
    static constexpr int kSlots = 3;
    static constexpr int kCountTicks = 50;
    static constexpr float kCountSeconds = 0.02f;
    static constexpr int kWinSound = 6;
    static constexpr int kLoseSound = 7;
    static constexpr int kPressSound = 4;
    static constexpr int kCloseSound = 5;
    // The improvement buttons' tags.
    enum Improve : int { kTank = 0, kGeneral = 1, kLineup = 2, kBack = 3 };
    // finishBattle's next screen.
    static constexpr int kNextTankTree = 4, kNextGeneralList = 9, kNextLineup = 14, kNextMap = -1;

    static JieSuan* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    bool post(battlefield::_BattleMap* map, PveOverData data, int chapter, bool focusNext) override;

    void onExplodeEnd(engine::Node*);
    void onEnterEnd();
    void showStars();
    void onStarEffectEnd(engine::Node* node);
    void part1MoveUp();
    void onUpdate();
    void onRewardTick(float dt);
    void showAll();
    void onRootTouch(engine::EngineObject*, engine::TouchEventType type);
    void onCloseTouch(engine::EngineObject* sender, engine::TouchEventType type);
    void onImproveBtn(engine::EngineObject* sender, engine::TouchEventType type);

    // The arguments of the last post.
    battlefield::_BattleMap* getMap() const { return map_; }
    const PveOverData& getData() const { return data_; }
    int getChapter() const { return chapter_; }
    bool isFocusNext() const { return focusNext_; }
    bool isReady() const { return ready_; }
    bool isAllShown() const { return allShown_; }
    int getStartLevel() const { return startLevel_; }
    int getStartExperience() const { return startExperience_; }
    int getCoinStep() const { return coinStep_; }
    int getExperienceStep() const { return experienceStep_; }
    controls::CLoadingBar* getLevelBar() const { return levelBar_; }
    // The frame animations the window added and keeps.
    size_t getEffectCount() const { return effects_.size(); }

private:
    // A frame animation of the ini key, anchored at its centre, kept; null
    // when the key names none.
    battlefield::bullet::Effect* addEffect(const char* key, engine::Node* parent);
    void setBar(int shown, int need);
    void bindImprove(bool on);

    battlefield::_BattleMap* map_ = nullptr;
    PveOverData data_;
    int chapter_ = 0;
    bool focusNext_ = false;
    bool won_ = false;
    int stars_ = 0;
    int coins_ = 0, experience_ = 0;
    int coinStep_ = 0, experienceStep_ = 0;
    int startLevel_ = 0, startExperience_ = 0;
    int index_ = -1;
    int ticks_ = 0;
    bool ready_ = false;
    bool allShown_ = false;
    std::vector<engine::Retained<battlefield::bullet::Effect>> effects_;

    engine::Widget* bg_ = nullptr;
    engine::Widget* tasks_ = nullptr;
    engine::Widget* part1_ = nullptr;
    engine::Widget* starPanel_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::ImageView* title_ = nullptr;
    engine::Widget* titleColor_ = nullptr;
    engine::Widget* close_ = nullptr;
    engine::Widget* rewardBg_ = nullptr;
    engine::Widget* noItem_ = nullptr;
    engine::AtlasText* experienceNumber_ = nullptr;
    engine::AtlasText* coinNumber_ = nullptr;
    engine::Widget* levelFrame_ = nullptr;
    engine::AtlasText* level_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Widget* improve_ = nullptr;
    std::array<engine::ImageView*, kStars> star_{};
    std::array<engine::ImageView*, kStars> taskIcon_{};
    std::array<engine::Widget*, kStars> taskLabel_{};
    std::array<engine::ImageView*, kSlots> slot_{};
    std::array<engine::Widget*, 4> improveButton_{};
    controls::CLoadingBar* levelBar_ = nullptr;  // child of the level frame
};

}  // namespace ui::window
