// The asset hooks the UI benchmarks build under: layout files served from
// memory, every texture and sprite frame made on demand; the table files
// the benchmarks load; and the verdict each prints beside its goal.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"

namespace bench_hooks {

struct ServedLayout {
    const char* file = nullptr;
    const std::string* bytes = nullptr;
};

inline std::vector<ServedLayout>& served() {
    static std::vector<ServedLayout> layouts;
    return layouts;
}

inline char* layoutHook(const char* name, unsigned long& size) {
    for (const ServedLayout& layout : served()) {
        if (std::strcmp(name, layout.file) != 0) continue;
        char* copy = static_cast<char*>(std::malloc(layout.bytes->size()));
        std::memcpy(copy, layout.bytes->data(), layout.bytes->size());
        size = layout.bytes->size();
        return copy;
    }
    return nullptr;
}
inline engine::Texture* textureHook(const char*) { return engine::Texture::create(64, 32); }
inline engine::SpriteFrame* frameHook(const char* name) {
    return engine::SpriteFrameCache::instance().insert(name, 48, 48);
}

// Serves `bytes` (which outlive the run) as `file`, alone, and installs the
// hooks.
inline void install(const char* file, const std::string& bytes) {
    served() = {{file, &bytes}};
    engine::AssetHooks::setLayoutHook(&layoutHook);
    engine::AssetHooks::setTextureHook(&textureHook);
    engine::AssetHooks::setFrameHook(&frameHook);
}

// Serves one more layout file beside those installed.
inline void serveAlso(const char* file, const std::string& bytes) {
    served().push_back({file, &bytes});
}

// A table file: two header rows, then rows of cells by column number.
inline std::string table(int columns,
                         const std::vector<std::vector<std::pair<int, std::string>>>& rows) {
    std::string text;
    for (int header = 0; header < 2; ++header) {
        for (int c = 0; c < columns; ++c) text += (c ? "\t" : "") + std::string("c");
        text += "\n";
    }
    for (const auto& row : rows) {
        std::vector<std::string> cells(static_cast<size_t>(columns));
        for (const auto& [column, value] : row) cells[static_cast<size_t>(column)] = value;
        for (int c = 0; c < columns; ++c) text += (c ? "\t" : "") + cells[static_cast<size_t>(c)];
        text += "\n";
    }
    return text;
}

// Where a cost ratio stands against its goal and floor (lower is better).
inline const char* verdict(double ratio, double goal, double floor) {
    return ratio <= goal ? "meets goal" : ratio <= floor ? "within floor" : "OVER FLOOR";
}

// "<what> = <ratio>x (goal <g>x, floor <f>x): <verdict>", the line each
// window benchmark labels its run with.
inline std::string ratioLine(const char* what, double ratio, double goal, double floor) {
    char line[256];
    std::snprintf(line, sizeof line, "%s = %.2fx (goal %.1fx, floor %.1fx): %s", what, ratio, goal,
                  floor, verdict(ratio, goal, floor));
    return line;
}

}  // namespace bench_hooks
