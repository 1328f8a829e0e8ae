// _TankFactory: makes the unit of the right kind for a battle record and
// keeps, per kind, the units in play and a pool of released ones.
//
// The pool is only a record of released units (at most five per kind): a
// pooled unit still carries its old side, record and parts, so units are
// never reused; every unit of a battle is newly made. cleanup walks a copy
// of each in-play array, last to first, since each removal runs the unit's
// onExit and so changes the array.
//
// A singleton of the registry; engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>

#include "battlefield/battle_records.h"
#include "engine/base/object.h"
#include "utils/singleton.h"

namespace engine {
class Array;
}

namespace battlefield::tank {

class _BaseTank;

class _TankFactory : public engine::EngineObject,
                     public utils::Singleton::Of<_TankFactory>,
                     private boost::noncopyable {
    friend class utils::Singleton::Of<_TankFactory>;
    _TankFactory();

public:
    using TankData = battlefield::TankData;
    enum Kind { kTank, kAntiTank, kAntiSpecial, kCannon, kCannonSpecial, kKinds };
    static constexpr size_t kPoolLimit = 5;

    ~_TankFactory() override;

    // By the record's tank row: type 1 a tank, 2 and 3 an anti-tank gun or
    // artillery (special when the special flag is not 0); null otherwise.
    _BaseTank* create(int team, TankData* record);
    _BaseTank* createTank(int team, TankData* record);
    _BaseTank* createAntiTank(int team, TankData* record);
    _BaseTank* createAntiSpecial(int team, TankData* record);
    _BaseTank* createCannon(int team, TankData* record);
    _BaseTank* createCannonSpecial(int team, TankData* record);
    void destoryTank(_BaseTank* unit);
    void cleanup();

    // The kind of a unit; kKinds for a unit of no kind.
    static Kind kindOf(const _BaseTank* unit);
    engine::Array* inPlay(Kind kind) const { return inPlay_[kind].get(); }
    engine::Array* pool(Kind kind) const { return pools_[kind].get(); }

private:
    _BaseTank* keep(Kind kind, _BaseTank* unit);

    std::array<engine::Retained<engine::Array>, kKinds> inPlay_;
    std::array<engine::Retained<engine::Array>, kKinds> pools_;
};

}  // namespace battlefield::tank
