// HostCampaignBattle: the campaign road after the login. Once the main panel
// has opened and the player's plans and tanks are in, it takes the frontier
// stage (Game::getMissionId) and goes there as a player would, tapping
// between frames: "btn_pve" of the main panel; the card of the stage's
// chapter once the chapter list (window 42) has slid in; the stage's node
// once the chapter map (window 15) has stopped scrolling; the mission
// panel's start once it has slid in. While a story (window 19) is open it
// taps it on every 0.2 s. The map opens the battle preparation (window 14)
// with its record; the host taps its start once the opening slide has ended
// and goes ahead when asked about tanks left; the window takes the energy,
// sends the start and starts the battle. The loading curtain opens the HUD
// (window 16) and runs the map: on the HUD's opening the host seeds the
// battle's random source, the last step before the run. From
// "Map::BATTLE_START" to "Map::BATTLE_STOP" it writes the trace; the HUD
// opens the busy spinner and has the campaign manager finish, whose server
// answer opens the result (window 20), where HostMonitor tells the outcome.
//
// It logs one line when the battle starts (stage, energy, units, seed).
//
// The road fails, with one line, when the stage's map cannot carry the
// battle (checked before the energy is taken and the start sent: the player
// keeps both), when the chapter's card or the stage's node takes no tap,
// and when the battle is not over after the limit of simulated battle time;
// then onFailed runs.
//
// The battle trace, when asked for, is one JSON object a line: a header
// (stage, map file, grid size, seed), one object per battle frame (frame
// number, simulated seconds since the start, and every unit: battle record
// id, side, tank id, cell, hit points and maximum, alive) and the outcome.
// It reads the frames through battlefield::readBattleState and holds no
// wall-clock value. Its file is opened before the road starts (openTrace) and
// every write is checked: the first that fails is logged with the path and
// the reason, and no more is written.
#pragma once

#include <functional>
#include <string>

#include "battlefield/battle_state.h"
#include "engine/base/object.h"
#include "host_trace.h"

namespace battlefield {
class _BattleMap;
}

namespace host {

// The player's PvE plan 1 with its tanks, the tank list and the campaign
// frontier have come: after the login they come in their own messages,
// after the main panel has opened.
bool campaignDataIn();

// "host: stage <id> started (<n> energy taken): <own> own units against
// <enemies>, seed <seed>" for a campaign stage's battle on the map.
void logStageStart(battlefield::_BattleMap& map, int stage, unsigned seed);

class HostCampaignBattle : public engine::EngineObject {
public:
    struct Options {
        unsigned seed = 1;
        std::string tracePath;       // empty: no trace
        double battleSeconds = 600;  // simulated; well above any sample battle
    };

    HostCampaignBattle(Options options, std::function<void()> onDone,
                       std::function<void()> onFailed);
    ~HostCampaignBattle() override;

    // The main panel has opened: the road starts once the plan has come.
    void begin();
    // The result window has opened.
    void onResult();
    // Creates the trace file, when one is asked for; false with the reason.
    bool openTrace(std::string& error);
    // The result has come.
    bool done() const { return done_; }
    // The road ended without a result (see above).
    bool failed() const { return failed_; }
    // A write of the trace failed (logged).
    bool traceFailed() const { return trace_.failed(); }
    // Stops every callback (shut-down).
    void stop();

private:
    void waitForPlan(float dt);
    void startBattle();
    void tapCampaigns(float dt);
    void tapChapter(float dt);
    void tapNode(float dt);
    void tapMissionStart(float dt);
    void tapStory(float dt);
    void tapStart(float dt);
    void answerLeftTank(float dt);
    void onWindowOpen(engine::EngineObject* window);
    void onStart(engine::EngineObject*);
    void onFrame(float dt);
    void onStop(engine::EngineObject* result);
    void fail();

    Options options_;
    std::function<void()> onDone_;
    std::function<void()> onFailed_;
    battlefield::_BattleMap* map_ = nullptr;  // held by the battle layer
    battlefield::BattleState state_;
    JsonLines trace_{"battle trace"};
    int stage_ = 0;
    int chapter_ = 0;
    int frame_ = 0;
    double seconds_ = 0;
    int result_ = 0;
    unsigned energy_ = 0;  // the stage's cost, taken by the preparation window
    float questionSeconds_ = 0;
    bool loadingOpened_ = false;
    bool begun_ = false;
    bool running_ = false;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace host
