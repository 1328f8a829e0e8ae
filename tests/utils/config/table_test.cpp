/*
 * Runs small hand-written tables through the manager's loadTable and checks the records that come
 * out. A table pairs column numbers with a member and its reader, or with a function given the
 * record, the cell and the row. Test text goes into in-memory assets under the file name that
 * "gamecfg.ini" gives for the table's key, so it must be in place before the load. Loads append
 * record pointers to a caller's vector, which the tests flatten to one string, check field by
 * field, or search by scan and by index.
 */
#include "utils/config/table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "config_tables/every_cell_table.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Row;
using utils::config::Table;

// The zero defaults matter: a cell that is absent or empty shows up as 0 in the expected strings.
struct ThreeInts {
    int a = 0;
    int b = 0;
    int c = 0;
};

// clang-format off
const Table<ThreeInts> kThreeInts{"ThreeCfg", {
    {0, &ThreeInts::a, C::readInteger},
    {1, &ThreeInts::b, C::readInteger},
    {2, &ThreeInts::c, C::readInteger},
}};
// clang-format on

// A record with a declared default, a text and a list, and a column that
// looks at a column before it.
struct Mixed {
    int id = 0;
    std::string name;
    std::vector<int> list;
    // No column of kMixed writes this, so it must still be -5 after a load.
    int fallback = -5;
    int country = 0;
    // Starts at -1, which no country in these tests uses, so a row whose column 4 never ran can be
    // told from one that saw country 0.
    int countrySeenByKind = -1;
};

// clang-format off
const Table<Mixed> kMixed{"MixedCfg", {
    // Listed out of column order on purpose.
    {4, [](Mixed& r, const std::string&, const Row&) { r.countrySeenByKind = r.country; }},
    {0, &Mixed::id, C::readInteger},
    {1, &Mixed::name, C::readText},
    {2, &Mixed::country, C::readInteger},
    {3, &Mixed::list, C::readIntList},
}};
// clang-format on

class ConfigTableTest : public test_support::ConfigFixture {
protected:
    // The base fixture is set up first, then the ini is written, before a test makes the manager.
    void SetUp() override {
        ConfigFixture::SetUp();
        // The first three keys name files that the tests supply themselves. "nowhere.txt" is never
        // supplied, which gives a key whose file is missing, and "Limit" is a plain value for a
        // column function to look up.
        assets.data["gamecfg.ini"] =
            "ThreeCfg=three.txt\n"
            "MixedCfg=mixed.txt\n"
            "EveryCellCfg=every.txt\n"
            "MissingFileCfg=nowhere.txt\n"
            "Limit=42\n";
    }
    // Rows already in the vector stay there, since a load appends. Callers who want only the new
    // records pass an empty vector.
    template <class R>
    bool load(const Table<R>& table, std::vector<R*>& rows) {
        return manager().loadTable(table, rows);
    }

    // Overwrites "three.txt" on each call, so one test can load several texts in turn. A failed
    // load is reported but doesn't stop the test, because a function that returns a value can't
    // use ASSERT_TRUE.
    std::vector<ThreeInts*> loadThree(const std::string& file) {
        assets.data["three.txt"] = file;
        std::vector<ThreeInts*> rows;
        EXPECT_TRUE(load(kThreeInts, rows));
        return rows;
    }

    // Joins cells with "," and rows with "|", so two rows read "1,2,3|4,5,6" and no rows give an
    // empty string.
    static std::string show(const std::vector<ThreeInts*>& rows) {
        std::string text;
        for (const ThreeInts* r : rows)
            text += (text.empty() ? "" : "|") + std::to_string(r->a) + "," + std::to_string(r->b) +
                    "," + std::to_string(r->c);
        return text;
    }
};

// Having no data rows is a success, not a failure: loadThree expects true even for an empty text
// or one that ends after its first header.
TEST_F(ConfigTableTest, ATableOfOnlyItsTwoHeaderRowsLoadsEmpty) {
    EXPECT_EQ(show(loadThree("a\tb\tc\nint\tint\tint\n")), "");
    EXPECT_EQ(show(loadThree("")), "");
    EXPECT_EQ(show(loadThree("only one header\n")), "");
}

// A line of two tabs is not blank: it holds three empty cells and makes the record 0,0,0. The last
// line has no line end and is still read.
TEST_F(ConfigTableTest, EmptyCellsKeepTheirPlaceSoLaterCellsStayInTheirColumn) {
    EXPECT_EQ(show(loadThree("h\nh\n5\t\t7\n\t\t\n1\t2\t3")), "5,0,7|0,0,0|1,2,3");
}

// The two "h" lines are the headers although blank lines stand before and between them. If blanks
// counted, the second "h" would be read as data and add a 0,0,0 record.
TEST_F(ConfigTableTest, BlankLinesAnywhereAreIgnoredAndNeverCountAsHeaderRows) {
    EXPECT_EQ(show(loadThree("\n\nh\n\n\nh\n\n1\t2\t3\n\n\n4\t5\t6\n\n")), "1,2,3|4,5,6");
}

// The last row shows how integers are read from poor text: "x" and "-" have no digits and give 0,
// while "2y" gives the 2 it starts with.
TEST_F(ConfigTableTest, ShortRowsReadDefaultsAndCellsBeyondTheColumnsAreIgnored) {
    EXPECT_EQ(show(loadThree("h\nh\n1\n1\t2\n1\t2\t3\t4\t5\nx\t2y\t-\n")),
              "1,0,0|1,2,0|1,2,3|0,2,0");
}

TEST_F(ConfigTableTest, CrLfFilesReadLikeLfFilesWhileTheRowKeepsItsRawLine) {
    // The second data row stops after its name, so in the CRLF copy "Last" stands directly before
    // the "\r".
    const std::string lf = "id\tname\tcountry\tlist\tkind\ntypes\n\n7\tHeavy\t3\t1;2\t0\n8\tLast\n";
    std::string crlf;
    // Builds the CRLF copy from the same text, so the two files differ in nothing but their line
    // ends.
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& file : {lf, crlf}) {
        assets.data["mixed.txt"] = file;
        std::vector<Mixed*> rows;
        ASSERT_TRUE(load(kMixed, rows));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0]->id, 7);
        EXPECT_EQ(rows[0]->name, "Heavy");
        EXPECT_EQ(rows[0]->list, (std::vector<int>{1, 2}));
        EXPECT_EQ(rows[1]->name, "Last");  // a text last cell loses the "\r"
    }
    // A column that looks at the raw line sees the file's own line end.
    assets.data["every.txt"] =
        "h\nh\n" + std::string(36, '\t') + "\r\n" + std::string(36, '\t') + "\n";
    // Each line has 36 tabs, and so 37 empty cells. The first line also keeps its "\r", which is
    // why its length is 37 and the second's is 36.
    std::vector<EveryCellRow*> rows;
    ASSERT_TRUE(load(test_support::everyCellTable(), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->lineLength, 37u);
    EXPECT_EQ(rows[1]->lineLength, 36u);
}

// kMixed lists column 4 first, yet its function needs the country from column 2. Run in listed
// order it would copy the default 0; run in column order it copies 3.
TEST_F(ConfigTableTest, CellsAreReadInColumnOrderWhateverTheDeclarationOrder) {
    assets.data["mixed.txt"] = "h\nh\n1\tA\t3\t\t0\n2\tB\t4\n";
    std::vector<Mixed*> rows;
    ASSERT_TRUE(load(kMixed, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->countrySeenByKind, 3);
    EXPECT_EQ(rows[1]->countrySeenByKind, -1);  // the row has no column 4
    EXPECT_EQ(rows[1]->fallback, -5);           // declared defaults survive
    EXPECT_TRUE(rows[1]->list.empty());
}

// The vector starts with one record, so the test can tell "left alone" from "cleared": both failed
// loads must keep 1,2,3.
TEST_F(ConfigTableTest, AMissingKeyOrFileReturnsFalseAndLeavesTheRowsAsTheyWere) {
    std::vector<ThreeInts*> rows = loadThree("h\nh\n1\t2\t3\n");
    ASSERT_EQ(rows.size(), 1u);
    // clang-format off
    const Table<ThreeInts> unknownKey{"NoSuchCfg", {{0, &ThreeInts::a, C::readInteger}}};
    const Table<ThreeInts> missingFile{"MissingFileCfg", {{0, &ThreeInts::a, C::readInteger}}};
    EXPECT_FALSE(load(unknownKey, rows));
    EXPECT_FALSE(load(missingFile, rows));
    EXPECT_EQ(show(rows), "1,2,3");
}

// Compares the whole log, so an extra line fails too. A good load writes one line; one with an
// unknown key writes the same opening line and then the reason.
TEST_F(ConfigTableTest, EveryLoadIsLoggedWithItsKey) {
    loadThree("h\nh\n");
    std::vector<ThreeInts*> rows;
    const Table<ThreeInts> unknownKey{"NoSuchCfg", {{0, &ThreeInts::a, C::readInteger}}};
    load(unknownKey, rows);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Load config ThreeCfg", "Load config NoSuchCfg",
                       "Load config NoSuchCfg failed: \"gamecfg.ini\" names no file for it"}));
}

TEST_F(ConfigTableTest, AColumnDeclaredTwiceIsRefusedAtLoadNamingTheTable) {
    assets.data["three.txt"] = "h\nh\n1\t2\t3\n";
    // Columns b and c both claim column 1. The file has a full data row, so an empty result shows
    // that the table was refused before any record was appended.
    const Table<ThreeInts> twice{"ThreeCfg", {
        {0, &ThreeInts::a, C::readInteger},
        {1, &ThreeInts::b, C::readInteger},
        {1, &ThreeInts::c, C::readInteger},
    }};
    // clang-format on
    const Table<ThreeInts> negative{"ThreeCfg", {{-1, &ThreeInts::a, C::readInteger}}};
    // The check can be asked of a table directly, without a manager or a file.
    EXPECT_FALSE(twice.wellFormed());
    EXPECT_FALSE(negative.wellFormed());
    EXPECT_TRUE(kThreeInts.wellFormed());
    std::vector<ThreeInts*> rows;
    EXPECT_FALSE(load(twice, rows));
    EXPECT_FALSE(load(negative, rows));
    EXPECT_TRUE(rows.empty());
    // This line comes from the second refused load, the one with column -1.
    EXPECT_EQ(log.back(), "Config ThreeCfg declares column -1 twice or below 0");
}

// The length 23 is passed because a string made from the bare literal would itself stop at the
// NUL. The text is cut after the "4", so that row has one cell and the row of 7, 8 and 9 is lost.
TEST_F(ConfigTableTest, TheTextEndsAtItsFirstNul) {
    EXPECT_EQ(show(loadThree(std::string("h\nh\n1\t2\t3\n4\0\t5\t6\n7\t8\t9\n", 23))),
              "1,2,3|4,0,0");
}

TEST_F(ConfigTableTest, TheAddedHookSeesEachRecordAfterItIsAppended) {
    assets.data["three.txt"] = "h\nh\n1\t2\t3\n4\t5\t6\n";
    std::vector<ThreeInts*> rows;
    std::vector<ThreeInts*> odd;
    // The hook gets the finished record: its cells are already read, so it can sort by r.a, and it
    // is already the last of rows. Of 1 and 4 only 1 is odd.
    ASSERT_TRUE(manager().loadTable(kThreeInts, rows, [&](ThreeInts& r) {
        EXPECT_EQ(rows.back(), &r);
        if (r.a % 2 == 1) odd.push_back(&r);
    }));
    EXPECT_EQ(show(odd), "1,2,3");
}

// The vector holds pointers, so it may grow and move its own storage while the records stay where
// they are. One load plus 50 more gives 51 rows.
TEST_F(ConfigTableTest, RecordsStayPutAcrossLaterLoadsAndEachLoadAppends) {
    std::vector<ThreeInts*> rows = loadThree("h\nh\n1\t2\t3\n");
    ThreeInts* first = rows[0];
    assets.data["three.txt"] = "h\nh\n4\t5\t6\n";
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(load(kThreeInts, rows));
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(first->a, 1);
    EXPECT_EQ(rows.size(), 51u);
}

TEST_F(ConfigTableTest, ColumnFunctionsReachTheManagerForIniValues) {
    // 37 tabs put "Limit" in column 37, whose function takes the cell as an ini key and finds 42.
    std::string line(37, '\t');
    line += "Limit";
    assets.data["every.txt"] = "h\nh\n" + line + "\n";
    std::vector<EveryCellRow*> rows;
    ASSERT_TRUE(load(test_support::everyCellTable(), rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->iniValue, 42);
}

// One line fills all 40 columns, 0 to 39, in the order of the cells below. A cell added in the
// middle shifts each later cell to another reader.
TEST_F(ConfigTableTest, ARowOfEveryCellSyntaxReadsEachColumnWithItsReader) {
    const char* cells[] = {"42",
                           "1.5",
                           "text",
                           "2",
                           "-1",
                           "1",
                           "12.7",
                           "5",
                           "3;;5",
                           "a;b",
                           "1.5;-2",
                           "4;-5",
                           "12;3_-4",
                           "1;2_3|4;5_6",
                           "3;8",
                           "5_10",
                           "5_10",
                           "1_2|3_4",
                           "1_2_3",
                           "2;500",
                           "1;10|2;20",
                           "0_10_1.5_1",
                           "0_10_2_1_3_2",
                           "1_0.5_1;;2_3",
                           "2;100;5.5",
                           "2",
                           "1_200_30",
                           "1_2_3|4_5_6",
                           "101;3;4_0",
                           "2;10;1;3|3;1;1;1",
                           "1_0;2_5",
                           "3_0|1.5_1|2",
                           "10;2;0.5|1;2",
                           "1;2;3;4;1;5;6;7;8",
                           "Hi|1|1;Narration;Gone|0|1",
                           "Key;2|NoColour",
                           "",
                           "Limit",
                           "3;;5",
                           "5;;7;8"};
    std::string line;
    // The tab goes before each cell but the first. This works because the first cell, "42", is not
    // empty; with an empty one the line would still be empty at the second cell and a tab would be
    // lost.
    for (const char* cell : cells) line += std::string(line.empty() ? "" : "\t") + cell;
    assets.data["every.txt"] = "h\nh\n" + line + "\n";
    std::vector<EveryCellRow*> rows;
    ASSERT_TRUE(load(test_support::everyCellTable(), rows));
    ASSERT_EQ(rows.size(), 1u);
    const EveryCellRow& r = *rows[0];
    EXPECT_EQ(r.integer, 42);
    EXPECT_FLOAT_EQ(r.decimal, 1.5f);
    EXPECT_EQ(r.text, "text");
    EXPECT_TRUE(r.flag);
    EXPECT_FALSE(r.flagAboveZero);
    EXPECT_TRUE(r.flagEqualsOne);
    EXPECT_EQ(r.decimalAsInteger, 12);
    EXPECT_FLOAT_EQ(r.integerAsDecimal, 5.0f);
    // "3;;5" keeps its empty middle part as 0 here, while the token reader near the end of the row
    // skips it and gives 3 and 5 for the same text.
    EXPECT_EQ(r.intList, (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(r.stringList, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(r.floatPoint.y, -2.0f);
    EXPECT_EQ(r.locatePoint.y, -5);
    EXPECT_FLOAT_EQ(r.effect.y, -4.0f);
    EXPECT_EQ(r.effects.size(), 2u);
    EXPECT_EQ(r.frames.second, 8);
    EXPECT_EQ(r.idValue.value, 10);
    EXPECT_EQ(r.idValueNum.num, 1);
    EXPECT_EQ(r.idValues.size(), 2u);
    EXPECT_EQ(r.idValueNums[0].num, 3);
    EXPECT_FLOAT_EQ(r.cost.value, 500.0f);
    EXPECT_EQ(r.costs.size(), 2u);
    EXPECT_TRUE(r.modes.at(0).isPercent);
    EXPECT_EQ(r.intervals.at(0).tankType, 2);
    EXPECT_EQ(r.valueModes.size(), 2u);
    EXPECT_FLOAT_EQ(r.typeBaseAdd.add, 5.5f);
    EXPECT_FLOAT_EQ(r.baseAdd.base, 2.0f);
    EXPECT_EQ(r.typeIdPercent.percent, 30);
    EXPECT_EQ(r.typeIdPercents.size(), 2u);
    EXPECT_EQ(r.tanks.at(0).id, 101);
    // Of the two groups in "2;10;1;3|3;1;1;1" only the first is kept.
    ASSERT_EQ(r.generals.size(), 1u);
    EXPECT_EQ(r.generals[0].id, 2);
    EXPECT_EQ(r.lineup.size(), 2u);
    EXPECT_EQ(r.affects.at(0).affects.size(), 2u);
    EXPECT_EQ(r.porp.stageAdds, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.addProp.value8, 8);
    ASSERT_EQ(r.dialogue.size(), 2u);
    EXPECT_TRUE(r.dialogue[0].side);
    EXPECT_EQ(r.dialogue[1].text, "Narration");
    // "NoColour" has no second part and is dropped, so only "Key;2" is left.
    ASSERT_EQ(r.describes.size(), 1u);
    EXPECT_EQ(r.describes[0].color, 2);
    EXPECT_EQ(r.lineLength, line.size());
    EXPECT_EQ(r.iniValue, 42);
    EXPECT_EQ(r.intTokens, (std::vector<int>{3, 5}));
    // The empty part of "5;;7;8" is skipped, so the three places are filled with 5, 7 and 8.
    EXPECT_EQ(r.threeInts, (std::array<int, 3>{5, 7, 8}));
    EXPECT_EQ(r.constructed, 7);
}

// Two rows have 1 in their first column, and the earlier one wins. The value 30 is only in the
// third row, and 3 is in none.
TEST_F(ConfigTableTest, FindByGivesTheFirstMatchingRowOrNull) {
    std::vector<ThreeInts*> rows = loadThree("h\nh\n1\t10\n2\t20\n1\t30\n");
    EXPECT_EQ(utils::config::findBy(rows, &ThreeInts::a, 1), rows[0]);
    EXPECT_EQ(utils::config::findBy(rows, &ThreeInts::b, 30), rows[2]);
    EXPECT_EQ(utils::config::findBy(rows, &ThreeInts::a, 3), nullptr);
}

// The indexed lookups give what the scan gives, on every row and value,
// and follow the rows when they change after an index was built.
TEST_F(ConfigTableTest, IndexedLookupsAgreeWithTheScanAndFollowChangedRows) {
    // The value 1 repeats in the first column and 20 in the second, so an index that kept the last
    // match would differ from the scan.
    std::vector<ThreeInts*> rows = loadThree("h\nh\n1\t10\n2\t20\n1\t30\n-1\t20\n0\t0\n");
    // One object serves both fields and lives through the changes below, so it must keep the
    // fields apart and notice when rows has changed.
    utils::config::Lookups lookups;
    for (int value : {-1, 0, 1, 2, 3, 10, 20, 30, 40}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(lookups.find(rows, &ThreeInts::a, value),
                  utils::config::findBy(rows, &ThreeInts::a, value));
        EXPECT_EQ(lookups.find(rows, &ThreeInts::b, value),
                  utils::config::findBy(rows, &ThreeInts::b, value));
    }
    // The wide value below would become 1 if cut to 32 bits, and would then wrongly find rows[0].
    EXPECT_EQ(lookups.find(rows, &ThreeInts::b, 20), rows[1]);  // the first in row order
    // A value wider than the field finds only what equals it.
    EXPECT_EQ(lookups.find(rows, &ThreeInts::a, (1ll << 32) + 1), nullptr);

    // Erasing removes only the pointer from the vector. The record lives on and can be put back at
    // the end.
    ThreeInts* first = rows[0];
    rows.erase(rows.begin());  // the first row of 1 goes: the later one is found
    EXPECT_EQ(lookups.find(rows, &ThreeInts::a, 1), rows[1]);
    EXPECT_EQ(lookups.find(rows, &ThreeInts::b, 10), nullptr);
    rows.push_back(first);
    EXPECT_EQ(lookups.find(rows, &ThreeInts::b, 10), first);
    // Many rows: every one found.
    std::vector<ThreeInts*> many(5000, nullptr);
    // Owns the records that many points into, so it must not grow once the pointers are taken.
    std::vector<ThreeInts> records(5000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // 7919 and 5000 share no factor, so each value from -2500 to 2499 occurs once, in mixed
        // order: row 0 gets -2500 and row 1 gets 419. With a repeated value the lookup would
        // return the earlier row and the check below would fail.
        records[i].a = static_cast<int>(i * 7919 % 5000) - 2500;
        many[i] = &records[i];
    }
    for (const ThreeInts& r : records) EXPECT_EQ(lookups.find(many, &ThreeInts::a, r.a), &r);
}

}  // namespace
