// The HTTP account service against a loopback server: signed URLs, replies,
// registration then login, and what reaches the log.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account_service/account_service.h"
#include "engine/assets/files.h"
#include "engine/platform/device.h"
#include "game_fixture.h"
#include "http_server/http_server.h"
#include "settings/build_settings.h"
#include "utils/base64.h"
#include "utils/md5.h"

namespace {

using game_test::GameFixture;
using game_test::kWallClock;
using test_support::HttpServer;

// A reply with the given text and the server's defaults for everything else.
HttpServer::Reply body(std::string text) {
    HttpServer::Reply r;
    r.body = std::move(text);
    return r;
}

// The game's HTTP address points at a server inside the test, so each call is a real request whose
// path and query can be read back afterwards.
class AccountServiceTest : public GameFixture {
protected:
    AccountServiceTest() {
        config("");
        game().setHttpHost("127.0.0.1");
        game().setHttpPort(server.port());
        engine::Device& device = engine::Device::instance();
        // Models whose Base64 holds "+" and "/".
        device.setModel("Phone>>>?");
        device.setOsName("OS~~~");
    }

    // One scripted reply after the other for a path; the last one repeats.
    void script(const std::string& path, std::vector<std::string> replies) {
        // The handler runs long after script() has returned, so it shares ownership of the replies
        // and of the position.
        auto queue = std::make_shared<std::vector<std::string>>(std::move(replies));
        auto next = std::make_shared<size_t>(0);
        server.route(path, [queue, next](const HttpServer::Request&) {
            // The position is held at the last reply: with two replies, the third request gets the
            // second one again.
            const size_t i = std::min(*next, queue->size() - 1);
            ++*next;
            return body((*queue)[i]);
        });
    }

    // The paths in order of arrival, which shows the sequence of a login with registration.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path);
        return out;
    }

    // Members are built before the constructor body runs, and the body needs the port.
    HttpServer server;
};

TEST_F(AccountServiceTest, AnEmailLoginSendsTheTripleDigestAndAKeyOverTheValuesAsSent) {
    script("/user_login.php", {R"({"error_code":0,"user_id":4242})"});
    // "+" and "&" have a meaning of their own in a query, so they arrive intact only if they are
    // escaped.
    const std::string email = "a+b&c@example.com";
    const std::string password = "pa ss&word";
    ASSERT_EQ(game().userLogin(email.c_str(), password.c_str()), 0);

    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.path, "/user_login.php");
    // None of these may appear raw: a receiver would read "+" as a space.
    for (char c : std::string("+/ ")) EXPECT_EQ(request.query.find(c), std::string::npos) << c;
    // Seven parameters give seven signs. The Base64 of "OS~~~" ends in "=" as padding, so an
    // unescaped value would make it eight.
    EXPECT_EQ(std::count(request.query.begin(), request.query.end(), '='), 7);
    auto values = test_support::parseQuery(request.query);
    // The password is hashed three times, each round over the hex text of the one before.
    const std::string digest = utils::md5_hex(utils::md5_hex(utils::md5_hex(password)));
    const std::string timestamp = std::to_string(kWallClock);
    EXPECT_EQ(values["email"], email);
    EXPECT_EQ(values["password"], digest);
    EXPECT_EQ(values["device"], utils::base64_text("Phone>>>?"));
    EXPECT_EQ(values["os"], utils::base64_text("OS~~~"));
    EXPECT_EQ(values["timestamp"], timestamp);
    // The key covers the email as typed, not its escaped form, followed by the digest and the
    // timestamp without separators.
    EXPECT_EQ(values["key"], utils::md5_hex(email + digest + timestamp));
    EXPECT_EQ(values["channel"], settings::app_channel);
    // Guards the test's own premise: a model name without these characters in its Base64 would
    // prove nothing about escaping.
    EXPECT_NE(utils::base64_text("Phone>>>?").find_first_of("+/"), std::string::npos);

    // The game keeps the clear password in memory, although only the digest was sent.
    EXPECT_STREQ(game().getEMail(), email.c_str());
    EXPECT_STREQ(game().getPassword(), password.c_str());
    EXPECT_EQ(game().getAccountId(), 4242u);
}

TEST_F(AccountServiceTest, ASerialLoginSendsTheSerialInBase64AndAKeyOverSerialAndTime) {
    script("/user_login_serial.php", {R"({"error_code":0,"user_id":9})"});
    const std::string serial = "SER?>>1";
    ASSERT_EQ(game().userLogin(serial.c_str()), 0);
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path, "/user_login_serial.php");
    auto values = test_support::parseQuery(request.query);
    const std::string timestamp = std::to_string(kWallClock);
    EXPECT_EQ(values["serial"], utils::base64_text(serial));
    EXPECT_EQ(values["device"], utils::base64_text("Phone>>>?"));
    EXPECT_EQ(values["os"], utils::base64_text("OS~~~"));
    EXPECT_EQ(values["timestamp"], timestamp);
    // The key is made from the serial itself, while the query carries it in Base64.
    EXPECT_EQ(values["key"], utils::md5_hex(serial + timestamp));
    EXPECT_EQ(values["channel"], settings::app_channel);
    EXPECT_STREQ(game().getSerial(), serial.c_str());
    EXPECT_EQ(game().getAccountId(), 9u);
}

TEST_F(AccountServiceTest, RepliesWithoutAUsableResultCodeFailTheLoginAndStoreNothing) {
    struct Case {
        const char* reply;
        int login;
    };
    // Whatever is not one complete JSON object with a numeric error_code gives 1. Text behind the
    // object spoils it, a line end does not, and other codes are handed on unchanged.
    const Case cases[] = {
        {"", 1},
        {"<html>Service Unavailable</html>", 1},
        {"[0]", 1},
        {"0", 1},
        {R"({"user_id":5})", 1},
        {R"({"error_code":"0","user_id":5})", 1},
        {R"({"error_code":0,"user_id":5)", 1},
        {R"({"error_code":0,"user_id":5}<br>Notice: ...)", 1},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[",
         1},
        {R"({"error_code":5})", 5},
        {"{\"error_code\":5}\r\n", 5},
        {R"({"error_code":4})", 4},
        {R"({"error_code":7,"user_id":5})", 7},
    };
    for (const Case& c : cases) {
        // Scripting the path again starts at the first reply, so each case sees its own answer.
        script("/user_login.php", {c.reply});
        EXPECT_EQ(game().userLogin("x@example.com", "pw"), c.login) << c.reply;
        EXPECT_STREQ(game().getEMail(), "") << c.reply;
        // Holds even for the last case, where a user_id comes along with code 7.
        EXPECT_EQ(game().getAccountId(), 0u) << c.reply;
    }
}

TEST_F(AccountServiceTest, ASuccessWithoutAUserIdStoresAccountZero) {
    script("/user_login.php", {R"({"error_code":0})"});
    EXPECT_EQ(game().userLogin("x@example.com", "pw"), 0);
    EXPECT_STREQ(game().getEMail(), "x@example.com");
    EXPECT_EQ(game().getAccountId(), 0u);
}

TEST_F(AccountServiceTest, AReplyThatDoesNotFitTheBufferIsNoReply) {
    // The reply is well-formed JSON with code 0, so the failure can only come from its length.
    std::string big = R"({"error_code":0,"user_id":1,"pad":")" + std::string(256, 'x') + "\"}";
    script("/user_login.php", {big});
    EXPECT_EQ(game().userLogin("x@example.com", "pw"), 1);
}

TEST_F(AccountServiceTest, NoServerMeansNoReply) {
    // A port that refuses connections, so the request fails before any reply exists.
    game().setHttpPort(HttpServer::refusedPort());
    EXPECT_EQ(game().userLogin("x@example.com", "pw"), 1);
    EXPECT_FALSE(game().userRegister("x@example.com", "pw"));
}

TEST_F(AccountServiceTest, ARegistrationSucceedsOnlyOnResultZero) {
    for (const auto& [reply, ok] :
         std::vector<std::pair<std::string, bool>>{{R"({"error_code":0})", true},
                                                   {R"({"error_code":3})", false},
                                                   {"not json", false},
                                                   {R"({})", false}}) {
        // Both paths get the same reply, so the email and the serial registration are held to the
        // same rule.
        script("/user_register.php", {reply});
        script("/user_register_serial.php", {reply});
        EXPECT_EQ(game().userRegister("x@example.com", "pw"), ok) << reply;
        EXPECT_EQ(game().userRegister("SERIAL"), ok) << reply;
    }
    // Registering does not log in: even after the successful pass no account id or email is
    // stored.
    EXPECT_EQ(game().getAccountId(), 0u);
    EXPECT_STREQ(game().getEMail(), "");
}

TEST_F(AccountServiceTest, AnUnknownAccountIsRegisteredAndLoggedInAgain) {
    // Code 4 means an unknown account and is what sets off the registration. The second reply
    // answers the login that follows it.
    script("/user_login.php", {R"({"error_code":4})", R"({"error_code":0,"user_id":31})"});
    script("/user_register.php", {R"({"error_code":0})"});
    EXPECT_EQ(game().loginOrRegister("new@example.com", "pw"), 0);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/user_login.php", "/user_register.php",
                                                 "/user_login.php"}));
    EXPECT_EQ(game().getAccountId(), 31u);
}

TEST_F(AccountServiceTest, AFailedRegistrationOfAnUnknownAccountAnswersNoSuchAccount) {
    script("/user_login_serial.php", {R"({"error_code":4})"});
    script("/user_register_serial.php", {R"({"error_code":2})"});
    // The caller gets the 4 of the login, not the 2 of the registration, and no second login is
    // tried.
    EXPECT_EQ(game().loginOrRegister("SERIAL"), 4);
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/user_login_serial.php", "/user_register_serial.php"}));
}

TEST_F(AccountServiceTest, OnlyRequestPathsReachTheLog) {
    // These replies lead through login, registration and login, so both kinds of request are
    // covered.
    script("/user_login.php", {R"({"error_code":4})", R"({"error_code":0,"user_id":1})"});
    script("/user_register.php", {R"({"error_code":0})"});
    ASSERT_EQ(game().loginOrRegister("spy@example.com", "hunter2"), 0);
    // The digest is searched for too, since the server accepts it in place of the password.
    const std::string digest = utils::md5_hex(utils::md5_hex(utils::md5_hex("hunter2")));
    int requests = 0;
    for (const std::string& line : h.log().lines()) {
        // A query begins at "?", so a line without one holds no part of it in its usual form.
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find(digest), std::string::npos) << line;
        EXPECT_EQ(line.find("spy"), std::string::npos) << line;
        EXPECT_EQ(line.find(settings::app_channel), std::string::npos) << line;
        if (line.find("/user_") != std::string::npos) ++requests;
    }
    // Shows that the requests were logged at all; with an empty log the checks above would pass
    // for nothing.
    EXPECT_EQ(requests, 3);
}

TEST_F(AccountServiceTest, AProblemReportSendsTheServersTextAsUtf8InBase64) {
    server.route("/report.php", body("ignored"));
    // The four bytes are two Chinese characters, which take three bytes each in UTF-8, so the
    // expected text starts with six bytes.
    game().reportProblem("\xd6\xd0\xce\xc4 error");  // GB2312
    ASSERT_EQ(server.requestCount(), 1u);
    auto values = test_support::parseQuery(server.requests()[0].query);
    EXPECT_EQ(values["msg"], utils::base64_text("\xe4\xb8\xad\xe6\x96\x87 error"));
    EXPECT_EQ(values["timestamp"], std::to_string(kWallClock));
}

TEST_F(AccountServiceTest, TheServiceAcceptsWhatTheGameSigns) {
    test_support::AccountService service(server);
    service.addAccount("known@example.com", "right");
    // A wrong password gives 5, not 4, so no registration follows; the count of three accounts at
    // the end confirms it.
    EXPECT_EQ(game().loginOrRegister("known@example.com", "wrong"), 5);
    EXPECT_EQ(game().loginOrRegister("known@example.com", "right"), 0);
    EXPECT_EQ(game().getAccountId(), service.idOf("known@example.com"));
    // An unknown name is registered on the way. The "+" and "&" have to survive both the query and
    // the key.
    EXPECT_EQ(game().loginOrRegister("fresh+1@example.com", "p&ss"), 0);
    EXPECT_EQ(game().getAccountId(), service.idOf("fresh+1@example.com"));
    EXPECT_EQ(game().loginOrRegister("SER/+=1"), 0);
    EXPECT_EQ(game().getAccountId(), service.idOf("SER/+=1"));
    EXPECT_EQ(service.accountCount(), 3u);
}

// Adds the front address, which the announcement uses instead of the HTTP one; both lead to the
// same server here.
class AnnouncementTest : public AccountServiceTest {
protected:
    AnnouncementTest() {
        game().setFrontHost("127.0.0.1");
        game().setFrontPort(server.port());
    }
    std::string file() const { return dir.file("announcement.xml"); }
};

TEST_F(AnnouncementTest, TheReplyIsWrittenUnchangedInPlaceOfTheOldFile) {
    // An older file lies in place, so the check shows a replacement and not merely a first write.
    ASSERT_TRUE(engine::Files::instance().writeData(file(), "old", 3));
    server.route("/announcement.php", body("<announcement>news</announcement>"));
    EXPECT_TRUE(game().loadAnnouncement());
    EXPECT_EQ(engine::Files::instance().getStringFromFile(file()),
              "<announcement>news</announcement>");
    auto values = test_support::parseQuery(server.requests().at(0).query);
    EXPECT_EQ(values["lang"], "zh_CN");
    EXPECT_EQ(values["timestamp"], std::to_string(kWallClock));
}

TEST_F(AnnouncementTest, NoReplyOrOneTooLargeLeavesNoFile) {
    // The two ways to get no usable text: an empty body and one of 2048 bytes, too large for the
    // buffer.
    for (const std::string& reply : {std::string(), std::string(2048, 'a')}) {
        // Written again on each pass, because the failed load before removed it. An old
        // announcement is not left to be shown as current.
        ASSERT_TRUE(engine::Files::instance().writeData(file(), "old", 3));
        server.route("/announcement.php", body(reply));
        EXPECT_FALSE(game().loadAnnouncement()) << reply.size();
        EXPECT_FALSE(engine::Files::instance().isFileExist(file())) << reply.size();
    }
}

TEST_F(AnnouncementTest, AFileThatCannotBeCreatedIsAFailure) {
    // A directory in the file's place cannot be replaced by a file.
    ASSERT_TRUE(engine::Files::instance().createDirectory(file()));
    server.route("/announcement.php", body("<announcement/>"));
    // The server's reply is good, so the failure comes from writing the file.
    EXPECT_FALSE(game().loadAnnouncement());
}

}  // namespace
