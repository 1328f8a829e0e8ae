// RecordingWindow<ID, A...>: a window of id ID (a ui::WindowId) that declares the argument
// list A... (none: a plain window) and logs what happens to it into one
// shared list, as "<id>:post(<args>)", "<id>:enter", "<id>:exit"; an
// EventLog observer adds the manager's events as "OPEN:<id>" and
// "CLOSE:<id>" to the same list, so their order shows.
//
//   using Login = test_support::RecordingWindow<ui::WindowId::DengLuSDK, int>;
//   ui::WindowManager::registerWindow<Login>();
//   Login::accepts = false;   // its post refuses from now on
//
// Each class counts the windows it built (created), may run a hook inside its
// post (onPost) and forgets all that with reset(); the root is an empty
// layout.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/layout.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"

namespace test_support {

inline std::vector<std::string>& windowEvents() {
    static std::vector<std::string> events;
    return events;
}

template <class T>
std::string describeArgument(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? std::string("\"") + value + "\"" : "null";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + value + "\"";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_pointer_v<T> || std::is_member_function_pointer_v<T>) {
        return value ? "ptr" : "null";
    } else if constexpr (requires { value.id + value.value + value.num; }) {
        // A reward cell: type_value_num.
        return std::to_string(value.id) + "_" + std::to_string(value.value) + "_" +
               std::to_string(value.num);
    } else if constexpr (requires { value.begin() != value.end(); }) {
        std::string list;
        for (const auto& element : value)
            list += (list.empty() ? "" : " ") + describeArgument(element);
        return "[" + list + "]";
    } else {
        return "?";
    }
}

template <class... A>
std::string describeArguments(const A&... args) {
    std::string text;
    ((text += (text.empty() ? "" : ", ") + describeArgument(args)), ...);
    return text;
}

template <ui::WindowId ID, class... A>
class RecordingWindow : public ui::window::Private::TypedBase<A...>::type {
public:
    static constexpr ui::WindowId WINDOW_ID = ID;
    static inline RecordingWindow* instance = nullptr;
    static inline bool accepts = true;
    static inline int created = 0;
    static inline std::function<void()> onPost;

    static RecordingWindow* create() {
        return ui::window::Private::createWindow<RecordingWindow>(
            [] { return engine::Layout::create(); });
    }
    static void reset() {
        accepts = true;
        created = 0;
        onPost = nullptr;
    }

    RecordingWindow() { ++created; }

    int getTag() const override { return ui::toInt(ID); }
    void free() override { instance = nullptr; }
    void onEnter() override { record("enter"); }
    void onExit() override { record("exit"); }

    using ui::window::Private::TypedBase<A...>::type::post;
    bool post(A... args) override {
        record("post(" + describeArguments(args...) + ")");
        if (onPost) onPost();
        return accepts;
    }

private:
    static void record(const std::string& what) {
        windowEvents().push_back(std::to_string(ui::toInt(ID)) + ":" + what);
    }
};

// Logs the manager's open and close events into windowEvents().
class EventLog : public engine::EngineObject {
public:
    explicit EventLog(ui::WindowManager* manager) : manager_(manager) {
        manager_->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                                   engine::handler(&EventLog::onOpen));
        manager_->addEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this,
                                   engine::handler(&EventLog::onClose));
    }
    ~EventLog() override {
        manager_->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
        manager_->removeEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this);
    }

private:
    void onOpen(engine::EngineObject* object) { note("OPEN", object); }
    void onClose(engine::EngineObject* object) { note("CLOSE", object); }
    static void note(const char* what, engine::EngineObject* object) {
        auto* window = dynamic_cast<ui::window::Private::BaseWindow*>(object);
        windowEvents().push_back(std::string(what) + ":" +
                                 (window ? std::to_string(window->getTag()) : "?"));
    }
    ui::WindowManager* manager_;  // borrowed: the singleton outlives the log
};

}  // namespace test_support
