// The game root's handlers of the battle modes' server messages: the PvP
// ladder, the conquest wheel, robbery and the hard stages. Each hands the
// message's record to the mode's manager; the battle answers close the busy
// spinner whatever their result and act only on 0.
#include "assert/lang_helper.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "net/protocol/messages.h"
#include "ui/prewar_data.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace game {

namespace {

namespace proto = net::protocol::game;

// Gives null for a null object as well as for a message of another type, so one null test in a
// handler covers both.
template <class M>
const M* message(engine::EngineObject* object) {
    return dynamic_cast<const M*>(object);
}

// The message when its result is 0 (its record present), else null.
template <class M, class R>
const R* accepted(engine::EngineObject* object, const boost::shared_ptr<R> M::*record) {
    // M and R are both deduced from the member pointer, so a caller names only the field it wants.
    const M* m = message<M>(object);
    if (m == nullptr || m->result != 0) return nullptr;
    // A borrowed pointer: the message's shared_ptr keeps owning the record, so it must not be kept
    // after the handler returns. It is null when the server sent result 0 without a record.
    return (m->*record).get();
}

// The battle handlers call this before they look at the message, so a refusal or an unexpected
// type cannot leave the spinner standing over the screen.
void closeSpinner() { ui::WindowManager::getInstance()->close(ui::WindowId::JiaZai); }

}  // namespace

void Game::onPvpData(engine::EngineObject* object) {
    if (const auto* data = accepted(object, &proto::OnPvpData::pvp))
        pvp::PvpManager::getInstance()->update(*data);
}

// Tests no result: a message of the right type replaces the list as it comes.
void Game::onPvpUserList(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPvpDatas>(object))
        pvp::PvpManager::getInstance()->updateUserList(m->users);
}

void Game::onPlayerPvpInfo(engine::EngineObject* object) {
    const auto* info = accepted(object, &proto::OnPlayerPvpInfo::info);
    if (info == nullptr) return;
    // The manager is updated before the event is posted, so a listener that reads it on PVP_UPDATE
    // finds the new values.
    pvp::PvpManager::getInstance()->updateUserPvpInfo(*info);
    post(PVP_UPDATE);
}

void Game::onConquestData(engine::EngineObject* object) {
    if (const auto* data = accepted(object, &proto::OnLoadConquestData::conquest))
        battles::ConquestManager::getInstance()->update(*data);
}

// The spinner closes even when accepted gives null; the manager hears only of an accepted result.
void Game::onConquestOver(engine::EngineObject* object) {
    closeSpinner();
    if (const auto* reward = accepted(object, &proto::OnConquestOver::reward))
        battles::ConquestManager::getInstance()->onServerOver(*reward);
}

void Game::onConquestReward(engine::EngineObject* object) {
    if (const auto* reward = accepted(object, &proto::OnGetConquestReward::reward))
        battles::ConquestManager::getInstance()->onServerReward(*reward);
}

void Game::onRobberyData(engine::EngineObject* object) {
    if (const auto* data = accepted(object, &proto::OnLoadRobberyData::robbery))
        battles::RobManager::getInstance()->updata(*data);
}

void Game::onOpenCompany(engine::EngineObject* object) {
    if (const auto* company = accepted(object, &proto::OnOpenCompany::company))
        battles::RobManager::getInstance()->updataCompany(*company);
}

// Passes a company record, as onOpenCompany does, but to the manager's search entry, which keeps
// the two answers apart.
void Game::onSearchRobbery(engine::EngineObject* object) {
    if (const auto* company = accepted(object, &proto::OnSearchRobbery::company))
        battles::RobManager::getInstance()->updataSearch(*company);
}

// The outcome is three plain fields rather than a record behind a pointer, so accepted cannot be
// used and the result is tested here.
void Game::onRobberyOver(engine::EngineObject* object) {
    closeSpinner();
    const auto* m = message<proto::OnRobberyOver>(object);
    if (m != nullptr && m->result == 0)
        battles::RobManager::getInstance()->onServerOver(m->moneyType, m->money, m->stars);
}

// On success this leads from the search to the pre-battle window. A refusal shows a toast.
void Game::onSearchEnemy(engine::EngineObject* object) {
    closeSpinner();
    const auto* m = message<proto::OnSearchEnemyData>(object);
    if (m == nullptr) return;
    if (m->result != 0) {
        toast(assert::LangHelper::getInstance()->getString("BattleError"));
        return;
    }
    // Result 0 alone does not mean an enemy: unless found is 1 and the record is present, the
    // handler ends with no more than the spinner closed.
    if (m->found != 1 || !m->enemy) return;
    // Set before the window opens, so the enemy is already in the manager when the window is
    // built. The shared pointer itself is passed, not the record it points to.
    battles::RobManager::getInstance()->setEnemyDataNet(m->enemy);
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // Must come before the open below, or it would close the new window as well.
    windows->closeAll();
    ui::PrewarData prewar = ui::PrewarData::robberyTarget(
        utils::ConfigManager::getInstance()->getInteger("RobberyMap"));
    // The window receives the address of a local, which is good only until this handler returns;
    // whatever is needed later has to be copied during open.
    windows->open(ui::WindowId::ZhanQian, static_cast<void*>(&prewar));
}

void Game::onHardData(engine::EngineObject* object) {
    if (const auto* data = accepted(object, &proto::OnHardData::hard))
        battles::HardManager::getInstance()->update(*data);
}

// Follows the same pattern as onConquestOver: spinner first, then the reward if the result is 0.
void Game::onHardOver(engine::EngineObject* object) {
    closeSpinner();
    if (const auto* reward = accepted(object, &proto::OnHardOver::reward))
        battles::HardManager::getInstance()->onServerOver(*reward);
}

void Game::onHardReward(engine::EngineObject* object) {
    if (const auto* reward = accepted(object, &proto::OnGetHardReward::reward))
        battles::HardManager::getInstance()->onServerReward(*reward);
}

}  // namespace game
