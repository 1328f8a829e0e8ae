/*
 * Tracks the month's signed days, the rewards for reaching day totals and the newcomer boxes, and
 * works out which box a claim earns. The server record sets the state; signIn sends each kind of
 * claim to a helper that checks it, marks it taken and returns a box id, or 0 when refused. A
 * positive id is then reported to the server and opened through Game.
 */
#include "game/signin/signin_manager.h"

#include <algorithm>

#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace game::signin {
namespace {

// The n-th box (from 1) of a list; 0 when the list is shorter.
int boxAt(const std::vector<int>& boxes, int n) {
    return n >= 1 && static_cast<size_t>(n) <= boxes.size() ? boxes[size_t(n) - 1] : 0;
}

}  // namespace

SignInManager::~SignInManager() = default;

void SignInManager::update(const net::protocol::game::SignInData& record) {
    data_.month = record.month;
    data_.daysHint = record.monthDays;
    data_.today = record.today;
    data_.newbieReady = record.newbieSign == 1;
    data_.newbieDays = record.newbieDays;
    data_.signedDays.clear();
    // Days count from 1, so zero and negative entries are dropped and don't add to the signed
    // total.
    for (int day : record.signedDays)
        if (day > 0) data_.signedDays.push_back(day);
    // Bounded by both sizes. Flags beyond a short server list keep their earlier values.
    const size_t flags = std::min(record.tierRewards.size(), data_.tierTaken.size());
    for (size_t i = 0; i < flags; ++i) data_.tierTaken[i] = record.tierRewards[i];
}

int SignInManager::signDay(int day) {
    if (day < 1 || checkDaySigned(day)) return 0;
    const LoginRewardConfig* row =
        utils::ConfigManager::getInstance()->getLoginRewardConfig(data_.month);
    // Checked before the day is marked, so a day without an entry in the month's row stays
    // unsigned. The cast is sound because day is at least 1 here.
    if (row == nullptr || row->dayRewards.size() < static_cast<size_t>(day)) return 0;
    // A day whose box is 0 still counts as signed.
    data_.signedDays.push_back(day);
    return boxAt(row->dayRewards, day);
}

int SignInManager::takeTier(int tier) {
    if (tier < 1 || tier > static_cast<int>(TIER_DAYS.size())) return 0;
    const size_t index = size_t(tier) - 1;
    // A tier needs its full count of signed days and can be taken once; the flag set below refuses
    // a second claim.
    if (data_.tierTaken[index] != 0 || getSignedDaysNum() < TIER_DAYS[index]) return 0;
    const LoginRewardConfig* row =
        utils::ConfigManager::getInstance()->getLoginRewardConfig(data_.month);
    if (row == nullptr || row->totalRewards.size() < static_cast<size_t>(tier)) return 0;
    data_.tierTaken[index] = 1;
    return boxAt(row->totalRewards, tier);
}

int SignInManager::takeNewbieBox() {
    if (data_.newbieDays >= NEWBIE_DAYS || data_.newbieDays < 0 || !data_.newbieReady) return 0;
    const LoginRewardConfig* row =
        utils::ConfigManager::getInstance()->getLoginRewardConfig(NEWBIE_REWARD_ID);
    // newbieDays counts boxes already taken, so it is also the zero-based index of the next. With
    // 2 taken, the list needs at least 3 entries and box 3 is given.
    if (row == nullptr || row->dayRewards.size() <= static_cast<size_t>(data_.newbieDays)) return 0;
    const int box = boxAt(row->dayRewards, data_.newbieDays + 1);
    ++data_.newbieDays;
    // Blocks another claim until a server record sets it again.
    data_.newbieReady = false;
    return box;
}

// The helpers change the state before returning, so calling this is a claim and not a query. `arg`
// is the day for LateDay and the tier for Tier; the other kinds choose their box without it.
int SignInManager::signIn(int kind, int arg) {
    int reward = 0;
    switch (kind) {
        case Today: reward = signDay(data_.today); break;
        // Any day not yet signed: the server decides.
        case LateDay: reward = signDay(arg); break;
        case Tier: reward = takeTier(arg); break;
        case Newbie: reward = takeNewbieBox(); break;
        default: break;
    }
    if (reward > 0) {
        net::GameClient::getInstance()->sendSignIn(kind, arg);
        Game::getInstance()->openBox(reward);
    }
    return reward;
}

bool SignInManager::checkDaySigned(int day) const {
    return std::find(data_.signedDays.begin(), data_.signedDays.end(), day) !=
           data_.signedDays.end();
}

// True while today is unsigned or a tier has been reached but not taken. It reads the same flags
// and thresholds as takeTier, without looking up the reward row.
bool SignInManager::isActive() const {
    if (!checkDaySigned(data_.today)) return true;
    for (size_t i = 0; i < TIER_DAYS.size(); ++i)
        if (getSignedDaysNum() >= TIER_DAYS[i] && data_.tierTaken[i] < 1) return true;
    return false;
}

int SignInManager::getMonthDayNum(int month) {
    switch (month) {
        case 2: return 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        // The listed months are handled above, so this gives 31 to the rest of 1 to 12 and 0 to a
        // number that is no month.
        default: return month >= 1 && month <= 12 ? 31 : 0;
    }
}

}  // namespace game::signin
