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
//       return config::findBy(chapters_, &ChapterConfig::id, id);
//   }
//
// The reader's output type must be the field's type, so a column cannot be
// read with the wrong syntax. Columns that need more than a field and a
// reader (a lookup into a table loaded earlier, an ini value, the raw line, a
// conversion of their own) give a function of the record, the cell and the
// Row instead:
//
//       {12, [](GeneralConfig& r, const std::string& cell, const utils::config::Row& row) {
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
// for each record line makes a value-initialised record in the manager's
// store, reads its cells, appends it to the rows and, when given, calls
// `added` with it (for a table that also keeps a second list). A missing key
// or file returns false and leaves the rows as they were; a file with no
// record line returns true. Each call appends: run a loader once.
//
// Records belong to the manager and live until it is destroyed; the rows and
// any other code hold plain pointers to them. findBy is the by-id lookup: the
// first row, in row order, whose field equals the value, or null.
//
// Adding a table:
//   1. the record and its column list in the file of its family (for example
//      utils/config/stage_tables.h and .cpp), the record at the top level;
//   2. the loader declared in config_manager.h (all are, in step order) is
//      defined there as one call of loadTable with the manager's vector;
//   3. its lookups are declared in their section of config_manager.h and
//      defined beside the loader with findBy;
//   4. a dialogue (ChatInfo) or general (GeneralSet) cell passes its resolver
//      to the reader, built on the lookup of the speaker or general table;
//   5. a loader that is not one record a line (a table that fills another
//      table's rows) reads with readTableLines and splitCells.
// A cell syntax that no reader covers gets its reader in cells.h, a case
// table in the cells test and a column in the test-only every-cell table.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "utils/config/config_manager.h"

namespace utils::config {

// What a column's function sees besides its record and cell.
struct Row {
    ConfigManager& manager;
    // The line as the file holds it, a final "\r" included.
    const std::string& line;
};

template <class R>
class Column {
public:
    using Read = std::function<void(R& record, const std::string& cell, const Row& row)>;

    // A field filled by a cell reader whose output is the field's type.
    template <class F>
    Column(int index, F R::*field, void (*reader)(std::string, F&))
        : index_(index),
          read_([field, reader](R& record, const std::string& cell, const Row&) {
              reader(cell, record.*field);
          }) {}

    // A column with a conversion of its own.
    Column(int index, Read read) : index_(index), read_(std::move(read)) {}

    int index() const { return index_; }
    void read(R& record, const std::string& cell, const Row& row) const {
        read_(record, cell, row);
    }

private:
    int index_;
    Read read_;
};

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
    std::vector<std::string> lines;
    if (!readTableLines(table.key(), lines)) return false;
    if (!table.wellFormed()) {
        engine::log("Config %s declares column %d twice or below 0", table.key(),
                    table.badColumn());
        return false;
    }
    std::vector<std::string> cells;
    for (const std::string& line : lines) {
        R* record = store_.make<R>();
        splitCells(line, cells);
        const config::Row row{*this, line};
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (const config::Column<R>* column = table.column(i))
                column->read(*record, cells[i], row);
        rows.push_back(record);
        if (added) added(*record);
    }
    return true;
}

}  // namespace utils
