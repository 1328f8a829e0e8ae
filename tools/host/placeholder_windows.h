// Stand-ins for the screens the host reaches before they exist: the campaign
// result, which accepts its arguments, hands them to its onPost hook (the
// host logs them there) and logs when it closes; and the loading curtain, a
// pending window that keeps the map and the plan: the host runs the battle
// map itself.
#pragma once

#include <functional>

#include "engine/base/log.h"
#include "engine/ui/layout.h"
#include "game/battles/pve_over_data.h"
#include "ui/base_window.h"
#include "ui/window/pending_window.h"
#include "ui/window_ids.h"

namespace battlefield {
class _BattleMap;
}
namespace game::plan {
struct Plan;
}

namespace host {

template <ui::WindowId ID, class... A>
class PlaceholderWindow : public ui::window::Private::TypedBase<A...>::type {
public:
    static constexpr ui::WindowId WINDOW_ID = ID;
    static inline PlaceholderWindow* instance = nullptr;
    static inline std::function<void(A...)> onPost;

    static PlaceholderWindow* create() {
        return ui::window::Private::createWindow<PlaceholderWindow>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(ID); }
    void free() override { instance = nullptr; }
    using ui::window::Private::TypedBase<A...>::type::post;
    bool post(A... args) override {
        if (onPost) onPost(args...);
        return true;
    }
    void onExit() override { engine::log("host: window %d closed", ui::toInt(ID)); }
};

using BattleLoadingWindow =
    ui::window::PendingWindow<ui::WindowId::BattleLoading, battlefield::_BattleMap*, int, int,
                              game::plan::Plan*>;
// The campaign result: the battle map, what the battle brought, its chapter
// and whether the next chapter opens.
using PveResultWindow =
    PlaceholderWindow<ui::WindowId::JieSuan, battlefield::_BattleMap*, PveOverData, int, bool>;

}  // namespace host
