// AppDelegate: the system's application object. Launching sets up the view
// (1280 x 720, show all), the frame interval (1/60 s) and runs the root scene;
// background and foreground pause and resume the director and the sound.
#pragma once

#include "engine/core/application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
