// ui::window::JiNengShengJi (window 69): raises a general's skill level.
//
//   ui::window::open<JiNengShengJi>(generalRecordId, target, handler(&T::onSkillUp));
//
// The cost is the general's cost entry numbered by its skill level less
// one; a skill of level 0, or one past the entries, is unavailable. The
// skill's description shows at the current level and, below the skill's
// highest level, at the next.
#pragma once

#include <boost/noncopyable.hpp>

#include "ui/window/step_growth.h"

namespace ui::window {

class JiNengShengJi : public Private::StepGrowth, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiNengShengJi;
    static constexpr const char* FILE_NAME = "ui/JiangJunJiNengShengJi.json";
    static inline JiNengShengJi* instance = nullptr;

    static JiNengShengJi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

private:
    const UpCostCardData* costEntry(const General& general) const override;
    int request(General& general, std::vector<game::RecordId>& eaten) const override;
    Texts texts() const override { return {"TankJieSuo_UpgradeOk", "General_SkillLevelMax"}; }
    void drawParts(const General& general) override;

    engine::Text* now_ = nullptr;  // widgets in the root's tree
    engine::Text* next_ = nullptr;
};

}  // namespace ui::window
