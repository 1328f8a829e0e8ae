// The tank tree's game-master box: a text such as "COIN_500" applies its
// local effect and goes to the server as typed (without spaces). Only a
// player whom the server flags as game master gets either.
#pragma once

#include <string>

namespace ui::window {

// Runs the command; true when something ran or was sent, so the caller shows
// the confirmation and refreshes the wallet. Without the flag, or with a text
// that is empty once its spaces are gone, nothing happens.
bool runGameMasterCommand(const std::string& text);

}  // namespace ui::window
