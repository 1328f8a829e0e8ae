// For tests of WindowManager::startBattle: the next battle map cannot be
// made, as when memory runs out.
#pragma once

namespace ui::window {

void failNextBattleMap();

}  // namespace ui::window
