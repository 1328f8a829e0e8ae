/*
 * Accumulates coins over time up to a ceiling and pays them out on request. update sets the
 * ceiling and the hourly rate and starts production; onLevelChange and onStarNumChange refresh one
 * of the two later. run_once counts leftTime_ down and adds a step to output_, which takeOutPut
 * empties into the player's coins.
 */
#include "game/output/output_manager.h"

#include <algorithm>
#include <cstdint>

#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace game::output {
namespace {

// A negative setting reads as 0; cast directly, -1 would become 4294967295.
unsigned configured(const char* key) {
    const int value = utils::ConfigManager::getInstance()->getInteger(key);
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

// A product of two configured or player numbers, held in the unsigned field.
unsigned product(unsigned a, int64_t b) {
    // Multiplied in 64 bits before clamping: 100000 times 50000 gives 4294967295 instead of
    // wrapping.
    return static_cast<unsigned>(std::clamp<int64_t>(int64_t(a) * b, 0, UINT32_MAX));
}

}  // namespace

OutPutManager::OutPutManager() : outputInterval_(configured("OutPutInterval")) {}

OutPutManager::~OutPutManager() = default;

void OutPutManager::update(const net::protocol::game::PlayerData& data, unsigned pveStars) {
    maxOutput_ = product(configured("LevelUpperLimit"), data.level);
    onStarNumChange(pveStars);
    activated_ = true;
}

void OutPutManager::onLevelChange() {
    maxOutput_ = product(configured("LevelUpperLimit"), Game::getInstance()->getLevel());
}

void OutPutManager::onStarNumChange(unsigned pveStars) {
    outputPerHour_ = product(configured("StarOutPut"), pveStars);
}

bool OutPutManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

void OutPutManager::run_once(float dt) {
    if (!isActivated() || output_ >= maxOutput_) return;
    leftTime_ -= dt;
    // leftTime_ begins at 0, so the first tick with a positive dt passes this test.
    if (leftTime_ >= 0) return;
    leftTime_ = static_cast<float>(outputInterval_);
    // The fraction is cut off: 100 coins an hour at a 60 second interval is 1.67, so the step is
    // 1.
    const auto step = static_cast<uint64_t>(double(outputPerHour_) / 3600.0 * outputInterval_);
    // The early return guarantees output_ is below maxOutput_, so the difference cannot wrap; the
    // last step shrinks to the room left.
    const unsigned amount = static_cast<unsigned>(std::min<uint64_t>(step, maxOutput_ - output_));
    if (amount > 0) output_ += amount;
}

unsigned OutPutManager::takeOutPut() {
    if (output_ == 0) return 0;
    const unsigned taken = output_;
    output_ = 0;
    Game::getInstance()->addMoney(MoneyType::Coin, taken);
    return taken;
}

int OutPutManager::getLeftTime() const { return leftTime_ > 0 ? static_cast<int>(leftTime_) : 0; }

void OutPutManager::getLeftTime(int& minutes, int& seconds) const {
    const int left = getLeftTime();
    minutes = left / 60;
    seconds = left % 60;
}

}  // namespace game::output
