// Taps for the host's roads, as a player's finger would give them: a touch
// down and up at a widget's world centre through the director's touch
// dispatcher, so that the screen's own handlers, claims and swallowing
// decide what the tap does. Call from a road's scheduled step, never from
// inside a touch handler or an event.
//
//   host::tap(window->getRoot(), "panMethod/btn_method1");
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {
class Node;
class Widget;
}  // namespace engine

namespace host {

// True when the widget is on the stage, shown (with every parent) and takes
// touches; only then does a tap make sense.
bool tappable(const engine::Widget* widget);

// Taps the widget when it is tappable; false (and no touch) otherwise.
bool tap(engine::Widget* widget);
// The widget at `path` under `root` ("a/b/c", each step by name).
bool tap(engine::Node* root, const std::string& path);
// Taps a world point when `widget`, the one meant to take it, is tappable:
// for what a screen hit-tests itself (a map's hidden buildings).
bool tapAt(engine::Widget* widget, const engine::Point& world);

}  // namespace host
