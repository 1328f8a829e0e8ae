// The window base: every screen is a window, one cached object per window
// class, shown by attaching its root layout to the window manager's UI layer.
//
// A window binds to its root layout in init(layout): it holds the layout, tags
// it with the window id and installs a stage listener on it, and enters the
// manager's live list. From then on the listener tells the window that its
// root entered the scene (onEnter, then the manager posts
// WindowManager::OPEN_WINDOW_EVENT) or is about to leave it (the manager
// posts WindowManager::CLOSE_WINDOW_EVENT, then onExit).
//
// Typed windows. A window class that takes arguments derives from exactly one
// of BaseWindow_1<A1> .. BaseWindow_5<A1, .., A5>; that fixes its declared
// argument list. BaseWindow_k derives from BaseWindow_(k-1) over the leading
// k-1 types, accepts the shorter post as a no-op returning true and adds the
// pure post(A1, .., Ak). So a window may be opened with any leading part of
// its list, compared type for type (an int is not a bool, a Derived* is not
// an EngineObject*).
//
// Each typed base names its declared list as `Arguments` (a std::tuple), so
// W::Arguments is the whole list of a window class W (std::tuple<> for a
// plain window); ui/typed_open.h checks opens against it at compile time.
//
// Every window class has a static `instance`, a static `WINDOW_ID` (its
// ui::WindowId entry, whose int its getTag returns), a static `FILE_NAME`
// (its layout file), a static `create()` (see createWindow below) and
// implements free() by clearing its instance.
#pragma once

#include <tuple>

#include "engine/base/object.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

namespace ui::window::Private {

class BaseWindow : public engine::EngineObject {
public:
    // The stage listener of a window's root: forwards enter and exit to the
    // window of its id.
    class Listener : public engine::WidgetEventListener {
    public:
        // Autoreleased.
        static Listener* create(int id);
        bool init(int id);
        int getWindowId() const { return id_; }

        void onWidgetEnter(engine::Widget* widget) override;
        void onWidgetExit(engine::Widget* widget) override;

    private:
        int id_ = -1;
    };

    using Arguments = std::tuple<>;

    ~BaseWindow() override;

    // Binds the window to its root layout; false for a null layout. Windows
    // override it to look up their child widgets and call this first.
    virtual bool init(engine::Layout* layout);
    // Clears the class's cached instance.
    virtual void free() = 0;
    // The argument-less open; accepts by default.
    virtual bool post() { return true; }
    // Asks the manager to close this window's id.
    virtual void close();
    virtual int getTag() const = 0;
    // The root layout has entered the scene.
    virtual void onEnter() {}
    // The root layout is about to leave the scene.
    virtual void onExit() {}

    engine::Layout* getRoot() const { return root_.get(); }

private:
    // The root goes first when the window is freed, then its listener.
    engine::Retained<Listener> listener_;
    engine::Retained<engine::Layout> root_;
};

template <class A1>
class BaseWindow_1 : public BaseWindow {
public:
    using Arguments = std::tuple<A1>;
    using BaseWindow::post;
    virtual bool post(A1 a1) = 0;
};

template <class A1, class A2>
class BaseWindow_2 : public BaseWindow_1<A1> {
public:
    using Arguments = std::tuple<A1, A2>;
    using BaseWindow_1<A1>::post;
    bool post(A1) override { return true; }
    virtual bool post(A1 a1, A2 a2) = 0;
};

template <class A1, class A2, class A3>
class BaseWindow_3 : public BaseWindow_2<A1, A2> {
public:
    using Arguments = std::tuple<A1, A2, A3>;
    using BaseWindow_2<A1, A2>::post;
    bool post(A1, A2) override { return true; }
    virtual bool post(A1 a1, A2 a2, A3 a3) = 0;
};

template <class A1, class A2, class A3, class A4>
class BaseWindow_4 : public BaseWindow_3<A1, A2, A3> {
public:
    using Arguments = std::tuple<A1, A2, A3, A4>;
    using BaseWindow_3<A1, A2, A3>::post;
    bool post(A1, A2, A3) override { return true; }
    virtual bool post(A1 a1, A2 a2, A3 a3, A4 a4) = 0;
};

template <class A1, class A2, class A3, class A4, class A5>
class BaseWindow_5 : public BaseWindow_4<A1, A2, A3, A4> {
public:
    using Arguments = std::tuple<A1, A2, A3, A4, A5>;
    using BaseWindow_4<A1, A2, A3, A4>::post;
    bool post(A1, A2, A3, A4) override { return true; }
    virtual bool post(A1 a1, A2 a2, A3 a3, A4 a4, A5 a5) = 0;
};

// The typed base over exactly the argument types A... (none: the plain base).
template <class... A>
struct TypedBase;
template <>
struct TypedBase<> {
    using type = BaseWindow;
};
template <class A1>
struct TypedBase<A1> {
    using type = BaseWindow_1<A1>;
};
template <class A1, class A2>
struct TypedBase<A1, A2> {
    using type = BaseWindow_2<A1, A2>;
};
template <class A1, class A2, class A3>
struct TypedBase<A1, A2, A3> {
    using type = BaseWindow_3<A1, A2, A3>;
};
template <class A1, class A2, class A3, class A4>
struct TypedBase<A1, A2, A3, A4> {
    using type = BaseWindow_4<A1, A2, A3, A4>;
};
template <class A1, class A2, class A3, class A4, class A5>
struct TypedBase<A1, A2, A3, A4, A5> {
    using type = BaseWindow_5<A1, A2, A3, A4, A5>;
};

// Takes a window out of the manager's live list (a window whose init failed
// after the base had listed it).
void forgetWindow(BaseWindow* window);

// The layout file `file` read through the engine's layout reader, as the root
// of window `id`: null when the file cannot be read (the reader logs why) or
// its root is not a Layout (logged here, naming the window and the file).
engine::Layout* loadWindowLayout(const char* file, int id);

// The body of every window class's create(): the cached W::instance when
// there is one; otherwise load() gives the root (null, or a widget that is not
// a Layout: null, instance untouched), a new W is bound to it with init, and
// the result (autoreleased, or null when init failed) becomes W::instance.
template <class W, class Load>
W* createWindow(Load&& load) {
    if (W::instance) return W::instance;
    auto* layout = dynamic_cast<engine::Layout*>(load());
    if (!layout) return nullptr;
    W* window = new W();
    if (window->init(layout)) {
        window->autorelease();
    } else {
        forgetWindow(window);
        window->release();
        window = nullptr;
    }
    W::instance = window;
    return window;
}

// The same with the root read from W::FILE_NAME.
template <class W>
W* createWindow() {
    return createWindow<W>(
        [] { return loadWindowLayout(W::FILE_NAME, static_cast<int>(W::WINDOW_ID)); });
}

}  // namespace ui::window::Private
