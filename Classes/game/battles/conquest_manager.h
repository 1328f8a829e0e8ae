// game::battles::ConquestManager: the battle manager of the conquest wheel's expedition stages.
#pragma once

#include <boost/noncopyable.hpp>

#include "game/battles/battle_manager.h"
#include "utils/singleton.h"

namespace game::battles {

class ConquestManager : public BattleManager,
                        public utils::Singleton::Of<ConquestManager>,
                        private boost::noncopyable {
    friend class utils::Singleton::Of<ConquestManager>;
    ConquestManager() = default;

public:
    ~ConquestManager() override = default;
};

}  // namespace game::battles
