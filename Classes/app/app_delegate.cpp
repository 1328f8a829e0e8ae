/*
 * Answers the system's launch, background and foreground calls by driving the director. The order
 * in launch matters: the view must exist before its design size is set, and the scene comes last
 * because creating it runs MainScene::init. Sound is touched only while a scene runs, since
 * MainScene::init is what sets up the singletons.
 */
#include "app/app_delegate.h"

#include "app/main_scene.h"
#include "assert/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/view.h"
#include "utils/http_client.h"

namespace {
constexpr float kFrameInterval = 1.0f / 60;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // libcurl's global set-up is not thread-safe: done here, before any thread exists.
    utils::HttpClient::globalInit();
    engine::Director* director = engine::Director::instance();
    // An existing view is kept; creating one only when missing guarantees a view for the next
    // call.
    if (!director->getView()) director->setView(engine::View::create());
    director->getView()->setDesignResolutionSize(MainScene::kDesignWidth, MainScene::kDesignHeight,
                                                 engine::ResolutionPolicy::ShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    engine::Scene* scene = MainScene::create();
    // Returning false reports the failed launch, and the director is never given a null scene.
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::instance();
    if (director->getRunningScene()) assert::SoundEngine::getInstance()->pauseAll();
    director->pause();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::instance();
    director->resume();
    if (director->getRunningScene()) assert::SoundEngine::getInstance()->resumeAll();
}
