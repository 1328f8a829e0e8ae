// The battle-preparation window (14) for tests: a recording window that also
// keeps a copy of every PrewarData it was opened with.
//
//   ui::WindowManager::registerWindow<test_support::PrewarWindow>();
//   ... PrewarWindow::posted.back().battleType ...
#pragma once

#include <vector>

#include "ui/prewar_data.h"
#include "windows/recording_window.h"

namespace test_support {

class PrewarWindow : public RecordingWindow<ui::WindowId::ZhanQian, void*> {
public:
    static inline PrewarWindow* instance = nullptr;
    static inline std::vector<ui::PrewarData> posted;

    static PrewarWindow* create() {
        return ui::window::Private::createWindow<PrewarWindow>(
            [] { return engine::Layout::create(); });
    }
    static void reset() {
        RecordingWindow::reset();
        posted.clear();
    }

    void free() override { instance = nullptr; }
    bool post(void* data) override {
        if (data != nullptr) posted.push_back(*static_cast<const ui::PrewarData*>(data));
        return RecordingWindow::post(data);
    }
};

}  // namespace test_support
