/*
 * Drives the engine's store SDK and checks when, on which thread and in what order its results
 * come back. A call such as initSdk only queues a result; the delivery mode then decides whether
 * the listener gets it at a later frame, on a helper thread or on request. The fixture owns the
 * frame counter and the listener, and its frame() moves the counter and then drains the
 * engine-thread queue. Outcomes can be scripted in advance, and defaults apply once the script is
 * used up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/engine_thread.h"
#include "engine/platform/frame_counter.h"
#include "engine/platform/store_sdk.h"
#include "fresh_engine.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// One callback as it arrived. The text joins kind, code and message with spaces, so an empty
// message leaves a trailing space, as in "floatMenu -700 ".
struct Received {
    std::string what;  // "init 0 ok"
    int64_t frame;
    std::thread::id thread;
};

// Records every callback with the frame and thread it arrived on; `then`
// lets a test call back into the SDK from inside a callback.
class RecordingListener : public StoreSdkListener {
public:
    // Takes a pointer and not a number because the counter moves on between callbacks. The counter
    // must outlive the listener; with a null pointer each entry is recorded with frame 0.
    explicit RecordingListener(const int64_t* frame) : frame_(frame) {}

    void onInitResult(int code, const char* msg) override { add("init", code, msg); }
    void onLoginResult(int code, const char* msg) override { add("login", code, msg); }
    void onLogout(int code, const char* msg) override { add("logout", code, msg); }
    void onFloatMenu(int code, const char* msg) override { add("floatMenu", code, msg); }
    void onExit(int code, const char* msg) override { add("exit", code, msg); }
    void onPay(int code, const char* msg) override { add("pay", code, msg); }
    // Records the user name where the other callbacks have a message, and leaves the second
    // argument out. The SDK keeps the returned text, which a test reads back through
    // gameUserLoginReplies().
    const char* onGameUserLogin(const char* user, const char*) override {
        add("gameUserLogin", 0, user);
        return "reply";
    }

    // Returns a copy made under the lock, because a helper thread may be adding entries while the
    // test looks through them.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    std::vector<std::string> what() {
        std::vector<std::string> out;
        for (const auto& r : received()) out.push_back(r.what);
        return out;
    }
    // Waits until at least `count` callbacks have arrived, or gives up after 10 s and returns
    // false. The condition is checked under the lock before sleeping, so callbacks that came
    // earlier are not missed.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, 10s, [&] { return received_.size() >= count; });
    }

    // Read without the lock, possibly on the helper thread, so set it before making the calls
    // whose results it should see.
    std::function<void(const std::string& kind, int code)> then;

private:
    // The inner block releases the lock before `then` runs, because `then` may call received() and
    // a std::mutex cannot be locked twice by one thread. A waiter can therefore see the entry
    // before `then` has finished. `msg` must not be null, since it is appended to a std::string.
    void add(const char* kind, int code, const char* msg) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({std::string(kind) + " " + std::to_string(code) + " " + msg,
                                 frame_ ? *frame_ : 0, std::this_thread::get_id()});
        }
        arrived_.notify_all();
        if (then) then(kind, code);
    }

    const int64_t* frame_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Received> received_;
};

class StoreSdkTest : public ::testing::Test {
protected:
    StoreSdkTest() : listener(&frame_) {
        setFrameCounter([this] { return frame_; });
        sdk().setListener(&listener);
    }
    ~StoreSdkTest() override {
        detail::resetEngineState();
    }  // joins the helper before the listener goes

    StoreSdk& sdk() { return StoreSdk::instance(); }
    // One frame as the director runs it: the clock, then the engine-thread queue.
    void frame() {
        // The counter moves first, so results delivered by the drain carry the number of the new
        // frame: the first call gives frame 1.
        ++frame_;
        detail::drainEngineThreadQueue();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void init() { sdk().initSdk(false, 3, 100, 200, 1, "S1", true, true); }

    // Declared first, so it is built before the counter and the listener and destroyed after them.
    // The counter in turn precedes the listener that points at it.
    testing_support::FreshEngine engine_;
    int64_t frame_ = 0;
    RecordingListener listener;
};

TEST_F(StoreSdkTest, ResultsArriveAtTheStartOfTheNextFrameNeverInsideTheCall) {
    init();
    sdk().login(false, nullptr);
    sdk().exitSdk();
    EXPECT_TRUE(listener.received().empty());
    // The session id is set when the login result is delivered, not when login() is called, so it
    // is still empty here.
    EXPECT_EQ(sdk().getSid(), "");
    frame();
    EXPECT_EQ(listener.what(),
              (std::vector<std::string>{"init 0 ok", "login 0 ok", "exit -703 stay"}));
    for (const auto& r : listener.received()) EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(sdk().getSid(), "sid-0001");
    // Further frames add nothing: each result is delivered once.
    frames(3);
    EXPECT_EQ(listener.received().size(), 3u);
}

TEST_F(StoreSdkTest, EngineFramesThreeLandsAtTheStartOfTheThirdFrame) {
    // Starts at 10 to show that the delay counts from the frame of the call: frames 11 and 12
    // bring nothing, and 13 = 10 + 3 brings the result.
    frame_ = 10;
    sdk().setDelivery(SdkDelivery::EngineFrames(3));
    init();
    frames(2);
    EXPECT_TRUE(listener.received().empty());
    frame();
    ASSERT_EQ(listener.received().size(), 1u);
    EXPECT_EQ(listener.received()[0].frame, 13);
}

TEST_F(StoreSdkTest, ScriptedInitFailuresAreConsumedInOrderByRetries) {
    sdk().scriptInit({-1, -1, 0});
    // A retry made inside the callback is not delivered in the same drain but waits for the next
    // frame. The three scripted codes -1, -1 and 0 therefore arrive in frames 1, 2 and 3.
    listener.then = [this](const std::string& kind, int code) {
        if (kind == "init" && code != 0) init();  // retry from inside the callback
    };
    init();
    frames(5);
    EXPECT_EQ(listener.what(), (std::vector<std::string>{"init -1 init failed",
                                                         "init -1 init failed", "init 0 ok"}));
    auto received = listener.received();
    EXPECT_EQ(received[0].frame, 1);
    EXPECT_EQ(received[1].frame, 2);
    EXPECT_EQ(received[2].frame, 3);
    init();
    frame();
    EXPECT_EQ(listener.what().back(), "init 0 ok");  // the default once the script is used up
}

TEST_F(StoreSdkTest, ScriptedLoginAndExitResultsAndTheirSessionIds) {
    sdk().scriptLogin(-600, "closed");
    sdk().scriptLogin(0, "ok", "sid-XYZ");
    sdk().scriptExit(-702, "leave");
    sdk().login(false, nullptr);
    frame();
    EXPECT_EQ(sdk().getSid(), "");  // a failed login sets no session id
    sdk().login(false, nullptr);
    frame();
    EXPECT_EQ(sdk().getSid(), "sid-XYZ");
    // Only one exit result is scripted, so the second call falls back to the default, -703 with
    // "stay".
    sdk().exitSdk();
    sdk().exitSdk();
    frame();
    EXPECT_EQ(listener.what(), (std::vector<std::string>{"login -600 closed", "login 0 ok",
                                                         "exit -702 leave", "exit -703 stay"}));
}

TEST_F(StoreSdkTest, UnsolicitedEventsAreDeliveredLikeResults) {
    sdk().emitLogout(0, "bye");
    sdk().emitFloatMenu(-700);
    sdk().emit(SdkEvent::Pay, 1, "paid");
    sdk().emitGameUserLogin("user", "pass");
    EXPECT_TRUE(listener.received().empty());
    frame();
    EXPECT_EQ(listener.what(), (std::vector<std::string>{"logout 0 bye", "floatMenu -700 ",
                                                         "pay 1 paid", "gameUserLogin 0 user"}));
    ASSERT_EQ(sdk().gameUserLoginReplies().size(), 1u);
    EXPECT_EQ(sdk().gameUserLoginReplies()[0], "reply");
    EXPECT_TRUE(sdk().calls().empty());  // scripting is not an SDK call
}

TEST_F(StoreSdkTest, ManualDeliveryHoldsResultsUntilAsked) {
    sdk().setDelivery(SdkDelivery::Manual());
    init();
    sdk().login(false, nullptr);
    frames(3);
    EXPECT_TRUE(listener.received().empty());
    EXPECT_EQ(sdk().pendingCount(), 2u);
    // The exit is queued while the round is running and is not part of it. The first
    // deliverPending() returns 2 and leaves 1 pending; the second returns 1.
    listener.then = [this](const std::string& kind, int) {
        if (kind == "login") sdk().exitSdk();  // held for the next round
    };
    EXPECT_EQ(sdk().deliverPending(), 2);
    EXPECT_EQ(listener.what(), (std::vector<std::string>{"init 0 ok", "login 0 ok"}));
    EXPECT_EQ(sdk().pendingCount(), 1u);
    EXPECT_EQ(sdk().deliverPending(), 1);
    EXPECT_EQ(listener.what().back(), "exit -703 stay");
}

TEST_F(StoreSdkTest, ForeignThreadDeliveryComesFromAnotherThreadInOrder) {
    sdk().setDelivery(SdkDelivery::ForeignThread());
    std::string sidSeenInCallback;
    // This runs on the helper thread and writes a local string without a lock, so the test reads
    // the string only after waitForeignIdle has returned.
    listener.then = [&](const std::string& kind, int code) {
        if (kind == "login" && code == 0) sidSeenInCallback = sdk().getSid();
        if (kind == "init" && code != 0) init();  // the retry also comes back on the helper
    };
    // Only the first of the 20 init calls fails, and its retry adds one result: 20 inits + 20
    // logins + 1 retry = 41. Of the 21 init results one is the failure, which leaves 20 successes.
    sdk().scriptInit({-1, 0});
    for (int round = 0; round < 20; ++round) {
        init();
        sdk().login(false, nullptr);
    }
    ASSERT_TRUE(listener.waitFor(41));
    // Waiting for 41 entries is not enough, because an entry is added before its `then` call runs.
    // The idle wait covers that last step.
    ASSERT_TRUE(sdk().waitForeignIdle(10s));
    auto received = listener.received();
    ASSERT_EQ(received.size(), 41u);
    int failures = 0, inits = 0, logins = 0;
    for (const auto& r : received) {
        EXPECT_NE(r.thread, std::this_thread::get_id());
        failures += r.what == "init -1 init failed";
        inits += r.what == "init 0 ok";
        logins += r.what == "login 0 ok";
    }
    EXPECT_EQ(received[0].what, "init -1 init failed");  // results keep the order of the calls
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(inits, 20);
    EXPECT_EQ(logins, 20);
    EXPECT_EQ(sidSeenInCallback, "sid-0001");
    EXPECT_EQ(detail::drainEngineThreadQueue(), 0);  // nothing went through the engine queue
}

TEST_F(StoreSdkTest, AResetJoinsTheHelperAndDropsUndeliveredResults) {
    sdk().setDelivery(SdkDelivery::ForeignThread());
    init();
    // Makes sure the first result has arrived before the reset, so that the count of 1 below does
    // not depend on timing.
    ASSERT_TRUE(listener.waitFor(1));
    detail::resetEngineState();
    // The reset also forgets the listener, so it has to be set again before any result can be
    // received.
    StoreSdk::instance().setListener(&listener);
    init();  // back to the default mode
    EXPECT_EQ(listener.received().size(), 1u);
    frame();
    EXPECT_EQ(listener.received().size(), 2u);
    EXPECT_EQ(listener.received()[1].thread, std::this_thread::get_id());

    sdk().setDelivery(SdkDelivery::EngineFrames(2));
    init();
    // The result was due in 2 frames. Three frames after the reset the count is still 2, so it was
    // dropped and not merely delayed.
    detail::resetEngineState();
    StoreSdk::instance().setListener(&listener);
    frames(3);
    EXPECT_EQ(listener.received().size(), 2u);
}

TEST_F(StoreSdkTest, CallsAreRecordedWithFrameAndArgumentsAsText) {
    frame_ = 4;
    sdk().setLogLevel(3);
    sdk().setOrientation(0);
    init();
    sdk().login(false, nullptr);
    sdk().submitExtendData("createGameRole", "{\"roleId\":\"1\"}");
    frame_ = 5;
    // Even this read is recorded as a call, the sixth, with the frame in which it was made. The
    // setListener call in the fixture's constructor is not in the list.
    sdk().getSid();
    auto calls = sdk().calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].op, "setLogLevel");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"3"}));
    EXPECT_EQ(calls[0].frame, 4);
    EXPECT_EQ(calls[2].op, "initSdk");
    EXPECT_EQ(calls[2].args,
              (std::vector<std::string>{"false", "3", "100", "200", "1", "S1", "true", "true"}));
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"false", "null"}));
    EXPECT_EQ(calls[4].args, (std::vector<std::string>{"createGameRole", "{\"roleId\":\"1\"}"}));
    EXPECT_EQ(calls[5].op, "getSid");
    EXPECT_EQ(calls[5].frame, 5);
}

TEST_F(StoreSdkTest, TheFloatButtonShowsOnlyOnceCreated) {
    // Showing a button that does not exist yet has no effect on the state, but the call is still
    // recorded, as the last check confirms.
    sdk().showFloatButton(100, 30, true);
    EXPECT_FALSE(sdk().floatButton().visible);
    sdk().createFloatButton();
    EXPECT_TRUE(sdk().floatButton().created);
    EXPECT_FALSE(sdk().floatButton().visible);
    sdk().showFloatButton(100, 30, true);
    FloatButtonState shown = sdk().floatButton();
    EXPECT_TRUE(shown.visible);
    EXPECT_FLOAT_EQ(shown.x, 100);
    EXPECT_FLOAT_EQ(shown.y, 30);
    sdk().showFloatButton(100, 30, false);
    EXPECT_FALSE(sdk().floatButton().visible);
    sdk().destroyFloatButton();
    EXPECT_FALSE(sdk().floatButton().created);
    EXPECT_EQ(sdk().calls().back().args.size(), 0u);
    EXPECT_EQ(sdk().calls()[0].args, (std::vector<std::string>{"100", "30", "true"}));
}

TEST_F(StoreSdkTest, ResultsWithoutAListenerAreDroppedButALoginStillSetsTheSession) {
    sdk().setListener(nullptr);
    sdk().login(false, nullptr);
    frame();
    EXPECT_EQ(sdk().getSid(), "sid-0001");
    EXPECT_TRUE(engine_.logged("no listener"));
}

}  // namespace
