// A window's listeners as one table of (centre, event, handler): listen() at
// enter, stopListening() at exit, so that what is added is what is removed.
//
//   static const Listening kEvents[] = {
//       {&gameCentre, game::Game::SHOP_UPDATE, engine::handler(&PVPShangCheng::onShopUpdate)}};
//   listen(this, kEvents);        // onEnter
//   stopListening(this, kEvents); // onExit
#pragma once

#include <span>

#include "engine/base/handlers.h"
#include "engine/base/notification.h"
#include "engine/base/object.h"

namespace ui::window::Private {

struct Listening {
    engine::NotificationCenter* (*centre)();
    const char* event;
    engine::ObjectHandler handler;
};

inline void listen(engine::EngineObject* target, std::span<const Listening> rows) {
    for (const Listening& row : rows)
        if (engine::NotificationCenter* centre = row.centre())
            centre->addObserver(target, row.handler, row.event);
}

inline void stopListening(engine::EngineObject* target, std::span<const Listening> rows) {
    for (const Listening& row : rows)
        if (engine::NotificationCenter* centre = row.centre())
            centre->removeObserver(target, row.event);
}

}  // namespace ui::window::Private
