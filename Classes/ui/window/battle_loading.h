// ui::window::BattleLoading (window 2): the short curtain between the battle
// preparation and the battle. WindowManager::startBattle opens it with the
// freshly made map; its scan picture turns as on the busy spinner, and one
// second later it opens the battle HUD (window 16) and runs the map. The
// map's "Map::BATTLE_START" closes the main panel, the preparation window,
// the chat window and the curtain itself, in that order.
//
// The curtain shares its layout file with the busy spinner (window 53) but
// each builds its own tree from it, so the two never share a widget.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"

#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace battlefield {
class _BattleMap;
}
namespace engine {
class ImageView;
}
namespace game::plan {
struct Plan;
}

namespace ui::window {

class BattleLoading
    : public Private::BaseWindow_4<battlefield::_BattleMap*, int, int, game::plan::Plan*>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::BattleLoading;
    static constexpr const char* FILE_NAME = "ui/JiaZai.json";
    static inline BattleLoading* instance = nullptr;
    static constexpr float kDelaySeconds = 1.0f;
    static constexpr float kTurnSeconds = 2.0f;

    static BattleLoading* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    // Opened only by WindowManager::startBattle; the plan may be null (the
    // tutorial battle). Always accepts.
    bool post(battlefield::_BattleMap* map, int gameId, int battleType,
              game::plan::Plan* plan) override;

    void onFadeInFinish();
    void onBattleStart(engine::EngineObject*);

private:
    battlefield::_BattleMap* map_ = nullptr;  // in the battle layer; held while shown
    engine::Retained<battlefield::_BattleMap> mapHold_;
    int gameId_ = 0;
    int battleType_ = 0;
    game::plan::Plan* plan_ = nullptr;  // borrowed from the plan manager
    engine::ImageView* bg_ = nullptr;
    engine::ImageView* scan_ = nullptr;
};

}  // namespace ui::window
