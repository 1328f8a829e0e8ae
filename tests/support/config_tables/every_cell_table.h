// A test-only table whose columns use every cell reader, in reader order,
// plus columns of their own that reach the manager and the raw line.
//
// Dialogue speakers and generals resolve without real tables: a speaker id
// above 0 exists, a general id that is even exists.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "utils/config/table.h"

// Gives each cell format its own field in one row type, and binds columns 0 to 39 of a text row to
// those fields through a single shared table. Most columns pair a member pointer with a
// ConfigManager reader, so the field's type has to suit that reader. Columns 29, 34, 36 and 37 use
// lambdas instead, because they need an existence check, the raw line or the manager as well as
// the cell. Fields are not declared strictly in column order: the column number in the table
// decides which cell fills which field.
struct EveryCellRow {
    int integer = 0;
    float decimal = 0;
    std::string text;
    bool flag = false;
    bool flagAboveZero = false;
    bool flagEqualsOne = false;
    int decimalAsInteger = 0;
    float integerAsDecimal = 0;
    std::vector<int> intList;
    std::vector<std::string> stringList;
    FloatPoint floatPoint;
    LocatePoint locatePoint;
    EffectData effect;
    std::vector<EffectData> effects;
    FrameData frames;
    IdValue idValue;
    IdValueNum idValueNum;
    std::vector<IdValue> idValues;
    std::vector<IdValueNum> idValueNums;
    ProTypeCost cost;
    std::vector<ProTypeCost> costs;
    std::vector<ProTypeValueMode> modes;
    std::vector<ProTypeValueModeInterval> intervals;
    std::vector<ProValueMode> valueModes;
    TypeBaseAddData typeBaseAdd;
    BaseAddProData baseAdd;
    TypeIdPercent typeIdPercent;
    std::vector<TypeIdPercent> typeIdPercents;
    std::vector<TankSet> tanks;
    std::vector<GeneralSet> generals;
    std::vector<LineupTankSetInfo> lineup;
    std::vector<TankAffect> affects;
    GeneralPorp porp;
    GeneralAddProp addProp;
    std::vector<ChatInfo> dialogue;
    std::vector<ColorDescribe> describes;
    std::vector<int> intTokens;
    // The braces zero the elements, which a default-initialized std::array of int would leave
    // indeterminate. The length must stay equal to the 3 in readIntTokens<3> at column 39.
    std::array<int, 3> threeInts{};
    // Covers the whole row, so lengthening or shortening any cell changes the value expected here.
    std::size_t lineLength = 0;  // of the raw line
    int iniValue = 0;            // of the ini key the cell names
    // Nonzero on purpose of telling rows apart: one built with its member initializers holds 7,
    // one merely filled with zeros would hold 0.
    int constructed = 7;         // a declared default no cell sets
};

namespace test_support {

// Reads entry.id, so the id must be set before the check runs. Id 4 exists and 7 does not; 0 and
// negative even ids also pass. The entry is left unchanged.
inline bool evenGeneralExists(GeneralSet& entry) { return entry.id % 2 == 0; }
// Speaker 0 and negative ids count as missing. The ChatInfo is neither read nor filled.
inline bool positiveSpeakerExists(ChatInfo&, int speakerId) { return speakerId > 0; }

// clang-format off
inline const utils::config::Table<EveryCellRow>& everyCellTable() {
    using C = utils::ConfigManager;
    using R = EveryCellRow;
    using utils::config::Row;
    // Built on the first call and kept for the rest of the program, so every caller gets a
    // reference to the same table.
    static const utils::config::Table<R> table{"EveryCellCfg", {
        {0,  &R::integer,          C::readInteger},
        {1,  &R::decimal,          C::readDecimal},
        {2,  &R::text,             C::readText},
        {3,  &R::flag,             C::readFlag},
        {4,  &R::flagAboveZero,    C::readFlagAboveZero},
        {5,  &R::flagEqualsOne,    C::readFlagEqualsOne},
        {6,  &R::decimalAsInteger, C::readDecimalAsInteger},
        {7,  &R::integerAsDecimal, C::readIntegerAsDecimal},
        {8,  &R::intList,          C::readIntList},
        {9,  &R::stringList,       C::readStringList},
        {10, &R::floatPoint,       C::readFloatPoint},
        {11, &R::locatePoint,      C::readLocatePoint},
        {12, &R::effect,           C::readEffectData},
        {13, &R::effects,          C::readEffectDataList},
        {14, &R::frames,           C::readFrameData},
        {15, &R::idValue,          C::readIdValue},
        {16, &R::idValueNum,       C::readIdValueNum},
        {17, &R::idValues,         C::readIdValueList},
        {18, &R::idValueNums,      C::readIdValueNumList},
        {19, &R::cost,             C::readProTypeCost},
        {20, &R::costs,            C::readProTypeCostList},
        {21, &R::modes,            C::readProTypeValueMode},
        {22, &R::intervals,        C::readProTypeValueModeInterval},
        {23, &R::valueModes,       C::readProValueModeList},
        {24, &R::typeBaseAdd,      C::readTypeBaseAddData},
        {25, &R::baseAdd,          C::readBaseAddProData},
        {26, &R::typeIdPercent,    C::readTypeIdPercent},
        {27, &R::typeIdPercents,   C::readTypeIdPercentList},
        {28, &R::tanks,            C::readTankSet},
        {29, [](R& r, const std::string& cell, const Row&) {
             C::readGenSet(cell, r.generals, evenGeneralExists);
         }},
        {30, &R::lineup,           C::readLineupTankList},
        {31, &R::affects,          C::readAffectList},
        {32, &R::porp,             C::readGeneralPorp},
        {33, &R::addProp,          C::readGeneralAddProp},
        {34, [](R& r, const std::string& cell, const Row&) {
             C::readChatInfoList(cell, r.dialogue, positiveSpeakerExists);
         }},
        {35, &R::describes,        C::readColorDescribeList},
        {36, [](R& r, const std::string&, const Row& row) { r.lineLength = row.line.size(); }},
        {37, [](R& r, const std::string& cell, const Row& row) {
             // The cell holds a key, not a number: with "limit=5" known to the manager, a cell
             // reading "limit" yields 5. The manager therefore needs its ini values before this
             // row is read.
             r.iniValue = row.manager.getInteger(cell.c_str());
         }},
        {38, &R::intTokens,        C::readIntTokenList},
        {39, &R::threeInts,        C::readIntTokens<3>},
    }};
    // clang-format on
    return table;
}

}  // namespace test_support
