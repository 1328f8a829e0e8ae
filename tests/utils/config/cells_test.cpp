/*
 * Feeds single table cells to the static readers of CellReaders and compares what they store,
 * written out as text. The show overloads turn each record or list into a string, and expectCells
 * runs a reader on a fresh copy of a seed for each cell. The seeds mostly hold values that no cell
 * gives, so the expected text tells whether a reader resets its output, leaves it alone or appends
 * to it. Readers that need a resolver for generals or speakers are called directly, with a lambda
 * that notes the ids it is asked for.
 */
#include "utils/config/cells.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using C = utils::config::CellReaders;

// Every record written as its fields in order, blank-separated; lists as
// their entries separated by ", ".
std::string show(int v) { return std::to_string(v); }
std::string show(bool v) { return v ? "T" : "F"; }
// Uses a stream because std::to_string prints six decimals: 1.5 comes out as "1.5" here and not as
// "1.500000".
std::string show(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
std::string show(const std::string& v) { return v; }

// Puts a blank before a value once there is text. An empty last value still gets its blank, so a
// default ChatInfo shows as "F ". The overloads for the built-in types must stand above this
// template, as argument-dependent lookup finds none for them.
template <class... T>
std::string fields(const T&... values) {
    std::string text;
    ((text += (text.empty() ? "" : " ") + show(values)), ...);
    return text;
}

std::string show(const FloatPoint& v) { return fields(v.x, v.y); }
std::string show(const LocatePoint& v) { return fields(v.x, v.y); }
std::string show(const EffectData& v) { return fields(v.id, v.x, v.y); }
std::string show(const FrameData& v) { return fields(v.first, v.second); }
std::string show(const IdValue& v) { return fields(v.id, v.value); }
std::string show(const IdValueNum& v) { return fields(v.id, v.value, v.num); }
std::string show(const ProTypeCost& v) { return fields(v.type, v.value); }
std::string show(const ProTypeValue& v) { return fields(v.type, v.value); }
std::string show(const ProTypeValueMode& v) {
    return fields(v.type, v.value, v.valuePerLevel, v.isPercent);
}
std::string show(const ProTypeValueModeInterval& v) {
    return fields(v.type, v.value, v.valuePerStep, v.isPercent, v.interval, v.tankType);
}
std::string show(const ProValueMode& v) { return fields(v.type, v.value, v.isPercent); }
std::string show(const TypeBaseAddData& v) { return fields(v.type, v.base, v.add); }
std::string show(const BaseAddProData& v) { return fields(v.base, v.add); }
std::string show(const TypeIdPercent& v) { return fields(v.type, v.id, v.percent); }
std::string show(const TankSet& v) { return fields(v.id, v.level, v.x, v.y); }
std::string show(const GeneralSet& v) {
    return fields(v.id, v.level, v.skillLevel, v.stage, v.side);
}
std::string show(const LineupTankSetInfo& v) { return fields(v.tankType, v.cell); }
std::string show(const ChatInfo& v) { return fields(v.side, v.text); }
std::string show(const ColorDescribe& v) { return fields(v.color, v.text); }

template <std::size_t N>
std::string show(const std::array<int, N>& values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : " ") + show(v);
    return text;
}

template <class T>
std::string show(const std::vector<T>& list) {
    std::string text;
    for (const T& entry : list) text += (text.empty() ? "" : ", ") + show(entry);
    return text;
}

// The quotes make an empty piece visible, as in 'a','','b'. Being no template, this overload is
// preferred to the vector template above.
std::string show(const std::vector<std::string>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + ("'" + list[i] + "'");
    return text;
}
std::string show(const TankAffect& v) { return show(v.cell) + ": " + show(v.affects); }
std::string show(const std::vector<TankAffect>& list) {
    std::string text;
    for (const TankAffect& entry : list) text += (text.empty() ? "" : "; ") + show(entry);
    return text;
}
std::string show(const GeneralPorp& v) {
    return fields(v.base, v.growth, v.growth2) + " [" + show(v.stageAdds) + "]";
}
std::string show(const GeneralAddProp& v) {
    return fields(v.mapType, v.country, v.tankType, v.prop, v.isPercent, v.value, v.value6,
                  v.value7, v.value8);
}

using Cases = std::initializer_list<std::pair<const char*, const char*>>;

// Each case starts from a copy of `seed`, so a reader that leaves its output
// as found, or appends, shows it.
template <class T, class Reader>
void expectCells(Reader reader, const T& seed, Cases cases) {
    for (const auto& [cell, expected] : cases) {
        T out = seed;
        reader(cell, out);
        EXPECT_EQ(show(out), expected) << "cell \"" << cell << "\"";
    }
}

// A number is read from the front of the cell up to the first character that does not fit, so
// 12abc gives 12 and a trailing carriage return does no harm. A value too large for int stops at
// the limit instead of wrapping.
TEST(CellReaders, PlainCellsReadTheirNumberTextOrFlagAndZeroWhenNotANumber) {
    expectCells(C::readInteger, 9,
                {{"42", "42"},
                 {"-7", "-7"},
                 {"", "0"},
                 {"abc", "0"},
                 {"12abc", "12"},
                 {"3.9", "3"},
                 {"99999999999", "2147483647"},
                 {"7\r", "7"}});
    expectCells(C::readDecimal, 9.0f,
                {{"1.5", "1.5"}, {"-2e1", "-20"}, {"", "0"}, {"x", "0"}, {"0.25;", "0.25"}});
    expectCells(C::readText, std::string("old"), {{"a b\tc", "a b\tc"}, {"", ""}});
    // The three flag readers agree on 1 and on an empty cell but not elsewhere: -1 is true here
    // and false for readFlagAboveZero, and 2 is true here and false for readFlagEqualsOne.
    expectCells(C::readFlag, true,
                {{"1", "T"}, {"2", "T"}, {"-1", "T"}, {"0", "F"}, {"", "F"}, {"yes", "F"}});
    expectCells(C::readFlagAboveZero, true, {{"1", "T"}, {"3", "T"}, {"-1", "F"}, {"", "F"}});
    expectCells(C::readFlagEqualsOne, true, {{"1", "T"}, {"2", "F"}, {"", "F"}});
    // The fraction is cut toward zero, so -3.9 gives -3. NaN and values beyond the int range need
    // their own results, because converting them directly is undefined in C++.
    expectCells(C::readDecimalAsInteger, 9,
                {{"12.7", "12"},
                 {"-3.9", "-3"},
                 {"", "0"},
                 {"x", "0"},
                 {"nan", "0"},
                 {"1e30", "2147483647"},
                 {"-1e30", "-2147483648"}});
    expectCells(C::readIntegerAsDecimal, 9.0f, {{"5", "5"}, {"5.9", "5"}, {"", "0"}});
}

TEST(CellReaders, IntegerAndTextListsSplitAtSemicolonKeepingEmptyPiecesAndAreCleared) {
    // The seed 9 is gone from each result, so the list is cleared first. An empty cell gives no
    // entry, while a lone ";" gives two zeros.
    expectCells(C::readIntList, std::vector<int>{9},
                {{"3;;5", "3, 0, 5"}, {"", ""}, {"7", "7"}, {"a;2", "0, 2"}, {";", "0, 0"}});
    expectCells(C::readStringList, std::vector<std::string>{"old"},
                {{"a;;b", "'a','','b'"}, {"", ""}, {"one", "'one'"}});
}

TEST(CellReaders, TokenizedIntegersDropEmptyPiecesAndFixedCountsIgnoreTheRest) {
    expectCells(C::readIntTokenList, std::vector<int>{9},
                {{"3;;5", "3, 5"}, {"", ""}, {";;", ""}, {"a;2", "0, 2"}, {";7;", "7"}});
    // An empty piece is dropped before positions are counted, so in 5;;7 the 7 moves to the second
    // place and the third is filled with zero. A fourth number is ignored.
    expectCells(C::readIntTokens<3>, std::array<int, 3>{9, 9, 9},
                {{"5;;7", "5 7 0"}, {"1;2;3;4", "1 2 3"}, {"", "0 0 0"}, {"x;4", "0 4 0"}});
}

TEST(CellReaders, PointsReadTwoPiecesAndStartFromZero) {
    expectCells(
        C::readFloatPoint, FloatPoint{9, 9},
        {{"1.5;-2", "1.5 -2"}, {"", "0 0"}, {"3", "3 0"}, {"x;y", "0 0"}, {"1;2;3", "1 2"}});
    expectCells(C::readLocatePoint, LocatePoint{9, 9},
                {{"4;-5", "4 -5"}, {"", "0 0"}, {"1.9;2", "1 2"}, {"7", "7 0"}});
}

// The two levels fail separately. Without a second piece even the id is lost, so 12 gives zeros;
// with an offset of one part, as in 12;3, the id stays and only the offset is zero.
TEST(CellReaders, EffectDataNeedsTwoPiecesAndAnOffsetOfTwoIntegerParts) {
    expectCells(C::readEffectData, EffectData{5, 5, 5},
                {{"12;3_-4", "12 3 -4"},
                 {"12", "0 0 0"},
                 {"", "0 0 0"},
                 {"12;3", "12 0 0"},
                 {"12;3.7_4.2", "12 3 4"},
                 {"x;y_z", "0 0 0"},
                 {"12;3_4_5", "12 3 4"}});
    // This list reader appends, so the seed stays in front. An incomplete piece still adds a zero
    // record, which is why "|" adds two.
    expectCells(C::readEffectDataList, std::vector<EffectData>{{9, 9, 9}},
                {{"1;2_3|4;5_6", "9 9 9, 1 2 3, 4 5 6"},
                 {"", "9 9 9"},
                 {"|", "9 9 9, 0 0 0, 0 0 0"},
                 {"7", "9 9 9, 0 0 0"}});
}

TEST(CellReaders, FrameDataIsMinusOneUnlessBothFramesAreGiven) {
    expectCells(C::readFrameData, FrameData{5, 5},
                {{"3;8", "3 8"}, {"", "-1 -1"}, {"3", "-1 -1"}, {"a;b", "0 0"}});
}

TEST(CellReaders, IdValuesNeedTwoPiecesElseStayAsFoundAndCountDefaultsToOne) {
    expectCells(C::readIdValue, IdValue{7, 8},
                {{"5_10", "5 10"}, {"", "7 8"}, {"5", "7 8"}, {"5_x", "5 0"}, {"1_2_3", "1 2"}});
    // The count is 1 only when its part is absent. 5_10_ has a third part, though an empty one,
    // and that reads as 0.
    expectCells(C::readIdValueNum, IdValueNum{7, 8, 9},
                {{"5_10", "5 10 1"},
                 {"5_10_3", "5 10 3"},
                 {"", "7 8 9"},
                 {"5", "7 8 9"},
                 {"5_10_", "5 10 0"}});
    expectCells(C::readIdValueList, std::vector<IdValue>{{9, 9}},
                {{"1_2|3_4", "9 9, 1 2, 3 4"}, {"1_2||3", "9 9, 1 2, 0 0, 0 0"}, {"", "9 9"}});
    expectCells(C::readIdValueNumList, std::vector<IdValueNum>{},
                {{"1_2|3_4_5", "1 2 1, 3 4 5"}, {"x", "0 0 0"}, {"", ""}});
}

TEST(CellReaders, AnEmptyPriceCellStaysZeroWhileAShortOneReadsTypeMinusOne) {
    expectCells(
        C::readProTypeCost, ProTypeCost{},
        {{"2;500", "2 500"}, {"", "0 0"}, {"2", "-1 0"}, {"x;y", "0 0"}, {"3;1.5;9", "3 1.5"}});
    // An empty cell does not touch the output, so the seed 3 4 survives. The zeros for an empty
    // cell above are therefore the caller's own defaults, not something the reader writes.
    expectCells(C::readProTypeCost, ProTypeCost{3, 4}, {{"", "3 4"}, {"1;2", "1 2"}});
    expectCells(C::readProTypeCostList, std::vector<ProTypeCost>{},
                {{"1;10|2;20", "1 10, 2 20"}, {"1;10||2", "1 10, 0 0, -1 0"}, {"", ""}});
}

TEST(CellReaders, PropertyModesGiveOneEntryPerPieceFilledOnlyWhenComplete) {
    expectCells(C::readProTypeValueMode, std::vector<ProTypeValueMode>{},
                {{"0_10_1.5_1;2_5_0_0", "0 10 1.5 T, 2 5 0 F"},
                 {"0_10_1", "0 0 0 F"},
                 {";", "0 0 0 F, 0 0 0 F"},
                 {"", ""}});
    // Four parts are enough, and the interval is then 1 and the tank type 0. With fewer parts the
    // record stays zero, its interval included.
    expectCells(C::readProTypeValueModeInterval, std::vector<ProTypeValueModeInterval>{},
                {{"0_10_2_1", "0 10 2 T 1 0"},
                 {"0_10_2_0_3_2", "0 10 2 F 3 2"},
                 {"0_10_2_1_5", "0 10 2 T 5 0"},
                 {"0_10", "0 0 0 F 0 0"},
                 {"0_10_2_1;x", "0 10 2 T 1 0, 0 0 0 F 0 0"}});
    expectCells(C::readProValueModeList, std::vector<ProValueMode>{{9, 9, true}},
                {{"1_0.5_1;;2_3", "1 0.5 T, 2 3 F"}, {"", ""}, {"x", "0 0 F"}});
}

TEST(CellReaders, BaseAndAddRecordsStartFromTheirDefaults) {
    expectCells(C::readTypeBaseAddData, TypeBaseAddData{5, 5, 5},
                {{"2;100;5.5", "2 100 5.5"}, {"", "-1 0 0"}, {"2", "2 0 0"}, {"a;b;c", "0 0 0"}});
    expectCells(C::readBaseAddProData, BaseAddProData{5, 5},
                {{"2", "2 0"}, {"", "1 0"}, {"2;0.5", "2 0.5"}, {"x", "0 0"}});
}

TEST(CellReaders, TypeIdPercentReadsThreePartsAndItsListIsCleared) {
    expectCells(C::readTypeIdPercent, TypeIdPercent{5, 5, 5},
                {{"1_200_30", "1 200 30"}, {"", "0 0 0"}, {"1_2", "1 2 0"}, {"x_y_z", "0 0 0"}});
    expectCells(C::readTypeIdPercentList, std::vector<TypeIdPercent>{{9, 9, 9}},
                {{"1_2_3|4_5_6", "1 2 3, 4 5 6"}, {"", ""}, {"|", "0 0 0, 0 0 0"}});
}

TEST(CellReaders, TankSetsGiveOneEntryPerPieceWithMissingPartsZero) {
    expectCells(C::readTankSet, std::vector<TankSet>{{9, 9, 9, 9}},
                {{"101;3;4_0|102;1;7_1", "9 9 9 9, 101 3 4 0, 102 1 7 1"},
                 {"101", "9 9 9 9, 101 0 0 0"},
                 {"101;3;4", "9 9 9 9, 101 3 4 0"},
                 {"", "9 9 9 9"}});
}

TEST(CellReaders, GeneralSetsSkipShortEntriesAndGeneralsTheTableLacks) {
    std::vector<int> asked;
    const utils::config::GeneralResolver evenExists = [&asked](GeneralSet& entry) {
        asked.push_back(entry.id);
        entry.skillPercent = 50;
        return entry.id % 2 == 0;
    };
    std::vector<GeneralSet> out(1);
    // The third piece is the stage and the fourth the skill level, so 2;10;1;3 shows as 2 10 3 1
    // 0. 4;1;2 is too short and is dropped before the resolver is asked, 3 is refused by it, and
    // the fifth piece of the last entry is ignored.
    C::readGenSet("2;10;1;3|3;5;0;1|4;1;2|6;7;8;9;10", out, evenExists);
    // Fields shown: id, level, skill level, stage, side.
    EXPECT_EQ(show(out), "0 0 0 0 0, 2 10 3 1 0, 6 7 9 8 0");
    EXPECT_EQ(asked, (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(out[1].skillPercent, 50);  // what the resolver filled is kept
    out.clear();
    C::readGenSet("2;1;1;1", out, {});  // no general table at all
    EXPECT_TRUE(out.empty());
}

TEST(CellReaders, LineupCellsAndGridAffectsSkipEntriesWithTooFewParts) {
    expectCells(C::readLineupTankList, std::vector<LineupTankSetInfo>{{9, 9}},
                {{"1_0;2_5;3", "1 0, 2 5"}, {"", ""}, {"1_x", "1 0"}});
    // "_" parts the cell number from its affects and "|" a type from its value. The 7 in 3_0|1.5_7
    // has no value and is dropped, and a cell number without affects makes no entry.
    expectCells(C::readAffectList, std::vector<TankAffect>{{9, {}}},
                {{"3_0|1.5_1|2", "3: 0 1.5, 1 2"},
                 {"3", ""},
                 {"3_0|1.5_7", "3: 0 1.5"},
                 {"3_x|1;4_1|2", "3: 0 1; 4: 1 2"},
                 {"", ""}});
}

TEST(CellReaders, GeneralPropertiesReadBaseGrowthsAndStageAdditions) {
    GeneralPorp seed{9, 9, 9, {9}};
    // The two sections treat empty pieces differently. In "|5" the empty first section is dropped,
    // so 5 becomes the base, but in a;;2 the empty piece keeps its place as a zero. A section
    // after the second is ignored.
    expectCells(C::readGeneralPorp, seed,
                {{"10;2;0.5|1;2;3", "10 2 0.5 [1, 2, 3]"},
                 {"", "0 0 0 []"},
                 {"10", "10 0 0 []"},
                 {"10;2;0.5|1;2|99", "10 2 0.5 [1, 2]"},
                 {"|5", "5 0 0 []"},
                 {"1;x;3|a;;2", "1 0 3 [0, 0, 2]"}});
    expectCells(C::readGeneralAddProp, GeneralAddProp{9, 9, 9, 9, true, 9, 9, 9, 9},
                {{"1;2;3;4;1;5;6;7;8", "1 2 3 4 T 5 6 7 8"},
                 {"1;2;3;4;2;5;6;7", "1 2 3 4 F 5 6 7 0"},
                 {"1;2;3", "0 0 0 -1 F 0 0 0 0"},
                 {"", "0 0 0 -1 F 0 0 0 0"},
                 {"1;2;3;4;1;5;6;7;8;9", "1 2 3 4 T 5 6 7 8"}});
}

TEST(CellReaders, DialogueLinesAreNarrationOrSpokenByAKnownSpeaker) {
    std::vector<int> asked;
    const utils::config::SpeakerResolver knownAbove0 = [&asked](ChatInfo&, int id) {
        asked.push_back(id);
        return id > 0;
    };
    std::vector<ChatInfo> out(1);
    // One part is narration and needs no speaker; three parts are text, speaker id and side.
    // "Two|3" has neither form and is dropped unasked. The speaker x reads as 0, so 0 is asked for
    // twice and refused both times, and the empty entry leaves nothing.
    C::readChatInfoList("Hello;Hi|1|1;Bye|2|0;Two|3;Nobody|0|1;;Who|x|1", out, knownAbove0);
    EXPECT_EQ(show(out), "F , F Hello, T Hi, F Bye");
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(out[1].speaker, nullptr);
    out.clear();
    // With an empty resolver the spoken line is dropped, while narration is kept because it names
    // no speaker.
    C::readChatInfoList("Hi|1|1;Narration", out, {});  // no speaker table
    EXPECT_EQ(show(out), "F Narration");
}

TEST(CellReaders, ColourDescriptionsDropEntriesWithoutAColour) {
    // The text comes first in the cell but the colour first in the shown record. The seed is gone,
    // so the list is cleared.
    expectCells(C::readColorDescribeList, std::vector<ColorDescribe>{{9, "old"}},
                {{"Key1;2|Key2;3", "2 Key1, 3 Key2"},
                 {"Key1|Key2;3", "3 Key2"},
                 {"||K;1", "1 K"},
                 {"", ""}});
}

}  // namespace
