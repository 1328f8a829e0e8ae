// MoneyType: the currencies of the wallet and of every configured price.
// Configuration cells carry the number; convert it explicitly
// (static_cast<MoneyType>(cell.type)). Numbers outside the list are kept as
// they come and mean no currency.
#pragma once

enum class MoneyType : int {
    Cash = 1,
    Coin = 2,
    Industry = 3,
    PvpMoney = 5,
};

// Amounts and levels are unsigned in the game root; a negative number from the
// server or a table is none at all.
constexpr unsigned nonNegative(int value) { return value > 0 ? static_cast<unsigned>(value) : 0u; }
