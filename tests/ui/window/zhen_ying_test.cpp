// The country choice (47): the switches that offer the countries, the slides
// in and back, the description, and the confirmation against a scripted
// game server.
#include "ui/window/zhen_ying.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::ZhenYing;
namespace proto = net::protocol::game;
using Confirm = test_support::RecordingWindow<WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;

test_support::ScreenOptions options(const char* switches) {
    test_support::ScreenOptions o;
    o.texts = {{"ChooseCountry_1", "Fight for "}, {"ChooseCountry_2", "?"},
               {"Country_Name_1", "Iron Land"},   {"Country_Name_3", "Stone Coast"},
               {"Country_des_1_1", "Hills"},      {"Country_des_1_2", "Steel"},
               {"Country_des_3_1", "Cliffs"},     {"Country_des_3_2", "Ships"}};
    o.ini = switches;
    return o;
}

class ZhenYingTest : public ::testing::Test {
protected:
    explicit ZhenYingTest(
        const char* switches = "OpenCountry1=1\nOpenCountry2=1\nOpenCountry3=2\nOpenCountry4=1\n")
        : s(options(switches)) {}
    ~ZhenYingTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        s.h.failOnLeaks();
        Confirm::reset();
        ui::WindowManager::registerWindow<Confirm>();
        Confirm::onPostArgs = [this](const char* question, const int& mode,
                                     engine::EngineObject* const& target,
                                     const engine::BoolHandler& answer) {
            asked.push_back(std::string(question) + " / " + std::to_string(mode));
            target_ = target;
            answer_ = answer;
        };
        ASSERT_NO_FATAL_FAILURE(s.open());
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return client->isOpen(); }));
        ASSERT_TRUE(s.windows->open(WindowId::ZhenYing));
        s.takeEvents();
    }
    void TearDown() override { Confirm::onPostArgs = nullptr; }

    ZhenYing* window() { return ZhenYing::instance; }
    engine::ImageView* picture(int n) {
        return static_cast<engine::ImageView*>(
            s.find(WindowId::ZhenYing, "img_country_" + std::to_string(n)));
    }
    engine::Widget* des(const std::string& path = "") {
        return s.find(WindowId::ZhenYing, path.empty() ? "img_des" : "img_des/" + path);
    }
    void tapCountry(int n) { s.h.touch().tap(picture(n)); }
    // Taps country n and lets the slides and the pop-in end.
    void choose(int n) {
        tapCountry(n);
        s.h.advance(1.0);
    }
    void answer(bool ok) {
        ASSERT_NE(target_, nullptr);
        (target_->*answer_)(ok);
    }
    size_t countryFrames() {
        net::GameClient::getInstance()->run_once();
        return test_support::receivedFrames<proto::SendSetDefaultCountry>(server).size();
    }

    test_support::ScreenFixture s;
    test_support::GameServer server;
    std::vector<std::string> asked;
    engine::EngineObject* target_ = nullptr;
    engine::BoolHandler answer_ = nullptr;
};

class OneCountryOpenTest : public ZhenYingTest {
protected:
    OneCountryOpenTest() : ZhenYingTest("OpenCountry1=1\nOpenCountry2=0\nOpenCountry3=0\n") {}
};

TEST_F(OneCountryOpenTest, OnlyTheOfferedPictureReactsTheOthersAreGreyWithTheirNotice) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const bool open = n == 1;
        EXPECT_EQ(picture(n)->getColor(), open ? ZhenYing::kWhite : ZhenYing::kClosed);
        EXPECT_EQ(picture(n)->isTouchEnabled(), open);
        EXPECT_EQ(s.h.find(picture(n), "img_name")->isVisible(), open);
        EXPECT_EQ(s.h.find(picture(n), "txt_notOpen")->isVisible(), !open);
        EXPECT_EQ(picture(n)->getZOrder(), ZhenYing::kIdleZ);
    }
    for (int n = 2; n <= 4; ++n) tapCountry(n);
    EXPECT_EQ(window()->getChosenCountry(), 0);
    tapCountry(1);
    EXPECT_EQ(window()->getChosenCountry(), 1);
}

TEST_F(ZhenYingTest, ATapDuringTheSlideIsIgnoredAndTheDescriptionShowsTheChosenCountry) {
    const engine::Point desHome = des()->getPosition();
    const engine::Point home3 = picture(3)->getPosition();
    EXPECT_FALSE(des()->isVisible());
    tapCountry(3);
    EXPECT_EQ(picture(3)->getZOrder(), ZhenYing::kChosenZ);
    s.h.advance(0.05);
    picture(1)->setTouchEnabled(true);  // even a picture that still took the touch
    tapCountry(1);
    EXPECT_EQ(window()->getChosenCountry(), 3);
    s.h.advance(1.0);
    EXPECT_EQ(window()->getChosenCountry(), 3);
    EXPECT_EQ(picture(3)->getPosition(), desHome);
    for (int n : {1, 2, 4}) {
        EXPECT_FALSE(picture(n)->isVisible()) << n;
        EXPECT_EQ(picture(n)->getPosition(), home3) << n;
    }
    EXPECT_TRUE(des()->isVisible());
    EXPECT_FLOAT_EQ(des()->getScale(), 1.0f);
    EXPECT_EQ(static_cast<engine::Text*>(des("txt_des"))->getStringValue(), "Cliffs");
    EXPECT_EQ(static_cast<engine::Text*>(des("img_des/txt_des"))->getStringValue(), "Ships");
    EXPECT_EQ(static_cast<engine::ImageView*>(des("img_name"))->getTextureName(),
              "ui/ZhenYing/txt_contry_3.png");
    EXPECT_EQ(static_cast<engine::ImageView*>(des("img_picBg2/img_pic"))->getTextureName(),
              "ui/icon/country/country_desPic_3_2.png");
    EXPECT_EQ(static_cast<engine::ImageView*>(des("img_down"))->getTextureName(),
              "ui/ZhenYing/contry_down_3.png");
    EXPECT_FLOAT_EQ(des("btn_back")->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(des("img_picBg3")->getRotation(), 0.0f);
}

TEST_F(ZhenYingTest, BackRunsTheWholeWayBackThenAnotherCountryMayBeChosen) {
    std::vector<engine::Point> homes;
    for (int n = 1; n <= 4; ++n) homes.push_back(picture(n)->getPosition());
    choose(1);
    s.h.touch().tap(des("btn_back"));
    s.h.advance(0.25);
    tapCountry(2);
    EXPECT_EQ(window()->getChosenCountry(), 1);
    s.h.advance(1.0);
    EXPECT_EQ(window()->getChosenCountry(), 0);
    EXPECT_FALSE(des()->isVisible());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(picture(n)->isVisible()) << n;
        EXPECT_EQ(picture(n)->getPosition(), homes[static_cast<size_t>(n - 1)]) << n;
        EXPECT_TRUE(picture(n)->isTouchEnabled()) << n;
        EXPECT_EQ(picture(n)->getZOrder(), ZhenYing::kIdleZ) << n;
    }
    choose(2);
    EXPECT_EQ(window()->getChosenCountry(), 2);
}

TEST_F(ZhenYingTest, CancelInTheConfirmationKeepsTheDescriptionAndSendsNothing) {
    choose(1);
    s.h.touch().tap(des("btn_Choose"));
    EXPECT_EQ(asked, (std::vector<std::string>{"Fight for Iron Land? / 2"}));
    ASSERT_NO_FATAL_FAILURE(answer(false));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhenYing));
    EXPECT_TRUE(des()->isVisible());
    EXPECT_TRUE(des("btn_Choose")->isTouchEnabled());
    EXPECT_TRUE(des("btn_back")->isTouchEnabled());
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 0);
    EXPECT_EQ(countryFrames(), 0u);
    // Still usable: a second ask.
    s.h.touch().tap(des("btn_Choose"));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ZhenYingTest, OkCompletesOneStepSetsTheCountrySendsOneFrameAndCloses) {
    choose(3);
    s.h.touch().tap(des("btn_Choose"));
    ASSERT_NO_FATAL_FAILURE(answer(true));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenYing));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 1);
    EXPECT_EQ(game::tank::TankManager::getInstance()->getDefaultCountry(), 3);
    EXPECT_EQ(game::tank::TankManager::getInstance()->getCountryLevel(3), 1);
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return countryFrames() >= 1; }));
    const auto frames = test_support::receivedFrames<proto::SendSetDefaultCountry>(server);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->country, 3);
}

TEST_F(ZhenYingTest, ThePressTintsGreyWithItsSoundAndEveryOpenStartsUnchosen) {
    engine::ImageView* p = picture(2);
    s.h.touch().down(p->convertToWorldSpace({120, 150}));
    EXPECT_EQ(p->getColor(), ZhenYing::kGrey);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    s.h.touch().cancel();
    EXPECT_EQ(p->getColor(), ZhenYing::kWhite);
    EXPECT_EQ(window()->getChosenCountry(), 0);
    tapCountry(2);
    s.windows->close(WindowId::ZhenYing);
    ASSERT_TRUE(s.windows->open(WindowId::ZhenYing));
    EXPECT_EQ(window()->getChosenCountry(), 0);
}

}  // namespace
