// The checks before a battle starts, and for tests of
// WindowManager::startBattle: the next battle map cannot be made, as when
// memory runs out.
#pragma once

namespace ui::window {

// Whether the stage's map can carry a battle (battlefield::_BattleMap::
// checkBattleMap). When it cannot, one line names the stage, the map and the
// reason, and the toast "BattleError" opens. Asked by startBattle before it
// changes anything; a screen that spends the battle's cost or sends its start
// asks it before either, so that the player keeps both.
bool battleMapFits(int gameId);

void failNextBattleMap();

}  // namespace ui::window
