#include "battlefield/tank/tank_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "battlefield/tank/tank_kinds.h"
#include "unit_fixture.h"

namespace {

using namespace battlefield::tank;
using Factory = _TankFactory;

class FactoryTest : public test_support::UnitFixture {};

// A child of a unit that reads the tank pool when the unit leaves the
// scene, after the unit has been handed back to the factory.
class PoolProbe : public engine::Node {
public:
    static PoolProbe* make(size_t* seen) {
        auto* probe = new PoolProbe();
        probe->seen_ = seen;
        return engine::initialized(probe);
    }
    void onExit() override {
        *seen_ = Factory::getInstance()->pool(Factory::kTank)->count();
        engine::Node::onExit();
    }

private:
    size_t* seen_ = nullptr;
};

TEST_F(FactoryTest, ClassFollowsTypeAndSpecialFlag) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        int tankId;
        const std::type_info* kind;  // null: no unit
        bool turret;
    };
    const Case cases[] = {
        {test_support::kTankId, &typeid(_Tank), true},
        {test_support::kAntiTankId, &typeid(_AntiTank), false},
        {test_support::kAntiSpecialId, &typeid(_AntiSpecial), true},
        {test_support::kAntiSpecial2Id, &typeid(_AntiSpecial), true},  // any non-zero flag
        {test_support::kCannonId, &typeid(_Cannon), false},
        {test_support::kCannonSpecialId, &typeid(_CannonSpecial), true},
        {test_support::kOddTypeId, nullptr, false},
    };
    int column = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tankId);
        _BaseTank* unit = place(1, c.tankId, column++, 20);
        if (c.kind == nullptr) {
            EXPECT_EQ(unit, nullptr);
            continue;
        }
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(typeid(*unit), *c.kind);
        EXPECT_EQ(unit->hasTurret(), c.turret);
    }
    EXPECT_EQ(battle.map->getTanks(1)->count(), 6u);
}

TEST_F(FactoryTest, CleanupRemovesEveryUnitPoolsFiveThenEmptiesThePools) {
    ASSERT_NO_FATAL_FAILURE(open());
    Factory* factory = Factory::getInstance();
    for (int k = 0; k < 6; ++k) ASSERT_NE(place(1, test_support::kTankId, 1 + 2 * k, 20), nullptr);
    ASSERT_EQ(factory->inPlay(Factory::kTank)->count(), 6u);
    ASSERT_EQ(battle.map->getTankLayer()->getChildrenCount(), 6u);

    // The pool is read as the last unit leaves (the array is walked from
    // its end): five pooled, the sixth not; then the pools are emptied.
    size_t pooledAtLastExit = 0;
    engine::Array* units = factory->inPlay(Factory::kTank);
    auto* first = static_cast<_BaseTank*>(units->objectAtIndex(0));
    first->addChild(PoolProbe::make(&pooledAtLastExit));
    first->retain();
    factory->cleanup();
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();

    EXPECT_EQ(pooledAtLastExit, 5u);
    EXPECT_EQ(factory->inPlay(Factory::kTank)->count(), 0u);
    EXPECT_EQ(battle.map->getTankLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(factory->pool(Factory::kTank)->count(), 0u);  // emptied at the end
}

TEST_F(FactoryTest, ReleasedUnitsPoolAtMostFiveAndAreNeverReused) {
    ASSERT_NO_FATAL_FAILURE(open());
    Factory* factory = Factory::getInstance();
    std::vector<_BaseTank*> units;
    for (int k = 0; k < 6; ++k) units.push_back(place(1, test_support::kTankId, 1 + 2 * k, 20));
    for (_BaseTank* unit : units) unit->removeFromParentAndCleanup(true);
    EXPECT_EQ(factory->pool(Factory::kTank)->count(), 5u);
    EXPECT_EQ(factory->inPlay(Factory::kTank)->count(), 0u);
    // A new unit is newly made, not a pooled one with its old side and record.
    _BaseTank* fresh = place(2, test_support::kTankId, 3, 5);
    ASSERT_NE(fresh, nullptr);
    for (engine::EngineObject* pooled : *factory->pool(Factory::kTank)) EXPECT_NE(pooled, fresh);
    EXPECT_EQ(fresh->getTeam(), 2);
}

}  // namespace
