// Opens that name the window class: ui::window::open<W>(args...) opens
// W::WINDOW_ID with the leading part of W's declared argument list that the
// arguments stand for, converted to exactly those types.
//
//   ui::window::open<FatalError>(text.c_str());
//   ui::window::open<Alert>(text, 1, this, engine::handler(&Shop::onBuy));
//   ui::window::open<Alert>(text, 1, nullptr, nullptr);   // typed nulls
//
// It fails to compile unless every argument fits its declared type: the same
// type (after decay: a string literal is a char const*), a pointer that
// converts to the declared pointer (a window as the EngineObject* target, a
// record as void*), or nullptr for a declared pointer or callback. So an int
// never stands for a bool, a text for a std::string, or a callback of the
// target's own class for an engine handler (engine::handler converts it).
// The untyped WindowManager::open stays for callers that hold only an id.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ui/window_manager.h"

namespace ui::window {
namespace Private {

template <class Declared, class Given>
inline constexpr bool kArgumentFits =
    std::is_same_v<Declared, std::decay_t<Given>> ||
    (std::is_pointer_v<Declared> &&
     (std::is_pointer_v<std::decay_t<Given>> ||
      std::is_null_pointer_v<std::decay_t<Given>>)&&std::is_convertible_v<std::decay_t<Given>,
                                                                          Declared>) ||
    (std::is_member_function_pointer_v<Declared> && std::is_null_pointer_v<std::decay_t<Given>>);

template <class Declared, class Indices, class... Given>
struct LeadingFits;
template <class Declared, std::size_t... I, class... Given>
struct LeadingFits<Declared, std::index_sequence<I...>, Given...> {
    static constexpr bool value = (kArgumentFits<std::tuple_element_t<I, Declared>, Given> && ...);
};

// Whether Given... stands for a leading part of the declared list.
template <class Declared, class... Given>
constexpr bool opensWith() {
    if constexpr (sizeof...(Given) > std::tuple_size_v<Declared>) {
        return false;
    } else {
        return LeadingFits<Declared, std::index_sequence_for<Given...>, Given...>::value;
    }
}

template <class W, std::size_t... I, class... Given>
bool openLeading(std::index_sequence<I...>, Given&&... args) {
    using Declared = typename W::Arguments;
    WindowManager* manager = WindowManager::getInstance();
    if constexpr (sizeof...(I) == 0) {
        return manager->open(W::WINDOW_ID);
    } else {
        return manager->open<std::tuple_element_t<I, Declared>...>(
            W::WINDOW_ID,
            static_cast<std::tuple_element_t<I, Declared>>(std::forward<Given>(args))...);
    }
}

}  // namespace Private

template <class W, class... Given>
bool open(Given&&... args) {
    static_assert(Private::opensWith<typename W::Arguments, Given...>(),
                  "window opened with arguments that are not a leading part of its declared list");
    return Private::openLeading<W>(std::index_sequence_for<Given...>(),
                                   std::forward<Given>(args)...);
}

}  // namespace ui::window
