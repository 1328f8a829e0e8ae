// ui::window::pvp::PVPJieSuan (window 26): the result of a ladder battle.
//
//   ui::window::open<PVPJieSuan>(map, won);
//
// The open plays the victory or defeat sound, shows the title and the PvP
// money earned and credits that money at once. The first tap (after the
// title lands) shows the player's ladder step and animates the stars won or
// lost and a promotion or demotion, predicted by the ladder rule the
// booking uses; once that is done, a tap leaves the battle through
// WindowManager::finishBattle, which books it. The map is only handed on.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "game/pvp/ladder_rule.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

struct LadderConfig;

namespace battlefield {
class _BattleMap;
namespace bullet {
class Effect;
}
}  // namespace battlefield
namespace engine {
class ImageView;
class Layout;
class Node;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class PVPJieSuan : public Private::BaseWindow_2<battlefield::_BattleMap*, bool>,
                   private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PVPJieSuan;
    static constexpr const char* FILE_NAME = "ui/PVPJieSuan.json";
    static inline PVPJieSuan* instance = nullptr;
    static constexpr int kWinSound = 6;
    static constexpr int kLoseSound = 7;
    static constexpr int kMaxStars = 5;
    static constexpr int kEffectTag = 100;
    static constexpr const char* kStarImage = "ui/common/star.png";

    static PVPJieSuan* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onExit() override;

    using BaseWindow_2::post;
    bool post(battlefield::_BattleMap* map, bool won) override;

    // The PvP money this open credited.
    int getReward() const { return reward_; }
    bool isDone() const { return done_; }
    // The step and stars the window predicts (valid once the change is computed).
    const game::pvp::LadderOutcome& getPrediction() const { return outcome_; }

private:
    void onTouch(engine::EngineObject*, engine::TouchEventType type);
    void onTitleLanded();
    void openLadder();
    void reveal();
    void computeChange();
    void addStar(int k);
    void onAddEffectEnd(engine::Node*);
    void afterStarAdded();
    void loseStar(int k);
    void onLoseEffectEnd(engine::Node*);
    void ladderChange();
    void secondHalf();
    void setDone() { done_ = true; }
    // Places the stars of a step of n on the panel.
    void placeStars(int n);
    // A black star image on the root at star k with the effect of the ini
    // key; false when the key names no effect.
    bool starEffect(int k, const char* key, int z, float scale, float x, float y,
                    engine::NodeHandler end);
    void dropStarImage();

    engine::Widget* resultPanel_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::ImageView* resultTitle_ = nullptr;
    engine::ImageView* picture_ = nullptr;
    engine::Widget* rewardHolder_ = nullptr;
    engine::Widget* starPanel_ = nullptr;
    engine::ImageView* starTitle_ = nullptr;
    engine::Widget* titleBg_ = nullptr;
    std::vector<engine::ImageView*> stars_;  // those the layout has, at most five

    battlefield::_BattleMap* map_ = nullptr;
    bool won_ = false;
    bool nextPressed_ = false;
    bool done_ = false;
    bool secondStar_ = false;
    int reward_ = 0;
    int level_ = 0;  // the standing before the booking
    int starsBefore_ = 0;
    int stepStars_ = 0;  // the step's stars, 0 without a step
    game::pvp::LadderOutcome outcome_;
    engine::ImageView* starImage_ = nullptr;  // on the root, carrying an effect
    battlefield::bullet::Effect* effect_ = nullptr;
};

}  // namespace ui::window::pvp
