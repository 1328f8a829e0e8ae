// ui::window::YaoQianShu (window 38): the money-tree page. How many of the
// day's uses were made and are left, and what the next use costs in cash and
// yields; the two buy buttons turn white when the cash covers the next use or
// every use left. The buttons buy nothing.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::YaoQianShu);
//
// The day's maximum is the number of money-tree rows (TransactionConfig)
// numbered 1, 2, 3 ... without a gap.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui::window {

class YaoQianShu : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::YaoQianShu;
    static constexpr const char* FILE_NAME = "ui/YaoQianShu.json";
    static inline YaoQianShu* instance = nullptr;

    static YaoQianShu* create() { return Private::createWindow<YaoQianShu>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;

    // Consecutive TransactionConfig rows from id 1.
    static int maxUses();
    int getNextPrice() const { return nextPrice_; }
    long long getTotalPrice() const { return total_; }

private:
    void updateInfo();
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);

    bool ready_ = false;
    int nextPrice_ = 0;
    long long total_ = 0;
    // In the root's tree.
    engine::Button* close_ = nullptr;
    engine::Button* one_ = nullptr;
    engine::Button* all_ = nullptr;
    engine::Text* used_ = nullptr;
    engine::Text* left_ = nullptr;
    engine::Text* max_ = nullptr;
    engine::Text* need_ = nullptr;
    engine::Text* gain_ = nullptr;
};

}  // namespace ui::window
