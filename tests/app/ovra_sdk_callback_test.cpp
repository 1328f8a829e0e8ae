/*
 * Runs the SDK callbacks against a scripted store SDK and a local HTTP server, and checks the
 * state, log lines and events that come out. A login result is handed to the engine thread, which
 * asks the front server to confirm the session and stores the account in the static fields of
 * OvraSdk. Half a second later the outcome is posted on the Initializer, 0 for success and -2 for
 * failure. Initialisation with its retries, log-out, the exit dialog and the floating menu are
 * driven the same way. Because the fields are static, the fixture resets them around each test.
 */
#include "app/ovra_sdk_callback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/initializer.h"
#include "engine/core/director.h"
#include "engine/platform/device.h"
#include "engine/platform/store_sdk.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "http_server/http_server.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "utils/singleton.h"

namespace {

using engine::test::PayloadKind;
using test_support::HttpServer;

constexpr const char* kVerifyPath = "/ovra/VerifySession.php";

// A reply confirming account 7, padded to `bytes` bytes.
std::string paddedReply(size_t bytes) {
    // The opening part is 24 characters and the closing part 2, so 255 bytes take 229 x's and 256
    // take 230. A size below 26 would wrap the unsigned subtraction and ask for a huge string.
    std::string reply = R"({"accountId":"7","pad":")";
    reply += std::string(bytes - reply.size() - 2, 'x') + "\"}";
    return reply;
}

class OvraSdkCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        OvraSdk::restoreDefaults();
        game::Game* game = game::Game::getInstance();
        // Points the session check at this test's own server; the port is known because the server
        // member is built before SetUp() runs.
        game->setFrontHost("127.0.0.1");
        game->setFrontPort(server.port());
    }
    void TearDown() override {
        // The singletons go while the server and the harness still exist, as the members are
        // destroyed after TearDown(). The static SDK fields are not part of any singleton and need
        // their own reset.
        utils::Singleton::destroy();
        OvraSdk::restoreDefaults();
    }

    engine::StoreSdk& sdk() { return engine::StoreSdk::instance(); }
    utils::Initializer* sequencer() { return utils::Initializer::getInstance(); }
    int sdkCalls(const std::string& op) {
        int n = 0;
        for (const auto& call : sdk().calls()) n += call.op == op;
        return n;
    }
    void verifyReplies(const std::string& body) {
        HttpServer::Reply reply;
        reply.body = body;
        server.route(kVerifyPath, reply);
    }

    // Declared before the harness and therefore destroyed after it.
    HttpServer server;
    engine::test::Harness h;
};

TEST_F(OvraSdkCallbackTest, NineFailedInitialisationsThenASuccessReportTheFirstStep) {
    // Nine failures and one success use up ten calls: nine are logged as retries, and the step is
    // reported once, after the last call.
    sdk().scriptInit({-1, -1, -1, -1, -1, -1, -1, -1, -1, 0});
    auto posts = h.record(sequencer(), {utils::Initializer::INIT_PROCESS_EVENT,
                                        utils::Initializer::INIT_ERROR_EVENT});
    sequencer()->initOvraSdk();
    h.advance(1.0);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].name, utils::Initializer::INIT_PROCESS_EVENT);
    EXPECT_EQ(posts.entries()[0].kind, PayloadKind::Integer);
    EXPECT_EQ(posts.entries()[0].intValue, 0);
    EXPECT_TRUE(OvraSdk::s_inited);
    EXPECT_EQ(OvraSdk::s_initRetryTimes, 9);
    EXPECT_EQ(sdkCalls("initSdk"), 10);
    EXPECT_EQ(h.log().count("retry initing sdk..."), 9u);
    EXPECT_TRUE(h.log().contains("init succeeded"));
}

TEST_F(OvraSdkCallbackTest, TheTenthFailedInitialisationStopsStartUpWithTheFirstStepsError) {
    // Twelve failures are scripted but ten calls are expected, so it is the retry limit that ends
    // the attempts and not the end of the script.
    sdk().scriptInit(std::vector<int>(12, -5));
    auto posts = h.record(sequencer(), {utils::Initializer::INIT_PROCESS_EVENT,
                                        utils::Initializer::INIT_ERROR_EVENT});
    sequencer()->initOvraSdk();
    h.advance(1.0);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].name, utils::Initializer::INIT_ERROR_EVENT);
    // The event carries the number of the start-up step, 0. The SDK's own code, -5, appears in the
    // log line.
    EXPECT_EQ(posts.entries()[0].intValue, 0);
    EXPECT_FALSE(OvraSdk::s_inited);
    EXPECT_EQ(sdkCalls("initSdk"), 10);
    EXPECT_TRUE(h.log().contains("Failed initing Ovra game sdk, code=-5, msg="));
}

TEST_F(OvraSdkCallbackTest, AnSdkAlreadyUpReportsTheFirstStepAtOnce) {
    // Set by hand in place of a real initialisation. No frame is run before the check, so the step
    // has to be reported inside initOvraSdk() itself.
    OvraSdk::s_inited = true;
    auto posts = h.record(sequencer(), {utils::Initializer::INIT_PROCESS_EVENT});
    sequencer()->initOvraSdk();
    EXPECT_EQ(posts.count(utils::Initializer::INIT_PROCESS_EVENT), 1u);
    EXPECT_EQ(sdkCalls("initSdk"), 0);
}

TEST_F(OvraSdkCallbackTest,
       AConfirmedLoginIsReportedHalfASecondAfterTheResultReachedTheEngineThread) {
    verifyReplies(R"({"accountId":"10086","nickName":"Tanker"})");
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.frames(2);  // the SDK reports in frame 1; the hand-over runs the handler in frame 2
    ASSERT_EQ(server.requestCount(), 1u);
    // The delay is counted from this frame. At 60 frames a second half a second is 30 frames, so a
    // result handled in frame 2 is posted in frame 32. The login state is already set by now,
    // while the event is still to come.
    const uint64_t handled = h.frameIndex();
    EXPECT_TRUE(OvraSdk::s_logined);
    EXPECT_EQ(OvraSdk::s_accountId, "10086");
    EXPECT_EQ(OvraSdk::s_accountName, "Tanker");
    EXPECT_EQ(OvraSdk::s_sid, "sid-0001");
    EXPECT_TRUE(sdk().floatButton().created);
    EXPECT_TRUE(posts.entries().empty());
    h.advance(0.5);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].frame, handled + 30);
    EXPECT_EQ(posts.entries()[0].intValue, 0);

    const HttpServer::Request request = server.requests()[0];
    EXPECT_EQ(request.path, kVerifyPath);
    // The session id is a named parameter; the device time follows it as a bare value without a
    // name.
    EXPECT_EQ(request.query, "sid=sid-0001&" + std::to_string(engine::Device::instance().now()));
    EXPECT_TRUE(h.log().contains(
        "VerifySession succeeded: {\"accountId\":\"***\",\"nickName\":\"Tanker\"}"));
    EXPECT_TRUE(h.log().contains("login succeeded"));
    // Neither the session id nor the channel account id reaches the log.
    for (const std::string& line : h.log().lines()) {
        EXPECT_EQ(line.find("sid-0001"), std::string::npos) << line;
        EXPECT_EQ(line.find("10086"), std::string::npos) << line;
    }
}

TEST_F(OvraSdkCallbackTest, ASessionIdWithQueryCharactersReachesTheCheckEscaped) {
    verifyReplies(R"({"accountId":"10086"})");
    // Unescaped, the & would end the sid parameter after "a" and the rest would be read as a
    // parameter of its own. The ~ is an unreserved character in URLs and stays as it is.
    sdk().scriptLogin(0, "", "a&b=c d/~");
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    // 0.6 s is 36 frames, enough for the two frames of the hand-over and the 30 of the delay.
    h.advance(0.6);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].query,
              "sid=a%26b%3Dc%20d%2F~&" + std::to_string(engine::Device::instance().now()));
    EXPECT_TRUE(OvraSdk::s_logined);
}

TEST_F(OvraSdkCallbackTest, AReplyThatEchoesTheSessionIdIsLoggedWithoutIt) {
    verifyReplies(R"({"accountId":"10086","sid":"sid-0001"})");
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.advance(0.6);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].intValue, 0);
    // The value of sid is masked in the logged reply just as the account id is, so a server that
    // sends the id back does not put it in the log.
    EXPECT_TRUE(
        h.log().contains("VerifySession succeeded: {\"accountId\":\"***\",\"sid\":\"***\"}"));
    for (const std::string& line : h.log().lines())
        EXPECT_EQ(line.find("sid-0001"), std::string::npos) << line;
}

TEST_F(OvraSdkCallbackTest, SessionChecksThatConfirmNoAccountReportMinusTwo) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // Every reply here must fail the login. The 256-byte one is valid JSON with a good account id,
    // so its length alone is what refuses it; the test for 255 bytes covers the other side of that
    // limit.
    const std::vector<Case> cases = {
        {"no account id", R"({"nickName":"Tanker"})"},
        {"an empty account id", R"({"accountId":"","nickName":"Tanker"})"},
        {"an account id that is no text", R"({"accountId":10086})"},
        {"not JSON", "<html>busy</html>"},
        {"a JSON array", R"(["10086"])"},
        {"a reply of 256 bytes", paddedReply(256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier round may have stored, so the checks for no login and an empty
        // account id speak for this reply alone.
        OvraSdk::restoreDefaults();
        verifyReplies(c.reply);
        auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
        ChannelSdk::login(&OvraSdkCallback::login_callback);
        h.advance(0.6);
        ASSERT_EQ(posts.entries().size(), 1u);
        EXPECT_EQ(posts.entries()[0].intValue, -2);
        EXPECT_FALSE(OvraSdk::s_logined);
        EXPECT_TRUE(OvraSdk::s_accountId.empty());
    }
}

// The reader itself takes any length: nesting past its limit is refused,
// never thrown out of it.
TEST(OvraSdkReplyTest, ADeeplyNestedReplyIsRefused) {
    std::string accountId, nickName;
    EXPECT_FALSE(OvraSdkCallback::readVerifyReply(std::string(5000, '['), accountId, nickName));
    // Unlike the first text, this one is well-formed and has a valid account id ahead of the
    // nesting, so depth is the reason for refusal. The id must still be empty afterwards: a
    // refused reply hands out nothing.
    const std::string nested =
        R"({"accountId":"7","n":)" + std::string(2000, '[') + std::string(2000, ']') + "}";
    EXPECT_FALSE(OvraSdkCallback::readVerifyReply(nested, accountId, nickName));
    EXPECT_TRUE(accountId.empty());
}

TEST_F(OvraSdkCallbackTest, AReplyOf255BytesIsStillRead) {
    verifyReplies(paddedReply(255));
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.advance(0.6);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].intValue, 0);
    EXPECT_EQ(OvraSdk::s_accountId, "7");
    // The reply has no nickName. The login succeeds all the same and the name is left empty, so
    // the account id is the one field it depends on.
    EXPECT_EQ(OvraSdk::s_accountName, "");
}

TEST_F(OvraSdkCallbackTest, AFrontServerThatDoesNotAnswerFailsTheLogin) {
    // Replaces the port set in SetUp() with one that refuses connections. The log then shows
    // status 0, as no HTTP answer came, and the game sees the same -2 as for a bad reply.
    game::Game::getInstance()->setFrontPort(HttpServer::refusedPort());
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.advance(0.6);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].intValue, -2);
    EXPECT_TRUE(h.log().contains("VerifySession: 0 "));
    EXPECT_TRUE(h.log().contains("VerifySession Failed"));
}

TEST_F(OvraSdkCallbackTest, TheLoginUiClosedReportsNothingAndAFailedLoginMinusTwo) {
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    // Closing the login UI is not treated as a failure: the code -600 posts no event. The recorder
    // stays on for the second login, so the single entry found at the end belongs to the -1.
    // Neither result reaches the session check.
    sdk().scriptLogin(-600, "closed", "");
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.advance(1.0);
    EXPECT_TRUE(posts.entries().empty());
    EXPECT_TRUE(h.log().contains("login UI exit, back to game UI"));

    sdk().scriptLogin(-1, "denied", "");
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    h.advance(1.0);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].intValue, -2);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(OvraSdkCallbackTest, ALoginReportedFromAnotherThreadIsHandledOnTheEngineThread) {
    verifyReplies(R"({"accountId":"5"})");
    sdk().setDelivery(engine::SdkDelivery::ForeignThread());
    auto posts = h.record(sequencer(), {OvraSdk::Ovra_ACCOUNT_LOGIN});
    ChannelSdk::login(&OvraSdkCallback::login_callback);
    // Waits until the SDK's thread has delivered its callback, so the login state below is still
    // unset because the work is queued, not because the callback is late. One frame is then enough
    // to handle it.
    ASSERT_TRUE(sdk().waitForeignIdle(std::chrono::seconds(5)));
    EXPECT_FALSE(OvraSdk::s_logined);  // nothing touched off the engine thread
    EXPECT_EQ(server.requestCount(), 0u);
    h.frame();
    EXPECT_TRUE(OvraSdk::s_logined);
    h.advance(0.5);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].intValue, 0);
}

TEST_F(OvraSdkCallbackTest, AnSdkLogoutEndsTheSessionAndLogsTheGameOutHalfASecondLater) {
    // The logged-in state is written directly, which spares this test the session check.
    OvraSdk::s_logined = true;
    OvraSdk::s_sid = "sid-0001";
    OvraSdk::s_accountId = "10086";
    ChannelSdk::setLogoutCallback(&OvraSdkCallback::logout_callback);
    // A code other than 0 shows its text in a message box and keeps the session. Code 0 clears the
    // login flag and the session id but leaves the account id in place.
    sdk().emitLogout(3, "token lost");
    h.frames(2);
    EXPECT_TRUE(OvraSdk::s_logined);  // an error leaves the session
    ASSERT_EQ(engine::Device::instance().messageBoxes().size(), 1u);
    EXPECT_EQ(engine::Device::instance().messageBoxes()[0].text, "token lost");

    sdk().emitLogout(0, "bye");
    h.frames(2);
    EXPECT_FALSE(OvraSdk::s_logined);
    EXPECT_TRUE(OvraSdk::s_sid.empty());
    EXPECT_EQ(OvraSdk::s_accountId, "10086");
}

TEST_F(OvraSdkCallbackTest, LeavingThroughTheExitDialogEndsTheApplicationHalfASecondLater) {
    // This answer means staying, so the floating button must survive and no finish is requested.
    sdk().scriptExit(-703);
    ChannelSdk::createFloatButton(&OvraSdkCallback::floatMenu_callback);
    ChannelSdk::exitSDK(&OvraSdkCallback::exit_callback);
    h.advance(1.0);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 0);
    EXPECT_TRUE(sdk().floatButton().created);

    sdk().scriptExit(-702);
    ChannelSdk::exitSDK(&OvraSdkCallback::exit_callback);
    h.frames(2);
    const uint64_t handled = h.frameIndex();
    EXPECT_FALSE(sdk().floatButton().created);
    // Stops at the first frame with a finish request, which lets the next check name the exact
    // frame: 30 after the button was removed.
    EXPECT_TRUE(
        h.advanceUntil([] { return engine::Device::instance().finishRequested() > 0; }, 1.0));
    EXPECT_EQ(h.frameIndex(), handled + 30);
    EXPECT_TRUE(engine::Director::instance()->hasEnded());
}

TEST_F(OvraSdkCallbackTest, FloatingMenuEventsAreLogged) {
    ChannelSdk::createFloatButton(&OvraSdkCallback::floatMenu_callback);
    sdk().emitFloatMenu(-700);
    sdk().emitFloatMenu(-701);
    h.frames(3);
    EXPECT_TRUE(h.log().contains("user opened the SDK UI"));
    EXPECT_TRUE(h.log().contains("user closed the SDK UI, backed to game UI"));
}

}  // namespace
