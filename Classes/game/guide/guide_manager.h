// game::guide::GuideManager: the step-by-step tutorial of a new player.
//
// The tutorial is a chain of GuideCfg rows; the current step is the player's
// tutorial value on the game root (getGuide/setGuide, which tells the server).
// The manager follows the window manager: when a window opens or closes, and
// when a window reports a button press, it compares the window with the
// current step and shows the pointer overlay (window 32), completes the step
// or opens the window the step asks for. The overlay itself belongs to the
// screens and calls back into dealGuideDone.
//
// Nothing happens before startGuid (the player's data arrived) or once the
// current step has no row (the tutorial is over). A table whose goals chain
// back onto themselves completes at most as many steps in one reaction as the
// table has rows, and logs where it stopped.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "utils/singleton.h"

struct GuideConfig;

namespace game::guide {

class GuideManager : public engine::EngineObject,
                     public utils::Singleton::Of<GuideManager>,
                     private boost::noncopyable {
    friend class utils::Singleton::Of<GuideManager>;
    GuideManager() = default;

public:
    ~GuideManager() override;

    // Follows the window manager's open and close events; at every login, one
    // listener each.
    void initEvent();
    // The player's data arrived: the tutorial reacts from now on.
    void startGuid() { started_ = true; }
    bool isStart() const { return started_; }

    // The open-event handler; windows also call it when they become ready,
    // so that the current step is looked at again. The window's tag is its id.
    void onWindowOpen(engine::EngineObject* window);
    void onWindowClose(engine::EngineObject* window);
    // A window reports a press of a button the tutorial may wait for.
    void onWindowBtn(int windowId, int buttonId);

    // Completes the current step (step 0 without a row moves to 1) and closes
    // the overlay.
    void dealGuideDone();
    // The steps of the handlers.
    void dealGuideOpenWin(GuideConfig* step);
    void dealGuideUpgradeOnWinOpen(GuideConfig* step, engine::EngineObject* window);
    void dealGuideUpgradeOnWinClose(GuideConfig* step, engine::EngineObject* window);
    // The new-function notice was answered (whatever the answer).
    void onNewFunctionCallBack(bool answer);

    // The message logged when a reaction stops on a cyclic table.
    static constexpr const char* CHAIN_STOPPED_LOG = "Tutorial stopped after %d steps at step %d";

private:
    // Counts one more automatic completion in the current reaction; false,
    // with the log line, past the table's row count.
    bool mayComplete();

    // One reaction to a window event; the outermost resets the count.
    class Reaction {
    public:
        explicit Reaction(GuideManager& manager);
        ~Reaction();

    private:
        GuideManager& manager_;
    };

    bool started_ = false;
    int depth_ = 0;
    int completed_ = 0;
    bool stopped_ = false;
};

}  // namespace game::guide
