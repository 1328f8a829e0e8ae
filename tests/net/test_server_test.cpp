// The scripted server (game and chat framing) as a library and as the
// standalone tank_test_server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "game_server/frames.h"
#include "game_server/server_script.h"
#include "net/chat_client.h"
#include "net/protocol/chat/chat_text_body.h"

namespace {

using nettest::TestClient;
using test_support::frame;
using test_support::GameServer;
using test_support::le32;
using test_support::ServerScript;
using test_support::wireString;

// Requires text to be refused and returns the message parse left in error. A text that parses
// anyway is recorded as a failure here, but the caller carries on with whatever error holds.
std::string scriptError(const std::string& text) {
    ServerScript script;
    std::string error;
    EXPECT_FALSE(ServerScript::parse(text, ".", script, error)) << text;
    return error;
}

TEST(ServerScriptText, AFaultIsReportedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"game\nbogus", "line 2: expected game, chat or on"},
        {"on 1 send", "line 1: send needs a frame id"},
        {"on 1 send 2 i:99999999999", "line 1: bad i value"},
        {"on 1 send 2 u:-1", "line 1: bad u value"},
        {"on 1 send 2 x:abc", "line 1: bad x value"},
        {"on 1 send 2 s:\"open", "line 1: unclosed quote"},
        {"on 1 send 2 q:1", "line 1: unknown value kind: q"},
        {"on 1 send 2 file:/no/such/file", "line 1: cannot read /no/such/file"},
        {"# fine\n\non 1 jump", "line 3: unknown action: jump"},
        {"on connect echo 3", "line 1: nothing to echo on connect"},
        {"on 1 close now", "line 1: close takes nothing"},
        {"on soon close", "line 1: not a trigger: soon"},
        {"chat yes", "line 1: chat takes a registration result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(scriptError(c.text).find(c.error), std::string::npos) << scriptError(c.text);
    }
}

TEST(ServerScriptText, ValuesAreWrittenInWireForm) {
    ServerScript script;
    std::string error;
    // Once C++ has read the literal, the quoted value is "a \"b\"\x41\0", so the script parser has
    // its own escapes to resolve. The trailing note and the carriage return must not end up in the
    // body.
    ASSERT_TRUE(ServerScript::parse(
        "on 7 send 9 i:-2 u:4294967295 s:abc s:\"a \\\"b\\\"\\x41\\0\" x:00ff  # note\r\n", ".",
        script, error))
        << error;
    ASSERT_EQ(script.onFrame[7].size(), 1u);
    const auto& a = script.onFrame[7][0];
    EXPECT_EQ(a.id, 9);
    // u:4294967295 has the same four bytes as -1, hence le32(-1). The explicit lengths keep zero
    // bytes that a plain C string would end at: a, space, quote, b, quote, A and NUL make 7, and
    // x:00ff makes 2.
    EXPECT_EQ(a.body, le32(-2) + le32(-1) + wireString("abc") +
                          wireString(std::string("a \"b\"A\0", 7)) + std::string("\x00\xff", 2));
}

// --- A script answering over loopback -------------------------------------------

class Scripted : public nettest::ClientTest {
protected:
    // Connects on the first call and returns the same client afterwards, so a test can load its
    // script before the connection that sets off "on connect".
    TestClient& client() {
        if (!client_) {
            client_ = std::make_unique<TestClient>(pumps);
            EXPECT_TRUE(client_->connect("127.0.0.1", server.port()));
        }
        return *client_;
    }
    // The client is released first because it refers to the fixture's pump counter and holds a
    // connection to the fixture's server.
    void TearDown() override {
        client_.reset();
        nettest::ClientTest::TearDown();
    }
    std::unique_ptr<TestClient> client_;
};

TEST_F(Scripted, AnswersTheConnectionAndEachFrameInScriptOrder) {
    // The raw action spells out a whole frame in little-endian words: 0c000000 is the size 12 (8
    // of header, 4 of body), 63000000 the id 99 and 2a000000 the body 42.
    script(
        "game\n"
        "on connect send 6 s:hello\n"
        "on 1 send 8 i:0\n"
        "on 1 echo 10\n"
        "on 2 raw x:0c000000630000002a000000\n"
        "on 9 close\n");
    TestClient& c = client();
    ASSERT_TRUE(c.pumpUntil([&] { return c.frameCount() == 1; }));
    c.sendBytes(frame(1, "body"));
    c.sendBytes(frame(2));
    c.sendBytes(frame(3, wireString("1422057600")));
    // Five frames are due: the greeting, two replies to frame 1, the raw reply to frame 2 and the
    // answer to frame 3, for which the script has no rule.
    ASSERT_TRUE(c.pumpUntil([&] { return c.frameCount() == 5; }));
    const auto got = c.frames();
    EXPECT_EQ(got[0].bytes, frame(6, wireString("hello")));
    EXPECT_EQ(got[1].bytes, frame(8, le32(0)));
    EXPECT_EQ(got[2].bytes, frame(10, "body"));
    EXPECT_EQ(got[3].bytes, frame(99, le32(42)));
    EXPECT_EQ(got[4].bytes, frame(3, wireString("1422057600")));  // the game built-in's pong
    c.sendBytes(frame(9));
    ASSERT_TRUE(c.pumpUntil([&] { return c.count(TestClient::Event::Close) == 1; }));
}

TEST_F(Scripted, TheChatBuiltInSendsEachLineToEveryConnectionUnderTheSendersName) {
    // The rule for frame 4 takes the place of the built-in answer, so the notice sent below comes
    // back as "scripted", and "all" carries it to both connections.
    script("chat\non 4 all send 4 s:scripted\n");
    TestClient& other = client();
    net::ChatClient* chat = net::ChatClient::getInstance();
    listen(*chat, "SMSG_OnText");
    listen(*chat, "SMSG_OnRegister");
    listen(*chat, "SMSG_OnNotice");
    ASSERT_TRUE(chat->connect("127.0.0.1", server.port()));
    // Both connections must be accepted before anything is sent to all of them, or the second
    // could miss it.
    ASSERT_TRUE(server.waitForConnections(2));
    chat->sendRegister("carol", "");
    chat->sendText("line");
    chat->sendNotice("ignored: the script answers notices");
    // The plain client expects two frames, the line and the notice. The registration result goes
    // to the sender alone, and a connection that never registered still gets the lines.
    ASSERT_TRUE(pumpEach({[&] { pump(chat); }, [&] { other.pump(); }},
                         [&] { return count("SMSG_OnNotice") == 1 && other.frameCount() == 2; }));
    ASSERT_EQ(count("SMSG_OnRegister"), 1u);
    // Entries are read by position, which also fixes the order: registration, text, notice.
    EXPECT_EQ(seen[0].value, 0);
    ASSERT_EQ(count("SMSG_OnText"), 1u);
    EXPECT_EQ(seen[1].username, "carol");
    EXPECT_EQ(seen[1].text, "line");
    EXPECT_EQ(seen[2].text, "scripted");
    EXPECT_EQ(other.frames()[0].bytes, test_support::chat::onText("carol", "", "line"));
    EXPECT_EQ(other.frames()[1].bytes, test_support::chat::onNotice("scripted"));
}

// --- The standalone program ---------------------------------------------------------

// tank_test_server started with arguments; its listening lines read.
class Program {
public:
    explicit Program(const std::vector<std::string>& args) {
        int out[2];
        // Without a pipe nothing is started: pid_ stays -1 and stdout_ null, so line() returns an
        // empty string and stop() returns -1.
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            // The pointers borrow from args, which lives until execv replaces the process; execv
            // needs the closing null pointer.
            std::vector<char*> argv{const_cast<char*>(TANK_TEST_SERVER_PATH)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached when execv fails. _exit skips the exit handlers and buffered output the
            // child copied from the test process, and stop() then returns 127.
            _exit(127);
        }
        ::close(out[1]);
        // The parent has closed its write end, so the child's exit brings end of file to line()
        // instead of an endless wait.
        stdout_ = fdopen(out[0], "r");
    }
    ~Program() {
        stop();
        if (stdout_) fclose(stdout_);
    }
    // Blocks until a line or the end of the output. The end, a missing pipe and a blank line all
    // give an empty string; a line over 255 characters comes back in pieces.
    std::string line() {
        char buf[256];
        if (!stdout_ || !fgets(buf, sizeof buf, stdout_)) return {};
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // SIGTERM, then the exit status.
    int stop() {
        if (pid_ <= 0) return -1;
        // A child that has already exited keeps its pid and status until waitpid, so the signal
        // changes nothing and its own exit status is still returned.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        // Death by the signal itself gives -1, so a result of 0 shows that the program caught
        // SIGTERM and exited normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
};

uint16_t portOf(const std::string& listening) {
    // "listening 127.0.0.1:<port> <script>"
    const size_t colon = listening.find(':');
    return colon == std::string::npos ? 0 : uint16_t(std::stoul(listening.substr(colon + 1)));
}

TEST_F(Scripted, TheProgramServesAGameAndAChatScriptUntilTerminated) {
    const std::string scriptPath = testing::TempDir() + "tank_test_server_login.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(scriptPath) << "game\non 1 send 8 i:0\n";
    // Port 0 lets the system pick a free port; the real ones are read from the listening lines,
    // which come in argument order.
    Program program({"0:chat", "0:" + scriptPath});
    const std::string chatLine = program.line(), gameLine = program.line();
    ASSERT_EQ(chatLine.rfind("listening 127.0.0.1:", 0), 0u) << chatLine;
    EXPECT_NE(chatLine.find(" chat"), std::string::npos);
    EXPECT_NE(gameLine.find(scriptPath), std::string::npos) << gameLine;

    TestClient game(pumps);
    ASSERT_TRUE(game.connect("127.0.0.1", portOf(gameLine)));
    game.sendBytes(frame(1, wireString("login")));
    game.sendBytes(frame(3, wireString("1422057600")));

    net::ChatClient* chat = net::ChatClient::getInstance();
    listen(*chat, "SMSG_OnText");
    ASSERT_TRUE(chat->connect("127.0.0.1", portOf(chatLine)));
    chat->sendRegister("dave", "");
    net::protocol::chat::ChatTextBody body;
    body.text = "over the program";
    chat->sendText(body.toJson());

    ASSERT_TRUE(pumpEach({[&] { game.pump(); }, [&] { pump(chat); }},
                         [&] { return game.frameCount() == 2 && count("SMSG_OnText") == 1; }));
    EXPECT_EQ(game.frames()[0].bytes, frame(8, le32(0)));
    EXPECT_EQ(game.frames()[1].bytes, frame(3, wireString("1422057600")));
    EXPECT_EQ(seen[0].username, "dave");
    EXPECT_EQ(seen[0].text, body.toJson());
    EXPECT_EQ(program.stop(), 0);
}

TEST(TestServerProgram, RefusesAScriptItCannotRead) {
    Program program({"0:/no/such/script"});
    // An empty string here means the output ended without a listening line; the status 1 below is
    // the program's own refusal, distinct from the 127 of a failed execv.
    EXPECT_EQ(program.line(), "");
    EXPECT_EQ(program.stop(), 1);
}

}  // namespace
