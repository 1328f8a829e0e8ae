// A stand-in for the login screen (window 3) until the real one exists: it
// accepts its integer argument and logs when it opens and closes.
#pragma once

#include "ui/base_window.h"

class PlaceholderLoginWindow : public ui::window::Private::BaseWindow_1<int> {
public:
    static constexpr int WINDOW_ID = 3;
    static PlaceholderLoginWindow* instance;
    static PlaceholderLoginWindow* create();

    int getTag() const override { return WINDOW_ID; }
    void free() override { instance = nullptr; }
    using BaseWindow_1<int>::post;
    bool post(int mode) override;
    void onEnter() override;
    void onExit() override;

private:
    int mode_ = 0;
};
