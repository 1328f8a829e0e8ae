// game::battles::HardManager: the battle manager of the hard stages.
#pragma once

#include <boost/noncopyable.hpp>

#include "game/battles/battle_manager.h"
#include "utils/singleton.h"

namespace game::battles {

class HardManager : public BattleManager,
                    public utils::Singleton::Of<HardManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<HardManager>;
    HardManager() = default;

public:
    ~HardManager() override = default;
};

}  // namespace game::battles
