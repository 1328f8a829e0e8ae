// Configuration files served to a manager from memory: the per-table
// fixtures of tests/utils/config/fixtures/ (one "<Key>.txt" per table, two
// header rows, rows chosen to exercise the table's cells, links and
// ordering rules) and whole folders such as the sample data package.
//
//   assets.data["gamecfg.ini"] = test_support::serveTableFixtures(assets, {"SkillCfg"});
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "memory_assets/memory_asset_helper.h"

namespace test_support {

// The bytes of a file; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::filesystem::path tableFixtureDir() { return TANK_CONFIG_FIXTURE_DIR; }

// Serves the fixture of each key as "fixtures/<Key>.txt" and gives the ini
// lines that name them.
inline std::string serveTableFixtures(MemoryAssetHelper& assets,
                                      std::initializer_list<const char*> keys) {
    std::string ini;
    for (const char* key : keys) {
        const std::string name = std::string("fixtures/") + key + ".txt";
        assets.data[name] = readFileBytes(tableFixtureDir() / (std::string(key) + ".txt"));
        ini += std::string(key) + "=" + name + "\n";
    }
    return ini;
}

// Serves every file under `folder` by its path relative to it ("config/TankCfg.txt").
inline void serveFolder(MemoryAssetHelper& assets, const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            assets.data[entry.path().lexically_relative(folder).generic_string()] =
                readFileBytes(entry.path());
}

}  // namespace test_support
