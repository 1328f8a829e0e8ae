#include "utils/config/cells.h"

#include "utils/config/detail/pieces.h"
#include "utils/string_helpers.h"

namespace utils::config {
namespace {

using namespace detail;

bool flag(const std::string& text) { return integer(text) != 0; }

// One zeroed entry per piece, each filled in place by `read`.
template <class T, class Read>
void appendPerPiece(const std::string& cell, const char* separator, std::vector<T>& out,
                    Read read) {
    for (const std::string& piece : split(cell, separator)) {
        out.emplace_back();
        read(piece, out.back());
    }
}

}  // namespace

void CellReaders::readInteger(std::string cell, int& out) { out = integer(cell); }
void CellReaders::readDecimal(std::string cell, float& out) { out = decimal(cell); }
void CellReaders::readText(std::string cell, std::string& out) { out = std::move(cell); }
void CellReaders::readFlag(std::string cell, bool& out) { out = flag(cell); }
void CellReaders::readFlagAboveZero(std::string cell, bool& out) { out = integer(cell) > 0; }
void CellReaders::readFlagEqualsOne(std::string cell, bool& out) { out = integer(cell) == 1; }
void CellReaders::readDecimalAsInteger(std::string cell, int& out) {
    out = truncated(decimal(cell));
}
void CellReaders::readIntegerAsDecimal(std::string cell, float& out) {
    out = static_cast<float>(integer(cell));
}

void CellReaders::readIntList(std::string cell, std::vector<int>& out) {
    out.clear();
    for (const std::string& piece : split(cell, ";")) out.push_back(integer(piece));
}

void CellReaders::readIntTokenList(std::string cell, std::vector<int>& out) {
    out.clear();
    for (const std::string& piece : tokenize(cell, ";")) out.push_back(integer(piece));
}

void CellReaders::readStringList(std::string cell, std::vector<std::string>& out) {
    out.clear();
    SplitString(cell, ";", out);
}

void CellReaders::readFloatPoint(std::string cell, FloatPoint& out) {
    const Pieces pieces = split(cell, ";");
    out = {decimal(at(pieces, 0)), decimal(at(pieces, 1))};
}

void CellReaders::readLocatePoint(std::string cell, LocatePoint& out) {
    const Pieces pieces = split(cell, ";");
    out = {integer(at(pieces, 0)), integer(at(pieces, 1))};
}

void CellReaders::readEffectData(std::string cell, EffectData& out) {
    out = {};
    const Pieces pieces = split(cell, ";");
    if (pieces.size() < 2) return;
    out.id = integer(pieces[0]);
    const Pieces offset = split(pieces[1], "_");
    if (offset.size() < 2) return;
    out.x = static_cast<float>(integer(offset[0]));
    out.y = static_cast<float>(integer(offset[1]));
}

void CellReaders::readEffectDataList(std::string cell, std::vector<EffectData>& out) {
    appendPerPiece(cell, "|", out, readEffectData);
}

void CellReaders::readFrameData(std::string cell, FrameData& out) {
    out = {-1, -1};
    const Pieces pieces = split(cell, ";");
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), integer(pieces[1])};
}

void CellReaders::readIdValue(std::string cell, IdValue& out) {
    const Pieces pieces = split(cell, "_");
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), integer(pieces[1])};
}

void CellReaders::readIdValueNum(std::string cell, IdValueNum& out) {
    const Pieces pieces = split(cell, "_");
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), integer(pieces[1]), pieces.size() > 2 ? integer(pieces[2]) : 1};
}

void CellReaders::readIdValueList(std::string cell, std::vector<IdValue>& out) {
    appendPerPiece(cell, "|", out, readIdValue);
}

void CellReaders::readIdValueNumList(std::string cell, std::vector<IdValueNum>& out) {
    appendPerPiece(cell, "|", out, readIdValueNum);
}

void CellReaders::readProTypeCost(std::string cell, ProTypeCost& out) {
    // An empty price cell stays as it was (zero in a fresh record), so it
    // never reads as a price of type -1.
    if (cell.empty()) return;
    out = {-1, 0};
    const Pieces pieces = split(cell, ";");
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), decimal(pieces[1])};
}

void CellReaders::readProTypeCostList(std::string cell, std::vector<ProTypeCost>& out) {
    appendPerPiece(cell, "|", out, readProTypeCost);
}

void CellReaders::readProTypeValueMode(std::string cell, std::vector<ProTypeValueMode>& out) {
    appendPerPiece(cell, ";", out, [](const std::string& piece, ProTypeValueMode& entry) {
        const Pieces parts = split(piece, "_");
        if (parts.size() < 4) return;
        entry = {integer(parts[0]), decimal(parts[1]), decimal(parts[2]), flag(parts[3])};
    });
}

void CellReaders::readProTypeValueModeInterval(std::string cell,
                                               std::vector<ProTypeValueModeInterval>& out) {
    appendPerPiece(cell, ";", out, [](const std::string& piece, ProTypeValueModeInterval& entry) {
        const Pieces parts = split(piece, "_");
        if (parts.size() < 4) return;
        entry = {integer(parts[0]), decimal(parts[1]), decimal(parts[2]), flag(parts[3]),
                 parts.size() > 4 ? integer(parts[4]) : 1, integer(at(parts, 5))};
    });
}

void CellReaders::readProValueModeList(std::string cell, std::vector<ProValueMode>& out) {
    out.clear();
    for (const std::string& piece : tokenize(cell, ";")) {
        const Pieces parts = split(piece, "_");
        out.push_back({integer(at(parts, 0)), decimal(at(parts, 1)), flag(at(parts, 2))});
    }
}

void CellReaders::readTypeBaseAddData(std::string cell, TypeBaseAddData& out) {
    out = {-1, 0, 0};
    if (cell.empty()) return;
    const Pieces pieces = split(cell, ";");
    out = {integer(at(pieces, 0)), decimal(at(pieces, 1)), decimal(at(pieces, 2))};
}

void CellReaders::readBaseAddProData(std::string cell, BaseAddProData& out) {
    out = {1, 0};
    if (cell.empty()) return;
    const Pieces pieces = split(cell, ";");
    out = {decimal(pieces[0]), decimal(at(pieces, 1))};
}

void CellReaders::readTypeIdPercent(std::string cell, TypeIdPercent& out) {
    const Pieces pieces = split(cell, "_");
    out = {integer(at(pieces, 0)), integer(at(pieces, 1)), integer(at(pieces, 2))};
}

void CellReaders::readTypeIdPercentList(std::string cell, std::vector<TypeIdPercent>& out) {
    out.clear();
    appendPerPiece(cell, "|", out, readTypeIdPercent);
}

void CellReaders::readTankSet(std::string cell, std::vector<TankSet>& out) {
    appendPerPiece(cell, "|", out, [](const std::string& piece, TankSet& entry) {
        const Pieces parts = split(piece, ";");
        const Pieces position = split(at(parts, 2), "_");
        entry = {integer(at(parts, 0)), integer(at(parts, 1)), integer(at(position, 0)),
                 integer(at(position, 1))};
    });
}

void CellReaders::readGenSet(std::string cell, std::vector<GeneralSet>& out,
                             const GeneralResolver& resolve) {
    for (const std::string& piece : split(cell, "|")) {
        const Pieces parts = split(piece, ";");
        if (parts.size() < 4) continue;
        GeneralSet entry;
        entry.id = integer(parts[0]);
        entry.level = integer(parts[1]);
        entry.stage = integer(parts[2]);
        entry.skillLevel = integer(parts[3]);
        if (!resolve || !resolve(entry)) continue;
        out.push_back(std::move(entry));
    }
}

void CellReaders::readLineupTankList(std::string cell, std::vector<LineupTankSetInfo>& out) {
    out.clear();
    for (const std::string& piece : split(cell, ";")) {
        const Pieces parts = split(piece, "_");
        if (parts.size() < 2) continue;
        out.push_back({integer(parts[0]), integer(parts[1])});
    }
}

void CellReaders::readAffectList(std::string cell, std::vector<TankAffect>& out) {
    out.clear();
    for (const std::string& piece : split(cell, ";")) {
        const Pieces parts = split(piece, "_");
        if (parts.size() < 2) continue;
        TankAffect entry;
        entry.cell = integer(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const Pieces effect = split(parts[i], "|");
            if (effect.size() < 2) continue;
            entry.affects.push_back({integer(effect[0]), decimal(effect[1])});
        }
        out.push_back(std::move(entry));
    }
}

void CellReaders::readGeneralPorp(std::string cell, GeneralPorp& out) {
    out = {};
    const Pieces parts = tokenize(cell, "|");
    const Pieces values = split(at(parts, 0), ";");
    out.base = decimal(at(values, 0));
    out.growth = decimal(at(values, 1));
    out.growth2 = decimal(at(values, 2));
    for (const std::string& piece : split(at(parts, 1), ";")) out.stageAdds.push_back(integer(piece));
}

void CellReaders::readGeneralAddProp(std::string cell, GeneralAddProp& out) {
    out = {};
    out.prop = -1;
    const Pieces p = split(cell, ";");
    if (p.size() < 8) return;
    out = {integer(p[0]), integer(p[1]), integer(p[2]), integer(p[3]), integer(p[4]) == 1,
           integer(p[5]), integer(p[6]), integer(p[7]), integer(at(p, 8))};
}

void CellReaders::readChatInfoList(std::string cell, std::vector<ChatInfo>& out,
                                   const SpeakerResolver& resolve) {
    for (const std::string& piece : split(cell, ";")) {
        Pieces parts = split(piece, "|");
        ChatInfo line;
        if (parts.size() == 1) {
            line.text = std::move(parts[0]);
        } else if (parts.size() >= 3) {
            if (!resolve || !resolve(line, integer(parts[1]))) continue;
            line.side = integer(parts[2]) != 0;
            line.text = std::move(parts[0]);
        } else {
            continue;
        }
        out.push_back(std::move(line));
    }
}

void CellReaders::readColorDescribeList(std::string cell, std::vector<ColorDescribe>& out) {
    out.clear();
    for (const std::string& entry : tokenize(cell, "|")) {
        Pieces pieces = split(entry, ";");
        if (pieces.size() < 2) continue;
        out.push_back({integer(pieces[1]), std::move(pieces[0])});
    }
}

}  // namespace utils::config

float GeneralPorp::valueAt(int level, int stage) const {
    const int steps = level > 1 ? level - 1 : 0;
    const bool listed = stage >= 1 && static_cast<std::size_t>(stage) <= stageAdds.size();
    const int addition = listed ? stageAdds[static_cast<std::size_t>(stage) - 1] : 0;
    return static_cast<float>(steps) * (growth + growth2) + base + static_cast<float>(addition);
}
