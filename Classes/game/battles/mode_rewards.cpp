/*
 * Turns a server's battle answer into bag items and a result window, and turns a stored enemy
 * record into the form a battle reads.
 */
#include "game/battles/mode_rewards.h"

#include "game/bag/bag_manager.h"
#include "game/battles/pve_over_data.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace game::battles {

std::vector<IdValue> creditItems(const net::protocol::game::RaidData& reward) {
    std::vector<IdValue> credited;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    bag::BagManager* bag = bag::BagManager::getInstance();
    for (const auto& item : reward.items) {
        // The null test has to come first, since the later conditions read the item. Skipped items
        // are also missing from the returned list, so the result window shows just what was
        // credited.
        if (!item || item->num <= 0 || config->getToolCfg(item->id) == nullptr) continue;
        bag->addItem(item->id, item->num);
        credited.push_back({item->id, item->num});
    }
    return credited;
}

void openStageResult(const net::protocol::game::RaidData& reward, battlefield::_BattleMap* map) {
    PveOverData over;
    over.stageId = reward.stageId;
    over.stars = reward.stars;
    over.experience = reward.experience;
    over.coin = reward.coin;
    // The items reach the bag here, before the window opens; coins and experience are only copied
    // for display.
    over.items = creditItems(reward);
    ui::WindowManager::getInstance()->open(ui::WindowId::YuanZhengJieSuan, map, over);
}

void fillEnemyData(BattleManager::EnemyData& enemy, const net::protocol::game::EnemyData& record) {
    // The record's id is parsed into a RecordId, while the power, name and lineup are taken over
    // as they are.
    enemy.id = parseRecordId(record.id);
    enemy.power = record.power;
    enemy.name = record.name;
    enemy.lineupId = record.lineupId;
    enemy.lineupLevel = record.lineupLevel;
    BattleManager::setTanks(record.tanks, enemy.tanks);
    BattleManager::setGenerals(record.generals, enemy.generals);
}

}  // namespace game::battles
