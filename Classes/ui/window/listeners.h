// A window's listeners as one table of (centre, event, handler): listen()
// adds every row for the window, unlisten() removes them again, so what a
// window hears is written once and undone by the same rows.
//
//   const Private::Listener kListeners[] = {
//       {&gameCentre, "SMSG_OnPlayerNickName", engine::handler(&NiCheng::onNickName)},
//   };
//   Private::listen(this, kListeners);      // onEnter
//   Private::unlisten(this, kListeners);    // onExit
//
// A centre function returns the centre to use now; a null centre is skipped.
#pragma once

#include <span>

#include "engine/base/handlers.h"
#include "engine/base/notification.h"

namespace ui::window::Private {

struct Listener {
    engine::NotificationCenter* (*centre)();
    const char* event;
    engine::ObjectHandler handler;
};

inline void listen(engine::EngineObject* target, std::span<const Listener> rows) {
    for (const Listener& row : rows)
        if (engine::NotificationCenter* centre = row.centre())
            centre->addObserver(target, row.handler, row.event);
}

inline void unlisten(engine::EngineObject* target, std::span<const Listener> rows) {
    for (const Listener& row : rows)
        if (engine::NotificationCenter* centre = row.centre())
            centre->removeObserver(target, row.event);
}

}  // namespace ui::window::Private
