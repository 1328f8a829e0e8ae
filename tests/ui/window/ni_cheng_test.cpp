// The nickname window (22) against a scripted game server: the name checks
// before sending, the controls while the server decides, its answers, and
// the random name.
#include "ui/window/ni_cheng.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_field.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/frames.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "sdk/ovra_sdk.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::NiCheng;
namespace proto = net::protocol::game;
using Toast = test_support::RecordingWindow<WindowId::Notification, const char*, bool>;

// Drives the nickname window through real taps and a socket connection to a local scripted server.
// A test types a name and taps OK, reads what the server received, sends back a result code and
// then checks the toasts, the controls, the stored name and the guide step. Time moves only when a
// test advances it, and network traffic only when the client is pumped, so the order of these
// calls matters. Window events gather in one queue that is emptied on reading.
constexpr int kNickNameAnswer = 38;

// NameRand sets how many numbered first and last names can be drawn. The texts always hold three
// of each, so passing "0" tests the count itself and not missing texts.
test_support::ScreenOptions options(const std::string& nameRand = "3") {
    test_support::ScreenOptions o;
    o.texts = {{"NiCheng_TooLong", "Too long"},   {"NiCheng_NoString", "Type a name"},
               {"NiCheng_Repeate", "Name taken"}, {"RandName_First_1", "Iron"},
               {"RandName_First_2", "Steel"},     {"RandName_First_3", "Stone"},
               {"RandName_Last_1", "Fox"},        {"RandName_Last_2", "Bear"},
               {"RandName_Last_3", "Hawk"}};
    o.ini = "NameRand=" + nameRand + "\n";
    return o;
}

class NiChengTest : public ::testing::Test {
protected:
    explicit NiChengTest(test_support::ScreenOptions o = options()) : s(std::move(o)) {}
    // The account name and the client outlive a single test, so both are reset here.
    // existingInstance avoids creating a client just to close it when setup failed early.
    ~NiChengTest() override {
        OvraSdk::s_accountName.clear();
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        s.h.failOnLeaks();
        Toast::reset();
        ui::WindowManager::registerWindow<Toast>();
        // Must be set before the window opens, because the field takes its suggested name from it.
        OvraSdk::s_accountName = "channel_ann";
        ASSERT_NO_FATAL_FAILURE(s.open());
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return client->isOpen(); }));
        ASSERT_TRUE(server.waitForConnections(1));
        ASSERT_TRUE(s.windows->open(WindowId::NiCheng));
        // Half a second lets the opening animation finish, and the events it took to get here are
        // then dropped so that a test sees only its own toasts.
        s.h.advance(0.5);
        s.takeEvents();
    }

    engine::Widget* control(const char* name) {
        return s.find(WindowId::NiCheng, std::string("img_bg/") + name);
    }
    engine::TextField* field() {
        return static_cast<engine::TextField*>(control("txtfield_nickName"));
    }
    // The four controls that are locked together while an answer is awaited, including the name
    // background, which also reacts to taps.
    std::vector<engine::Widget*> controls() {
        return {control("btn_ok"), control("btn_randName"), control("txtfield_nickName"),
                control("img_nameBg")};
    }
    void send(const std::string& name) {
        field()->setText(name);
        s.h.touch().tap(control("btn_ok"));
    }
    // The names the server received, after the client wrote what it queued.
    std::vector<std::string> sentNames(size_t expected) {
        // The frames accumulate over the whole connection, so expected is the total sent so far
        // and not the number since the last call. Waiting for at least that many leaves any
        // surplus name in the result, where the caller's comparison catches it.
        EXPECT_TRUE(test_support::pumpClientUntil([&] {
            return test_support::receivedFrames<proto::SendPlayerNickName>(server).size() >=
                   expected;
        }));
        std::vector<std::string> names;
        for (const auto& m : test_support::receivedFrames<proto::SendPlayerNickName>(server))
            names.push_back(m->name);
        return names;
    }
    // The server's answer, once the client has posted it.
    void answer(int result) {
        // Recording starts before the frame is sent, so the notification cannot be missed. The
        // result travels as four little-endian bytes.
        auto heard = s.h.record(net::GameClient::getInstance(), {"SMSG_OnPlayerNickName"});
        server.send(0, test_support::frame(kNickNameAnswer, test_support::le32(result)));
        ASSERT_TRUE(test_support::pumpClientUntil(
            [&] { return heard.count("SMSG_OnPlayerNickName") > 0; }));
        net::GameClient::getInstance()->run_once();
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        // Reading empties the event queue, so events other than toasts are lost too and a second
        // call returns only newer ones. The rfind at position 0 is a prefix test.
        for (const std::string& e : s.takeEvents())
            if (e.rfind("0:post", 0) == 0) out.push_back(e);
        return out;
    }
    void expectWaiting(bool waiting) {
        for (engine::Widget* c : controls()) {
            EXPECT_EQ(c->isTouchEnabled(), !waiting) << c->getName();
            EXPECT_EQ(c->getColor(), waiting ? NiCheng::kGrey : NiCheng::kWhite) << c->getName();
        }
    }

    test_support::ScreenFixture s;
    test_support::GameServer server;
};

TEST_F(NiChengTest, TheFieldSuggestsTheAccountNameAndThePanelPopsIn) {
    EXPECT_EQ(field()->getStringValue(), "channel_ann");
    EXPECT_FLOAT_EQ(s.find(WindowId::NiCheng, "img_bg")->getScale(), 1.0f);
    // Reopening restarts the pop-in, which setup had already run to its end. At 0.2 seconds the
    // panel is larger than full size, and by 0.5 it has settled at 1.
    s.windows->close(WindowId::NiCheng);
    ASSERT_TRUE(s.windows->open(WindowId::NiCheng));
    s.h.advance(0.2);
    EXPECT_GT(s.find(WindowId::NiCheng, "img_bg")->getScale(), 1.0f);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(s.find(WindowId::NiCheng, "img_bg")->getScale(), 1.0f);
}

struct NameCase {
    std::string name;
    const char* toast;  // null: sent as it stands
};

TEST_F(NiChengTest, TwentyOneBytesAndSpacesAreSentTwentyTwoAndEmptyAreRefused) {
    const NameCase cases[] = {
        {"\xe9\x93\x81\xe7\x94\xb2\xe9\x93\x81\xe7\x94\xb2\xe9\x93\x81\xe7\x94\xb2\xe9\x93\x81",
         nullptr},  // seven three-byte characters
        {"abcdefghijklmnopqrstuv", "0:post(\"Too long\", true)"},
        {"", "0:post(\"Type a name\", true)"},
        {"   ", nullptr},
    };
    // Grows with each accepted name, because sentNames returns everything received since the
    // connection opened. A refused name is not added, so if one had been sent, the next comparison
    // would fail.
    std::vector<std::string> expected;
    for (const NameCase& c : cases) {
        send(c.name);
        if (c.toast) {
            EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast})) << c.name;
            expectWaiting(false);
            continue;
        }
        EXPECT_TRUE(toasts().empty()) << c.name;
        expectWaiting(true);
        expected.push_back(c.name);
        EXPECT_EQ(sentNames(expected.size()), expected);
        // An accepted name leaves the controls disabled, so the server has to refuse it before the
        // next case can tap OK. The toast this raises is then discarded, or the next case would
        // find it.
        ASSERT_NO_FATAL_FAILURE(answer(NiCheng::kNameTaken));
        toasts();
    }
}

TEST_F(NiChengTest, ATakenNameGivesTheControlsBackWithItsToast) {
    send("Ann");
    expectWaiting(true);
    ASSERT_NO_FATAL_FAILURE(answer(1));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"0:post(\"Name taken\", true)"}));
    expectWaiting(false);
    EXPECT_TRUE(s.windows->isOpen(WindowId::NiCheng));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 0);
}

TEST_F(NiChengTest, AnyOtherAnswerCompletesTheStepStoresTheNameAndCloses) {
    for (int result : {0, 2, -1}) {
        SCOPED_TRACE(result);
        // Reset on each pass so that the 1 expected below comes from this answer and not from the
        // previous one.
        game::Game::getInstance()->setGuide(0);
        ASSERT_TRUE(s.windows->open(WindowId::NiCheng));
        s.h.advance(0.5);
        send("Commander " + std::to_string(result));
        ASSERT_NO_FATAL_FAILURE(answer(result));
        EXPECT_EQ(game::Game::getInstance()->getGuide(), 1);
        EXPECT_EQ(std::string(game::Game::getInstance()->getName()),
                  "Commander " + std::to_string(result));
        // Closing is not immediate: the window is still open right after the answer and gone 0.2
        // seconds later, which is why each pass opens it again.
        EXPECT_TRUE(s.windows->isOpen(WindowId::NiCheng));
        s.h.advance(0.2);
        EXPECT_FALSE(s.windows->isOpen(WindowId::NiCheng));
    }
}

TEST_F(NiChengTest, ASeededDrawJoinsAFirstAndALastNameWithTheButtonSound) {
    // The test makes the same two draws as the window, first name and then last name, and seeds
    // again so that the window starts from the same state. An extra draw or a swapped order in the
    // window would change the expected name. Each draw modulo 3 plus 1 gives 1 to 3, matching the
    // numbered texts, hence the minus 1 when indexing the arrays.
    s.h.seedRandom(11);
    const long first = lrand48() % 3 + 1;
    const long last = lrand48() % 3 + 1;
    const char* firsts[] = {"Iron", "Steel", "Stone"};
    const char* lasts[] = {"Fox", "Bear", "Hawk"};
    s.h.seedRandom(11);
    s.h.touch().tap(control("btn_randName"));
    EXPECT_EQ(field()->getStringValue(), std::string(firsts[first - 1]) + lasts[last - 1]);
    EXPECT_EQ(control("btn_randName")->getColor(), NiCheng::kWhite);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

TEST_F(NiChengTest, TheNameBackgroundOpensTheKeyboard) {
    s.h.touch().tap(control("img_nameBg"));
    EXPECT_TRUE(field()->isAttached());
}

class NiChengWithoutNamesTest : public NiChengTest {
protected:
    NiChengWithoutNamesTest() : NiChengTest(options("0")) {}
};

// With a count of 0 there is nothing to take a remainder by, so the draw must end early with an
// empty string. The button then keeps the suggested account name instead of clearing the field.
TEST_F(NiChengWithoutNamesTest, NoNamesToDrawLeaveTheFieldAsItIs) {
    EXPECT_EQ(NiCheng::randomName(), "");
    s.h.touch().tap(control("btn_randName"));
    EXPECT_EQ(field()->getStringValue(), "channel_ann");
}

}  // namespace
