// ui::window::jiangjun::JiangJunShengJi (window 41): raises a general's
// level by feeding it other generals.
//
//   ui::window::open<JiangJunShengJi>(generalRecordId, target, handler(&T::onLevelUp));
//
// The player picks cards (refused one by one past the level cap) and sees
// the experience they give, the level it reaches and the price; the request
// goes through the general manager, and on success the bar fills level by
// level (4 points per 0.01 s), with a success banner per level and 0.2 s
// between levels; any touch during that jumps to the end. The common part
// (opening, the list, the callback on leaving) is GeneralGrowth's.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "ui/window/general_growth.h"

namespace ui::controls {
class CLoadingBar;
}

namespace ui::window::Private {
struct Listening;
}

namespace ui::window::jiangjun {

class JiangJunShengJi : public Private::GeneralGrowth, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiangJunShengJi;
    static constexpr const char* FILE_NAME = "ui/JiangJunShengJi.json";
    static constexpr const char* kBarFrame = "ui/common/img_expbar_2.png";
    static inline JiangJunShengJi* instance = nullptr;
    static constexpr int kRollStep = 4;
    static constexpr float kEffectTick = 0.1f;
    static constexpr float kLevelPause = 0.2f;
    static constexpr int kCardGap = 20;
    static constexpr int kHeadZ = 10;
    static constexpr int kPercentZ = 11;

    static JiangJunShengJi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;

    int getPreviewLevel() const { return previewLevel_; }
    int getPreviewExp() const { return previewExp_; }
    int getSelectedExp() const { return selectedExp_; }
    bool isAnimating() const { return animating_; }
    controls::CLoadingBar* getBar() const { return bar_; }

    // The tick of the bar animation.
    void onEffectTick(float dt);

private:
    static std::span<const Private::Listening> heard();
    std::vector<game::RecordId> candidates(const General& general) const override;
    void refresh(const General& general) override;
    void onClose() override;
    void onLottery() override;
    void onUpgrade() override;
    void onCard(controls::GeneralCard* card) override;
    void onPanel() override;
    void onLeave() override;

    void updateFigures();
    // The real state of the general, the selection cleared.
    void updateExpInfo();
    // The button part for a selection giving `experience`.
    void updateBtnUpgrade(int experience);
    void showSelectedExp();
    void startEffect();
    void nextLevel();
    // Jumps a running animation to its end.
    void updateComplete();
    void onGeneralDelete(engine::EngineObject* message);

    int previewLevel_ = 0;
    int previewExp_ = 0;
    int selectedExp_ = 0;
    bool animating_ = false;

    controls::CLoadingBar* bar_ = nullptr;  // child of exp_
    engine::Widget* exp_ = nullptr;         // widgets in the root's tree
    engine::Text* hp_ = nullptr;
    engine::Text* atk_ = nullptr;
    engine::Text* def_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Text* toLv_ = nullptr;
    engine::Text* jindu_ = nullptr;
    engine::Text* expVal_ = nullptr;
    engine::Text* need_ = nullptr;
};

}  // namespace ui::window::jiangjun
