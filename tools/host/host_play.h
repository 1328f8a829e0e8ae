// HostPlay: the host's whole road by touch (--play), after the player's
// login: from the main panel (window 13) to campaign stage 101 won and back,
// then into the tank tree (4), the tank upgrade screen (6) and its
// confirmation (7) for one level of tank 1001, through the celebration (35)
// and out again to the main panel.
//
// Each step names a window and a widget; it waits, in simulated time, until
// the window is open, the widget shown, touchable and enabled, and the
// window's entry (pop-in, slide, opening animation) has ended, then taps the
// widget's world centre through the host's touch helper and prints
// "host: play step <n>: window <id>, tap "<widget>"". A story (19) is tapped
// on until it closes; the battle runs until the campaign result (20) shows,
// its stories tapped through as they come. A step that is not met within its
// limit (10 s, 60 s for the battle) ends the road with
// "host: play stopped at step <n>: <what it waited for>", and so does a
// label that disagrees with its manager. At the end it prints
// "host: play done: stage <id> won with <s> stars, tank <id> at level <l>,
// coins <c>", the level from window 6's label before it closes, the coins
// from the main panel's label.
//
// On window 16's opening it seeds the battle's random source (the last step
// before the battle runs); openTrace's file gets one JSON object a line for
// each step, each window opened and closed, the battle's end (outcome and its
// frames from "Map::BATTLE_START") and the final values: nothing timed by the
// wall clock or by the network's replies.
#pragma once

#include <functional>
#include <string>

#include "engine/base/object.h"
#include "host_trace.h"

namespace battlefield {
class _BattleMap;
}

namespace engine {
class Widget;
}

namespace ui::window::Private {
class BaseWindow;
}

namespace host {

class HostPlay : public engine::EngineObject {
public:
    struct Options {
        unsigned seed = 1;
        std::string tracePath;  // empty: no trace
    };
    // What the road waits for before a tap; see host_play.cpp's step table.
    struct Step;

    HostPlay(Options options, std::function<void()> onEnd);
    ~HostPlay() override;

    // Creates the trace file, when one is asked for; false with the reason.
    bool openTrace(std::string& error);
    // From the launch on: the trace's window lines.
    void watchWindows();
    // The main panel has opened: the road starts once the player's data is in.
    void begin();
    // Stops every callback (shut-down).
    void stop();

    bool done() const { return done_; }
    // A step was not met, or a label disagreed (logged).
    bool stopped() const { return stopped_; }
    bool traceFailed() const { return trace_.failed(); }

private:
    void lookForWindows(float dt);
    void waitForPlayer(float dt);
    void drive(float dt);
    bool runStep(const Step& step);
    void nextStep();
    void halt(const std::string& what);
    void finish();
    bool checkLevel();
    void onWindowOpen(engine::EngineObject* window);
    void onWindowClose(engine::EngineObject* window);
    void onBattleStart(engine::EngineObject*);
    void onBattleStop(engine::EngineObject* result);
    void countFrame(float dt);
    void unwatchMap();

    Options options_;
    std::function<void()> onEnd_;
    JsonLines trace_{"play trace"};
    // Held from the HUD's opening to the battle's stop: a battle freed
    // without its stop (a shut-down) still takes the listeners off.
    engine::Retained<battlefield::_BattleMap> map_;
    size_t step_ = 0;
    double waited_ = 0;    // simulated seconds in this step
    double sinceTap_ = 0;  // simulated seconds since this step's last tap
    bool tapped_ = false;  // this step has tapped (printed its line)
    int frames_ = 0;
    int outcome_ = 0;  // 1 won, else lost, once the battle has stopped
    int stars_ = 0;
    int level_ = 0;
    bool begun_ = false;
    bool watching_ = false;
    bool done_ = false;
    bool stopped_ = false;
};

}  // namespace host
