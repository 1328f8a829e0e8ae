// The window registry: the 88 windows the window manager knows, one row per
// id (0 to 87): the window class, the layout file it is built from, and the
// create function registered for the id. The table is window_registry.cpp.
//
// Start-up registers the rows (registerWindows) before it initializes the
// window manager. An id already registered by then keeps its entry, so a
// stand-in registered first (a test's recording window, a host placeholder)
// wins over the row.
//
// A window whose screen is not built yet is a PendingWindow of its id and
// declared argument list (ui/window/pending_window.h): its row names the class
// and file the screen will have.
#pragma once

#include <span>

#include "ui/window_ids.h"
#include "ui/window_manager.h"

namespace ui::window {

struct WindowRow {
    WindowId id;
    const char* className;  // with its namespace: "ui::window::FatalError"
    const char* fileName;   // "ui/FatalError.json"
    WindowManager::Factory create;
};

// The rows, by id.
std::span<const WindowRow> windowRows();
// The row of an id; null outside 0 to 87.
const WindowRow* findWindowRow(int id);
// The class name of an id's row; "?" outside the table.
const char* windowClassName(int id);
// Registers every row whose id is not registered yet.
void registerWindows();

}  // namespace ui::window
