// The codes with which items and rewards are named on the wire and in the
// tables: BagTypeCode, the kind of an item (the item table's type column and
// the bag type of the sale and mix requests), and RewardTypeCode, the kind of
// one entry of a reward box.
//
// Each is a type of its own around one int: it is made from an int only on
// purpose (explicit), never turns back into one silently, and compares only
// with its own kind, so that the small numbers of the two systems (2 is COIN
// for an item and ENERGY for a reward) cannot be mixed up. getName gives the
// code's name, or null for a number that is no code.
#pragma once

#include <cstddef>

namespace net::protocol::game {

namespace detail {
template <std::size_t N>
constexpr const char* codeName(const char* const (&names)[N], int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : nullptr;
}
}  // namespace detail

class BagTypeCode {
public:
    static const BagTypeCode NIL, CASH, COIN, GENERAL_DEBRIS, GENERAL_EQUIP, GENERAL, COMP_DEBRIS,
        COMPONENT, TANK_DEBRIS, TANK, EXPEND, ENERGY, EXP, OIL, INDUSTRY, PVP_MONEY, PVP_BORDER,
        MAX;

    constexpr BagTypeCode() = default;
    constexpr explicit BagTypeCode(int value) : value_(value) {}

    static constexpr const char* getName(int value) { return detail::codeName(kNames, value); }
    constexpr int value() const { return value_; }
    constexpr const char* name() const { return getName(value_); }
    friend constexpr bool operator==(BagTypeCode, BagTypeCode) = default;

private:
    static constexpr const char* kNames[] = {
        "NIL",         "CASH",   "COIN",   "GENERAL_DEBRIS", "GENERAL_EQUIP", "GENERAL",
        "COMP_DEBRIS", "COMPONENT", "TANK_DEBRIS", "TANK", "EXPEND",      "ENERGY",
        "EXP",         "OIL",    "INDUSTRY", "PVP_MONEY",    "PVP_BORDER",    "MAX"};
    int value_ = 0;
};

inline constexpr BagTypeCode BagTypeCode::NIL{0};
inline constexpr BagTypeCode BagTypeCode::CASH{1};
inline constexpr BagTypeCode BagTypeCode::COIN{2};
inline constexpr BagTypeCode BagTypeCode::GENERAL_DEBRIS{3};
inline constexpr BagTypeCode BagTypeCode::GENERAL_EQUIP{4};
inline constexpr BagTypeCode BagTypeCode::GENERAL{5};
inline constexpr BagTypeCode BagTypeCode::COMP_DEBRIS{6};
inline constexpr BagTypeCode BagTypeCode::COMPONENT{7};
inline constexpr BagTypeCode BagTypeCode::TANK_DEBRIS{8};
inline constexpr BagTypeCode BagTypeCode::TANK{9};
inline constexpr BagTypeCode BagTypeCode::EXPEND{10};
inline constexpr BagTypeCode BagTypeCode::ENERGY{11};
inline constexpr BagTypeCode BagTypeCode::EXP{12};
inline constexpr BagTypeCode BagTypeCode::OIL{13};
inline constexpr BagTypeCode BagTypeCode::INDUSTRY{14};
inline constexpr BagTypeCode BagTypeCode::PVP_MONEY{15};
inline constexpr BagTypeCode BagTypeCode::PVP_BORDER{16};
inline constexpr BagTypeCode BagTypeCode::MAX{17};

class RewardTypeCode {
public:
    static const RewardTypeCode COIN, CASH, ENERGY, TANK, GENERAL, TOOL, EXP;

    constexpr RewardTypeCode() = default;
    constexpr explicit RewardTypeCode(int value) : value_(value) {}

    static constexpr const char* getName(int value) { return detail::codeName(kNames, value); }
    constexpr int value() const { return value_; }
    constexpr const char* name() const { return getName(value_); }
    friend constexpr bool operator==(RewardTypeCode, RewardTypeCode) = default;

private:
    static constexpr const char* kNames[] = {"COIN",    "CASH", "ENERGY", "TANK",
                                             "GENERAL", "TOOL", "EXP"};
    int value_ = 0;
};

inline constexpr RewardTypeCode RewardTypeCode::COIN{0};
inline constexpr RewardTypeCode RewardTypeCode::CASH{1};
inline constexpr RewardTypeCode RewardTypeCode::ENERGY{2};
inline constexpr RewardTypeCode RewardTypeCode::TANK{3};
inline constexpr RewardTypeCode RewardTypeCode::GENERAL{4};
inline constexpr RewardTypeCode RewardTypeCode::TOOL{5};
inline constexpr RewardTypeCode RewardTypeCode::EXP{6};

}  // namespace net::protocol::game
