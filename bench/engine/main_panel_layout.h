// A main-panel-sized layout (about 300 widgets of every common class, nested
// four deep, as the game's main panel and its popups are), for the layout
// benchmarks: a top bar of 12 buttons ("btn_top_<i>") and numbers
// ("num_<i>"), four tabs ("tab_<t>", each a "chk_tab", a "bar" and a "scroll"
// view) of 13 cells each ("cell_<n>", n = 13 t + i, each with "img_icon",
// "txt_name", "txt_level" and "btn_go") and a text field ("input").
#pragma once

#include <cstdio>
#include <string>

namespace bench_layout {

inline constexpr int kTopItems = 12;
inline constexpr int kTabs = 4;
inline constexpr int kCellsPerTab = 13;

// One cell of a list: a background, an icon, a name, a level, a button.
inline void appendCell(std::string& out, int i) {
    char cell[1024];
    std::snprintf(cell, sizeof cell,
                  R"({"class": "ImageView", "name": "cell_%d", "tag": %d, "position": [350, %d],
            "image": "ui/common/cell.png", "scale9": true, "capInsets": [8, 8, 16, 16],
            "children": [
              {"class": "ImageView", "name": "img_icon", "position": [40, 40],
               "image": "ui/icon/tank_%d.png"},
              {"class": "Text", "name": "txt_name", "position": [120, 60], "text": "Tank %d",
               "fontSize": 22, "color": [250, 195, 51]},
              {"class": "Text", "name": "txt_level", "position": [120, 24], "text": "Lv. %d",
               "fontSize": 18, "hAlign": "left"},
              {"class": "Button", "name": "btn_go", "tag": %d, "position": [600, 40],
               "normal": "btn_go.png", "pressed": "btn_go_on.png", "imageType": "frame",
               "text": "GO", "titleFontSize": 20}]})",
                  i, 100 + i, 840 - i * 90, i % 12, i, i % 60 + 1, 1000 + i);
    out += cell;
}

inline std::string mainPanel() {
    std::string out =
        R"({"format": "layout/1", "root": {"class": "Layout", "name": "root", "size": [1280, 720],
            "touchEnabled": true, "backgroundType": "solid", "backgroundColor": [0, 0, 0],
            "backgroundOpacity": 150, "children": [)";
    // Top bar: resources and buttons.
    for (int i = 0; i < kTopItems; ++i) {
        char item[1024];
        std::snprintf(item, sizeof item,
                      R"({"class": "Button", "name": "btn_top_%d", "position": [%d, 690],
                          "normal": "top_%d.png", "imageType": "frame"},
                         {"class": "AtlasText", "name": "num_%d", "position": [%d, 690],
                          "charMap": "ui/digits.png", "itemWidth": 14, "itemHeight": 20,
                          "startChar": "0", "text": "%d"},)",
                      i, 60 + i * 100, i, i, 100 + i * 100, 1000 * i + 7);
        out += item;
    }
    // Four tabs, each a scroll view of cells.
    for (int tab = 0; tab < kTabs; ++tab) {
        char head[1024];
        std::snprintf(head, sizeof head,
                      R"({"class": "Layout", "name": "tab_%d", "visible": %s, "position": [0, 0],
                          "size": [1280, 640], "children": [
                          {"class": "CheckBox", "name": "chk_tab", "position": [%d, 600],
                           "background": "tab.png", "cross": "tab_on.png",
                           "imageType": "frame"},
                          {"class": "LoadingBar", "name": "bar", "image": "ui/bar.png",
                           "percent": %d, "size": [300, 16], "position": [900, 600]},
                          {"class": "ScrollView", "name": "scroll", "position": [40, 40],
                           "size": [700, 540], "innerSize": [700, 1000], "children": [)",
                      tab, tab == 0 ? "true" : "false", 100 + tab * 150, tab * 25);
        out += head;
        for (int i = 0; i < kCellsPerTab; ++i) {
            if (i) out += ",";
            appendCell(out, tab * kCellsPerTab + i);
        }
        out += "]}]},";
    }
    out += R"({"class": "TextField", "name": "input", "placeholder": "name", "maxLength": 12,
               "position": [900, 100]}]}})";
    return out;
}

}  // namespace bench_layout
