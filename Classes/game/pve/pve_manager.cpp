/*
 * Holds the campaign's stage and chapter records and carries them through battles, raids and chest
 * claims, sending requests through the game client and applying the answers. A battle goes start,
 * finish, onServerPveOver: start prepares the shared result_, finish adds the grade and sends it,
 * and the answer credits rewards and stars. A raid goes raid, then onRaidBack, which does the
 * crediting and charging. Several paths fetch a stage through createPveData, so its record appears
 * on first use. A new server list deletes the old records, so pointers to them must not be kept
 * across update or updateChapter.
 */
#include "game/pve/pve_manager.h"

#include <algorithm>
#include <climits>

#include "battlefield/battle_map.h"
#include "game/bag/bag_manager.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"

namespace game::pve {
namespace proto = net::protocol::game;

namespace {

using GeneralData = general::GeneralManager::GeneralData;

// The raid coupons' bag kind.
constexpr int kCouponBag = 10;
// Money chest 1, key chest 2 in the claim.
constexpr int kMoneyChest = 1;
constexpr int kKeyChest = 2;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
net::GameClient* client() { return net::GameClient::getInstance(); }

// Saturates at both ends instead of wrapping: -5 becomes 0, and 5,000,000,000 becomes UINT_MAX. A
// plain cast would turn a small negative amount into a huge one.
unsigned toUnsigned(int64_t n) {
    return n <= 0 ? 0u : n > UINT_MAX ? UINT_MAX : static_cast<unsigned>(n);
}
int toInt(int64_t n) { return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n); }

// Coins and experience of 0 or below credit nothing.
void creditCoin(int64_t coin) {
    if (coin > 0) Game::getInstance()->addMoney(MoneyType::Coin, toUnsigned(coin));
}
void creditExperience(int64_t experience) {
    if (experience > 0) role::RoleManager::getInstance()->addExperience(toInt(experience));
}

// The stage's enemy general sets as records: id and generalId the set's
// general id, its levels and stage, the general's row; the rest 0.
battles::BattleRun::GeneralList generalsOfSets(const GameConfig* stage) {
    battles::BattleRun::GeneralList generals;
    if (stage == nullptr) return generals;
    for (const GeneralSet& set : stage->enemyGenerals) {
        // Allocated here and owned by whoever takes the list; start keeps it in enemyGenerals_,
        // which cleanGeneralDataList releases before the next battle and in the destructor.
        auto* g = new GeneralData;
        g->id = static_cast<RecordId>(set.id);
        g->generalId = set.id;
        g->level = set.level;
        g->stage = set.stage;
        g->skillLevel = set.skillLevel;
        g->config = config()->getGeneralCfg(set.id);
        generals.push_back(g);
    }
    return generals;
}

}  // namespace

PveManager::~PveManager() {
    clearStages();
    clearChapters();
    clearRaids();
    general::GeneralManager::cleanGeneralDataList(enemyGenerals_);
}

void PveManager::clearStages() {
    // current_ points into stages_, so it is dropped before the records are deleted. A list that
    // arrives during a battle therefore leaves getCurrent null until the next start.
    current_ = nullptr;
    for (PveData* stage : stages_) delete stage;
    stages_.clear();
}

void PveManager::clearChapters() {
    for (ChapterData* chapter : chapters_) delete chapter;
    chapters_.clear();
}

void PveManager::clearRaids() {
    for (PveOverData* sweep : raids_) delete sweep;
    raids_.clear();
}

// ---- model ----

int PveManager::update(const net::protocol::RecordList<proto::PveData>& records) {
    clearStages();
    for (const auto& r : records) {
        if (!r) continue;
        GameConfig* stage = config()->getGameCfg(r->stageId);
        // The row is checked before the record is allocated, so records kept by this update have a
        // non-null config; start and onServerPveOver read stage->config without testing it.
        if (stage == nullptr) continue;
        auto* data = new PveData;
        data->id = parseRecordId(r->id);
        data->userId = parseRecordId(r->userId);
        data->stageId = r->stageId;
        data->stars = r->stars;
        data->dialogue1Shown = r->chat1Shown == 1;
        data->dialogue2Shown = r->chat2Shown == 1;
        data->dialogue3Shown = r->chat3Shown == 1;
        data->bossTimes = r->bossTimes;
        data->config = stage;
        stages_.push_back(data);
        // Keeps the counter at or above the ids received, so the next local id is new: with the
        // counter at 0, ids 7, 12 and 9 leave it at 12, and createPveData then hands out 13. It is
        // not lowered when the list is replaced.
        if (data->id > lastLocalId_) lastLocalId_ = data->id;
    }
    return 0;
}

int PveManager::updateChapter(const net::protocol::RecordList<proto::ChapterData>& records) {
    clearChapters();
    for (const auto& r : records) {
        if (!r) continue;
        ChapterConfig* chapter = config()->getChapterConfig(r->chapterId);
        if (chapter == nullptr) continue;
        auto* data = new ChapterData;
        data->chapterId = r->chapterId;
        data->status = r->status != 0;
        data->moneyTaken = r->moneyRewarded != 0;
        data->keyTaken = r->keyRewarded != 0;
        data->config = chapter;
        chapters_.push_back(data);
    }
    return 0;
}

// ---- stage records ----

PveManager::PveData* PveManager::getPveDataById(int stageId) const {
    for (PveData* stage : stages_)
        if (stage->stageId == stageId) return stage;
    return nullptr;
}

PveManager::PveData* PveManager::createPveData(int stageId) {
    // Returning the held record keeps one record per stage here; a second one would be hidden from
    // getPveDataById, which stops at the first match, yet still be counted in the star sums.
    if (PveData* held = getPveDataById(stageId)) return held;
    GameConfig* stage = config()->getGameCfg(stageId);
    if (stage == nullptr) return nullptr;
    auto* data = new PveData;
    data->id = ++lastLocalId_;
    data->userId = Game::getInstance()->getUserId();
    data->stageId = stageId;
    // A stage met for the first time starts with the full number of boss attempts; its stars stay
    // 0, which raid reads as not won.
    data->bossTimes = config()->getInteger("BossPveTimesMax");
    data->config = stage;
    stages_.push_back(data);
    return data;
}

int PveManager::getPveStars() const {
    int sum = 0;
    for (const PveData* stage : stages_)
        if (stage->stars > 0) sum += stage->stars;
    return sum;
}

void PveManager::updateChatStaus(int stageId, int kind) {
    PveData* stage = createPveData(stageId);
    if (stage == nullptr) return;
    if (kind == 1) stage->dialogue1Shown = true;
    if (kind == 2) stage->dialogue2Shown = true;
    if (kind == 3) stage->dialogue3Shown = true;
    client()->sendPveChat(stageId, kind);
}

void PveManager::resetBoss(int stageId) {
    if (PveData* stage = createPveData(stageId))
        stage->bossTimes = config()->getInteger("BossPveTimesMax");
}

int PveManager::getPveBossLeftNum(int stageId) {
    const PveData* stage = createPveData(stageId);
    return stage != nullptr ? stage->bossTimes : 0;
}

// With the list {10, 20, 30, 40}, one held star and a result of 3, the sum is 10 from the front
// plus 30 and 40 from positions 2 and 3, so 80. Repeating a result of 3 with 3 held gives just the
// front 10. A stage without a record also gives the front value alone, because the loop hangs on
// the record.
int PveManager::getPveReward(int stageId, int stars) {
    if (stars <= 0) return 0;
    const GameConfig* stage = config()->getGameCfg(stageId);
    if (stage == nullptr || stage->list17.empty()) return 0;
    const std::vector<int>& values = stage->list17;
    // Star counts come from the server: outside 0 to the list's last position
    // they read as the nearer end, so the walk is never longer than the list.
    const int top = static_cast<int>(std::min<size_t>(values.size() - 1, INT_MAX));
    const auto position = [top](int count) { return std::clamp(count, 0, top); };
    int64_t sum = values.front();
    if (const PveData* record = getPveDataById(stageId))
        for (int k = position(record->stars) + 1; k <= position(stars); ++k)
            sum += values[static_cast<size_t>(k)];
    return toInt(sum);
}

// ---- battle ----

int PveManager::start(int stageId, plan::Plan* plan, battlefield::BaseMap* map) {
    PveData* stage = createPveData(stageId);
    if (stage == nullptr) return 0;
    // A boss attempt is spent when the battle starts.
    if (stage->config->isBoss) --stage->bossTimes;
    current_ = stage;
    plan_ = plan;

    // The last battle's enemy records are released before the list is overwritten, as the list
    // holds raw pointers and would otherwise lose them.
    general::GeneralManager::cleanGeneralDataList(enemyGenerals_);
    enemyGenerals_ = generalsOfSets(stage->config);
    sumSides(planGenerals(plan), enemyGenerals_);

    // result_ is reused from battle to battle, so the stars and digest of the previous one are
    // cleared here; finish fills both in again before sending.
    result_.stageId = stageId;
    result_.planId = plan != nullptr ? plan->id : 0;
    result_.stars = 0;
    result_.configDigest.clear();
    // The run is given result_'s own lists of destroyed tanks and generals, so what it records is
    // already in place when finish sends &result_.
    beginRun(map, result_.destroyedTanks, stage->config->enemyTanks.size(), result_.generals);
    return 1;
}

void PveManager::addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                                      std::vector<float>& extra, int team, int mapType) const {
    if (plan_ == nullptr) return;
    // Team 1 is the player's side and takes the plan's generals; any other team number takes the
    // stage's enemy generals built by start.
    addSideToTank(config, base, extra, team == 1 ? planGenerals(plan_) : enemyGenerals_, mapType);
}

void PveManager::finish(bool win) {
    // Once per battle: a second call, or one before any battle, sends nothing.
    if (!isRunning()) return;
    // The grade reads the map's units, which the run holds until it ends.
    const int grade = win ? gradeSurvivors(map_) : 0;
    current_ = nullptr;
    endRun();
    // Looked up again by stage id instead of through current_, because a server list received
    // during the battle may have deleted the record that start used.
    const PveData* stage = getPveDataById(result_.stageId);
    if (stage == nullptr) return;
    // Cleared before the result goes out, so a tank unlocked by an earlier battle and not yet
    // collected is not reported as this battle's unlock.
    unlockTankId_ = 0;
    plan_ = nullptr;
    result_.configDigest = stage->config->rowDigest.text();
    result_.stars = grade;
    plan::PlanManager* plans = plan::PlanManager::getInstance();
    useUpBattleBuff(plans->getPlan(1, true));
    client()->sendPveOver(&result_);
}

int PveManager::getUnlockTankId() {
    // Reading consumes the value: after a first win that unlocks tank 12, the first call returns
    // 12 and the next returns 0.
    const int tank = unlockTankId_;
    if (tank > 0) unlockTankId_ = 0;
    return tank;
}

void PveManager::onServerPveOver(const boost::shared_ptr<proto::RaidData>& reward) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // The busy window is closed before the reward is tested, so an empty answer or one for an
    // unknown stage does not leave it open.
    windows->close(ui::WindowId::JiaZai);
    if (!reward) return;
    PveData* stage = getPveDataById(reward->stageId);
    if (stage == nullptr) return;

    Game* game = Game::getInstance();
    int chapter = stage->config->chapter;
    bool next = false;
    record::GameRecord* book = record::GameRecord::getInstance();
    book->addPve();

    PveOverData data;
    data.stageId = reward->stageId;
    data.stars = reward->stars;
    data.experience = reward->experience;
    data.coin = reward->coin;
    // An answer with 0 stars is a lost battle: coins, experience, items, frontier and stars are
    // all skipped, but the mission call and the result window below still run.
    if (reward->stars > 0) {
        book->addPveWin();
        creditCoin(reward->coin);
        creditExperience(reward->experience);
        bag::BagManager* bag = bag::BagManager::getInstance();
        for (const auto& item : reward->items) {
            // Counts of 0 or below credit nothing, and are not shown.
            if (!item || item->num <= 0 || config()->getToolCfg(item->id) == nullptr) continue;
            bag->addItem(item->id, item->num);
            data.items.push_back({item->id, item->num});
        }

        const bool boss = stage->config->isBoss;
        // Boss stages advance the hard mission id and other stages the normal one, so the two
        // frontiers move independently.
        const unsigned frontier = boss ? game->getHardMissionId() : game->getMissionId();
        // Only a win on the frontier stage itself moves it; replaying an earlier stage leaves it
        // alone. The test for 0 or above comes first because the cast would turn a negative id
        // into a large unsigned one.
        if (reward->stageId >= 0 && static_cast<unsigned>(reward->stageId) == frontier) {
            const int nextStage = stage->config->nextStage;
            // A next stage of 0 or below is stored as 0, so the frontier does not wrap to a huge
            // id.
            const unsigned moved = nextStage > 0 ? static_cast<unsigned>(nextStage) : 0u;
            if (boss)
                game->setHardMissionId(moved);
            else
                game->setMissionId(moved);
            // The result focuses the next stage's chapter when the player may
            // enter it; otherwise it returns to this one.
            const GameConfig* after = config()->getGameCfg(nextStage);
            const ChapterConfig* nextChapter =
                after != nullptr ? config()->getChapterConfig(after->chapter) : nullptr;
            if (nextChapter != nullptr &&
                static_cast<int64_t>(game->getLevel()) >= int64_t{nextChapter->needLevel}) {
                chapter = after->chapter;
                next = true;
            }
        }

        if (reward->stars > stage->stars) {
            // This test and the difference below need the old star count, so both come before
            // stage->stars is overwritten. Going from 0 to 3 stars sets the unlock and reports 3
            // to the missions; going from 3 to 5 later reports 2 and unlocks nothing.
            if (stage->stars == 0 && stage->config->unlockTank > 0)
                unlockTankId_ = stage->config->unlockTank;
            mission::MissionManager::pveStar(reward->stars - stage->stars);
            stage->stars = reward->stars;
        }
    }
    mission::MissionManager::pve(result_);
    windows->open(ui::WindowId::JieSuan, liveBattleMap(), data, chapter, next);
}

// ---- raids ----

int PveManager::raid(int stageId, int times, bool useCash) {
    const PveData* stage = createPveData(stageId);
    if (stage == nullptr || stage->config == nullptr || times < 1) return RAID_NO_STAGE;
    Game* game = Game::getInstance();
    // The product is taken in 64 bits, so a large sweep count cannot overflow into a small or
    // negative energy cost and pass the check.
    if (int64_t{game->getEnergy()} < int64_t{times} * stage->config->energy) return RAID_SHORT;
    if (stage->stars < 1) return RAID_NOT_WON;
    // A single sweep needs no VIP right; two or more need a VIP row with multiRaid set.
    if (times > 1) {
        const role::RoleManager::VipData* vip = role::RoleManager::getInstance()->getVipDataPtr();
        if (vip == nullptr || vip->vip == nullptr || !vip->vip->multiRaid) return RAID_NO_VIP;
    }
    if (stage->config->isBoss && stage->bossTimes < times) return RAID_NO_ATTEMPTS;
    const int couponId = config()->getInteger("RaidCouponID");
    const int coupons = bag::BagManager::getInstance()->getNum(kCouponBag, couponId);
    if (coupons < times) {
        // Only the missing coupons are priced: 10 sweeps with 4 coupons at a cost of 5 give (10 -
        // 4) * 5 = 30.
        const int64_t price = (int64_t{times} - coupons) * config()->getInteger("RaidCouponCost");
        if (price <= 0) return RAID_NO_PRICE;
        // The price shares the return value with the codes, which are all 0 or below; the check
        // above guarantees it is positive, so a caller can tell the two apart by sign.
        if (!useCash) return toInt(price);
        if (!game->checkMoney(MoneyType::Cash, toUnsigned(price))) return RAID_SHORT;
    }
    // Boss attempts, energy and rewards are not touched on sending; onRaidBack applies them when
    // the sweeps arrive.
    client()->sendRaid(times, stageId);
    return RAID_SENT;
}

void PveManager::onRaidBack(const net::protocol::RecordList<proto::RaidData>& sweeps) {
    // raids_ holds the latest raid alone, and pointers taken from getRaidDataList end here.
    clearRaids();
    int64_t coins = 0, experience = 0;
    GameConfig* stageConfig = nullptr;
    int stageId = 0;
    record::GameRecord* book = record::GameRecord::getInstance();
    bag::BagManager* bag = bag::BagManager::getInstance();
    for (const auto& sweep : sweeps) {
        if (!sweep) continue;
        auto* data = new PveOverData;
        data->stageId = sweep->stageId;
        data->stars = sweep->stars;
        data->experience = sweep->experience;
        data->coin = sweep->coin;
        // Amounts of 0 or below add nothing to the sums.
        if (sweep->coin > 0) coins += sweep->coin;
        if (sweep->experience > 0) experience += sweep->experience;
        book->addPve();
        book->addPveWin();
        for (const auto& item : sweep->items) {
            if (!item) continue;
            data->items.push_back({item->id, item->num});
            bag->addItem(item->id, item->num);
        }
        raids_.push_back(data);
        // The first non-null sweep fixes the stage for the whole raid: its row goes to each
        // mission call, and the attempts and energy below are charged on it. It is set before the
        // mission call so that the first sweep already has it.
        if (raids_.size() == 1) {
            stageId = sweep->stageId;
            stageConfig = config()->getGameCfg(stageId);
        }
        mission::MissionManager::pve(stageConfig, true);
    }
    // Without a usable sweep nothing is credited or charged, and the raid window stays closed.
    if (raids_.empty()) return;
    creditCoin(coins);
    creditExperience(experience);
    const int64_t count = static_cast<int64_t>(raids_.size());
    // One attempt goes per sweep kept, not per entry received, since null entries are not in
    // raids_. Energy follows the same count: 3 sweeps of a stage costing 6 take 18.
    if (PveData* stage = createPveData(stageId)) stage->bossTimes = toInt(stage->bossTimes - count);
    if (stageConfig != nullptr && stageConfig->energy > 0)
        Game::getInstance()->subEnergy(toUnsigned(count * stageConfig->energy));
    ui::WindowManager::getInstance()->open(ui::WindowId::SaoDang);
}

// ---- chapters ----

PveManager::ChapterData* PveManager::getChapterDataById(int chapterId) {
    for (ChapterData* chapter : chapters_)
        if (chapter->chapterId == chapterId) return chapter;
    // An id without a row still gets a record, with a null config, so the result is never null and
    // updateChapterStatus can write through it directly. Code that reads the config must test it,
    // as the chest methods do.
    auto* chapter = new ChapterData;
    chapter->chapterId = chapterId;
    chapter->config = config()->getChapterConfig(chapterId);
    chapters_.push_back(chapter);
    return chapter;
}

void PveManager::updateChapterStatus(int chapterId, bool status) {
    getChapterDataById(chapterId)->status = status;
    client()->sendChapterState(chapterId, status ? 1 : 0);
}

bool PveManager::getChapterStatus(int chapterId) { return getChapterDataById(chapterId)->status; }

int PveManager::getChapterStarById(int chapterId) const {
    int64_t sum = 0;
    for (const PveData* stage : stages_)
        if (stage->config != nullptr && stage->config->chapter == chapterId) sum += stage->stars;
    return toInt(sum);
}

int PveManager::getChapterMoneyStatus(int chapterId) {
    const ChapterData* chapter = getChapterDataById(chapterId);
    if (chapter->config == nullptr) return 0;
    // Taken is tested before the stars, so a claimed chest stays at 2 however many stars the
    // chapter holds. With boxStars 20, an unclaimed chest gives 0 at 19 stars and 1 at 20.
    if (chapter->moneyTaken) return 2;
    return getChapterStarById(chapterId) >= chapter->config->boxStars ? 1 : 0;
}

int PveManager::getChapterKeyStatus(int chapterId) {
    const ChapterData* chapter = getChapterDataById(chapterId);
    if (chapter->config == nullptr) return 0;
    // This has to come before the star comparison: with keyStars 0 a total of 0 would already
    // satisfy it, and a chapter without a key chest would look claimable.
    if (chapter->config->keyStars == 0) return 3;
    if (chapter->keyTaken) return 2;
    return getChapterStarById(chapterId) >= chapter->config->keyStars ? 1 : 0;
}

bool PveManager::getChapterRewardMoney(int chapterId) {
    if (getChapterMoneyStatus(chapterId) != 1) return false;
    // Marked at once, without waiting for an answer, so a second call finds state 2 and sends
    // nothing. A later updateChapter replaces the flag with the server's value.
    getChapterDataById(chapterId)->moneyTaken = true;
    client()->sendGetPveReward(chapterId, kMoneyChest);
    return true;
}

bool PveManager::getChapterRewardKey(int chapterId) {
    if (getChapterKeyStatus(chapterId) != 1) return false;
    getChapterDataById(chapterId)->keyTaken = true;
    // The key is added locally along with the claim, while the money claim above credits nothing
    // itself. The state check and the flag set just before keep a repeated call from adding
    // another key.
    tank::TankManager::getInstance()->addCountryKey();
    client()->sendGetPveReward(chapterId, kKeyChest);
    return true;
}

}  // namespace game::pve
