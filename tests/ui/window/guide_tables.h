// Tables of the tutorial windows' tests: tutorial step rows (GuideCfg) with
// the columns the overlay and the help pages read, and any other table as
// plain rows under two header lines.
#pragma once

#include <string>
#include <vector>

#include "screens/screen_fixture.h"

namespace test_support {

// One GuideCfg row; points and sizes as "x;y".
struct GuideRow {
    int id = 0;
    int type = 2;
    int next = 0;
    int window = 13;
    std::string texts = "";
    int direction = 1;
    std::string pointer = "640;360";
    std::string hole = "0;0";    // w;h
    std::string origin = "0;0";  // x;y, y from the top
    int side = 0;
    int light = 0;
    std::string params = "";
    int button = 0;
};

inline std::string guideTableText(const std::vector<GuideRow>& rows) {
    std::string text;
    for (int c = 0; c < 18; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    text += "\n";
    for (int c = 0; c < 18; ++c) text += c ? "\t-" : "-";
    text += "\n";
    for (const GuideRow& r : rows) {
        const std::vector<std::string> cells = {std::to_string(r.id),
                                                std::to_string(r.type),
                                                std::to_string(r.next),
                                                r.params,
                                                "0;0",
                                                std::to_string(r.side),
                                                std::to_string(r.direction),
                                                r.texts,
                                                "",
                                                "",
                                                std::to_string(r.id),
                                                r.pointer,
                                                r.hole,
                                                r.origin,
                                                std::to_string(r.window),
                                                std::to_string(r.button),
                                                "0",
                                                std::to_string(r.light)};
        for (size_t c = 0; c < cells.size(); ++c) text += (c ? "\t" : "") + cells[c];
        text += "\n";
    }
    return text;
}

// A table of `columns` columns: two header lines, then the rows as given
// (cells separated by tabs).
inline std::string plainTable(int columns, const std::vector<std::string>& rows) {
    std::string text;
    for (int line = 0; line < 2; ++line) {
        for (int c = 0; c < columns; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
        text += "\n";
    }
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

}  // namespace test_support
