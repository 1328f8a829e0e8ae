// Stand-ins for the screens the host reaches before they exist: the toast (0),
// the login window (3, with its integer argument), the main panel (13) and
// the fatal-error window (34). Each accepts its arguments, hands them to its
// onPost hook (the host logs them there) and logs when it closes.
#pragma once

#include <functional>

#include "engine/base/log.h"
#include "engine/ui/layout.h"
#include "ui/base_window.h"

namespace host {

template <int ID, class... A>
class PlaceholderWindow : public ui::window::Private::TypedBase<A...>::type {
public:
    static constexpr int WINDOW_ID = ID;
    static inline PlaceholderWindow* instance = nullptr;
    static inline std::function<void(A...)> onPost;

    static PlaceholderWindow* create() {
        return ui::window::Private::createWindow<PlaceholderWindow>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ID; }
    void free() override { instance = nullptr; }
    using ui::window::Private::TypedBase<A...>::type::post;
    bool post(A... args) override {
        if (onPost) onPost(args...);
        return true;
    }
    void onExit() override { engine::log("host: window %d closed", ID); }
};

using ToastWindow = PlaceholderWindow<0, const char*, bool>;
using LoginWindow = PlaceholderWindow<3, int>;
using MainPanelWindow = PlaceholderWindow<13>;
using FatalErrorWindow = PlaceholderWindow<34, const char*>;

}  // namespace host
