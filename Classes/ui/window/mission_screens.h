// What the three mission windows (70, 29, 30) share: the language text of a
// mission's keys, the badges of their tabs, the panel's pop-in, the reward
// icons of an item and the hand-over of the main panel to the tutorial when
// they close.
#pragma once

#include <string>
#include <vector>

#include "utils/config/cells.h"

namespace engine {
class Action;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::Private {

// The language text of a key.
std::string missionText(const std::string& key);

// A badge shows its count from 1 up and hides at 0.
void showBadge(engine::Widget* badge, engine::Text* number, int count);

// The panel's pop-in: 1.05 in 0.2 s, 0.97 in 0.12 s, 1.0 in 0.1 s.
engine::Action* missionPopIn();

// What placeRewardIcons does with a TOOL reward whose item has no row.
enum class MissingTool { Skip, EmptyCell };

// Replaces the children of `holder` by item icons of the first `most`
// rewards (mission reward types), side by side 90 px apart around x 0, each
// tagged with its reward's index. A reward of no kind gets no icon.
void placeRewardIcons(engine::Widget* holder, const std::vector<IdValue>& rewards, int most,
                      MissingTool missing = MissingTool::Skip);

// A mission window closed by its own button: the tutorial gets the main
// panel (13) as the window now in front.
void handMainPanelToTutorial();

}  // namespace ui::window::Private
