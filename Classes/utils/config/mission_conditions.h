// The condition keywords of the mission table and the reading of a
// conditions cell.
//
// A cell is keywords separated by ";", blanks anywhere ignored. Each keyword
// is tested against the vocabulary in a fixed order and the first test that
// succeeds makes the condition: a test either wants the whole keyword
// ("LEVEL_UP") or finds a prefix anywhere in it ("UNLOCK_TANK_TYPE_" in
// "UNLOCK_TANK_TYPE_2"), in which case the subject is the number written after
// the first len(prefix) characters (its leading digits, 0 without any). The
// longer, filtered forms of a family are tested before its plain form, so
// "UNSET_COMPONENT_QUALITY_4" is never read as "SET_COMPONENT_QUALITY_".
// A keyword that passes no test makes no condition and is not reported.
//
// Some keywords name a configuration record by id (a tank, a component, a
// general, a stage): the subject is then the record the lookups find, or
// nothing when they find none (or there is no lookup).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/config/mission_condition.h"

namespace game::mission {

// How a keyword's number becomes the subject.
enum class SubjectReading { None, Code, Tank, Component, General, Stage };

struct ConditionKeyword {
    bool prefix;  // false: the whole keyword; true: found anywhere, a number after it
    std::string_view text;
    int type;  // a condition::Type
    SubjectReading subject;
};

// The vocabulary in test order.
const std::vector<ConditionKeyword>& conditionKeywords();

// The records that keyword numbers name; a missing function finds nothing.
struct RecordLookups {
    std::function<const TankConfig*(int id)> tank;
    std::function<const TankComponentConfig*(int id)> component;
    std::function<const GeneralConfig*(int id)> general;
    std::function<const GameConfig*(int id)> stage;
};

// Replaces `out` with the conditions of a conditions cell; every target is 0.
void parseConditions(std::string_view text, std::vector<MissionCondition>& out,
                     const RecordLookups& lookups);

}  // namespace game::mission
