// The battle's use of a loaded map over arbitrary bytes: the input is the map
// file of one campaign stage (its .tsx and pictures come through the hooks).
// The map is checked, then the battle is set up on it (runWithMap, whose
// terrain buffs and buildings read the map's "buff" and "build" objects)
// with an empty plan, and taken down again. A map the check passes must
// start; one it refuses must not.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battlefield/battle_map.h"
#include "config_assets.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/object.h"
#include "game/battles/game_battle_source.h"
#include "game/plan/plan.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

constexpr int kStage = 101;
std::string g_map;

char* xmlHook(const char* name, unsigned long& size) {
    // Never empty: an empty answer would fall back to the disk.
    const std::string& bytes = std::strcmp(name, "map.tmx") == 0 && !g_map.empty()
                                   ? g_map
                                   : std::string("<tileset tilewidth=\"64\" tileheight=\"32\"/>");
    char* out = static_cast<char*>(std::malloc(bytes.size()));
    std::memcpy(out, bytes.data(), bytes.size());
    size = bytes.size();
    return out;
}

engine::Texture* textureHook(const char*) { return engine::Texture::create(64, 32); }

std::string gameRow() {
    std::string row;
    for (int column = 0; column < 35; ++column) {
        std::string cell;
        if (column == 0) cell = std::to_string(kStage);
        if (column == 1) cell = "STAGE";
        if (column == 2) cell = "180";
        if (column == 3) cell = "map.tmx";
        if (column == 27) cell = "1";
        row += (column ? "\t" : "") + cell;
    }
    return row + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test_support::MemoryAssetHelper& assets = fuzz_support::configAssets();
    static bool ready = [] {
        engine::AssetHooks::setXmlHook(&xmlHook);
        engine::AssetHooks::setTextureHook(&textureHook);
        return true;
    }();
    (void)ready;
    g_map.assign(reinterpret_cast<const char*>(data), size);
    assets.data["gamecfg.ini"] = "GameCfg=game.txt\nBuffCfg=buff.txt\nCellSide=32\n";
    assets.data["game.txt"] = gameRow();
    // Two terrain rows: a defence bonus and a speed change.
    assets.data["buff.txt"] = "5\t1\t1\t1_10_0_0\t\n6\t1\t1\t6_50_0_0\t\n";
    {
        engine::ScopedPool pool;
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        config->loadBuffCfg();
        config->loadGameCfg();
        const bool fit = battlefield::_BattleMap::checkBattleMap(kStage).empty();
        engine::Retained<battlefield::_BattleMap> map(battlefield::_BattleMap::create());
        if (map) map->setSource(&game::battles::gameBattleSource());
        const game::plan::Plan plan;
        if (map && map->runWithMap(1, kStage, &plan) != fit) std::abort();
        if (map) map->reset();
    }
    utils::Singleton::destroy();
    engine::TextureCache::instance().removeAll();
    return 0;
}
