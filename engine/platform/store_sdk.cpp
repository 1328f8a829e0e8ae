/*
 * Records each SDK call, picks a scripted or default result for it, and hands that result to the
 * listener later. Calls that have a result go through record, nextResult and dispatch; dispatch
 * then chooses the manual queue, the helper thread or the engine-thread queue, and all three end
 * in deliver. mutex_ guards the recorded state and is never held while the listener runs, whereas
 * listenerMutex_ is held for the whole of a delivery. When both are needed, listenerMutex_ is
 * taken first.
 */
#include "engine/platform/store_sdk.h"

#include <atomic>
#include <cstdio>

#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/singleton.h"
#include "engine/platform/frame_counter.h"

namespace engine {
namespace {

StoreSdk* g_sdk = nullptr;
// Numbers the SDK objects from 1 upwards, so that a queued entry can tell its own SDK from a later
// one, even at the same address.
std::atomic<uint64_t> g_generation{0};

std::string text(bool value) { return value ? "true" : "false"; }
std::string text(int value) { return std::to_string(value); }
std::string text(float value) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 100 gives
    // "100".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

}  // namespace

StoreSdk& StoreSdk::instance() {
    return detail::resettableInstance(g_sdk, [] { return new StoreSdk(); });
}

StoreSdk::StoreSdk() : generation_(++g_generation) {}

// Takes the worker out under mutex_ but joins with no lock held. A delivery in progress may still
// need mutex_ to finish, so joining under it would deadlock.
StoreSdk::~StoreSdk() {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker = std::move(worker_);
    }
    if (!worker) return;
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        worker->stop = true;
        worker->queue.clear();
    }
    worker->wake.notify_all();
    if (worker->thread.get_id() == std::this_thread::get_id()) {
        // Reset from inside a foreign delivery: the thread cannot join itself.
        detail::engineLog("StoreSdk: reset from its own helper thread");
        worker->thread.detach();
        worker.release();  // the running loop still uses it
        return;
    }
    worker->thread.join();
}

void StoreSdk::setListener(StoreSdkListener* listener) {
    // Recursive, so a listener may replace or clear itself from inside its own callback.
    std::lock_guard<std::recursive_mutex> lock(listenerMutex_);
    listener_ = listener;
}

void StoreSdk::record(const char* op, std::vector<std::string> args) {
    // The counter is foreign code, so it runs before mutex_ is taken.
    int64_t frame = currentRecordFrame();
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(SdkCall{frame, op, std::move(args)});
}

// Takes results in the order they were scripted. After scriptInit({5, 0}) the first init reports
// 5, the second 0 with "ok", and the third gets the fallback.
StoreSdk::Result StoreSdk::nextResult(std::deque<Result>& script, Result fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (script.empty()) return fallback;
    Result result = std::move(script.front());
    script.pop_front();
    return result;
}

void StoreSdk::setLogLevel(int level) { record("setLogLevel", {text(level)}); }

void StoreSdk::setOrientation(int orientation) { record("setOrientation", {text(orientation)}); }

void StoreSdk::initSdk(bool debug, int logLevel, int developerId, int gameId, int serverId,
                       const std::string& serverName, bool payHistory, bool logoutEnabled) {
    record("initSdk", {text(debug), text(logLevel), text(developerId), text(gameId), text(serverId),
                       serverName, text(payHistory), text(logoutEnabled)});
    // The result is fixed when the call is made, not when it is delivered; entries scripted
    // afterwards serve later calls.
    Result r = nextResult(initScript_, {0, "ok", ""});
    dispatch(Pending::result(SdkEvent::Init, r.code, r.msg));
}

void StoreSdk::login(bool flag, const char* textArg) {
    record("login", {text(flag), textArg ? std::string(textArg) : std::string("null")});
    Result r = nextResult(loginScript_, {0, "ok", "sid-0001"});
    dispatch(Pending::result(SdkEvent::Login, r.code, r.msg, r.sid));
}

std::string StoreSdk::getSid() {
    // Must come before the lock below: record takes mutex_ itself, and that mutex is not
    // recursive.
    record("getSid", {});
    std::lock_guard<std::mutex> lock(mutex_);
    return sid_;
}

void StoreSdk::createFloatButton() {
    record("createFloatButton", {});
    std::lock_guard<std::mutex> lock(mutex_);
    floatButton_.created = true;
}

void StoreSdk::showFloatButton(float x, float y, bool visible) {
    record("showFloatButton", {text(x), text(y), text(visible)});
    std::lock_guard<std::mutex> lock(mutex_);
    // The call is already recorded by now; only the button state stays untouched.
    if (!floatButton_.created) return;
    floatButton_.x = x;
    floatButton_.y = y;
    floatButton_.visible = visible;
}

void StoreSdk::destroyFloatButton() {
    record("destroyFloatButton", {});
    std::lock_guard<std::mutex> lock(mutex_);
    // Clears position and visibility too, so a button created again starts hidden at 0, 0.
    floatButton_ = FloatButtonState{};
}

void StoreSdk::submitExtendData(const std::string& kind, const std::string& json) {
    record("submitExtendData", {kind, json});
}

void StoreSdk::exitSdk() {
    record("exitSdk", {});
    Result r = nextResult(exitScript_, {-703, "stay", ""});
    dispatch(Pending::result(SdkEvent::Exit, r.code, r.msg));
}

void StoreSdk::scriptInit(const std::vector<int>& codes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int code : codes) initScript_.push_back({code, code == 0 ? "ok" : "init failed", ""});
}

void StoreSdk::scriptInit(int code, const std::string& msg) {
    std::lock_guard<std::mutex> lock(mutex_);
    initScript_.push_back({code, msg, ""});
}

void StoreSdk::scriptLogin(int code, const std::string& msg, const std::string& sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sid is queued even with a failure code, but deliver stores it only when the code is 0.
    loginScript_.push_back({code, msg, sid});
}

void StoreSdk::scriptExit(int code, const std::string& msg) {
    std::lock_guard<std::mutex> lock(mutex_);
    exitScript_.push_back({code, msg, ""});
}

void StoreSdk::emit(SdkEvent event, int code, const std::string& msg) {
    // An unsolicited login result carries no session id.
    dispatch(Pending::result(event, code, msg));
}

void StoreSdk::emitGameUserLogin(const std::string& user, const std::string& pass) {
    Pending pending;
    // This flag makes deliver take its own branch and return before the event switch, so the
    // default event value is never looked at.
    pending.gameUserLogin = true;
    pending.user = user;
    pending.pass = pass;
    dispatch(std::move(pending));
}

std::vector<std::optional<std::string>> StoreSdk::gameUserLoginReplies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gameUserReplies_;
}

void StoreSdk::setDelivery(SdkDelivery delivery) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Affects later dispatches only. Entries already queued stay on the route they were given.
    delivery_ = delivery;
}

SdkDelivery StoreSdk::delivery() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivery_;
}

std::vector<SdkCall> StoreSdk::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

FloatButtonState StoreSdk::floatButton() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return floatButton_;
}

size_t StoreSdk::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts Manual entries only, not those waiting for a frame or for the helper thread.
    return manual_.size();
}

void StoreSdk::dispatch(Pending pending) {
    Worker* worker = nullptr;
    // SdkDelivery has no default constructor; this value is replaced under the lock.
    SdkDelivery mode = SdkDelivery::Manual();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mode = delivery_;
        switch (mode.mode()) {
            case SdkDelivery::Mode::Manual: manual_.push_back(std::move(pending)); return;
            case SdkDelivery::Mode::ForeignThread:
                // Created once under mutex_ and kept until the destructor, which is why the raw
                // pointer can be used after the lock is released. The thread gets that pointer
                // too, since the destructor moves worker_ away while the loop may still run.
                if (!worker_) {
                    worker_ = std::make_unique<Worker>();
                    Worker* w = worker_.get();
                    w->thread = std::thread([this, w] { workerLoop(w); });
                }
                worker = worker_.get();
                break;
            case SdkDelivery::Mode::EngineFrames: break;
        }
    }
    if (worker) {
        {
            // The queue has its own mutex, so the helper thread can wait on it without blocking
            // the other SDK calls.
            std::lock_guard<std::mutex> lock(worker->mutex);
            worker->queue.push_back(std::move(pending));
        }
        worker->wake.notify_one();
        return;
    }
    postAfterFrames(generation_, mode.frames(), std::move(pending));
}

// Each frame's drain re-posts the entry until its frame has come. The
// generation check drops entries of an SDK that was reset meanwhile.
void StoreSdk::postAfterFrames(uint64_t generation, int framesLeft, Pending pending) {
    // With framesLeft 3, the first run posts again with 2, the second with 1, and the third
    // delivers.
    runOnEngineThread([generation, framesLeft, pending = std::move(pending)]() mutable {
        // Reads the pointer directly instead of calling instance(), so a stale entry does not
        // create a new SDK.
        StoreSdk* sdk = g_sdk;
        if (!sdk || sdk->generation_ != generation) return;
        if (framesLeft > 1)
            sdk->postAfterFrames(generation, framesLeft - 1, std::move(pending));
        else
            sdk->deliver(pending);
    });
}

int StoreSdk::deliverPending() {
    std::deque<Pending> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the queue out lets listeners queue new results while the batch is walked, and
        // frees mutex_, which deliver needs.
        batch.swap(manual_);
    }
    for (const auto& pending : batch) deliver(pending);
    return static_cast<int>(batch.size());
}

// Returns false on timeout, and true at once if no helper thread was ever started. Do not call it
// from a listener on the helper thread: busy stays true until that listener returns, so the wait
// could only time out.
bool StoreSdk::waitForeignIdle(std::chrono::milliseconds timeout) {
    Worker* worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker = worker_.get();
    }
    if (!worker) return true;
    std::unique_lock<std::mutex> lock(worker->mutex);
    return worker->idle.wait_for(lock, timeout,
                                 [worker] { return worker->queue.empty() && !worker->busy; });
}

void StoreSdk::workerLoop(Worker* worker) {
    std::unique_lock<std::mutex> lock(worker->mutex);
    for (;;) {
        worker->wake.wait(lock, [worker] { return worker->stop || !worker->queue.empty(); });
        // Tested before the queue is read, so a stop wins over waiting entries.
        if (worker->stop) return;
        Pending pending = std::move(worker->queue.front());
        worker->queue.pop_front();
        // Set under the same lock as the pop; otherwise waitForeignIdle could see an empty queue
        // while this entry is still undelivered.
        worker->busy = true;
        // Unlocked during delivery so that the listener can make SDK calls that queue more
        // results.
        lock.unlock();
        deliver(pending);
        lock.lock();
        worker->busy = false;
        worker->idle.notify_all();
    }
}

void StoreSdk::deliver(const Pending& p) {
    std::lock_guard<std::recursive_mutex> guard(listenerMutex_);
    // The session id is stored before the listener is called, so getSid() inside onLoginResult
    // already returns the new one. It is stored even without a listener. A login sent through emit
    // has no sid and leaves the old one in place.
    if (p.event == SdkEvent::Login && p.code == 0 && p.sid) {
        std::lock_guard<std::mutex> lock(mutex_);
        sid_ = *p.sid;
    }
    StoreSdkListener* l = listener_;
    if (p.gameUserLogin) {
        // The reply is copied into a string after the call. A null reply and a missing listener
        // are both recorded as nullopt, so each game-user login adds one entry.
        const char* reply = l ? l->onGameUserLogin(p.user.c_str(), p.pass.c_str()) : nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        gameUserReplies_.push_back(reply ? std::optional<std::string>(reply) : std::nullopt);
        return;
    }
    if (!l) {
        detail::engineLog("StoreSdk: no listener; result dropped");
        return;
    }
    const char* msg = p.msg.c_str();
    switch (p.event) {
        case SdkEvent::Init: l->onInitResult(p.code, msg); break;
        case SdkEvent::Login: l->onLoginResult(p.code, msg); break;
        case SdkEvent::Logout: l->onLogout(p.code, msg); break;
        case SdkEvent::FloatMenu: l->onFloatMenu(p.code, msg); break;
        case SdkEvent::Exit: l->onExit(p.code, msg); break;
        case SdkEvent::Pay: l->onPay(p.code, msg); break;
        case SdkEvent::PointsCharge: l->onPointsCharge(p.code, msg); break;
        case SdkEvent::UserCentre: l->onUserCentre(p.code, msg); break;
        case SdkEvent::EnterUi: l->onEnterUi(p.code, msg); break;
    }
}

}  // namespace engine
