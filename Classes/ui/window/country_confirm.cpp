/*
 * Runs a confirmation window from pop-in to answer. start() stores the callback and a default
 * result, leave() shrinks the panel and then closes, and onExit hands the result over.
 */
#include "ui/window/country_confirm.h"

#include "engine/core/action.h"
#include "engine/ui/widget.h"

namespace ui::window::Private {

void popIn(engine::Node* node, const PopStep (&steps)[3], engine::EngineObject* target,
           engine::VoidHandler done) {
    node->stopAllActions();
    node->setScale(0.01f);
    // Without a target or handler the last argument is null, which ends the sequence after the
    // third scale.
    node->runAction(engine::Sequence::create(
        engine::ScaleTo::create(steps[0].seconds, steps[0].scale),
        engine::ScaleTo::create(steps[1].seconds, steps[1].scale),
        engine::ScaleTo::create(steps[2].seconds, steps[2].scale),
        target && done ? engine::CallFunc::create(target, done) : nullptr));
}

void CountryConfirm::start(int country, engine::EngineObject* target, engine::IntHandler callback) {
    country_ = country;
    // Cancelled is the answer unless something changes it before the exit.
    result_ = kCancelled;
    ready_ = true;
    leaving_ = false;
    callback_.set(target, callback);
}

void CountryConfirm::leave() {
    // A second call would restart the shrink and delay the close.
    if (leaving_) return;
    leaving_ = true;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kLeaveSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&CountryConfirm::close))));
}

void CountryConfirm::onEnter() {
    BaseWindow::onEnter();
    bindHandlers(true);
    popIn(panel_, kConfirmPop);
}

void CountryConfirm::onExit() {
    bindHandlers(false);
    // Drops a pending close action before the answer is delivered.
    panel_->stopAllActions();
    callback_.take(result_);
    BaseWindow::onExit();
}

}  // namespace ui::window::Private
