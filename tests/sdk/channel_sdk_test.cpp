/*
 * Drives the channel SDK wrapper against a scripted store SDK and checks what its handlers
 * receive. The handlers are plain functions that append to one global list, which the fixture
 * empties before each test. Results wait until the harness runs a frame, so a test starts an
 * operation, lets the delivery finish and steps a frame before it reads the list.
 */
#include "sdk/channel_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/store_sdk.h"
#include "engine/testkit/harness.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"

namespace {

// The thread is recorded so that a test can tell where the handler ran, not just that it ran.
struct Received {
    std::string kind;
    int code;
    std::string message;
    std::thread::id thread;
};

std::vector<Received> g_received;

void onInit(int code, const char* message) {
    g_received.push_back({"init", code, message, std::this_thread::get_id()});
}
void onLogin(int code, const char* message) {
    g_received.push_back({"login", code, message, std::this_thread::get_id()});
}
void onExit(int code, const char* message) {
    g_received.push_back({"exit", code, message, std::this_thread::get_id()});
}
void onLogout(int code, const char* message) {
    g_received.push_back({"logout", code, message, std::this_thread::get_id()});
}

class ChannelSdkTest : public ::testing::Test {
protected:
    void SetUp() override { g_received.clear(); }
    engine::StoreSdk& sdk() { return engine::StoreSdk::instance(); }
    engine::test::Harness h;
};

TEST_F(ChannelSdkTest, ResultsFromAForeignThreadReachTheHandlersOnTheEngineThreadAtTheNextFrame) {
    sdk().setDelivery(engine::SdkDelivery::ForeignThread());
    // Scripts two results in order: the first init fails with -1 and the second succeeds with 0.
    sdk().scriptInit({-1, 0});
    ChannelSdk::initSDK(false, 2, 7, 8, 0, "srv", true, false, onInit);
    // Once the foreign thread is idle, an empty list means that the result is queued, not merely
    // late.
    ASSERT_TRUE(sdk().waitForeignIdle(std::chrono::seconds(5)));
    EXPECT_TRUE(g_received.empty());  // waiting for the engine thread
    h.frame();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].code, -1);
    EXPECT_EQ(g_received[0].thread, std::this_thread::get_id());

    ChannelSdk::initSDK(false, 2, 7, 8, 0, "srv", true, false, onInit);
    ASSERT_TRUE(sdk().waitForeignIdle(std::chrono::seconds(5)));
    h.frame();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].code, 0);
    EXPECT_EQ(g_received[1].message, "ok");
    EXPECT_TRUE(h.log().contains("nativeOnInitResult: code=0"));
    EXPECT_TRUE(h.log().contains("msg=ok"));
}

TEST_F(ChannelSdkTest, TheOperationsCallTheSdkAndStoreTheirHandlers) {
    ChannelSdk::setLogLevel(2);
    ChannelSdk::setOrientation(1);
    ChannelSdk::setLogoutCallback(onLogout);
    ChannelSdk::initSDK(OvraSdk::s_debugMode, OvraSdk::s_loglevel, OvraSdk::s_cpid,
                        OvraSdk::s_gameid, OvraSdk::s_serverid, OvraSdk::s_servername.c_str(),
                        OvraSdk::s_enablePayHistory, OvraSdk::s_enableLogout, onInit);
    ChannelSdk::login(onLogin);
    ChannelSdk::exitSDK(onExit);
    sdk().emitLogout(0, "bye");
    // The handlers run only inside frames, so the list would still lack results without these.
    h.frames(3);

    std::vector<std::string> ops;
    for (const auto& call : sdk().calls()) ops.push_back(call.op);
    // Storing the logout handler and emitting a logout are not calls to the SDK, so neither
    // appears here.
    EXPECT_EQ(ops, (std::vector<std::string>{"setLogLevel", "setOrientation", "initSdk", "login",
                                             "exitSdk"}));
    auto calls = sdk().calls();
    EXPECT_EQ(calls[2].args,
              (std::vector<std::string>{"false", "2", std::to_string(settings::sdk_developer_id),
                                        std::to_string(settings::sdk_game_id), "0",
                                        settings::sdk_server_name, "true", "false"}));
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"false", "null"}));

    std::vector<std::string> kinds;
    for (const auto& r : g_received) kinds.push_back(r.kind + ":" + std::to_string(r.code));
    // The logout handler was stored first, but its result comes last because the order follows the
    // results. Exit reports -703 here, and the handler gets that code unchanged.
    EXPECT_EQ(kinds, (std::vector<std::string>{"init:0", "login:0", "exit:-703", "logout:0"}));
    EXPECT_EQ(ChannelSdk::getSid(), "sid-0001");
}

// A result without a handler must be logged and then dropped, without a crash or a call to some
// other handler.
TEST_F(ChannelSdkTest, ResultsWithoutAStoredHandlerAreDropped) {
    sdk().emitFloatMenu(-700);  // no floating button was created with a handler
    // Manual delivery holds the result back until deliverPending is called.
    sdk().setDelivery(engine::SdkDelivery::Manual());
    ChannelSdk::showFloatButton(100, 30, true);  // installs the entry points
    sdk().emitFloatMenu(-701);
    sdk().deliverPending();
    h.frames(2);
    EXPECT_TRUE(g_received.empty());
    EXPECT_TRUE(h.log().contains("nativeOnFloatMenu: code=-701"));
    EXPECT_FALSE(h.log().contains("msg="));
}

}  // namespace
