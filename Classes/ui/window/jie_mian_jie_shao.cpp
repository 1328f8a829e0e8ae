/*
 * Runs a help window from one configuration row. post looks up the row and stores it with the
 * opener's callback, so it has to succeed before onEnter, whose call to show returns at once when
 * no row is set. show then picks by the row's mode: showPage for one step at a time, or buildList
 * for all texts together. A next press raises page_ and goes back through show until the steps run
 * out, when it calls the callback instead. onExit drops the row, the callback and the list labels,
 * leaving nothing for the next opening to clear.
 */
#include "ui/window/jie_mian_jie_shao.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

constexpr int kCloseSound = 5;

// An id of 0 means no step and skips the lookup. Both callers test for null: showPage then changes
// nothing and buildList leaves the text out.
GuideConfig* pageStep(int id) {
    return id != 0 ? utils::ConfigManager::getInstance()->getGuideConfig(id) : nullptr;
}

// The page is counted from 1, unlike page_, so index 0 of 4 steps is passed as 1 and reads "1/4".
std::string progressText(int page, size_t count) {
    return std::to_string(page) + "/" + std::to_string(count);
}

}  // namespace

JieMianJieShao* JieMianJieShao::create() { return Private::createWindow<JieMianJieShao>(); }

bool JieMianJieShao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    pagePanel_ = bind.need<engine::Layout>("img_bg");
    next_ = bind.need<engine::Button>("btn_next", pagePanel_);
    text_ = bind.need<engine::Text>("txt_discribe", pagePanel_);
    progress_ = bind.need<engine::Text>("txt_progress", pagePanel_);
    pageClose_ = bind.need<engine::Button>("btn_close", pagePanel_);
    pointer_ = bind.need<engine::ImageView>("arrow");
    arrows_ = Private::bindArrows(bind, pointer_);
    listPanel_ = bind.need<engine::Layout>("single");
    // Both panels have a child named "btn_close", so the panel argument decides which of the two
    // is bound.
    listClose_ = bind.need<engine::Button>("btn_close", listPanel_);
    list_ = bind.need<engine::ScrollView>("scroll", listPanel_);
    if (!bind.ok()) return false;
    // No step has given a direction yet, so -1 stands in until showPage passes the step's
    // handDirection.
    Private::showArrow(arrows_, -1);
    return true;
}

// The row is looked up before any field changes, so a refused key leaves the earlier row, callback
// and page in place.
bool JieMianJieShao::post(const char* helpKey, engine::EngineObject* target,
                          engine::VoidHandler callback) {
    UIInfoData* info = utils::ConfigManager::getInstance()->getUIInfo(helpKey);
    if (!info) return false;
    info_ = info;
    callback_.set(target, callback);
    page_ = 0;
    pagePanel_->setOpacity(0);
    // Written here as well as in showPage, because showPage returns before its own update when the
    // first step cannot be found.
    progress_->setText(progressText(1, info_->steps.size()));
    return true;
}

// Both close buttons share onClose. Passing false replaces target and handler with null, which
// undoes the binding made in onEnter.
void JieMianJieShao::bindButtons(bool on) {
    next_->addTouchEventListener(on ? this : nullptr,
                                 on ? engine::handler(&JieMianJieShao::onNext) : nullptr);
    for (engine::Button* close : {pageClose_, listClose_})
        close->addTouchEventListener(on ? this : nullptr,
                                     on ? engine::handler(&JieMianJieShao::onClose) : nullptr);
}

void JieMianJieShao::onEnter() {
    show();
    bindButtons(true);
}

// Entered from onEnter and again for each further page. A mode other than the two tested stops the
// pointer's actions and changes nothing else.
void JieMianJieShao::show() {
    if (!info_) return;
    pointer_->stopAllActions();
    if (info_->mode == kOnePage) {
        pointer_->setVisible(true);
        pagePanel_->setVisible(true);
        listPanel_->setVisible(false);
        // The unused panel is moved away as well as hidden. Nothing has to be moved back later,
        // since showPage and the list branch set the position of what they show.
        listPanel_->setPositionY(kOffScreenY);
        showPage(page_);
    } else if (info_->mode == kList) {
        pointer_->setVisible(false);
        pointer_->setPositionY(kOffScreenY);
        pagePanel_->setVisible(false);
        pagePanel_->setPositionY(kOffScreenY);
        listPanel_->setVisible(true);
        // Starts at nothing so that the action at the end of buildList can pop the panel up to
        // full size.
        listPanel_->setScale(0);
        listPanel_->setPositionY(kListY);
        buildList();
    }
}

void JieMianJieShao::showPage(int index) {
    if (index < 0 || static_cast<size_t>(index) >= info_->steps.size()) return;
    const GuideConfig* step = pageStep(info_->steps[static_cast<size_t>(index)]);
    if (!step) return;
    progress_->setText(progressText(index + 1, info_->steps.size()));
    const engine::Point rest(static_cast<float>(step->handPos.x),
                             static_cast<float>(step->handPos.y));
    pointer_->setPosition(rest);
    Private::showArrow(arrows_, step->handDirection);
    Private::bobPointer(pointer_, rest, step->handDirection);
    // A next press can come before the 0.4 second fade is over. The old fade is stopped first, or
    // two would drive the opacity together.
    pagePanel_->stopAllActions();
    pagePanel_->setOpacity(0);
    pagePanel_->setPosition(
        {static_cast<float>(step->maskOrigin.x), static_cast<float>(step->maskOrigin.y)});
    pagePanel_->runAction(engine::FadeIn::create(kPageFadeSeconds));
    text_->setText(Private::firstStepText(step->texts));
}

// Lays the texts out from the top down. In a view 400 high the first label's top is at 390; if it
// is 60 high, the next starts at 390 - 60 - 5 = 325.
void JieMianJieShao::buildList() {
    const engine::Size view = list_->getSize();
    float y = view.height - kListMargin;
    for (int id : info_->steps) {
        const GuideConfig* step = pageStep(id);
        if (!step) continue;
        engine::Text* label = engine::Text::create();
        label->setFontSize(kListFontSize);
        label->setText(Private::firstStepText(step->texts));
        label->setAnchorPoint({0, 1});
        // Only the width is fixed, 280 in a view 300 wide. The height comes from the wrapped text
        // and is read back below to place the next label.
        label->setTextAreaSize({view.width - 2 * kListMargin, 0});
        label->setPosition({kListMargin, y});
        list_->addChild(label);
        y -= label->getContentSize().height + kListSpacing;
    }
    listPanel_->runAction(
        engine::EaseElasticOut::create(engine::ScaleTo::create(kListPopSeconds, 1.0f)));
}

void JieMianJieShao::onNext(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* button = static_cast<engine::Button*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            button->setColor(controls::kPressedGrey);
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            break;
        case engine::TouchEventType::Moved:
        case engine::TouchEventType::Canceled: button->setColor(controls::kWhite); break;
        case engine::TouchEventType::Ended: {
            button->setColor(controls::kWhite);
            if (!info_) return;
            // page_ counts from 0, so with 3 steps the presses give 1, 2 and 3. The first two show
            // a page and the third calls the callback; presses after that match neither branch.
            ++page_;
            const auto count = static_cast<int>(info_->steps.size());
            if (page_ == count)
                callback_.call();
            else if (page_ < count)
                show();
            break;
        }
    }
}

void JieMianJieShao::onClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* button = static_cast<engine::Button*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            button->setColor(controls::kPressedGrey);
            assert::SoundEngine::getInstance()->playByFunctionId(kCloseSound);
            break;
        case engine::TouchEventType::Canceled: button->setColor(controls::kWhite); break;
        case engine::TouchEventType::Ended:
            button->setColor(controls::kWhite);
            callback_.call();
            break;
        case engine::TouchEventType::Moved: callback_.call(); break;
    }
}

void JieMianJieShao::onExit() {
    page_ = 0;
    // With the row gone, show and a late next press return early. Clearing the callback also ends
    // the hold on its target.
    info_ = nullptr;
    callback_.clear();
    bindButtons(false);
    listPanel_->stopAllActions();
    // buildList adds labels without looking for old ones, so the list has to be emptied before the
    // window is shown again.
    list_->removeAllChildren();
    BaseWindow::onExit();
}

}  // namespace ui::window
