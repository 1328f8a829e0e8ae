// StoreSdk: the platform side of the store channel's SDK, faked and recorded.
//
// Results never come back inside the call that caused them. Where they come
// from depends on the delivery mode:
//   EngineFrames(k)  through the engine-thread queue, at the start of the
//                    k-th frame after the call (the default, k = 1);
//   ForeignThread    from a helper thread, right after the call returns (to
//                    exercise the caller's hand-over to the engine thread);
//   Manual           held until deliverPending().
// The helper thread is joined when the SDK is reset; deliveries it has not
// started by then are dropped.
//
// Calls may come from any thread (a listener running on the helper thread
// calls back in); listener calls never overlap, and setListener waits for a
// listener call in progress on another thread.
//
// Scripted results: init, login and exit each take the next entry of their
// queue, or the default when it is empty: init (0, "ok"), login (0, "ok",
// sid "sid-0001"), exit (-703, "stay"). getSid() is the session id of the
// last successful login delivered, "" before one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class StoreSdkListener {
public:
    virtual ~StoreSdkListener() = default;
    virtual void onInitResult(int, const char*) {}
    virtual void onLoginResult(int, const char*) {}
    virtual void onLogout(int, const char*) {}
    virtual void onFloatMenu(int, const char*) {}
    virtual void onExit(int, const char*) {}
    virtual void onPay(int, const char*) {}
    virtual void onPointsCharge(int, const char*) {}
    virtual void onUserCentre(int, const char*) {}
    virtual void onEnterUi(int, const char*) {}
    virtual const char* onGameUserLogin(const char*, const char*) { return nullptr; }
};

// One call into the SDK, its arguments as text ("true"/"false", numbers,
// "null" for a null text).
struct SdkCall {
    int64_t frame = 0;
    std::string op;
    std::vector<std::string> args;
};

struct FloatButtonState {
    bool created = false;
    bool visible = false;
    float x = 0;
    float y = 0;
};

enum class SdkEvent {
    Init,
    Login,
    Logout,
    FloatMenu,
    Exit,
    Pay,
    PointsCharge,
    UserCentre,
    EnterUi
};

class SdkDelivery {
public:
    enum class Mode { EngineFrames, ForeignThread, Manual };
    static SdkDelivery EngineFrames(int frames = 1) {
        return {Mode::EngineFrames, frames < 1 ? 1 : frames};
    }
    static SdkDelivery ForeignThread() { return {Mode::ForeignThread, 0}; }
    static SdkDelivery Manual() { return {Mode::Manual, 0}; }
    Mode mode() const { return mode_; }
    int frames() const { return frames_; }

private:
    SdkDelivery(Mode mode, int frames) : mode_(mode), frames_(frames) {}
    Mode mode_;
    int frames_;
};

class StoreSdk {
public:
    static StoreSdk& instance();
    ~StoreSdk();
    StoreSdk(const StoreSdk&) = delete;
    StoreSdk& operator=(const StoreSdk&) = delete;

    // Borrowed; clear it before the listener dies.
    void setListener(StoreSdkListener* listener);

    void setLogLevel(int level);
    void setOrientation(int orientation);
    void initSdk(bool debug, int logLevel, int developerId, int gameId, int serverId,
                 const std::string& serverName, bool payHistory, bool logoutEnabled);
    void login(bool flag, const char* text);
    std::string getSid();
    void createFloatButton();
    // Moves and shows or hides a created button; nothing without one.
    void showFloatButton(float x, float y, bool visible);
    void destroyFloatButton();
    void submitExtendData(const std::string& kind, const std::string& json);
    void exitSdk();

    // Test scripting (not recorded as calls).
    // One init result per code; 0 says "ok".
    void scriptInit(const std::vector<int>& codes);
    void scriptInit(int code, const std::string& msg);
    void scriptLogin(int code, const std::string& msg, const std::string& sid = "sid-0001");
    void scriptExit(int code, const std::string& msg = "");
    // An unsolicited event, delivered like the results.
    void emit(SdkEvent event, int code, const std::string& msg = "");
    void emitLogout(int code, const std::string& msg = "") { emit(SdkEvent::Logout, code, msg); }
    void emitFloatMenu(int code, const std::string& msg = "") {
        emit(SdkEvent::FloatMenu, code, msg);
    }
    void emitGameUserLogin(const std::string& user, const std::string& pass);
    // What the listener answered to each game-user login, in order.
    std::vector<std::optional<std::string>> gameUserLoginReplies() const;

    void setDelivery(SdkDelivery delivery);
    SdkDelivery delivery() const;
    // Delivers what Manual mode holds, in order; returns how many. Results of
    // calls made by those deliveries wait for the next call.
    int deliverPending();
    size_t pendingCount() const;
    // Waits until the helper thread has nothing left to deliver.
    bool waitForeignIdle(std::chrono::milliseconds timeout);

    std::vector<SdkCall> calls() const;
    FloatButtonState floatButton() const;

private:
    struct Pending {
        SdkEvent event = SdkEvent::Init;
        int code = 0;
        std::string msg;
        std::optional<std::string> sid;  // set by a login result
        bool gameUserLogin = false;
        std::string user;
        std::string pass;

        static Pending result(SdkEvent event, int code, std::string msg,
                              std::optional<std::string> sid = std::nullopt) {
            Pending p;
            p.event = event;
            p.code = code;
            p.msg = std::move(msg);
            p.sid = std::move(sid);
            return p;
        }
    };
    struct Result {
        int code;
        std::string msg;
        std::string sid;
    };
    struct Worker {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<Pending> queue;
        bool busy = false;
        bool stop = false;
        std::thread thread;
    };

    StoreSdk();
    void record(const char* op, std::vector<std::string> args);
    Result nextResult(std::deque<Result>& script, Result fallback);
    void dispatch(Pending pending);
    void postAfterFrames(uint64_t generation, int framesLeft, Pending pending);
    void deliver(const Pending& pending);
    void workerLoop(Worker* worker);

    mutable std::mutex mutex_;  // everything below but the listener and worker
    std::vector<SdkCall> calls_;
    std::deque<Result> initScript_, loginScript_, exitScript_;
    std::string sid_;
    FloatButtonState floatButton_;
    SdkDelivery delivery_ = SdkDelivery::EngineFrames(1);
    std::deque<Pending> manual_;
    std::vector<std::optional<std::string>> gameUserReplies_;

    std::recursive_mutex listenerMutex_;  // held while a listener runs
    StoreSdkListener* listener_ = nullptr;

    std::unique_ptr<Worker> worker_;  // started on the first foreign delivery
    uint64_t generation_;
};

}  // namespace engine
