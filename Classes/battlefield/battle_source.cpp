/*
 * Answers for the game when a battle map has none: queries give zero, null, false or an empty
 * list, and notices do nothing.
 */
#include "battlefield/battle_source.h"

namespace battlefield {

namespace {

class NoGame final : public BattleSource {
public:
    RecordId userId() const override { return 0; }
    int guideStep() const override { return 0; }
    TankData* rosterTank(int) const override { return nullptr; }
    // The commander passed in is left untouched, so a caller must go by the result.
    bool ownCommander(RecordId, Commander&) const override { return false; }
    std::vector<TankData> enemyTanks(int) const override { return {}; }
    std::vector<Commander> enemyCommanders(int) const override { return {}; }
    RecordId addGuideGeneral(int) override { return 0; }
    void guideBattleStarted() override {}
    void guideBattleLeft() override {}
    std::vector<float> tankProps(const TankData*, int, int, float) const override { return {}; }
    void damageReduces(const TankData*, std::vector<DamageReduceData>&) const override {}
    BattleRatios battleRatios(const TankData*) const override { return {}; }
    void battleProps(const TankData*, std::vector<float>&, const BattleRatios&) const override {}
};

}  // namespace

BattleSource& BattleSource::none() {
    // Made at the first call and kept until the program ends. It holds no state, so maps can share
    // it.
    static NoGame source;
    return source;
}

}  // namespace battlefield
