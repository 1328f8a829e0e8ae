// ui::window::JiangJunJinJi (window 68): advances a general's stage.
//
//   ui::window::open<JiangJunJinJi>(generalRecordId, target, handler(&T::onStageUp));
//
// The cost is the general's cost entry numbered by its stage; the three
// stage rows show what each stage adds, the reached ones in colour. No
// screen opens it in this design; it is built for when one does.
#pragma once

#include <array>

#include <boost/noncopyable.hpp>

#include "ui/window/step_growth.h"

namespace ui::window {

class JiangJunJinJi : public Private::StepGrowth, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiangJunJinJi;
    static constexpr const char* FILE_NAME = "ui/JiangJunJinJi.json";
    static inline JiangJunJinJi* instance = nullptr;
    static constexpr int kStageRows = 3;
    static constexpr float kOkGap = 20;
    static constexpr engine::Color3 kReached{34, 186, 117};
    static constexpr engine::Color3 kNotReached{190, 190, 190};

    static JiangJunJinJi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

private:
    struct Row {
        engine::Widget* star = nullptr;
        engine::Text* text = nullptr;
        engine::Widget* ok = nullptr;
    };

    const UpCostCardData* costEntry(const General& general) const override;
    int request(General& general, std::vector<game::RecordId>& eaten) const override;
    Texts texts() const override { return {"General_UpStageOk", "General_UpStage_Max"}; }
    void drawParts(const General& general) override;

    std::array<Row, kStageRows> rows_{};
};

}  // namespace ui::window
