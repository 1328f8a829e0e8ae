// Cell syntaxes of the configuration tables: the small value records that a
// compound cell holds, and one reader per syntax.
//
// A reader takes the cell text (a view; the reader keeps no reference to it)
// and fills its output. It never fails and never
// logs: a malformed piece converts to 0, a missing piece reads as empty (so 0)
// unless the reader gives another default, and nothing is read beyond the
// pieces the cell has. Readers of a vector empty it first only where the
// comment says "cleared"; the others append.
//
// Two ways of cutting text are used, and each reader says which:
//   split     at every separator, empty pieces kept ("1;;2" gives 3 pieces);
//             the empty text gives no piece
//   tokenize  at every separator character, empty pieces dropped ("1;;2"
//             gives 2 pieces)
// Numbers follow the shared casts: an integer is an optional sign and its
// leading digits, a decimal a C decimal number, 0 when the text is not one.
//
// The records stand at the top level; they are plain values, copied freely.
// A record that a reader does not touch keeps what it had, so a table record
// whose cell is empty or missing keeps its value-initialised zeros.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ChatRoleConfig;
struct GeneralConfig;
struct SkillConfig;

struct FloatPoint {
    float x = 0;
    float y = 0;
};

struct LocatePoint {
    int x = 0;
    int y = 0;
};

// An effect to show: an EffectConfig id (0 for none) and an offset.
struct EffectData {
    int id = 0;
    float x = 0;
    float y = 0;
};

struct FrameData {
    int first = 0;
    int second = 0;
};

struct IdValue {
    int id = 0;
    int value = 0;
};

struct IdValueNum {
    int id = 0;
    int value = 0;
    int num = 0;
};

// A price in price cells: a MoneyType and an amount.
struct ProTypeCost {
    int type = 0;
    float value = 0;
};

// A bonus to one unit property (a PropTypeCode).
struct ProTypeValue {
    int type = 0;
    float value = 0;
};

struct ProTypeValueMode {
    int type = 0;
    float value = 0;
    float valuePerLevel = 0;
    bool isPercent = false;
};

// A formation bonus: worth value + floor(level / interval) * valuePerStep,
// for tanks of tankType (a TankType, 0 for all).
struct ProTypeValueModeInterval {
    int type = 0;
    float value = 0;
    float valuePerStep = 0;
    bool isPercent = false;
    int interval = 0;
    int tankType = 0;
};

struct ProValueMode {
    int type = 0;
    float value = 0;
    bool isPercent = false;
};

struct TypeBaseAddData {
    int type = 0;
    float base = 0;
    float add = 0;
};

struct BaseAddProData {
    float base = 0;
    float add = 0;
};

struct TypeIdPercent {
    int type = 0;
    int id = 0;
    int percent = 0;
};

// A price with the player level it needs (a MoneyType, an amount, a level).
struct CostBaseAddData {
    int moneyType = 0;
    int price = 0;
    int needLevel = 0;
};

// One tank placed by a stage: a TankConfig id, its level and a position.
struct TankSet {
    int id = 0;
    int level = 0;
    int x = 0;
    int y = 0;
};

// One general fielded by a stage. The cell gives the id, the levels and the
// stage; the general's row and its skill are resolved while loading; the
// remaining fields belong to the battle's commander entries, which are fresh
// copies made when a battle starts (rows of the tables are never written).
struct GeneralSet {
    int id = 0;
    int level = 0;
    int skillLevel = 0;
    int stage = 0;
    int side = 0;
    float coolDown = -1;  // seconds left; below 0: ready
    int targetX = 0;      // top-left cell of the aimed area
    int targetY = 0;
    GeneralConfig* config = nullptr;
    SkillConfig* skill = nullptr;
    float skillPercent = 100;
    bool inEffect = false;  // a pending block, or point buffs still being placed
    std::string text;       // "_"-joined tank record ids carrying its point buff
};

// Bonuses a tank gives to one cell of the battle plan grid.
struct TankAffect {
    int cell = 0;
    std::vector<ProTypeValue> affects;
};

// A general's property: base + (level - 1) * (growth + growth2) + the
// addition of its stage.
struct GeneralPorp {
    float base = 0;
    float growth = 0;
    float growth2 = 0;
    std::vector<int> stageAdds;

    // The property at a general level and stage: (level - 1, 0 at level 0 and
    // below) * (growth + growth2) + base + the addition of the stage, entry
    // stage - 1; a stage of 0, or one the list does not reach, adds nothing.
    float valueAt(int level, int stage) const;
};

struct GeneralAddProp {
    int mapType = 0;
    int country = 0;
    int tankType = 0;
    int prop = 0;
    bool isPercent = false;
    int value = 0;
    int value6 = 0;
    int value7 = 0;
    int value8 = 0;
};

// One line of a dialogue; a narration line has no speaker.
struct ChatInfo {
    bool side = false;
    ChatRoleConfig* speaker = nullptr;
    std::string text;
};

struct ColorDescribe {
    int color = 0;
    std::string text;
};

// A grid cell (0 to 19) reserved for a TankType by a formation.
struct LineupTankSetInfo {
    int tankType = 0;
    int cell = 0;
};

namespace utils::config {

// Fills entry.config and entry.skill from entry.id; false when the general
// table has no such row (the entry is then skipped).
using GeneralResolver = std::function<bool(GeneralSet& entry)>;
// Fills line.speaker for a speaker id; false when the speaker table has no
// such row (the line is then skipped).
using SpeakerResolver = std::function<bool(ChatInfo& line, int speakerId)>;

// The readers. utils::ConfigManager derives from this class, so each is also
// reachable as utils::ConfigManager::readX.
class CellReaders {
public:
    // Plain cells. Text is copied whole; flags read the integer of the cell.
    static void readInteger(std::string_view cell, int& out);
    static void readDecimal(std::string_view cell, float& out);
    static void readText(std::string_view cell, std::string& out);
    static void readFlag(std::string_view cell, bool& out);             // not 0
    static void readFlagAboveZero(std::string_view cell, bool& out);    // above 0
    static void readFlagEqualsOne(std::string_view cell, bool& out);    // equal to 1
    static void readDecimalAsInteger(std::string_view cell, int& out);  // truncated
    static void readIntegerAsDecimal(std::string_view cell, float& out);

    // "3;;5": 3, 0, 5 (split at ";"); cleared.
    static void readIntList(std::string_view cell, std::vector<int>& out);
    // "3;;5": 3, 5 (tokenized at ";"); cleared.
    static void readIntTokenList(std::string_view cell, std::vector<int>& out);
    // The first N integers tokenized at ";" ("5;;7" gives 5, 7, 0, ...);
    // further pieces ignored; zeroed first.
    template <std::size_t N>
    static void readIntTokens(std::string_view cell, std::array<int, N>& out) {
        out = {};
        readIntTokens(cell, out.data(), N);
    }
    // Texts split at ";"; cleared.
    static void readStringList(std::string_view cell, std::vector<std::string>& out);
    // x ";" y as decimals; 0, 0 first.
    static void readFloatPoint(std::string_view cell, FloatPoint& out);
    // x ";" y as integers; 0, 0 first.
    static void readLocatePoint(std::string_view cell, LocatePoint& out);
    // id ";" x "_" y; 0, 0, 0 first; read only with 2 ";" pieces, the offset
    // only with 2 "_" parts, as integers.
    static void readEffectData(std::string_view cell, EffectData& out);
    // EffectData cells split at "|"; one zeroed entry per piece, appended.
    static void readEffectDataList(std::string_view cell, std::vector<EffectData>& out);
    // a ";" b; -1, -1 unless there are 2 pieces.
    static void readFrameData(std::string_view cell, FrameData& out);
    // id "_" value; left as found unless there are 2 pieces.
    static void readIdValue(std::string_view cell, IdValue& out);
    // id "_" value ["_" num]; left as found unless there are 2 pieces; num 1
    // unless given.
    static void readIdValueNum(std::string_view cell, IdValueNum& out);
    // Cells split at "|"; one zeroed entry per piece, appended.
    static void readIdValueList(std::string_view cell, std::vector<IdValue>& out);
    static void readIdValueNumList(std::string_view cell, std::vector<IdValueNum>& out);
    // type ";" value; an empty cell leaves the record as found, any other
    // starts at -1, 0 and reads both with 2 pieces.
    static void readProTypeCost(std::string_view cell, ProTypeCost& out);
    // Cells split at "|"; one zeroed entry per piece, appended.
    static void readProTypeCostList(std::string_view cell, std::vector<ProTypeCost>& out);
    // Entries split at ";", each type "_" value "_" per level "_" flag; one
    // zeroed entry per piece, filled with 4 parts; appended.
    static void readProTypeValueMode(std::string_view cell, std::vector<ProTypeValueMode>& out);
    // Entries split at ";", each type "_" value "_" per step "_" flag
    // ["_" interval ["_" tank type]]; one zeroed entry per piece, filled with
    // 4 parts (interval 1 and tank type 0 unless given); appended.
    static void readProTypeValueModeInterval(std::string_view cell,
                                             std::vector<ProTypeValueModeInterval>& out);
    // Entries tokenized at ";", each type "_" value "_" flag, missing parts 0;
    // cleared.
    static void readProValueModeList(std::string_view cell, std::vector<ProValueMode>& out);
    // type ";" base ";" add; -1, 0, 0 first; an empty cell keeps them.
    static void readTypeBaseAddData(std::string_view cell, TypeBaseAddData& out);
    // base [";" add]; 1, 0 first; an empty cell keeps them.
    static void readBaseAddProData(std::string_view cell, BaseAddProData& out);
    // type "_" id "_" percent; 0, 0, 0 first.
    static void readTypeIdPercent(std::string_view cell, TypeIdPercent& out);
    // Cells split at "|", one entry per piece; cleared.
    static void readTypeIdPercentList(std::string_view cell, std::vector<TypeIdPercent>& out);
    // Entries split at "|", each id ";" level ";" x "_" y; one zeroed entry
    // per piece, appended.
    static void readTankSet(std::string_view cell, std::vector<TankSet>& out);
    // Entries split at "|", each id ";" level ";" stage ";" skill level;
    // entries with fewer than 4 parts, or whose general `resolve` refuses, are
    // skipped; appended.
    static void readGenSet(std::string_view cell, std::vector<GeneralSet>& out,
                           const GeneralResolver& resolve);
    // Entries split at ";", each tank type "_" cell; entries with fewer than
    // 2 parts are skipped; cleared.
    static void readLineupTankList(std::string_view cell, std::vector<LineupTankSetInfo>& out);
    // Entries split at ";", each cell "_" effect "_" effect ..., an effect
    // type "|" value; entries with fewer than 2 parts and effects with fewer
    // than 2 are skipped; cleared.
    static void readAffectList(std::string_view cell, std::vector<TankAffect>& out);
    // base ";" growth ";" growth2, then "|" and the stage additions split at
    // ";" (the two parts tokenized at "|", further parts ignored); 0, 0, 0,
    // empty first.
    static void readGeneralPorp(std::string_view cell, GeneralPorp& out);
    // Nine values split at ";": four integers, a flag (equal to 1), four
    // integers; 0, 0, 0, -1, false, 0, 0, 0, 0 first, kept unless there are 8
    // pieces; a missing ninth reads 0.
    static void readGeneralAddProp(std::string_view cell, GeneralAddProp& out);
    // Lines split at ";", each a narration text alone or text "|" speaker id
    // "|" side flag; two-part lines and lines whose speaker `resolve` refuses
    // are skipped; appended.
    static void readChatInfoList(std::string_view cell, std::vector<ChatInfo>& out,
                                 const SpeakerResolver& resolve);
    // Entries tokenized at "|", each text ";" colour; entries with fewer than
    // 2 pieces are skipped; cleared.
    static void readColorDescribeList(std::string_view cell, std::vector<ColorDescribe>& out);

private:
    // The first `count` integers tokenized at ";" into out[0..count).
    static void readIntTokens(std::string_view cell, int* out, std::size_t count);
};

}  // namespace utils::config
