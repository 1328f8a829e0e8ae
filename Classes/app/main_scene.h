// MainScene: the root layer of the one scene the system runs.
//
// Entering the stage creates the game root and launches start-up; when
// start-up has finished it ticks the game loop every 0.1 s (the window
// manager, the sound engine, then the game root), listens to the game
// connection and opens the login window (3, with 1). It reacts to the login
// result, picks the music of a few windows once connected, handles the
// back key, and on leaving the stage shuts the system down:
//   the game root's exit work, every subscription of this layer removed, the
//   game root's and the window manager's clean-up, every singleton destroyed
//   (the newest first, the game root last).
#pragma once

#include "engine/core/layer.h"

namespace engine {
class Scene;
}

class MainScene : public engine::Layer {
public:
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 720;

    // A new scene holding the initialised layer as its only child
    // (autoreleased), or null.
    static engine::Scene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    void gameLoop(float dt);

    void onInitFinish(engine::EngineObject* object);
    void onConnected(engine::EngineObject* object);
    void onDisconnected(engine::EngineObject* object);
    void onServerErrorMessage(engine::EngineObject* object);
    void onKickout(engine::EngineObject* object);
    void onLoginError(engine::EngineObject* message);
    void onWindowOpen(engine::EngineObject* window);

private:
    void listenToLoginResult();
    void playWindowMusic(int functionId);

    bool running_ = false;  // start-up has finished: the loop ticks
};
