// The application delegate: what the launch fixes for the whole run, and the
// background and foreground callbacks before any scene runs.
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/view.h"
#include "engine/platform/audio_engine.h"
#include "startup_fixture.h"

namespace apptest {
namespace {

TEST_F(StartupTest, TheLaunchFixesTheDesignAreaTheFrameIntervalAndTheRootLayer) {
    // An engine left in other states than the launch's.
    engine::Director* director = engine::Director::instance();
    director->setDisplayStats(true);
    director->setAnimationInterval(0.5);
    director->setView(engine::View::create());
    director->getView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ExactFit);

    launch();
    const engine::View* view = director->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize().width, 1280.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 720.0f);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getAnimationIntervalUnits(),
              engine::durationUnits(static_cast<double>(1.0f / 60)));

    MainScene* layer = rootLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(layer->getAnchorPoint().y, 0.0f);
    EXPECT_EQ(layer->getContentSize().width, 1280.0f);
    EXPECT_EQ(layer->getContentSize().height, 720.0f);
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST_F(StartupTest, WithNoSceneRunningBackgroundAndForegroundMoveOnlyTheDirector) {
    ASSERT_EQ(engine::Director::instance()->getRunningScene(), nullptr);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(engine::Director::instance()->isPaused());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(engine::Director::instance()->isPaused());
    EXPECT_TRUE(engine::AudioEngine::instance().calls().empty());
    // Not even the sound engine was made for it.
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
}

}  // namespace
}  // namespace apptest
