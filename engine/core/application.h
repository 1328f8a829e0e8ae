// Application: the system's entry object. The host (the headless runner, or
// the test harness) calls the three callbacks; the system derives from it and
// usually keeps one instance for the life of the process.
//
// Constructing an Application makes it the running one; destroying it forgets
// it. There is at most one: a second one replaces the first as instance().
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null.
    static Application* instance();

    // Builds the first scene; false stops the host.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
