// WindowManager: the one place that creates, shows, hides and frees windows.
//
// It keeps the id table (the create function of each window id), the live
// list (every window created so far, in creation order, one reference each),
// the UI layer (z-order 2 under the scene root: a window is shown exactly
// when its root layout is a child of the UI layer's root) and the battle
// layer (z-order 1, the parent of a running battle). It is its own
// notification centre: "WindowManager::OPEN_WINDOW_EVENT" after a window's
// root entered the scene (after the window's onEnter) and
// "WindowManager::CLOSE_WINDOW_EVENT" before it leaves (before its onExit),
// the window being the posted object.
//
// Every open is close-then-open: the window is detached if shown, its post
// receives the arguments while detached and may refuse, and only then is it
// attached. While the fatal-error window is shown no other window is
// attached. Windows stay cached (with their state) until freed.
//
// Window classes enter the id table with registerWindow before initialize,
// which takes the table over; cleanup forgets it again.
//
// Engine thread only; observers run inside the open or close that caused
// them and may open or close windows themselves.
#pragma once

#include <initializer_list>
#include <map>

#include <boost/noncopyable.hpp>

#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/core/node.h"
#include "engine/ui/widget_layer.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"
#include "utils/singleton.h"

namespace battlefield {
class _BattleMap;
}
namespace game::plan {
struct Plan;
}

namespace ui {

class WindowManager : public engine::NotificationCenter,
                      public utils::Singleton::Of<WindowManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<WindowManager>;

public:
    using BaseWindow = window::Private::BaseWindow;
    using Factory = BaseWindow* (*)();

    static constexpr const char* OPEN_WINDOW_EVENT = "WindowManager::OPEN_WINDOW_EVENT";
    static constexpr const char* CLOSE_WINDOW_EVENT = "WindowManager::CLOSE_WINDOW_EVENT";

    // Where the channel SDK's floating button sits while the main panel is
    // the hub (shown by opening the main panel, hidden by the log-out).
    static constexpr float FLOAT_BUTTON_X = 100.0f;
    static constexpr float FLOAT_BUTTON_Y = 30.0f;

    // The id table that initialize takes over. A second registration of an
    // id replaces the first. W::WINDOW_ID is the class's WindowId entry.
    static void registerWindow(int id, Factory create);
    template <class W>
    static void registerWindow() {
        registerWindow(toInt(W::WINDOW_ID), []() -> BaseWindow* { return W::create(); });
    }
    // Whether the id table holds an entry for the id.
    static bool isRegistered(int id);
    static void unregisterWindow(int id);
    static void unregisterWindow(WindowId id) { unregisterWindow(toInt(id)); }
    static void clearWindowTable();

    ~WindowManager() override;

    // Takes over the id table and creates the UI layer (z-order 2) and the
    // battle layer (anchor (0.5, 0.5), z-order 1) under parentNode; true when
    // both layers exist.
    bool initialize(engine::Node* parentNode);

    // The game loop's per-tick hook; changes nothing.
    void run_once(float dt);

    // The cached window of that id, created from its factory if needed; null
    // for an id without a factory or whose window cannot be built.
    BaseWindow* getWindow(int id);
    BaseWindow* getWindow(WindowId id) { return getWindow(toInt(id)); }

    // Opens a window that takes no arguments; opening the main panel also
    // shows the channel SDK's floating button.
    bool open(int id);
    bool open(WindowId id) { return open(toInt(id)); }

    // Opens a window with one to five arguments; refused unless the window
    // declares an argument list that starts with exactly these types.
    template <class... A>
    bool open(int id, A... args);
    template <class... A>
    bool open(WindowId id, A... args) {
        return open<A...>(toInt(id), args...);
    }

    // Attaches the window's root to the UI layer; refused while the
    // fatal-error window is shown.
    bool openWindow(BaseWindow* window);

    // Detaches the window of that id if it is shown; it stays cached.
    void close(int id);
    void close(WindowId id) { close(toInt(id)); }
    // Detaches every shown window.
    void closeAll();
    bool isOpen(int id) const;
    bool isOpen(WindowId id) const { return isOpen(toInt(id)); }

    // Whether a battle is in the battle layer.
    bool inBattle() const;

    // Battle transitions; the window library (ui/window/battle_transitions.cpp)
    // holds them, since they start the battle and the managers above this one.
    //
    // startBattle: refuses a stage whose map cannot carry a battle before it
    // changes anything (window::battleMapFits: a line and a toast, answer 0);
    // otherwise frees every cached window but 13, 14 and 39, purges the
    // resource cache, hides the floating button, makes the battle map in the
    // battle layer, opens window 2 with (map, gameId, type, plan) and starts
    // the manager of the battle type (none for 3). A map that cannot be made
    // stops it after the button. Gives the campaign manager's answer for
    // type 1, else 0.
    int startBattle(int type, int gameId, game::plan::Plan* plan);
    // finishBattle: closes 16, 20, 26, 74 and 78, frees every cached window
    // but 13 and 39, purges the resource cache, then (for a map) opens the
    // windows of the map's battle type while the map is still in the battle
    // layer, and removes the map.
    void finishBattle(battlefield::_BattleMap* map, int a, int b, bool flag, int next);

    // Frees the cached window of the id (closed first when shown); the next
    // getWindow builds it anew.
    void freeWindow(int id);
    void freeWindow(WindowId id) { freeWindow(toInt(id)); }

    // Greys a node tree ("ShaderGray") or, with restore, gives it the normal
    // shading back: the node and every node of getAllChildren(node), each a
    // widget through its renderer or a sprite itself; other nodes keep theirs.
    // Nothing for a null node, nor without the grey program. The colour is
    // not used.
    static void colorSprite(engine::Node* node, const engine::Color3& color, bool restore);
    // Appends the node, then depth first each descendant in child order, to
    // the array, skipping what it already holds.
    static void getAllChildren(engine::Array* array, engine::Node* node);

    // Forgets the id table, detaches every window, empties the battle layer
    // and frees every window of the live list.
    void cleanup();

    engine::WidgetLayer* getUILayer() const { return uiLayer_.get(); }
    engine::Node* getBattleLayer() const { return battleLayer_.get(); }

    // The window base's side of the live list.
    void addLiveWindow(BaseWindow* window);
    void removeLiveWindow(BaseWindow* window);

private:
    WindowManager();

    // The first live window with that id, or null.
    BaseWindow* findLive(int id) const;
    // Frees the cached windows whose id is not kept, from the last created
    // to the first: a shown one is closed first (its exit hook and CLOSE
    // event run), then it forgets its instance and leaves the live list.
    void freeWindowsExcept(std::initializer_list<int> kept);
    void freeLive(BaseWindow* window);
    bool isShown(const BaseWindow* window) const;
    // Logs an open refused because the window takes other argument types.
    static void logArgumentMismatch(int id);

    std::map<int, Factory> factories_;
    const engine::Retained<engine::Array> liveList_;
    engine::Retained<engine::WidgetLayer> uiLayer_;
    engine::Retained<engine::Node> battleLayer_;
};

template <class... A>
bool WindowManager::open(int id, A... args) {
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 5, "windows take one to five arguments");
    using Typed = typename window::Private::TypedBase<A...>::type;
    close(id);
    BaseWindow* window = getWindow(id);
    if (!window) return false;
    auto* typed = dynamic_cast<Typed*>(window);
    if (!typed) {
        logArgumentMismatch(id);
        return false;
    }
    engine::Retained<BaseWindow> hold(window);
    if (!typed->post(args...)) return false;
    return openWindow(window);
}

}  // namespace ui
