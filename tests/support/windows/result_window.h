// A battle result window for tests: a recording window of the map and the
// PveOverData a mode's answer opens it with, keeping a copy of each record.
//
//   using StageResult = test_support::ResultWindow<ui::WindowId::YuanZhengJieSuan>;
//   ui::WindowManager::registerWindow<StageResult>();
//   ... StageResult::posted.back().items ...
#pragma once

#include <vector>

#include "game/battles/pve_over_data.h"
#include "windows/recording_window.h"

namespace battlefield {
class _BattleMap;
}

namespace test_support {

template <ui::WindowId ID>
class ResultWindow : public RecordingWindow<ID, battlefield::_BattleMap*, PveOverData> {
    using Base = RecordingWindow<ID, battlefield::_BattleMap*, PveOverData>;

public:
    static inline ResultWindow* instance = nullptr;
    static inline std::vector<PveOverData> posted;
    static inline std::vector<battlefield::_BattleMap*> maps;

    static ResultWindow* create() {
        return ui::window::Private::createWindow<ResultWindow>(
            [] { return engine::Layout::create(); });
    }
    static void reset() {
        Base::reset();
        posted.clear();
        maps.clear();
    }

    void free() override { instance = nullptr; }
    bool post(battlefield::_BattleMap* map, PveOverData over) override {
        maps.push_back(map);
        posted.push_back(over);
        return Base::post(map, over);
    }
};

}  // namespace test_support
