// The table framework: how a configuration table is declared and loaded.
//
// A table file (named by a key of "gamecfg.ini") is tab-separated text: two
// header rows, then one record a line. Blank lines are ignored everywhere and
// never count as header rows; a "\r" before the line end is dropped, so CR LF
// files read like LF files; the text ends at its first NUL. Cells are cut at
// every TAB with empty cells kept, so a cell's position is always its column
// number. A short row leaves the missing fields as the record was made
// (value-initialised), cells beyond the declared columns are ignored, and a
// malformed cell reads as its reader's default: a row never fails.
//
// Declaring a table. A table is declared once, as a list of its columns, each
// with its column number, the record field it fills and the cell reader that
// converts it (utils/config/cells.h); the list reads beside the table's
// column description:
//
//   struct ChapterConfig {                 // top level, plain, no constructor
//       int id = 0;                        // needed: records are made by
//       std::string mapArt;                // value-initialisation
//       int nextChapter = 0;
//       std::vector<int> list5;
//   };
//
//   using C = utils::ConfigManager;
//   const utils::config::Table<ChapterConfig> kChapterCfg{"ChapterCfg", {
//       {0, &ChapterConfig::id,          C::readInteger},
//       {2, &ChapterConfig::mapArt,      C::readText},
//       {4, &ChapterConfig::nextChapter, C::readInteger},
//       {5, &ChapterConfig::list5,       C::readIntList},
//   }};
//
//   bool utils::ConfigManager::loadChapterCfg() { return loadTable(kChapterCfg, chapters_); }
//   ChapterConfig* utils::ConfigManager::getChapterConfig(int id) {
//       return lookups_.find(chapters_, &ChapterConfig::id, id);
//   }
//
// The reader's output type must be the field's type, so a column cannot be
// read with the wrong syntax. Readers see the cell as a view into the line,
// so a plain column copies nothing. Columns that need more than a field and
// a reader (a lookup into a table loaded earlier, an ini value, the raw line,
// a conversion of their own) give a function of the record, the cell and the
// Row instead (the cell a std::string_view, or a const std::string&):
//
//       {12, [](GeneralConfig& r, std::string_view cell, const utils::config::Row& row) {
//            r.skill = row.manager.getSkillCfg(utils::lexical_int_cast(cell));
//        }},
//
// Columns may be listed in any order (for example in the record's field
// order); the loader always reads the cells of a row from column 0 up, so a
// column's function sees the columns before it already read. A column number
// declared twice (or below 0) is refused when the table loads.
//
// loadTable does the rest, shared by every table: it logs "Load config %s"
// with the key, looks the key up, reads the file through the asset layer, and
// for each record line takes a value-initialised record from one block of the
// manager's store (made for the file's record lines), reads its cells,
// appends it to the rows and, when given, calls `added` with it (for a table
// that also keeps a second list). A missing key or file returns false and
// leaves the rows as they were; a file with no record line returns true. Each
// call appends: run a loader once.
//
// Records belong to the manager and live until it is destroyed; the rows and
// any other code hold plain pointers to them. findBy is the by-id scan: the
// first row, in row order, whose field equals the value, or null; the
// manager's lookups give the same through an index (utils/config/lookups.h),
// in constant time.
//
// Adding a table:
//   1. the record and its column list in the file of its family (for example
//      utils/config/stage_tables.h and .cpp), the record at the top level;
//   2. the loader declared in config_manager.h (all are, in step order) is
//      defined there as one call of loadTable with the manager's vector;
//   3. its lookups are declared in their section of config_manager.h and
//      defined beside the loader with lookups_.find;
//   4. a dialogue (ChatInfo) or general (GeneralSet) cell passes its resolver
//      to the reader, built on the lookup of the speaker or general table;
//   5. a loader that is not one record a line (a table that fills another
//      table's rows) reads its lines with readTableLines and cuts them with
//      forEachCell;
//   6. the table's entry in the test list of loaders in start-up order
//      (tests/support/config_tables/table_steps.h) brings it into the table
//      tests and the benchmark; the table fuzz targets take it in the family
//      of fuzz/utils/table_groups.h it is added to (they stop at start while
//      a table is in none).
// A cell syntax that no reader covers gets its reader in cells.h, a case
// table in the cells test and a column in the test-only every-cell table.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "utils/config/config_manager.h"
#include "utils/lexical_cast.h"

namespace utils::config {

// What a column's function sees besides its record and cell.
struct Row {
    ConfigManager& manager;
    // The line as the file holds it, a final "\r" included.
    std::string_view line;
    // The bytes of the file the line is a view into, for a record that keeps
    // the view (instead of a copy of the line) and holds them with it; null
    // when the line's bytes are not shared.
    const std::shared_ptr<const void>* text = nullptr;
};

// A column reads its cell through one plain function pointer chosen when the
// column is declared (no std::function call per cell): integer and text
// columns read inline, other readers are called through their pointer, and
// only columns with a conversion of their own go through a stored function.
template <class R>
class Column {
public:
    using Read = std::function<void(R& record, std::string_view cell, const Row& row)>;

    // A field filled by a cell reader whose output is the field's type.
    template <class F>
    Column(int index, F R::*field, void (*reader)(std::string_view, F&)) : index_(index) {
        using P = Plain<F>;
        static_assert(sizeof(P) <= sizeof plain_ && std::is_trivially_copyable_v<P>);
        const P plain{field, reader};
        std::memcpy(plain_, &plain, sizeof plain);
        thunk_ = &readPlain<F>;
        if constexpr (std::is_same_v<F, int>) {
            if (reader == &CellReaders::readInteger) thunk_ = &readInteger;
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (reader == &CellReaders::readText) thunk_ = &readText;
        }
    }

    // A column with a conversion of its own: a function of the record, the
    // cell (a std::string_view, or a const std::string& when it wants a copy)
    // and the Row.
    template <class F>
    requires std::invocable<F&, R&, std::string_view, const Row&> ||
        std::invocable<F&, R&, const std::string&, const Row&>
        Column(int index, F read) : index_(index), thunk_(&readOwn) {
        if constexpr (std::invocable<F&, R&, std::string_view, const Row&>)
            own_ = std::move(read);
        else
            own_ = [read = std::move(read)](R& record, std::string_view cell, const Row& row) {
                read(record, std::string(cell), row);
            };
    }

    int index() const { return index_; }
    void read(R& record, std::string_view cell, const Row& row) const {
        thunk_(*this, record, cell, row);
    }

private:
    using Thunk = void (*)(const Column&, R&, std::string_view, const Row&);
    template <class F>
    struct Plain {
        F R::*field;
        void (*reader)(std::string_view, F&);
    };

    template <class F>
    Plain<F> plain() const {
        Plain<F> p;
        std::memcpy(&p, plain_, sizeof p);
        return p;
    }
    template <class F>
    static void readPlain(const Column& c, R& record, std::string_view cell, const Row&) {
        const Plain<F> p = c.plain<F>();
        p.reader(cell, record.*p.field);
    }
    static void readInteger(const Column& c, R& record, std::string_view cell, const Row&) {
        record.*(c.plain<int>().field) = lexical_int_cast(cell);
    }
    static void readText(const Column& c, R& record, std::string_view cell, const Row&) {
        (record.*(c.plain<std::string>().field)).assign(cell);
    }
    static void readOwn(const Column& c, R& record, std::string_view cell, const Row& row) {
        c.own_(record, cell, row);
    }

    int index_;
    Thunk thunk_ = nullptr;
    alignas(std::max_align_t) unsigned char plain_[sizeof(void*) * 3] = {};
    Read own_;
};

namespace detail {

// The first TAB in [p, end), or end: eight bytes at a time where words are
// little-endian (a byte equal to TAB becomes 0, and the lowest zero byte of a
// word is found exactly), byte by byte otherwise.
inline const char* findTab(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kTabs = kOnes * static_cast<unsigned char>('\t');
        constexpr std::uint64_t kHigh = kOnes * 0x80;
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t x = word ^ kTabs;
            const std::uint64_t zero = (x - kOnes) & ~x & kHigh;
            if (zero != 0) return p + std::countr_zero(zero) / 8;
        }
    }
    while (p != end && *p != '\t') ++p;
    return p;
}

}  // namespace detail

// Calls f(column, cell) for each cell of a line, cut at every TAB with empty
// cells kept; a final "\r" is not part of the last cell, and the empty line
// has no cell.
template <class F>
void forEachCell(std::string_view line, F&& f) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    std::size_t column = 0;
    const char* start = line.data();
    const char* const end = start + line.size();
    for (;;) {
        const char* tab = detail::findTab(start, end);
        f(column++, std::string_view(start, static_cast<std::size_t>(tab - start)));
        if (tab == end) return;
        start = tab + 1;
    }
}

template <class R>
class Table {
public:
    Table(const char* key, std::initializer_list<Column<R>> columns)
        : key_(key), columns_(columns) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const int index = columns_[i].index();
            const auto at = static_cast<std::size_t>(index);
            if (index >= 0 && at >= byColumn_.size()) byColumn_.resize(at + 1, kNone);
            if (index < 0 || byColumn_[at] != kNone) {
                if (wellFormed_) badColumn_ = index;
                wellFormed_ = false;
                continue;
            }
            byColumn_[at] = static_cast<int>(i);
        }
    }

    // The ini key whose value names the table's file.
    const char* key() const { return key_; }

    // The column declared for a cell position, or null when none is.
    const Column<R>* column(std::size_t index) const {
        if (index >= byColumn_.size() || byColumn_[index] == kNone) return nullptr;
        return &columns_[static_cast<std::size_t>(byColumn_[index])];
    }

    // A column number declared twice or below 0 makes the declaration unusable.
    bool wellFormed() const { return wellFormed_; }
    int badColumn() const { return badColumn_; }

private:
    static constexpr int kNone = -1;

    const char* key_;
    std::vector<Column<R>> columns_;
    std::vector<int> byColumn_;  // position in columns_ per column number
    bool wellFormed_ = true;
    int badColumn_ = 0;  // the first refused column number
};

// The first row, in row order, whose field equals `value`; null when none.
template <class R, class F, class V>
R* findBy(const std::vector<R*>& rows, F R::*field, const V& value) {
    for (R* row : rows)
        if (row->*field == value) return row;
    return nullptr;
}

}  // namespace utils::config

namespace utils {

template <class R>
bool ConfigManager::loadTable(const config::Table<R>& table, std::vector<R*>& rows,
                              const std::type_identity_t<std::function<void(R&)>>& added) {
    FileLines file;
    if (!readTableLines(table.key(), file)) return false;
    if (!table.wellFormed()) {
        engine::log("Config %s declares column %d twice or below 0", table.key(),
                    table.badColumn());
        return false;
    }
    rows.reserve(rows.size() + file.lines.size());
    R* record = store_.makeBlock<R>(file.lines.size());
    // Moving the bytes keeps them where they are, so the lines stay valid.
    const std::shared_ptr<const void> text =
        std::make_shared<DataFiles::File>(std::move(file.bytes));
    for (const std::string_view line : file.lines) {
        const config::Row row{*this, line, &text};
        config::forEachCell(line, [&](std::size_t index, std::string_view cell) {
            if (const config::Column<R>* column = table.column(index))
                column->read(*record, cell, row);
        });
        rows.push_back(record);
        if (added) added(*record);
        ++record;
    }
    return true;
}

}  // namespace utils
