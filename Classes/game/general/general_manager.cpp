/*
 * Turns server records into roster entries and computes the figures derived from them: power, tank
 * bonuses and their texts. Both general updates build their records through makeGeneral, which
 * stores the power once, and sort() then orders the roster by that stored value alone. Code that
 * changes a general's level, stage or skill must therefore refresh its power before sorting.
 * Tutorial generals join the same roster and are tracked by record id, so that they can be taken
 * out again without touching the others.
 */
#include "game/general/general_manager.h"
#include <algorithm>
#include <cstdio>

#include "assert/lang_helper.h"
#include "game/mission/mission_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "game/tank/prop_values.h"
#include "game/tank/record_lists.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/lexical_cast.h"

namespace game::general {
namespace {

namespace proto = net::protocol::game;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// A bonus filter of 0 matches everything.
bool matches(int filter, int value) { return filter == 0 || filter == value; }

// Property codes come from the configuration, so each is checked against the vector's size before
// it is used as an index.
bool inVector(int prop, const std::vector<float>& v) {
    return prop >= 0 && static_cast<size_t>(prop) < v.size();
}

// Registration and removal both take the name from here, so they refer to the same event.
const char* lotteryEvent() {
    return proto::_EMSG_ServerEvent::getName(proto::OnGeneralLottery::kId);
}

}  // namespace

// The four switches are read once, here; any positive integer turns one on.
GeneralManager::GeneralManager() {
    utils::ConfigManager* c = config();
    needLevel_ = c->getInteger("GeneralNeedLevel") > 0;
    needID_ = c->getInteger("GeneralNeedID") > 0;
    needStar_ = c->getInteger("GeneralNeedStar") > 0;
    needStage_ = c->getInteger("GeneralNeedStage") > 0;
    // Heard before the game root, which registers its handlers only when a
    // connection opens.
    net::GameClient::getInstance()->addEventListener(
        lotteryEvent(), this, engine::handler(&GeneralManager::onServerLottery));
}

GeneralManager::~GeneralManager() {
    if (net::GameClient* client = net::GameClient::existingInstance())
        client->removeEventListener(lotteryEvent(), this);
    // The roster holds raw pointers and must be freed by hand, while the retired records free
    // themselves as the member vector is destroyed.
    cleanGeneralDataList(roster_);
}

// The configuration is looked up before anything is allocated or overwritten, so a record without
// one leaves `into` as it was. When `into` is null the caller owns the result.
GeneralManager::GeneralData* GeneralManager::makeGeneral(const proto::GeneralData& record,
                                                         GeneralData* into) const {
    GeneralConfig* generalConfig = config()->getGeneralCfg(record.generalId);
    if (generalConfig == nullptr) return nullptr;
    // The reset that follows also clears what the server record does not carry, so isNew is false
    // after an in-place update.
    GeneralData* general = into != nullptr ? into : new GeneralData();
    *general = GeneralData{};
    general->id = parseRecordId(record.id);
    general->userId = parseRecordId(record.userId);
    general->generalId = record.generalId;
    general->level = record.level;
    general->stage = record.stage;
    general->skillLevel = record.skillLevel;
    general->experience = record.experience;
    general->stageBonus1 = record.prop1;
    general->stageBonus2 = record.prop2;
    general->stageBonus3 = record.prop3;
    general->config = generalConfig;
    // Must come last: the power is computed from the kind, level, stage, skill level and
    // configuration filled in above.
    general->power = getGeneralPower(general);
    return general;
}

// The filter makes the same lookup that would cause makeGeneral to return null, so a row that
// passes it yields a record.
void GeneralManager::update(const net::protocol::RecordList<proto::GeneralData>& generals) {
    replaceInPlace(
        roster_, retired_, generals,
        [](const proto::GeneralData& r) { return config()->getGeneralCfg(r.generalId) != nullptr; },
        [this](const proto::GeneralData& r, GeneralData* into) { return makeGeneral(r, into); });
    sort();
}

void GeneralManager::update(const proto::GeneralData& record, bool obtained) {
    // Worked out before the record is appended; afterwards the lookup would find the new record
    // itself.
    const bool isNew = getGeneralDataById(record.generalId) == nullptr;
    GeneralData* general = makeGeneral(record, nullptr);
    if (general == nullptr) return;
    general->isNew = isNew;
    roster_.push_back(general);
    sort();
    if (!obtained) return;
    record::GameRecord::getInstance()->addGeneral(record.generalId);
    mission::MissionManager::obtainGeneral(general->config);
}

// Replaces all four fields of the lottery state, including anything changed locally since the last
// message.
void GeneralManager::update(const proto::GeneralLotteryData& lottery) {
    lottery_.points = lottery.freeExperience;
    lottery_.silverFreeTimes = lottery.silverFreeTimes;
    lottery_.goldFreeTime = utils::lexical_long_cast(lottery.goldFreeTime);
    lottery_.silverFreeTime = utils::lexical_long_cast(lottery.silverFreeTime);
}

// Returns the live roster, not a copy: a later update or sort changes what the caller is holding.
const std::vector<GeneralManager::GeneralData*>& GeneralManager::getGeneralDataListWithSort() {
    sort();
    return roster_;
}

GeneralManager::GeneralData* GeneralManager::getGeneralData(RecordId id) const {
    for (GeneralData* general : roster_)
        if (general->id == id) return general;
    return nullptr;
}

// When several generals of one kind are owned, a sorted roster gives the one with the highest
// stored power.
GeneralManager::GeneralData* GeneralManager::getGeneralDataById(int generalId) const {
    for (GeneralData* general : roster_)
        if (general->generalId == generalId) return general;
    return nullptr;
}

// An exchange sort on the stored power that moves only pointers, so the records stay at their
// addresses. It is not stable: powers 5 (a), 5 (b), 9 end as 9, 5 (b), 5 (a).
void GeneralManager::sort() {
    for (size_t i = 0; i < roster_.size(); ++i)
        for (size_t j = i + 1; j < roster_.size(); ++j)
            if (roster_[i]->power < roster_[j]->power) std::swap(roster_[i], roster_[j]);
}

void GeneralManager::setCardNewState(RecordId id, bool isNew) {
    if (GeneralData* general = getGeneralData(id)) general->isNew = isNew;
}

// Frees at once instead of retiring, so nothing may still be reading the listed records.
void GeneralManager::cleanGeneralDataList(std::vector<GeneralData*>& list) { deleteRecords(list); }

// Takes ownership. The caller must also drop the pointer from the roster, or the record would be
// deleted twice.
void GeneralManager::retire(GeneralData* general) { retired_.emplace_back(general); }

void GeneralManager::releaseRetired() { freeRetired(retired_); }

float GeneralManager::getGeneralProperty(int type, int generalId, int level, int stage,
                                         GeneralConfig* generalConfig) const {
    // A configuration passed in wins, and generalId is then ignored.
    const GeneralConfig* c =
        generalConfig != nullptr ? generalConfig : config()->getGeneralCfg(generalId);
    if (c == nullptr) return 0;
    switch (type) {
        case PROP_ATK: return c->atkGrowth.valueAt(level, stage);
        case PROP_DEF: return c->defGrowth.valueAt(level, stage);
        case PROP_HP: return c->hpGrowth.valueAt(level, stage);
        default: return 0;
    }
}

int GeneralManager::getGeneralPower(const GeneralData* general) const {
    if (general == nullptr) return 0;
    utils::ConfigManager* c = config();
    auto property = [&](int type) {
        return getGeneralProperty(type, general->generalId, general->level, general->stage,
                                  general->config);
    };
    float s = property(PROP_HP) * c->getFloat("PowerHp") +
              property(PROP_ATK) * c->getFloat("PowerAtk") +
              property(PROP_DEF) * c->getFloat("PowerDef");
    // The result is truncated here and again after the total ratio, so the order matters: 109.9
    // becomes 109, and a PowerTotalRatios of 2 gives 218, where a single truncation at the end
    // would give 219.
    const int rated = tank::truncToInt(s * (1 + c->getSkillLevelAddProp(general->skillLevel)) *
                                       c->getFloat("GeneralPowerRatios"));
    return tank::truncToInt(static_cast<float>(rated) * c->getFloat("PowerTotalRatios"));
}

int GeneralManager::getGeneralPower(RecordId id) const {
    return getGeneralPower(getGeneralData(id));
}

int GeneralManager::getGeneralPowerByCfgId(int generalId, int level, int stage,
                                           int skillLevel) const {
    // A stack record that never enters the roster, so a general that is not owned can be rated. An
    // unknown generalId gives 0.
    GeneralData temporary;
    temporary.id = 1;
    temporary.generalId = generalId;
    temporary.level = level;
    temporary.stage = stage;
    temporary.skillLevel = skillLevel;
    temporary.config = config()->getGeneralCfg(generalId);
    return getGeneralPower(&temporary);
}

// Percentages are taken from `base` while sums go into `extra`, so bonuses do not compound and
// further generals can be added to the same `extra`.
void GeneralManager::addGeneralPropToTank(const TankConfig* tank, const std::vector<float>& base,
                                          std::vector<float>& extra, const GeneralData* general,
                                          std::vector<int> partnerIndices, int mapType) const {
    if (tank == nullptr || general == nullptr || general->config == nullptr) return;
    auto add = [&](int prop, float value, bool percent) {
        // A property missing from either vector is skipped without affecting the other bonuses.
        if (!inVector(prop, base) || !inVector(prop, extra)) return;
        const size_t p = static_cast<size_t>(prop);
        // With a value of 500 and a base of 2000, a percent bonus adds 500 / 100 / 100 * 2000 =
        // 100; a flat one adds 500.
        extra[p] += percent ? value / 100 / 100 * base[p] : value;
    };
    const std::vector<::GeneralHelp>& helps = general->config->helps;
    for (int index : partnerIndices) {
        // An index outside the configured partners is skipped; one listed twice counts twice.
        if (index < 0 || static_cast<size_t>(index) >= helps.size()) continue;
        const ::GeneralHelp& help = helps[static_cast<size_t>(index)];
        if (matches(help.mapKind, mapType) && matches(help.tankFilter, tank->country) &&
            matches(help.tankType, tank->type))
            add(help.propCode, help.value, help.isPercent);
    }
    const GeneralAddProp* stages[] = {&general->config->soldierProp1,
                                      &general->config->soldierProp2,
                                      &general->config->soldierProp3};
    // Each general's own stage bonus is added to the configured value, so this array must keep the
    // order of `stages`.
    const int bonuses[] = {general->stageBonus1, general->stageBonus2, general->stageBonus3};
    for (int k = 1; k <= 3; ++k) {
        // Stage bonuses accumulate: stage 2 grants the first and second, stage 0 none.
        if (general->stage < k) break;
        const GeneralAddProp& bonus = *stages[k - 1];
        if (matches(bonus.mapType, mapType) && matches(bonus.country, tank->country) &&
            matches(bonus.tankType, tank->type))
            add(bonus.prop, static_cast<float>(bonus.value) + static_cast<float>(bonuses[k - 1]),
                bonus.isPercent);
    }
}

std::string GeneralManager::getGeneralAddPropDescribe(int mapType, int country, int tankType,
                                                      int prop, float value, bool percent,
                                                      bool wrap) const {
    std::string s;
    // Counts the parts written, to place at most one line break. With both map type and country it
    // reaches 3 and the break comes before the property name; with one of them the break falls
    // between name and value; with neither there is none.
    int c = 1;
    if (mapType > 0) {
        s += text("MapType_" + std::to_string(mapType));
        ++c;
    }
    if (country > 0) {
        s += text("Country_Name_" + std::to_string(country));
        ++c;
    }
    s += text("Tank_Type_" + std::to_string(tankType));
    bool broken = false;
    if (c > 2 && wrap) {
        s += "\n";
        broken = true;
    }
    s += config()->getTankPropName(static_cast<PropTypeCode>(prop));
    ++c;
    if (c > 2 && wrap && !broken) s += "\n";
    // Percent values are stored in hundredths, so 500 is passed on as 5.
    return s + "+" + tank::propValueText(prop, percent ? value / 100 : value, percent);
}

// The second argument plays no part in the lookup.
SkillConfig* GeneralManager::getGeneralSkillCfg(int generalId, int) const {
    const GeneralConfig* c = config()->getGeneralCfg(generalId);
    return c != nullptr ? c->skill : nullptr;
}

std::string GeneralManager::getGeneralSkillReleaseIcon(int generalId) const {
    const SkillConfig* skill = getGeneralSkillCfg(generalId, 0);
    return skill != nullptr ? skill->releaseIcon : std::string();
}

bool GeneralManager::isGeneralCanGo(const GeneralData* general) const {
    if (general == nullptr || general->config == nullptr) return false;
    const int needTank = general->config->needTank;
    // A needTank of 0 means no tank is required, and the tank manager is not asked.
    return needTank == 0 || tank::TankManager::getInstance()->getTankDataById(needTank) != nullptr;
}

RecordId GeneralManager::onGuideAddGeneral(int generalId) {
    GeneralConfig* generalConfig = config()->getGeneralCfg(generalId);
    if (generalConfig == nullptr) return 0;
    // Held ids 1, 2 and 5 give 3. Starting from 1 keeps 0 free to signal failure.
    RecordId n = 1;
    while (getGeneralData(n) != nullptr) ++n;
    auto* general = new GeneralData();
    general->id = n;
    general->userId = Game::getInstance()->getUserId();
    general->generalId = generalId;
    general->config = generalConfig;
    general->level = 1;
    general->skillLevel = 1;
    // Appended without computing power or sorting, so the general stays last, with power 0, until
    // something sorts the roster.
    roster_.push_back(general);
    guideGenerals_.push_back(n);
    return n;
}

void GeneralManager::onRemoveGuideGeneral() {
    for (RecordId id : guideGenerals_) {
        auto it = std::find_if(roster_.begin(), roster_.end(),
                               [&](const GeneralData* g) { return g->id == id; });
        // The general may have left the roster already, for instance through a full list update.
        if (it == roster_.end()) continue;
        // Ownership moves to the retired list before the erase, while the iterator is still valid.
        retire(*it);
        roster_.erase(it);
    }
    guideGenerals_.clear();
    // Tries to free the records just retired; they stay readable if a battle is still running.
    releaseRetired();
}

}  // namespace game::general
