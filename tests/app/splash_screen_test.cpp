// The splash screen: its texts from "version.xml", the bar and percentage as
// start-up reports, the rotating tips, and the front server's address.
#include "app/splash_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/initializer.h"
#include "engine/draw/label.h"
#include "engine/draw/progress.h"
#include "engine/draw/sprite.h"
#include "game/root/game.h"
#include "settings/build_settings.h"
#include "startup_fixture.h"

namespace apptest {
namespace {

using ui::window::SplashScreen;

// Each test here first puts a "version.xml" into the harness's writable path and then calls
// make(), because the screen reads the file while it is being created; a text written later would
// not show. SetUp points the engine at the sample pictures, from which the bar and the tank get
// their sizes and frames. The screen is held by the fixture, and TearDown lets it go before the
// singletons are destroyed. The last test uses StartupTest instead, since it needs the real
// start-up sequence to move the bar.
class SplashScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Files::instance().setResourceRoots({TANK_SAMPLE_RESOURCE_DIR});
    }
    void TearDown() override {
        // The screen goes first, so that anything its destructor touches in the singletons is
        // still there.
        splash.reset();
        utils::Singleton::destroy();
    }
    // Mode "w" replaces the whole file, so the text of the latest call is the only one a following
    // make() sees.
    void writeVersion(const std::string& text) {
        FILE* f = std::fopen((h.writablePath() + "version.xml").c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    // The returned pointer is borrowed from the fixture's reference. A second make() replaces that
    // reference, so a pointer from the first call must not be used afterwards.
    SplashScreen* make() {
        splash.reset(SplashScreen::create());
        return splash.get();
    }
    static std::string zhCN(const std::string& body) {
        return "<?xml version=\"1.0\"?><version><lang><zh_CN>" + body + "</zh_CN></lang></version>";
    }

    engine::test::Harness h;
    engine::Retained<SplashScreen> splash;
};

TEST_F(SplashScreenTest, ReadsItsTextsAndTipsFromTheVersionFile) {
    writeVersion(
        zhCN("<loading>L</loading><loading_complete>one</loading_complete>"
             "<loading_complete>two</loading_complete>"
             "<tips><note>not a tip</note><tip>a</tip><hint>b</hint><tip>c</tip></tips>"));
    SplashScreen* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTipLabel()->getString(), "L");
    ASSERT_NE(s->getText("loading_complete"), nullptr);
    // The element occurs twice and the later one wins.
    EXPECT_EQ(*s->getText("loading_complete"), "two");
    EXPECT_EQ(s->getText("init_error"), nullptr);
    // Tips come in document order. Both <tip> and <hint> count as tips, while <note> is left out.
    EXPECT_EQ(s->getTips(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SplashScreenTest, ADocumentWithoutItsLanguageGivesNoTexts) {
    // The document is well formed but has no <lang><zh_CN> part, so its top-level <loading> is not
    // taken as a text. That is not a read failure, hence no log line below.
    writeVersion("<version><version>1</version><loading>L</loading></version>");
    SplashScreen* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getText("loading"), nullptr);
    EXPECT_EQ(s->getTipLabel()->getString(), "");
    EXPECT_FALSE(h.log().contains("version.xml not read"));
}

TEST_F(SplashScreenTest, AMissingOrBrokenFileIsLoggedAndTheScreenIsBuiltWithoutTexts) {
    // No file has been written yet, which makes this the missing case.
    SplashScreen* missing = make();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getTips().empty());
    EXPECT_EQ(h.log().count("version.xml not read"), 1u);

    // Forty characters end inside the opening language tag: 21 for the XML declaration, 9 for
    // <version>, 6 for <lang>, then "<zh_". The parser therefore meets an unfinished tag.
    writeVersion(zhCN("<loading>L</loading>").substr(0, 40));
    SplashScreen* broken = make();
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getText("loading"), nullptr);
    // The log is not cleared between the two screens, so 2 means that the broken file added
    // exactly one line.
    EXPECT_EQ(h.log().count("version.xml not read"), 2u);
    ASSERT_NE(broken->getProgress(), nullptr);  // the layout is there all the same
}

TEST_F(SplashScreenTest, LaysOutTheBarTheTankAndTheLabels) {
    writeVersion(zhCN("<loading>L</loading>"));
    SplashScreen* s = make();
    ASSERT_NE(s->getProgress(), nullptr);
    EXPECT_EQ(s->getProgress()->getType(), engine::ProgressType::Bar);
    EXPECT_EQ(s->getProgress()->getPercentage(), 0);
    EXPECT_EQ(s->getPercentLabel()->getString(), "0%");
    EXPECT_EQ(s->getPercentLabel()->getFontSize(), 18);
    EXPECT_EQ(s->getTipLabel()->getFontSize(), 28);
    EXPECT_EQ(s->getTipLabel()->getPosition().y, 260);
    EXPECT_FALSE(s->getEdgeSprite()->isVisible());
    const float width = s->getProgress()->getContentSize().width;
    // With a width of zero the tank's position below would be 640 whatever the formula did with
    // the width.
    ASSERT_GT(width, 0);
    // The bar is centred on x = 640 and the tank starts at its left end, which is where 0% lies.
    EXPECT_EQ(s->getTankSprite()->getPositionX(), 640 - width / 2);
    EXPECT_EQ(s->getTankSprite()->getPositionY(), 430);
    EXPECT_EQ(s->getTankSprite()->getFrameName(), "tkjindutiao0001.png");
}

TEST_F(SplashScreenTest, HandsTheFrontServersAddressToTheGameRoot) {
    writeVersion(zhCN(""));
    // The returned screen is not needed; creating it is what passes the address on.
    make();
    EXPECT_STREQ(game::Game::getInstance()->getFrontHost(), settings::front_server_host);
    EXPECT_EQ(game::Game::getInstance()->getFrontPort(),
              static_cast<unsigned>(settings::front_server_port));
    EXPECT_TRUE(h.log().contains(std::string("IP:") + settings::front_server_host +
                                 " Port:" + std::to_string(settings::front_server_port)));

    // The buffer is filled with 'x' beforehand, so the four zero bytes checked below can only come
    // from the call. A buffer too small for the host gives port 0 and no partial text.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SplashScreen::parseHostIP(small, sizeof small), 0);
    EXPECT_EQ(std::string(small, 4), std::string(4, '\0'));
    char buffer[32];
    EXPECT_EQ(SplashScreen::parseHostIP(buffer, sizeof buffer), settings::front_server_port);
    EXPECT_STREQ(buffer, settings::front_server_host);
}

TEST_F(SplashScreenTest, TipsRotateWhileStartUpRunsAndStopForTheFinalText) {
    writeVersion(
        zhCN("<loading>L</loading><loading_complete>done</loading_complete>"
             "<tips><tip>a</tip><tip>b</tip></tips>"));
    // The screen has to be in a running scene, otherwise its actions would not advance with the
    // harness's frames.
    engine::Director::instance()->runWithScene(engine::Scene::create());
    SplashScreen* s = make();
    engine::Director::instance()->getRunningScene()->addChild(s);
    engine::Label* label = s->getTipLabel();
    EXPECT_EQ(label->getString(), "L");
    h.frame();  // the first tip is picked as the screen's sequence starts
    const std::string first = label->getString();
    // Either tip may be picked, so the test accepts both.
    EXPECT_TRUE(first == "a" || first == "b");
    EXPECT_EQ(label->getOpacity(), 0);  // fading in
    h.advance(0.5);
    EXPECT_EQ(label->getOpacity(), 255);
    // The label is fully visible but its sequence goes on, ready to fade the tip out again.
    EXPECT_GT(label->getNumberOfRunningActions(), 0u);
    h.advance(3.5);  // faded out and picked again
    EXPECT_GT(label->getNumberOfRunningActions(), 0u);

    // The finish can arrive in the middle of a fade. The final text must then be fully opaque,
    // with no action left that could fade it or replace it with another tip.
    s->onInitFinish(nullptr);
    EXPECT_EQ(label->getString(), "done");
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    // The fixture's own reference keeps the screen alive after it leaves the scene, until
    // TearDown.
    s->removeFromParent();
}

TEST_F(StartupTest, TheSplashBarFollowsTheStepsReported) {
    launch();
    utils::Initializer* sequencer = this->sequencer();
    SplashScreen* s = sequencer->getSplash();
    ASSERT_NE(s, nullptr);
    const float width = s->getProgress()->getContentSize().width;
    const float left = 640 - width / 2;
    struct Expect {
        int step;
        const char* text;
        bool edge;
    };
    // There are 48 steps and the label rounds to the nearest whole percent: step 1 is 2.08 and
    // shows "2%", step 47 is 97.92 and shows "98%". The edge picture is shown only between the two
    // ends, so it is hidden again at step 48.
    for (const Expect& e : {Expect{1, "2%", true}, Expect{24, "50%", true}, Expect{47, "98%", true},
                            Expect{48, "100%", false}}) {
        SCOPED_TRACE(e.step);
        ASSERT_TRUE(h.advanceUntil([&] { return sequencer->getCurrentStep() >= e.step; }, 10.0));
        // The wait ends at the step or beyond it. This check adds that no single advance jumped
        // over the expected step.
        EXPECT_EQ(sequencer->getCurrentStep(), e.step);
        EXPECT_EQ(s->getPercentLabel()->getString(), e.text);
        EXPECT_EQ(s->getEdgeSprite()->isVisible(), e.edge);
        // The bar keeps the unrounded percentage, and the tank and edge follow it. At step 24 it
        // is 50, which puts both at left + width / 2 = 640, the middle of the bar.
        const float p = e.step * 100.0f / 48;
        EXPECT_FLOAT_EQ(s->getProgress()->getPercentage(), p);
        EXPECT_FLOAT_EQ(s->getTankSprite()->getPositionX(), left + width * p / 100);
        EXPECT_FLOAT_EQ(s->getEdgeSprite()->getPositionX(), left + width * p / 100);
    }
}

}  // namespace
}  // namespace apptest
