// game::mission::MissionManager: the player's missions (tasks and
// achievements) and their progress.
//
// The manager is its own event source and a registered singleton, created on
// first use; the mission table's loader reaches it first, during start-up, to
// turn each row's conditions cell into conditions (parse). Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <string_view>

#include "engine/base/notification.h"
#include "game/mission/mission_conditions.h"
#include "utils/singleton.h"

struct MissionConfig;

namespace game::mission {

class MissionManager : public engine::NotificationCenter,
                       public utils::Singleton::Of<MissionManager>,
                       private boost::noncopyable {
    friend class utils::Singleton::Of<MissionManager>;
    MissionManager() = default;

public:
    ~MissionManager() override = default;

    // Replaces the conditions of `config` with those of its conditions cell
    // (mission_conditions.h), every target 0; the keywords that name a record
    // find it through `lookups`. A null config is left alone.
    void parse(std::string_view text, MissionConfig* config, const RecordLookups& lookups = {});
};

}  // namespace game::mission
