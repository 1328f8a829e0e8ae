#include "game/mission/mission_manager.h"

#include "utils/config/text_tables.h"

namespace game::mission {

void MissionManager::parse(std::string_view text, MissionConfig* config,
                           const RecordLookups& lookups) {
    if (config == nullptr) return;
    parseConditions(text, config->conditions, lookups);
}

}  // namespace game::mission
