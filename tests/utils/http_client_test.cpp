/*
 * Runs http_get against a local server with prepared replies and checks both the returned length
 * and the bytes left in the buffer. The result is the length of the body, or 0 when the connection
 * fails, the wait runs out or the body does not fit; an empty body gives 0 too, so 0 alone does
 * not tell these apart. The buffer keeps its old contents in all of these cases, which the tests
 * show by filling it beforehand. The fixture gives each test its own server, while escape needs
 * none.
 */
#include "utils/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "http_server/http_server.h"

namespace {

using test_support::HttpServer;

HttpServer::Reply reply(int status, std::string body) {
    HttpServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpServer server;
};

// The size passed must cover the body and its closing NUL: 100 bytes need 101. With 100 nothing is
// copied, not even a shortened text.
TEST_F(HttpClientTest, ABodyIsCopiedOnlyWhenItFitsWithItsNul) {
    const std::string body(100, 'b');
    server.route("/hundred", reply(200, body));
    const std::string url = server.url("/hundred");

    std::vector<char> exact(100, '#');
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str(), exact.data(), 100), 0);
    EXPECT_EQ(std::string(exact.begin(), exact.end()), std::string(100, '#'));

    // The vector is one byte longer than the size passed on, so a write past the limit would show
    // at index 101.
    std::vector<char> roomy(102, '#');
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str(), roomy.data(), 101), 100);
    EXPECT_EQ(std::string(roomy.data()), body);
    EXPECT_EQ(roomy[100], '\0');
    EXPECT_EQ(roomy[101], '#');
}

TEST_F(HttpClientTest, BodiesOfManySizesArriveWhole) {
    for (std::size_t n : {1u, 255u, 2048u, 4095u, 70000u}) {
        std::string body(n, '\0');
        for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<char>('a' + i % 26);
        // Setting the same path again replaces its reply, so each round is served its own body.
        server.route("/sized", reply(200, body));
        std::vector<char> buffer(n + 1, '#');
        EXPECT_EQ(utils::HttpClient::http_get(server.url("/sized").c_str(), buffer.data(), n + 1),
                  static_cast<int>(n));
        EXPECT_EQ(std::string(buffer.data()), body) << n;
    }
}

TEST_F(HttpClientTest, ABodyTooLargeForTheBufferGivesZero) {
    server.route("/large", reply(200, std::string(1 << 20, 'z')));
    std::vector<char> buffer(4096, '#');
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/large").c_str(), buffer.data(), 4096), 0);
    EXPECT_EQ(buffer[0], '#');
    // Without a buffer the length is still counted in full.
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/large").c_str()), 1 << 20);
}

// Not even a NUL is written for an empty body. A caller that reads the buffer regardless of the
// result must set it up first.
TEST_F(HttpClientTest, AnEmptyBodyGivesZeroEvenWithABuffer) {
    server.route("/empty", reply(200, ""));
    char buffer[16] = "untouched";
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/empty").c_str(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/empty").c_str()), 0);
}

// The status is not passed on: a 404 page of 12 characters returns 12, just as a 200 reply would.
TEST_F(HttpClientTest, AnyStatusCountsAndItsBodyIsReturned) {
    server.route("/missing", reply(404, "no such page"));
    server.route("/broken", reply(500, "oops"));
    char buffer[64];
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/missing").c_str(), buffer, sizeof buffer),
              12);
    EXPECT_STREQ(buffer, "no such page");
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/broken").c_str(), buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "oops");
}

TEST_F(HttpClientTest, WithoutABufferTheLengthIsReturnedAndNothingCopied) {
    server.route("/report", reply(200, "accepted"));
    const std::string url = server.url("/report?id=7&text=hi");
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str()), 8);
    // A null buffer with a size and a buffer with size 0 both count as having no buffer, so only
    // the length comes back.
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str(), nullptr, 64), 8);
    char buffer[16] = "untouched";
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str(), buffer, 0), 8);
    EXPECT_STREQ(buffer, "untouched");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/report");
    EXPECT_EQ(requests[0].query, "id=7&text=hi");
}

TEST_F(HttpClientTest, ABodyIsCopiedAsATextUpToItsFirstNul) {
    server.route("/nul", reply(200, std::string("ab\0cd", 5)));
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/nul").c_str(), buffer, sizeof buffer), 5);
    // The result counts all 5 bytes, but the copy stops at the NUL after "ab". The rest of the 5 +
    // 1 bytes is filled with zeros, and index 6 keeps its mark.
    EXPECT_EQ(std::string(buffer, 7), std::string("ab\0\0\0\0#", 7));
}

TEST_F(HttpClientTest, ASlowButTimelyReplyIsAwaited) {
    auto slow = reply(200, "late");
    // 300 ms is far below the limit of about five seconds, so the call has to wait and not give
    // up.
    slow.delay = std::chrono::milliseconds(300);
    server.route("/slow", slow);
    char buffer[16];
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/slow").c_str(), buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "late");
}

TEST_F(HttpClientTest, CallsOnTwoThreadsAtOnceDoNotMix) {
    auto slow = reply(200, "first");
    // The delay keeps the first call open while the second one runs, so state shared between calls
    // would mix up their results.
    slow.delay = std::chrono::milliseconds(200);
    server.route("/one", slow);
    server.route("/two", reply(200, "second!"));
    char a[16] = {}, b[16] = {};
    int ra = 0, rb = 0;
    std::thread t(
        [&] { ra = utils::HttpClient::http_get(server.url("/one").c_str(), a, sizeof a); });
    rb = utils::HttpClient::http_get(server.url("/two").c_str(), b, sizeof b);
    // The join must come before ra and a are read, since the other thread writes them.
    t.join();
    EXPECT_EQ(ra, 5);
    EXPECT_STREQ(a, "first");
    EXPECT_EQ(rb, 7);
    EXPECT_STREQ(b, "second!");
}

TEST(HttpClient, ARefusedConnectionGivesZero) {
    const std::string url = "http://127.0.0.1:" + std::to_string(HttpServer::refusedPort()) + "/x";
    char buffer[16] = "untouched";
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(utils::HttpClient::http_get(url.c_str()), 0);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersGivesZeroAfterAboutFiveSeconds) {
    HttpServer::Reply silent;
    silent.answer = false;
    server.route("/stall", silent);
    char buffer[16] = "untouched";
    // A steady clock is used because a change of the system time must not affect the measured
    // wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(utils::HttpClient::http_get(server.url("/stall").c_str(), buffer, sizeof buffer), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the client really waited; the upper one leaves room for a slow
    // machine.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 8.0);
    EXPECT_STREQ(buffer, "untouched");
    // One request means that the client does not try again after the wait runs out.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpClient, EscapeLeavesOnlyUnreservedBytesAndEncodesTheRest) {
    EXPECT_EQ(utils::HttpClient::escape(""), "");
    EXPECT_EQ(utils::HttpClient::escape("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(utils::HttpClient::escape("a+b/c=="), "a%2Bb%2Fc%3D%3D");
    EXPECT_EQ(utils::HttpClient::escape("x&y z?#%"), "x%26y%20z%3F%23%25");
    // The length 2 keeps the NUL in the string. The byte e4 must be treated as unsigned to give
    // two hex digits even where char is signed.
    EXPECT_EQ(utils::HttpClient::escape(std::string("\xe4\x00", 2)), "%E4%00");
}

}  // namespace
