// The conditions of a mission: what kind of game event advances it, what the
// event must concern, and how far it must go.
//
// A mission row of the configuration names its conditions as keywords
// ("UNLOCK_TANK_TYPE_2;LEVEL_UP"); the table's loader parses them into these
// records while the table loads (mission_conditions.h gives the vocabulary)
// and sets their targets. They are read-only after start-up and live as long
// as the configuration. The parse sits with the tables, below the game; the
// names stay the mission manager's (namespace game::mission), which counts
// game events against them.
#pragma once

#include <cstdint>

struct GameConfig;
struct GeneralConfig;
struct TankComponentConfig;
struct TankConfig;

namespace game::mission {

// The condition kinds, 0 to 80: each is the game event that feeds it, named
// after the keyword that writes it in the mission table.
namespace condition {
enum Type : int {
    NONE = -1,  // a condition not (yet) recognised
    COMPLETE_BEGINNERS_GUIDE = 0,
    LEVEL_UP = 1,
    UNLOCK_TANK = 2,
    UNLOCK_TANK_TYPE = 3,
    UNLOCK_TANK_COUNTRY = 4,
    UNLOCK_TANK_STAGE = 5,
    UNLOCK_TANK_MIX_COUNTRY_TYPE = 6,
    UPGRADE_COUNTRY = 7,
    UPGRADE_TANK = 8,
    UPGRADE_TANK_TYPE = 9,
    UPGRADE_TANK_COUNTRY = 10,
    UPGRADE_TANK_MIX_COUNTRY_TYPE = 11,
    UNLOCK_COMPONENT = 12,
    SET_COMPONENT = 13,
    SET_COMPONENT_QUALITY = 14,
    UNSET_COMPONENT = 15,
    UNSET_COMPONENT_QUALITY = 16,
    UNSET_COMPONENT_KEEP = 17,
    UPGRADE_COMPONENT = 18,
    UPGRADE_COMPONENT_QUALITY = 19,
    GET_COMPONENT = 20,
    GET_COMPONENT_QUALITY = 21,
    SALE_COMPONENT = 22,
    OBTAIN_GENERAL = 23,
    OBTAIN_GENERAL_COUNTRY = 24,
    OBTAIN_GENERAL_QUALITY = 25,
    OBTAIN_GENERAL_MIX_COUNTRY_QUALITY = 26,
    LOTTERY = 27,
    LOTTERY_COIN = 28,
    LOTTERY_CASH = 29,
    LOTTERY_EXP = 30,
    GENERAL_SLOT = 31,
    UPGRADE_GENERAL = 32,
    UPGRADE_GENERAL_COUNTRY = 33,
    UPGRADE_GENERAL_QUALITY = 34,
    UPGRADE_GENERAL_MIX_COUNTRY_QUALITY = 35,
    UPGRADE_GENERAL_TO = 36,
    UPGRADE_GENERAL_TO_COUNTRY = 37,
    UPGRADE_GENERAL_TO_QUALITY = 38,
    UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY = 39,
    GENERAL_STAGE = 40,
    GENERAL_STAGE_COUNTRY = 41,
    GENERAL_STAGE_QUALITY = 42,
    GENERAL_STAGE_MIX_COUNTRY_QUALITY = 43,
    DESTROY_TANK = 44,
    DESTROY_TANK_TYPE = 45,
    DESTROY_TANK_COUNTRY = 46,
    DESTROY_TANK_MIX_COUNTRY_TYPE = 47,
    LAUNCH_GENERAL = 48,
    LAUNCH_GENERAL_COUNTRY = 49,
    PVE = 50,
    PVE_VICTORY = 51,
    CHAPTER = 52,
    PVP = 53,
    PVP_VICTORY = 54,
    PVP_LEVEL = 55,
    PVP_RANK = 56,
    GAIN_COIN = 57,
    GAIN_CASH = 58,
    USE_COIN = 59,
    USE_CASH = 60,
    BUY_COIN = 61,
    BUY_COIN_HIT = 62,
    BUY_ENERGY = 63,
    GAIN_PVE_STAR = 64,
    ONLINE_TIME = 65,
    CHAT_WORLD = 66,
    SELL = 67,
    VIP = 68,
    UPGRADE_SKILL_TANK = 69,
    UPGRADE_SKILL_GENERAL = 70,
    ROBBERY = 71,
    ROBBERY_VICTORY = 72,
    ROBBERY_MONEY = 73,
    CONQUEST = 74,
    CONQUEST_VICTORY = 75,
    HARD = 76,
    HARD_VICTORY = 77,
    HARD_STAR = 78,
    LOGIN_CONTINUE = 79,
    LOGIN = 80,
};
}  // namespace condition

// What an event must concern to count for a condition: nothing, an integer
// code (a country, a tank type, a quality, a stage number, a combined code
// country * 10 + type or quality, a plain number), or one configuration
// record. Subjects compare for equality only, a record by identity. The code
// 0 and a null record are both "nothing", so a condition without a subject
// matches exactly the events that name nothing.
class MissionSubject {
public:
    MissionSubject() = default;
    static MissionSubject code(unsigned int value) { return {Kind::Code, value, nullptr}; }
    static MissionSubject of(const TankConfig* record) { return {Kind::Tank, 0, record}; }
    static MissionSubject of(const TankComponentConfig* record) {
        return {Kind::Component, 0, record};
    }
    static MissionSubject of(const GeneralConfig* record) { return {Kind::General, 0, record}; }
    static MissionSubject of(const GameConfig* record) { return {Kind::Stage, 0, record}; }

    bool isNothing() const { return kind_ == Kind::Nothing; }
    // The integer code, 0 unless the subject is one.
    unsigned int getCode() const { return kind_ == Kind::Code ? value_ : 0; }
    // The record named, null unless the subject is one of that table.
    const TankConfig* getTank() const { return as<TankConfig>(Kind::Tank); }
    const TankComponentConfig* getComponent() const {
        return as<TankComponentConfig>(Kind::Component);
    }
    const GeneralConfig* getGeneral() const { return as<GeneralConfig>(Kind::General); }
    const GameConfig* getStage() const { return as<GameConfig>(Kind::Stage); }
    friend bool operator==(const MissionSubject&, const MissionSubject&) = default;

private:
    enum class Kind : std::uint8_t { Nothing, Code, Tank, Component, General, Stage };

    template <class R>
    const R* as(Kind kind) const {
        return kind_ == kind ? static_cast<const R*>(record_) : nullptr;
    }

    MissionSubject(Kind kind, unsigned int value, const void* record)
        : kind_(kind), value_(value), record_(record) {
        if ((kind == Kind::Code && value == 0) || (kind != Kind::Code && record == nullptr)) {
            kind_ = Kind::Nothing;
            value_ = 0;
            record_ = nullptr;
        }
    }

    Kind kind_ = Kind::Nothing;
    unsigned int value_ = 0;
    const void* record_ = nullptr;
};

struct MissionCondition {
    int type = condition::NONE;  // a condition::Type
    MissionSubject subject;
    int target = 0;  // the count, level or value to reach
};

}  // namespace game::mission
