// PendingWindow<Id, A...>: the window of an id whose screen is not built yet.
// It derives from the typed base of the id's declared list A... (none: the
// plain base), so opens are checked as for the real class; its root is an
// empty layout made in code. It keeps the arguments of its last full post
// (a test may call a kept target with its kept callback; a text argument is
// kept as a copy, since callers pass temporaries) and logs one line each time
// it is shown, naming the id and the class of its registry row.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include <boost/noncopyable.hpp>

#include "engine/base/log.h"
#include "engine/ui/layout.h"
#include "ui/base_window.h"
#include "ui/window/window_registry.h"
#include "ui/window_ids.h"

namespace ui::window {

namespace Private {
template <class T>
using KeptArgument = std::conditional_t<std::is_same_v<T, const char*>, std::string, T>;
}

template <WindowId Id, class... A>
class PendingWindow : public Private::TypedBase<A...>::type, private boost::noncopyable {
    using Base = typename Private::TypedBase<A...>::type;

public:
    static constexpr WindowId WINDOW_ID = Id;
    static inline PendingWindow* instance = nullptr;

    static PendingWindow* create() {
        return Private::createWindow<PendingWindow>([] { return engine::Layout::create(); });
    }

    int getTag() const override { return toInt(Id); }
    void free() override { instance = nullptr; }

    using Base::post;
    bool post(A... args) override {
        last_.emplace(keep(args)...);
        return true;
    }

    void onEnter() override {
        engine::log("pending window %d (%s) opened", toInt(Id), windowClassName(toInt(Id)));
    }

    // The arguments of the last full post; empty before the first.
    const std::optional<std::tuple<Private::KeptArgument<A>...>>& lastArguments() const {
        return last_;
    }

private:
    template <class T>
    static Private::KeptArgument<T> keep(T value) {
        if constexpr (std::is_same_v<T, const char*>)
            return value ? std::string(value) : std::string();
        else
            return value;
    }

    std::optional<std::tuple<Private::KeptArgument<A>...>> last_;
};

}  // namespace ui::window
