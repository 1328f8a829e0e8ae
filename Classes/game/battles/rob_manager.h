// game::battles::RobManager: the battle manager of the robbery of other players' companies.
#pragma once

#include <boost/noncopyable.hpp>

#include "game/battles/battle_manager.h"
#include "utils/singleton.h"

namespace game::battles {

class RobManager : public BattleManager,
                   public utils::Singleton::Of<RobManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<RobManager>;
    RobManager() = default;

public:
    ~RobManager() override = default;
};

}  // namespace game::battles
