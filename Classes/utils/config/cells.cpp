/*
 * Turns the text of one configuration cell into a typed value or list, without reporting errors.
 * Cells nest up to three levels of separators, and helpers in the anonymous namespace parse one
 * piece so that single-value and list readers share the same rules. Input with too few pieces is
 * handled per type: the target keeps its value, takes a marker such as -1, or the entry is
 * skipped, so check the reader before relying on a default. Some list readers replace the vector's
 * content and others append to it. Two readers also ask a caller-supplied resolver whether to keep
 * an entry, and the valueAt at the end computes a value from what readGeneralPorp parsed.
 */
#include "utils/config/cells.h"

#include <string_view>

#include "utils/config/detail/pieces.h"

namespace utils::config {
namespace {

using namespace detail;

// The readers cut their cell into views and copy only the texts they keep.

bool flag(std::string_view text) { return integer(text) != 0; }

// One zeroed entry per piece, each filled in place by `read`.
template <class T, class Read>
void appendPerPiece(std::string_view cell, char separator, std::vector<T>& out, Read read) {
    // Counted on top of the present size because the entries are added behind whatever the vector
    // already holds.
    out.reserve(out.size() + PieceCursor::count(cell, separator));
    for (PieceCursor pieces(cell, separator); pieces.more();) {
        const std::string_view piece = pieces.next();
        // The entry is added before its piece is parsed, so a malformed piece still takes up its
        // place: "1_2|x|3_4" read as IdValue gives three entries, the middle one left zeroed.
        // Positions in the vector therefore match positions in the cell.
        out.emplace_back();
        read(piece, out.back());
    }
}

void idValue(std::string_view cell, IdValue& out) {
    PieceCursor pieces(cell, '_');
    const std::string_view id = pieces.next();
    // With a single piece the target keeps its earlier value, since the id is stored only together
    // with its value.
    if (!pieces.more()) return;
    out = {integer(id), integer(pieces.next())};
}

void idValueNum(std::string_view cell, IdValueNum& out) {
    const Views pieces = splitViews(cell, '_');
    if (pieces.size() < 2) return;
    // The third number is optional and defaults to 1: "12_3" gives 12, 3, 1 and "12_3_5" gives 12,
    // 3, 5.
    out = {integer(pieces[0]), integer(pieces[1]), pieces.size() > 2 ? integer(pieces[2]) : 1};
}

void effectData(std::string_view cell, EffectData& out) {
    // Reset first, so that a reused record keeps nothing from an earlier cell when one of the
    // returns below is taken. "7;10_-4" gives id 7 at 10, -4, while "7;10" keeps id 7 with the
    // default offset.
    out = {};
    const Views pieces = splitViews(cell, ';');
    if (pieces.size() < 2) return;
    out.id = integer(pieces[0]);
    const Views offset = splitViews(pieces[1], '_');
    if (offset.size() < 2) return;
    out.x = static_cast<float>(integer(offset[0]));
    out.y = static_cast<float>(integer(offset[1]));
}

void proTypeCost(std::string_view cell, ProTypeCost& out) {
    // An empty price cell stays as it was (zero in a fresh record), so it
    // never reads as a price of type -1.
    if (cell.empty()) return;
    // Type -1 marks a cell that has text but fewer than two pieces: "5" ends as -1 and 0, "2;150"
    // as 2 and 150.
    out = {-1, 0};
    const Views pieces = splitViews(cell, ';');
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), decimal(pieces[1])};
}

void typeIdPercent(std::string_view cell, TypeIdPercent& out) {
    PieceCursor pieces(cell, '_');
    // Each next() moves the cursor on, so the reads must stay in the order of the pieces. There is
    // no count check, so a short piece still overwrites all three fields.
    const int type = integer(pieces.next());
    const int id = integer(pieces.next());
    out = {type, id, integer(pieces.next())};
}

}  // namespace

void CellReaders::readInteger(std::string_view cell, int& out) { out = integer(cell); }
void CellReaders::readDecimal(std::string_view cell, float& out) { out = decimal(cell); }
void CellReaders::readText(std::string_view cell, std::string& out) { out.assign(cell); }
// The three flag readers differ on values other than 0 and 1: a 2 is true here and in
// readFlagAboveZero but false in readFlagEqualsOne, and a -1 is true here alone.
void CellReaders::readFlag(std::string_view cell, bool& out) { out = flag(cell); }
void CellReaders::readFlagAboveZero(std::string_view cell, bool& out) { out = integer(cell) > 0; }
void CellReaders::readFlagEqualsOne(std::string_view cell, bool& out) { out = integer(cell) == 1; }
void CellReaders::readDecimalAsInteger(std::string_view cell, int& out) {
    out = truncated(decimal(cell));
}
void CellReaders::readIntegerAsDecimal(std::string_view cell, float& out) {
    out = static_cast<float>(integer(cell));
}

// Empty pieces are kept as entries, so an index still tells the position in the cell;
// readIntTokenList drops them instead. "4;;6" gives three entries here and two there.
void CellReaders::readIntList(std::string_view cell, std::vector<int>& out) {
    out.clear();
    out.reserve(PieceCursor::count(cell, ';'));
    for (PieceCursor pieces(cell, ';'); pieces.more();) out.push_back(integer(pieces.next()));
}

void CellReaders::readIntTokenList(std::string_view cell, std::vector<int>& out) {
    out.clear();
    for (PieceCursor pieces(cell, ';'); pieces.more();)
        if (const std::string_view piece = pieces.next(); !piece.empty())
            out.push_back(integer(piece));
}

// The caller must provide room for count integers and initialise them, because slots without a
// token are not written. Empty pieces use up no slot: "3;;8" fills the first two, and tokens
// beyond count are ignored.
void CellReaders::readIntTokens(std::string_view cell, int* out, std::size_t count) {
    std::size_t filled = 0;
    for (PieceCursor pieces(cell, ';'); pieces.more() && filled < count;)
        if (const std::string_view piece = pieces.next(); !piece.empty())
            out[filled++] = integer(piece);
}

void CellReaders::readStringList(std::string_view cell, std::vector<std::string>& out) {
    out.clear();
    out.reserve(PieceCursor::count(cell, ';'));
    for (PieceCursor pieces(cell, ';'); pieces.more();) out.emplace_back(pieces.next());
}

// Stores the coordinates as written in the cell; the halving or sign change that some fields call
// for is not applied here.
void CellReaders::readFloatPoint(std::string_view cell, FloatPoint& out) {
    PieceCursor pieces(cell, ';');
    const float x = decimal(pieces.next());
    out = {x, decimal(pieces.next())};
}

void CellReaders::readLocatePoint(std::string_view cell, LocatePoint& out) {
    PieceCursor pieces(cell, ';');
    const int x = integer(pieces.next());
    out = {x, integer(pieces.next())};
}

void CellReaders::readEffectData(std::string_view cell, EffectData& out) { effectData(cell, out); }

// Appends without clearing, as do most of the readers built on appendPerPiece, so reading a second
// cell into the same vector adds its entries after the first ones.
void CellReaders::readEffectDataList(std::string_view cell, std::vector<EffectData>& out) {
    appendPerPiece(cell, '|', out, effectData);
}

void CellReaders::readFrameData(std::string_view cell, FrameData& out) {
    // The pair -1, -1 stands for a cell with fewer than two pieces.
    out = {-1, -1};
    const Views pieces = splitViews(cell, ';');
    if (pieces.size() < 2) return;
    out = {integer(pieces[0]), integer(pieces[1])};
}

void CellReaders::readIdValue(std::string_view cell, IdValue& out) { idValue(cell, out); }
void CellReaders::readIdValueNum(std::string_view cell, IdValueNum& out) { idValueNum(cell, out); }

void CellReaders::readIdValueList(std::string_view cell, std::vector<IdValue>& out) {
    appendPerPiece(cell, '|', out, idValue);
}

void CellReaders::readIdValueNumList(std::string_view cell, std::vector<IdValueNum>& out) {
    appendPerPiece(cell, '|', out, idValueNum);
}

void CellReaders::readProTypeCost(std::string_view cell, ProTypeCost& out) {
    proTypeCost(cell, out);
}

void CellReaders::readProTypeCostList(std::string_view cell, std::vector<ProTypeCost>& out) {
    // An empty piece and a short one end differently: "5;100||6" gives 5 and 100, then a zeroed
    // entry, then type -1 with amount 0.
    appendPerPiece(cell, '|', out, proTypeCost);
}

void CellReaders::readProTypeValueMode(std::string_view cell, std::vector<ProTypeValueMode>& out) {
    appendPerPiece(cell, ';', out, [](std::string_view piece, ProTypeValueMode& entry) {
        const Views parts = splitViews(piece, '_');
        // A piece with fewer than four parts leaves a zeroed entry in its place instead of being
        // dropped.
        if (parts.size() < 4) return;
        entry = {integer(parts[0]), decimal(parts[1]), decimal(parts[2]), flag(parts[3])};
    });
}

void CellReaders::readProTypeValueModeInterval(std::string_view cell,
                                               std::vector<ProTypeValueModeInterval>& out) {
    appendPerPiece(cell, ';', out, [](std::string_view piece, ProTypeValueModeInterval& entry) {
        const Views parts = splitViews(piece, '_');
        if (parts.size() < 4) return;
        // The first four parts are required. The fifth falls back to 1 when absent, and the sixth
        // is read through at() because it may be missing too.
        entry = {integer(parts[0]),
                 decimal(parts[1]),
                 decimal(parts[2]),
                 flag(parts[3]),
                 parts.size() > 4 ? integer(parts[4]) : 1,
                 integer(at(parts, 5))};
    });
}

void CellReaders::readProValueModeList(std::string_view cell, std::vector<ProValueMode>& out) {
    out.clear();
    for (std::string_view piece : tokenizeViews(cell, ';')) {
        const Views parts = splitViews(piece, '_');
        // Short pieces are kept with the parts they have, unlike in readProTypeValueMode, where
        // they leave a blank entry.
        out.push_back({integer(at(parts, 0)), decimal(at(parts, 1)), flag(at(parts, 2))});
    }
}

void CellReaders::readTypeBaseAddData(std::string_view cell, TypeBaseAddData& out) {
    // Here -1 marks an empty cell only; a lone "2" is accepted as type 2, where readProTypeCost
    // would give -1.
    out = {-1, 0, 0};
    if (cell.empty()) return;
    const Views pieces = splitViews(cell, ';');
    out = {integer(at(pieces, 0)), decimal(at(pieces, 1)), decimal(at(pieces, 2))};
}

void CellReaders::readBaseAddProData(std::string_view cell, BaseAddProData& out) {
    // An empty cell yields 1 and 0 rather than zeros. The return below also keeps pieces[0], which
    // is indexed without at(), from being reached with an empty cell.
    out = {1, 0};
    if (cell.empty()) return;
    const Views pieces = splitViews(cell, ';');
    out = {decimal(pieces[0]), decimal(at(pieces, 1))};
}

void CellReaders::readTypeIdPercent(std::string_view cell, TypeIdPercent& out) {
    typeIdPercent(cell, out);
}

void CellReaders::readTypeIdPercentList(std::string_view cell, std::vector<TypeIdPercent>& out) {
    // Clearing makes this reader replace the list, unlike the others that go through
    // appendPerPiece.
    out.clear();
    appendPerPiece(cell, '|', out, typeIdPercent);
}

void CellReaders::readTankSet(std::string_view cell, std::vector<TankSet>& out) {
    appendPerPiece(cell, '|', out, [](std::string_view piece, TankSet& entry) {
        PieceCursor parts(piece, ';');
        const int id = integer(parts.next());
        const int level = integer(parts.next());
        // The third part is itself a pair, cut by a second cursor: "12;3;40_7" gives id 12, level
        // 3 and position 40, 7.
        PieceCursor position(parts.next(), '_');
        const int x = integer(position.next());
        entry = {id, level, x, integer(position.next())};
    });
}

void CellReaders::readGenSet(std::string_view cell, std::vector<GeneralSet>& out,
                             const GeneralResolver& resolve) {
    for (std::string_view piece : splitViews(cell, '|')) {
        const Views parts = splitViews(piece, ';');
        if (parts.size() < 4) continue;
        GeneralSet entry;
        entry.id = integer(parts[0]);
        entry.level = integer(parts[1]);
        entry.stage = integer(parts[2]);
        entry.skillLevel = integer(parts[3]);
        // The resolver sees the entry with its four numbers already set, and the entry is stored
        // only if it agrees. Without a resolver nothing is added.
        if (!resolve || !resolve(entry)) continue;
        out.push_back(std::move(entry));
    }
}

void CellReaders::readLineupTankList(std::string_view cell, std::vector<LineupTankSetInfo>& out) {
    out.clear();
    for (std::string_view piece : splitViews(cell, ';')) {
        const Views parts = splitViews(piece, '_');
        // Short pieces are dropped, so an index in the result need not match the piece's position
        // in the cell.
        if (parts.size() < 2) continue;
        out.push_back({integer(parts[0]), integer(parts[1])});
    }
}

// The bar is the innermost separator here: "5_1|10_3|0.5" is cell 5 with two effects, 1 worth 10
// and 3 worth 0.5.
void CellReaders::readAffectList(std::string_view cell, std::vector<TankAffect>& out) {
    out.clear();
    for (std::string_view piece : splitViews(cell, ';')) {
        const Views parts = splitViews(piece, '_');
        if (parts.size() < 2) continue;
        TankAffect entry;
        entry.cell = integer(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const Views effect = splitViews(parts[i], '|');
            // A malformed effect is skipped alone; its cell is still stored, possibly with no
            // effects.
            if (effect.size() < 2) continue;
            entry.affects.push_back({integer(effect[0]), decimal(effect[1])});
        }
        out.push_back(std::move(entry));
    }
}

// Level values come before the bar and stage additions after it: "100;5;2|10;20" gives base 100,
// growths 5 and 2, and additions 10 and 20.
void CellReaders::readGeneralPorp(std::string_view cell, GeneralPorp& out) {
    out = {};
    const Views parts = tokenizeViews(cell, '|');
    const Views values = splitViews(at(parts, 0), ';');
    out.base = decimal(at(values, 0));
    out.growth = decimal(at(values, 1));
    out.growth2 = decimal(at(values, 2));
    for (std::string_view piece : splitViews(at(parts, 1), ';'))
        out.stageAdds.push_back(integer(piece));
}

void CellReaders::readGeneralAddProp(std::string_view cell, GeneralAddProp& out) {
    out = {};
    // A prop of -1 tells callers that the cell had fewer than eight pieces; the ninth is optional.
    out.prop = -1;
    const Views p = splitViews(cell, ';');
    if (p.size() < 8) return;
    out = {integer(p[0]), integer(p[1]), integer(p[2]), integer(p[3]),    integer(p[4]) == 1,
           integer(p[5]), integer(p[6]), integer(p[7]), integer(at(p, 8))};
}

void CellReaders::readChatInfoList(std::string_view cell, std::vector<ChatInfo>& out,
                                   const SpeakerResolver& resolve) {
    const Views pieces = splitViews(cell, ';');
    out.reserve(out.size() + pieces.size());
    for (std::string_view piece : pieces) {
        const Views parts = splitViews(piece, '|');
        ChatInfo line;
        // One part is a line of plain text; three or more are text, speaker number and side. Two
        // parts fit neither form and are skipped.
        if (parts.size() == 1) {
            line.text = parts[0];
        } else if (parts.size() >= 3) {
            // The resolver runs before side and text are set, so it cannot rely on them, and
            // whatever it wrote there would be overwritten. Without a resolver, lines with a
            // speaker are dropped while plain ones still pass.
            if (!resolve || !resolve(line, integer(parts[1]))) continue;
            line.side = integer(parts[2]) != 0;
            line.text = parts[0];
        } else {
            continue;
        }
        out.push_back(std::move(line));
    }
}

void CellReaders::readColorDescribeList(std::string_view cell, std::vector<ColorDescribe>& out) {
    out.clear();
    for (std::string_view entry : tokenizeViews(cell, '|')) {
        const Views pieces = splitViews(entry, ';');
        if (pieces.size() < 2) continue;
        // The cell has the text first and the number second, the reverse of the record. The text
        // is copied because the pieces are views into the cell.
        out.push_back({integer(pieces[1]), std::string(pieces[0])});
    }
}

}  // namespace utils::config

// Level 1 and below add no growth. With base 100, growths 5 and 2 and additions 10 and 20, level 4
// at stage 2 gives 3 * 7 + 100 + 20 = 141.
float GeneralPorp::valueAt(int level, int stage) const {
    const int steps = level > 1 ? level - 1 : 0;
    // Stages count from 1. The lower bound is needed because stage 0 would pass the size test and
    // then index before the first element; a stage outside the list adds nothing.
    const bool listed = stage >= 1 && static_cast<std::size_t>(stage) <= stageAdds.size();
    const int addition = listed ? stageAdds[static_cast<std::size_t>(stage) - 1] : 0;
    return static_cast<float>(steps) * (growth + growth2) + base + static_cast<float>(addition);
}
