/*
 * Clones one row per describe-table record when the window is built, and shows the picture of the
 * chosen row beside the list. The rows from init serve every later open; post resets their looks,
 * hooks their touches and chooses the first one. A finished touch is turned into an index in rows_
 * and passed to choose, which moves the highlight and reads the record back from the row's user
 * data. onExit unhooks what post hooked.
 */
#include "ui/window/huo_dong_lie_biao.h"

#include <algorithm>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

constexpr const char* kPlaceholder = "ui/common/point.png";

engine::Widget* chooseEffectOf(engine::Widget* row) {
    return static_cast<engine::Widget*>(row->getChildByName("img_chooseEffect"));
}

}  // namespace

HuoDongLieBiao* HuoDongLieBiao::create() { return Private::createWindow<HuoDongLieBiao>(); }

bool HuoDongLieBiao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    list_ = bind.need<engine::ScrollView>("scroll_list", panel_);
    picture_ = bind.need<engine::ImageView>("img_des", panel_);
    template_ = bind.need<engine::Widget>("img_exampleItem", panel_);
    bind.need<engine::ImageView>("img_title", template_);
    bind.need<engine::Widget>("img_chooseEffect", template_);
    if (!bind.ok()) return false;
    // Hidden before cloning, so each clone has to be made visible again below.
    template_->setVisible(false);

    for (DescribeData* data : utils::ConfigManager::getInstance()->getDescribeList()) {
        engine::Widget* row = template_->clone();
        row->setVisible(true);
        // The row carries a bare pointer that choose reads back later, so the record must outlive
        // the row.
        row->setUserData(data);
        static_cast<engine::ImageView*>(row->getChildByName("img_title"))
            ->loadTexture(data->titleImage);
        list_->addChild(row);
        rows_.push_back(row);
    }
    layOutRows();
    return true;
}

// Rows hang from the top of the inner container, so their height decides every position. Seven
// rows need 504, which does not exceed 529: the container is 530 high, with row 0 at y 497 and row
// 1 at 425. Eight rows need 576, so the list scrolls, with row 0 at 543 and the last at 39.
void HuoDongLieBiao::layOutRows() {
    const float needed = kRowHeight * static_cast<float>(rows_.size());
    const bool scrolls = needed > kFixedUpTo;
    const float height = scrolls ? needed : kFixedHeight;
    list_->setDirection(scrolls ? engine::ScrollDirection::Vertical
                                : engine::ScrollDirection::Horizontal);
    list_->setBounceEnabled(scrolls);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setPosition({kRowX, height - kRowHeight * static_cast<float>(i) - kRowCentre});
    list_->setInnerContainerSize({kListWidth, height});
}

bool HuoDongLieBiao::post() {
    close_->addTouchEventListener(this, engine::handler(&HuoDongLieBiao::onTouchClose));
    picture_->setScale(1.0f);
    picture_->loadTexture(kPlaceholder, engine::TextureType::Frame);
    for (engine::Widget* row : rows_) {
        chooseEffectOf(row)->setVisible(false);
        // The row chosen during the last open is still untouchable, because choose disables it.
        row->setTouchEnabled(true);
        row->addTouchEventListener(this, engine::handler(&HuoDongLieBiao::onTouchRow));
    }
    // chosen_ may still name a row from the last open; choose clears that row first and then marks
    // row 0, so the result is right even when both are the same row.
    if (!rows_.empty()) choose(0);
    return true;
}

void HuoDongLieBiao::onEnter() {
    BaseWindow::onEnter();
    // A leftover animation would fight the new one over the scale. The new one overshoots, dips
    // and settles at exactly 1 after 0.34 seconds.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.08f, 0.97f),
                                               engine::ScaleTo::create(0.06f, 1.0f)));
}

void HuoDongLieBiao::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* row : rows_) row->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void HuoDongLieBiao::choose(int index) {
    // An index outside the list leaves the present choice untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    if (chosen_ >= 0 && static_cast<std::size_t>(chosen_) < rows_.size()) {
        engine::Widget* previous = rows_[static_cast<std::size_t>(chosen_)];
        previous->setTouchEnabled(true);
        chooseEffectOf(previous)->setVisible(false);
    }
    chosen_ = index;
    engine::Widget* row = rows_[static_cast<std::size_t>(index)];
    // The chosen row takes no touches until another is chosen, so it cannot be chosen twice in a
    // row by hand.
    row->setTouchEnabled(false);
    chooseEffectOf(row)->setVisible(true);
    const auto* data = static_cast<const DescribeData*>(row->getUserData());
    if (data->image.empty()) {
        // The scale is put back as well, since the previous choice may have left its own.
        picture_->setScale(1.0f);
        picture_->loadTexture(kPlaceholder, engine::TextureType::Frame);
    } else {
        picture_->setScale(data->scale);
        picture_->loadTexture(data->image);
    }
}

void HuoDongLieBiao::onTouchRow(engine::EngineObject* sender, TouchEventType kind) {
    auto* row = static_cast<engine::Widget*>(sender);
    switch (kind) {
        case TouchEventType::Began: row->setColor(controls::kPressedGrey); return;
        case TouchEventType::Canceled: row->setColor(controls::kWhite); return;
        case TouchEventType::Ended: {
            row->setColor(controls::kWhite);
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            // The position is searched for because the row stores its record and not its index; a
            // sender outside rows_ is ignored.
            const auto at = std::find(rows_.begin(), rows_.end(), row);
            if (at != rows_.end()) choose(static_cast<int>(at - rows_.begin()));
            return;
        }
        default: return;
    }
}

void HuoDongLieBiao::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    close();
}

}  // namespace ui::window
