/*
 * Keeps the player's own companies, the one search target and the robbery energy, and runs their
 * clocks on the game loop's tick. Server records enter through the updata methods, and run_once
 * does nothing until updataEnergy has been called once. The hub's actions check the state held
 * here and then send a request, without changing the company list themselves. A battle goes
 * through start and finish, which empties the target, while onServerOver credits the loot and
 * opens the result window.
 */
#include "game/battles/rob_manager.h"

#include <cmath>

#include "game/battles/pve_over_data.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/lexical_cast.h"

namespace game::battles {

namespace proto = net::protocol::game;

namespace {

// A countdown the server sends as text; one that is not a finite number
// reads 0.
double secondsOf(const std::string& text) {
    const double seconds = utils::lexical_double_cast(text);
    // NaN would fail the countdown test in run_once on every tick, and infinity would never run
    // down, so such a company would not finish.
    return std::isfinite(seconds) ? seconds : 0.0;
}

}  // namespace

RobManager::RobManager() : searchData_(new CompanyData) {
    // An interval below 1 s would grant a point on every tick.
    const int interval = utils::ConfigManager::getInstance()->getInteger("RobberyEnergyBackTime");
    refillInterval_ = interval >= 1 ? static_cast<unsigned>(interval) : 1u;
}

RobManager::~RobManager() {
    clearCompanies();
    delete searchData_;
}

void RobManager::clearCompanies() {
    for (CompanyData* company : companies_) delete company;
    companies_.clear();
}

// Only id and config mark the missing target; the other fields keep their old values, so test
// config before reading them. The record is reused, which keeps pointers from getSearchData valid.
void RobManager::emptySearch() {
    searchData_->id = static_cast<RecordId>(-1);
    searchData_->config = nullptr;
}

// Frees the old company records, so a pointer from the company getters must not be kept across
// this call.
int RobManager::updata(const proto::RobberyData& record) {
    clearCompanies();
    for (const auto& company : record.companies)
        if (company) updataCompany(*company);
    if (record.search)
        updataSearch(*record.search);
    else
        emptySearch();
    return 0;
}

// A known id is updated in place: pointers to it stay valid, and an id repeated in one list leaves
// a single entry with the last values. Without a row, an entry already held stays unchanged.
void RobManager::updataCompany(const proto::CompanyData& record) {
    const RecordId id = parseRecordId(record.id);
    CompanyConfig* config = utils::ConfigManager::getInstance()->getCompanyData(record.companyId);
    if (config == nullptr) return;
    CompanyData* company = getCompanyDataById(id);
    if (company == nullptr) {
        company = new CompanyData;
        company->id = id;
        companies_.push_back(company);
    }
    company->config = config;
    company->countdown = secondsOf(record.time);
    // The server's flag decides here, not the countdown: a record with no time left but done at 0
    // becomes finished on the next active tick.
    company->finished = record.done > 0;
    company->count = record.count;
    company->ownerId = parseRecordId(record.userId);
    company->name = record.ownerName;
}

void RobManager::updataSearch(const proto::CompanyData& record) {
    CompanyConfig* config = utils::ConfigManager::getInstance()->getCompanyData(record.companyId);
    if (config == nullptr) {
        emptySearch();
        return;
    }
    searchData_->id = parseRecordId(record.id);
    searchData_->config = config;
    searchData_->countdown = secondsOf(record.time);
    searchData_->count = record.count;
    searchData_->finished = false;
    searchData_->ownerId = parseRecordId(record.userId);
    searchData_->name = record.ownerName;
}

void RobManager::updataEnergy(int energy, int countdownSeconds) {
    energy_ = energy;
    refillCountdown_ = countdownSeconds;
    activated_ = true;
}

void RobManager::onServerOver(int moneyType, int money, int grade) {
    PveOverData over;
    over.stageId = 0;
    over.stars = grade;
    over.experience = moneyType;
    over.coin = money;
    // The test also keeps a negative amount out of the unsigned cast, where it would become a huge
    // sum.
    if (money > 0) {
        Game::getInstance()->addMoney(static_cast<MoneyType>(moneyType),
                                      static_cast<unsigned>(money));
        mission::MissionManager::robberyMoney(money);
    }
    ui::WindowManager::getInstance()->open(ui::WindowId::LueDuoJieSuan, liveBattleMap(), over);
}

void RobManager::start(plan::Plan* plan, battlefield::BaseMap* map) {
    if (getEnemyData() == nullptr) return;
    BattleManager::start(plan, map);
}

void RobManager::finish(bool win) {
    BattleManager::finish(win, searchData_->ownerId);
    if (searchData_->config != nullptr) emptySearch();
    useUpBattleBuff(plan::PlanManager::getInstance()->getPlan(1, true));
}

bool RobManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

void RobManager::run_once(float dt) {
    if (!isActivated()) return;
    for (CompanyData* company : companies_) {
        if (company->finished) continue;
        company->countdown -= dt;
        if (company->countdown <= 0) {
            company->countdown = 0;
            company->finished = true;
        }
    }
    // Energy above the maximum is left as it is. Resetting the countdown here makes the first
    // point after a spend wait a full interval.
    if (energy_ >= role::RoleManager::getInstance()->getMaxRobEnergy()) {
        refillCountdown_ = refillInterval_;
        return;
    }
    // The point comes on the tick after the countdown ran out; what is left
    // of that tick is not carried over.
    if (refillCountdown_ > 0) {
        // From a countdown of 2 with ticks of 1 s, two ticks bring it to 0 and the third grants
        // the point.
        refillCountdown_ -= dt;
        return;
    }
    ++energy_;
    net::GameClient::getInstance()->sendUpdateOil();
    refillCountdown_ = refillInterval_;
}

RobManager::CompanyData* RobManager::getCompanyDataByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= companies_.size()) return nullptr;
    return companies_[index];
}

RobManager::CompanyData* RobManager::getCompanyDataById(RecordId id) const {
    for (CompanyData* company : companies_)
        if (company->id == id) return company;
    return nullptr;
}

int RobManager::getMaxNum() const {
    const role::RoleManager::VipData* vip = role::RoleManager::getInstance()->getVipDataPtr();
    return vip != nullptr && vip->vip != nullptr ? vip->vip->companyMax : 0;
}

bool RobManager::searchCompany() {
    const int cost = utils::ConfigManager::getInstance()->getInteger("RobberySearchCost");
    // Only a check, no coins are taken here. Testing for a positive cost first keeps a negative
    // setting out of the unsigned comparison.
    if (cost > 0 && Game::getInstance()->getCoin() < static_cast<unsigned>(cost)) return false;
    net::GameClient::getInstance()->sendSearchRobbery();
    return true;
}

bool RobManager::createCompany(int kind) {
    if (getCompanyNum() >= getMaxNum()) return false;
    net::GameClient::getInstance()->sendOpenCompany(kind);
    return true;
}

bool RobManager::finishCompany(int index) {
    const CompanyData* company = getCompanyDataByIndex(index);
    // True means that the request was sent; the company stays in the list until updata replaces
    // it.
    if (company == nullptr || !company->finished) return false;
    net::GameClient::getInstance()->sendRobberyReward(recordIdText(company->id));
    return true;
}

}  // namespace game::battles
