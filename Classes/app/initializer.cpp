/*
 * Runs the queued start-up steps one per scheduler call, driven by events the object posts on
 * itself. A success report schedules run_once, which takes the next step; that step's report
 * closes the loop. Both an error and the finish drop the four subscriptions, so a late report
 * starts nothing more.
 */
#include "app/initializer.h"

#include "app/splash_screen.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"

namespace utils {
namespace {

constexpr float kStepDelay = 0.01f;

engine::Scheduler& scheduler() { return *engine::Director::instance()->getScheduler(); }

}  // namespace

Initializer::Initializer() = default;

Initializer::~Initializer() {
    scheduler().unscheduleAll(this);
    unsubscribe();
    if (splash_ && parent_ && splash_->getParent() == parent_)
        parent_->removeChild(splash_.get(), true);
}

void Initializer::subscribe() {
    addEventListener(INIT_LAUNCH_EVENT, this, engine::handler(&Initializer::onInitLaunch));
    addEventListener(INIT_FINISH_EVENT, this, engine::handler(&Initializer::onInitFinish));
    addEventListener(INIT_ERROR_EVENT, this, engine::handler(&Initializer::onInitError));
    addEventListener(INIT_PROCESS_EVENT, this, engine::handler(&Initializer::onInitProcess));
}

void Initializer::unsubscribe() {
    removeEventListener(INIT_LAUNCH_EVENT, this);
    removeEventListener(INIT_FINISH_EVENT, this);
    removeEventListener(INIT_ERROR_EVENT, this);
    removeEventListener(INIT_PROCESS_EVENT, this);
}

void Initializer::run_once(float) {
    // Cancelled before the step runs, because the schedule repeats and because a step may report
    // at once: that report schedules run_once anew, and cancelling afterwards would delete the new
    // entry and stall start-up.
    scheduler().unschedule(this, engine::handler(&Initializer::run_once));
    if (steps_.empty()) {
        post(INIT_FINISH_EVENT);
        return;
    }
    // The step leaves the queue before it is called, so this local keeps the callable alive
    // throughout.
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

void Initializer::onInitProcess(engine::EngineObject*) {
    // Counts reports, not starts: while the fifth step runs the value is 4.
    ++currentStep_;
    scheduler().schedule(this, engine::handler(&Initializer::run_once), kStepDelay, false);
}

void Initializer::onInitError(engine::EngineObject*) { unsubscribe(); }

void Initializer::onInitFinish(engine::EngineObject*) {
    unsubscribe();
    scheduler().schedule(this, engine::handler(&Initializer::cleanup), kStepDelay, false);
}

void Initializer::cleanup(float) {
    scheduler().unschedule(this, engine::handler(&Initializer::cleanup));
    if (!parent_ || !splash_) return;
    if (splash_->getParent() == parent_) parent_->removeChild(splash_.get(), true);
    splash_.reset();
    // With both fields cleared the destructor has no splash screen left to remove.
    parent_ = nullptr;
}

void Initializer::reportProcess(int code) {
    post(INIT_PROCESS_EVENT, engine::Integer::create(code));
}

void Initializer::reportError(int code) { post(INIT_ERROR_EVENT, engine::Integer::create(code)); }

}  // namespace utils
