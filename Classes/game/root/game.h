// game::Game: the root of the game state.
//
// One instance, created when the root scene enters the stage and destroyed
// last by the singleton registry. It holds
//   - the four server endpoints (front server, HTTP account service, game
//     server, chat server), set by the start-up and login screens;
//   - the account identity (server, e-mail, password, serial, account id,
//     game user id) and the blocking HTTP account service (game_account.cpp)
//     with the local account file "account.dat" (account_file.cpp);
//   - the player's state and the wallet (game_wallet.cpp), filled from the
//     server's player data; money changes only through the wallet, and each
//     change posts its event (COIN_UPDATE, ...) by name, without an object,
//     on the game client's notification centre;
//   - the server clock;
//   - the routing of server messages to the managers (game_session.cpp).
//
// It keeps texts and numbers; managers are singletons of their own, reached
// through their getInstance when needed.
//
// What it never does: write the password in the clear (the account file
// keeps it sealed through the device key store), or log a request's query,
// the key, the digest or the password (only the path is logged).
//
// Engine thread only; the HTTP calls block it (5 s limit each).
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "game/root/money_type.h"
#include "game/root/record_id.h"
#include "utils/singleton.h"

namespace engine {
class NotificationCenter;
}

namespace net::protocol::game {
struct PlayerData;
}  // namespace net::protocol::game

namespace game::record {
class GameRecord;
}  // namespace game::record

namespace game {

// The codes by which a reward flight asks how many icons to fly. Other
// numbers are used too (static_cast) and fly 2.
enum class FlyIconCode : int {
    Coin = 0,
    Cash = 1,
    Energy = 2,
    Experience = 6,
    Kind14 = 14,
    Kind15 = 15,
};

class Game : public engine::EngineObject,
             public utils::Singleton::Of<Game>,
             private boost::noncopyable {
    friend class utils::Singleton::Of<Game>;
    Game();

public:
    ~Game() override;

    // Returned by the wallet's take operations (and the add operations for an
    // amount of 0).
    static constexpr int INVAILD_VALUE = -1;

    // ---- events ----
    // Posted by name, without an object. The wallet's and the player's on the
    // game client's notification centre (eventCentre); POWER_UPDATE on the
    // plan manager, which computes the power.
    static constexpr const char* COIN_UPDATE = "Game::COIN_UPDATE";
    static constexpr const char* CASH_UPDATE = "Game::CASH_UPDATE";
    static constexpr const char* INDUSTRY_UPDATE = "Game::INDUSTRY_UPDATE";
    static constexpr const char* PVP_MONEY_UPDATE = "Game::PVP_MONEY_UPDATE";
    static constexpr const char* SOLDIER_EXPERIENCE_UPDATE = "Game::SOLDIER_EXPERIENCE_UPDATE";
    static constexpr const char* EXPERIENCE_UPDATE = "Game::EXPERIENCE_UPDATE";
    static constexpr const char* ENERGY_UPDATE = "Game::ENERGY_UPDATE";
    static constexpr const char* SHOP_UPDATE = "Game::SHOP_UPDATE";
    static constexpr const char* PVP_UPDATE = "Game::PVP_UPDATE";
    static constexpr const char* RANKING_UPDATE = "Game::RANKING_UPDATE";
    static constexpr const char* POWER_UPDATE = "Game::POWER_UPDATE";

    // ---- life cycle ----
    // Cancels the energy alarm (device alarm 0).
    void onGameStart();
    // The start-up step: the wallet caps "MaxCoin" and "MaxCash" (0: none),
    // and the game root starts listening for the game connection.
    void initialize();
    // The game loop's tick.
    void run_once(float dt);
    // Before shut-down: the energy alarm when a player is logged in.
    void onGameFinish();
    // Removes the message handlers.
    void cleanup();
    // Ends the logged-in state: handlers removed, the game connection closed,
    // the floating button hidden, every window closed and the login window
    // (3) opened with 0. Account and player fields stay until the next login.
    void userLogout();

    // ---- endpoints (a host stays valid until its next set) ----
    const char* getFrontHost() const { return frontHost_.c_str(); }
    void setFrontHost(const char* host) { frontHost_ = host != nullptr ? host : ""; }
    unsigned getFrontPort() const { return frontPort_; }
    void setFrontPort(unsigned port) { frontPort_ = port; }
    const char* getHttpHost() const { return httpHost_.c_str(); }
    void setHttpHost(const char* host) { httpHost_ = host != nullptr ? host : ""; }
    unsigned getHttpPort() const { return httpPort_; }
    void setHttpPort(unsigned port) { httpPort_ = port; }
    const char* getProxyHost() const { return proxyHost_.c_str(); }
    void setProxyHost(const char* host) { proxyHost_ = host != nullptr ? host : ""; }
    unsigned getProxyPort() const { return proxyPort_; }
    void setProxyPort(unsigned port) { proxyPort_ = port; }
    const char* getChatHost() const { return chatHost_.c_str(); }
    void setChatHost(const char* host) { chatHost_ = host != nullptr ? host : ""; }
    unsigned getChatPort() const { return chatPort_; }
    void setChatPort(unsigned port) { chatPort_ = port; }

    // ---- account (game_account.cpp, account_file.cpp) ----
    int getServerId() const { return serverId_; }
    void setServerId(int id) { serverId_ = id; }
    const char* getServerName() const { return serverName_.c_str(); }
    void setServerName(const char* name) { serverName_ = name != nullptr ? name : ""; }
    const char* getEMail() const { return email_.c_str(); }
    void setEMail(const char* email) { email_ = email != nullptr ? email : ""; }
    const char* getPassword() const { return password_.c_str(); }
    void setPassword(const char* password) { password_ = password != nullptr ? password : ""; }
    const char* getSerial() const { return serial_.c_str(); }
    void setSerial(const char* serial) { serial_ = serial != nullptr ? serial : ""; }
    RecordId getAccountId() const { return accountId_; }
    // Non-zero while a player is logged in.
    RecordId getUserId() const { return userId_; }

    // Quick login by device serial, and e-mail login. 1 when no usable reply
    // came (no reply, not a JSON object, no integer "error_code"); else the
    // reply's "error_code" (0 success, 4 no such account, 5 wrong password).
    // On 0 the serial (or e-mail and password) and "user_id" are stored.
    int userLogin(const char* serial);
    int userLogin(const char* email, const char* password);
    // True when the service answered "error_code" 0; stores nothing.
    bool userRegister(const char* serial);
    bool userRegister(const char* email, const char* password);
    // The login screens' order: log in; an account the service does not know
    // (4) is registered and, when that succeeds, logged in again. The result
    // of the last login; 4 when the registration failed.
    int loginOrRegister(const char* serial);
    int loginOrRegister(const char* email, const char* password);

    // Reads "account.dat" when it exists and sets the sound engine's music
    // and effects switches (both on without a file).
    void loadAccount();
    // Writes "account.dat" with the sound engine's switches and the password
    // sealed; false when the file could not be written.
    bool saveAccount();
    // Downloads "announcement.xml" into the writable path (the old file goes
    // first); false when nothing was written.
    bool loadAnnouncement();
    // Reports a server error text (GB2312) to the account service's
    // "report.php", as UTF-8 in Base64; the reply is ignored.
    void reportProblem(const std::string& gb2312Text);

    // ---- player (game_wallet.cpp) ----
    // Fills the player's fields from the server's player data. The engine's
    // per-frame update stays reachable beside it.
    using engine::EngineObject::update;
    void update(const net::protocol::game::PlayerData& data);

    const char* getName() const { return name_.c_str(); }
    void setName(std::string name);
    int getGuide() const { return guide_; }
    // Also tells the server the step reached.
    void setGuide(int step);
    unsigned getLevel() const { return level_; }
    void setLevel(unsigned level) { level_ = level; }
    int getExperience() const { return experience_; }
    // Posts EXPERIENCE_UPDATE.
    void setExperience(int experience);
    int getPower() const { return power_; }
    void setPower(int power) { power_ = power; }
    unsigned getMissionId() const { return missionId_; }
    void setMissionId(unsigned id) { missionId_ = id; }
    unsigned getHardMissionId() const { return hardMissionId_; }
    void setHardMissionId(unsigned id) { hardMissionId_ = id; }
    int getGeneralUnlock() const { return generalUnlock_; }
    void setGeneralUnlock(int slots) { generalUnlock_ = slots; }
    // Index 0 to 3; 0 for any other index.
    int getSoldier(int index) const;
    bool isPlayerGM() const { return playerGM_; }
    bool hasLoginReward() const { return loginReward_; }
    void activeLoginReward(bool on) { loginReward_ = on; }
    int getOnLineDays() const { return onlineDays_; }
    void setOnLineDays(int days) { onlineDays_ = days; }
    int getTransactionNum() const { return transactionNum_; }
    void setTransactionNum(int n) { transactionNum_ = n; }
    void dealGenralUnlockNum() {}
    int getMaxCoin() const { return maxCoin_; }
    int getMaxCash() const { return maxCash_; }

    // ---- wallet ----
    // One currency: its type, the member holding its balance, the
    // configuration key of its cap (read by initialize into `cap`; 0 is none)
    // and the event each change posts.
    struct Currency {
        MoneyType type;
        unsigned Game::*balance;
        const char* capKey;
        int Game::*cap;
        const char* event;
        // The statistics and the mission hook told of a credit and of a
        // debit, before the amount is tested; null for neither.
        void (record::GameRecord::*gained)(int);
        void (*gainHook)(int);
        void (record::GameRecord::*spent)(int);
        void (*spendHook)(int);
    };
    // The currencies of MoneyType, the one table add, sub and check go by.
    static const std::array<Currency, 4> CURRENCIES;
    // The entry of `type`; null for a number outside MoneyType.
    static const Currency* currency(MoneyType type);

    // Add: INVAILD_VALUE for 0, else the new amount, limited by the
    // currency's cap (coins and industry "MaxCoin", cash and PvP money
    // "MaxCash"). Sub: INVAILD_VALUE for 0 or more than the balance (nothing
    // changes, nothing is posted), else the new balance. Each change posts the
    // currency's event.
    unsigned getCash() const { return cash_; }
    unsigned getCoin() const { return coin_; }
    unsigned getIndustry() const { return industry_; }
    unsigned getPvpMoney() const { return pvpMoney_; }
    unsigned getSoldierExperience() const { return soldierExperience_; }
    int64_t addCash(unsigned n);
    int64_t subCash(unsigned n);
    int64_t addCoin(unsigned n);
    int64_t subCoin(unsigned n);
    int64_t addIndustry(unsigned n);
    int64_t subIndustry(unsigned n);
    int64_t addPvpMoney(unsigned n);
    int64_t subPvpMoney(unsigned n);
    // No cap.
    int64_t addSoldierExperience(unsigned n);
    int64_t subSoldierExperience(unsigned n);
    // By currency; a type outside MoneyType does nothing (0, or false).
    int64_t addMoney(MoneyType type, unsigned n);
    int64_t subMoney(MoneyType type, unsigned n);
    bool checkMoney(MoneyType type, unsigned n) const;

    // ---- energy (kept by game::energy::EnergyManager) ----
    unsigned getEnergy() const;
    // No cap; posts ENERGY_UPDATE; the new energy.
    unsigned addEnergy(unsigned n);
    // Posts ENERGY_UPDATE when taken (0, or not more than the energy); the
    // energy.
    unsigned subEnergy(unsigned n);
    // False at or above the maximum; else adds 10 and tells the server.
    bool buyEnergy();

    // ---- server clock ----
    // Reads a time text of the server's form "%Y-%m-%d %H:%M:%S" as
    // device-local time; false when the whole text does not read.
    static bool readServerTime(const std::string& text, int64_t& seconds);
    // The server's time text "%Y-%m-%d %H:%M:%S", read as device-local time;
    // false (and the clock unchanged) when the text does not read.
    bool updateServerTime(const std::string& text);
    // The server's time at the last update plus the device seconds elapsed
    // since; the device's time before any update.
    int64_t getServerTime() const;

    // ---- unlocks and texts ----
    // True when `level` is 0 or more and not above the player's level;
    // otherwise false, and a toast says why ("FunctionUnable" for a negative
    // level, else "FunctionUnable_1" with the level in place of "_").
    bool checkFunctionLimit(int level);
    // The names of the function-unlock keys whose configured level equals
    // `level`, in their fixed order, joined by ";".
    std::string getUnlockFunction(int level) const;
    // Buys the next general slot at its configured price ("GeneralUnlock2" to
    // "GeneralUnlock4": level-moneyType-price) and tells the server; false,
    // with nothing changed, without a price row or with too little money.
    bool onGenPortUnlock();
    // Credits the rewards of a box (MaterialCfg) on the device, in list
    // order; nothing is sent. 0, also for an id without a row.
    int openBox(int materialId);
    // How many icons a reward flight of `amount` shows: 2 to 10, growing with
    // the amount by the code's steps.
    static int getFlyIconNum(FlyIconCode code, int amount);
    // The text of a broadcast notice: `text` is an engine String holding a
    // JSON object with the integers "type" and "value" and the text "name".
    // `type` receives "type". Empty (and `type` untouched) when the text does
    // not parse; empty for a type other than 0 to 3.
    std::string getNoticeDescribe(engine::EngineObject* text, int& type) const;

    // The notification centre the game root's events go to: the game client's.
    engine::NotificationCenter* eventCentre() const;

    // ---- session (game_session.cpp) ----
    // The handlers of server messages, each registered on the game client
    // from the connection's opening to its end, and removed together.
    void addNetEventListener();
    void removeNetEventListener();
    // GameClient::CONNECTED_EVENT: registers the handlers and sends the login.
    void onConnected(engine::EngineObject*);
    // GameClient::DISCONNECTED_EVENT, and the server messages of the session
    // (the posted message as the object).
    void onDisconnected(engine::EngineObject*);
    void onServerErrorMessage(engine::EngineObject* message);
    void onServerTime(engine::EngineObject* message);
    void onKickout(engine::EngineObject* message);
    void onLoginError(engine::EngineObject* message);
    void onCreatePlayer(engine::EngineObject* message);
    void onPlayerData(engine::EngineObject* message);
    void onPlanData(engine::EngineObject* message);
    void onTankData(engine::EngineObject* message);
    void onGeneralData(engine::EngineObject* message);
    // "SMSG_OnGeneralLottery": the drawn generals join the roster, drawn
    // items the bag (after the general manager has counted the draw).
    void onGeneralLottery(engine::EngineObject* message);
    void onGeneralLotteryData(engine::EngineObject* message);
    void onGlobalConfig(engine::EngineObject* message);
    void onPveRewardData(engine::EngineObject* message);
    void onPvpRanking(engine::EngineObject* message);
    void onVipData(engine::EngineObject* message);
    void onShopData(engine::EngineObject* message);
    void onCountryData(engine::EngineObject* message);
    void onRecordData(engine::EngineObject* message);
    void onBagData(engine::EngineObject* message);
    void onComponentData(engine::EngineObject* message);
    void onPveData(engine::EngineObject* message);
    void onChapterData(engine::EngineObject* message);
    // Accepted when its result is 0 and both charges (cash, raid coupons)
    // can be taken: both are taken and the campaign credits the sweeps.
    // Otherwise nothing is taken, "Raid_Error" is toasted and 53 closes.
    void onRaid(engine::EngineObject* message);
    // Handed to the campaign whatever its result.
    void onPveOver(engine::EngineObject* message);
    void onUpdateMissionList(engine::EngineObject* message);
    void onQuestionData(engine::EngineObject* message);
    void onMailData(engine::EngineObject* message);
    void onSignInData(engine::EngineObject* message);
    void onNoticeData(engine::EngineObject* message);
    void onCampaignData(engine::EngineObject* message);
    // The battle modes' messages (game_modes.cpp).
    void onPvpData(engine::EngineObject* message);
    void onPvpUserList(engine::EngineObject* message);
    void onPlayerPvpInfo(engine::EngineObject* message);
    void onConquestData(engine::EngineObject* message);
    void onConquestOver(engine::EngineObject* message);
    void onConquestReward(engine::EngineObject* message);
    void onRobberyData(engine::EngineObject* message);
    void onOpenCompany(engine::EngineObject* message);
    void onSearchRobbery(engine::EngineObject* message);
    void onRobberyOver(engine::EngineObject* message);
    void onSearchEnemy(engine::EngineObject* message);
    void onHardData(engine::EngineObject* message);
    void onHardOver(engine::EngineObject* message);
    void onHardReward(engine::EngineObject* message);
    // Answers whose data arrives in messages of its own: nothing to do.
    void onUpgradeTank(engine::EngineObject* message);
    void onUnlockTank(engine::EngineObject* message);
    void onUpgradeComponentLevel(engine::EngineObject* message);
    void onMailReward(engine::EngineObject* message);
    void onPvpReward(engine::EngineObject* message);
    // A soldier's new level: slots 0 to 3, levels above 0.
    void onGeneralSoldierUpgrade(engine::EngineObject* message);
    // Result 1 opens the fatal-error window.
    void onUpgradeGeneral(engine::EngineObject* message);
    // Closes the gift-code window and the spinner; a failure's toast, or the
    // reward popup (23) with the items, which it credits itself.
    void onExchangeCode(engine::EngineObject* message);
    // The start answers of conquest, robbery and hard stages close the spinner.
    void onConquestStart(engine::EngineObject* message);
    void onRobberyStart(engine::EngineObject* message);
    void onStartHard(engine::EngineObject* message);
    // Closes the spinner; on result 0 credits the loot, then the cash.
    void onRobberyReward(engine::EngineObject* message);
    // The chat server's and the notice manager's "SMSG_OnNotice" (an engine
    // String of notice JSON): types 0 and 1 open the scrolling notice (82).
    void onServerNotice(engine::EngineObject* text);

private:
    void post(const char* event) const;
    static void toast(const std::string& text);
    int64_t credit(unsigned& balance, unsigned n, int cap, const char* event);
    int64_t debit(unsigned& balance, unsigned n, const char* event);

    // Listens to GameClient::CONNECTED_EVENT with onConnected.
    void listenForConnection();
    // The shared end of a connection: handlers removed, the connect handler
    // armed again, the fatal-error window with the text of `textKey`.
    void endSession(const char* textKey);

    // Deletes "announcement.xml" of the writable path; gives its path, where
    // the next download goes (game_account.cpp).
    static std::string clearAnnouncement();

    // HTTP account service (game_account.cpp).
    int CURL_GET(char* reply, unsigned size, std::string email, std::string password,
                 std::string device, std::string os, const char* urlFormat);
    int CURL_GET_SERIAL(char* reply, unsigned size, std::string serial, std::string device,
                        std::string os, const char* urlFormat);

    // Endpoints and clock.
    std::string frontHost_;
    unsigned frontPort_ = 0;
    std::string httpHost_;
    unsigned httpPort_ = 0;
    std::string proxyHost_;
    unsigned proxyPort_ = 0;
    std::string chatHost_;
    unsigned chatPort_ = 0;
    int64_t serverTimeAtReceipt_ = 0;
    int64_t localTimeAtReceipt_ = 0;

    // Account.
    int serverId_ = -1;
    std::string serverName_;
    std::string email_;
    std::string password_;
    std::string serial_;
    RecordId accountId_ = 0;
    RecordId userId_ = 0;

    // Player.
    std::string name_;
    int guide_ = 0;
    unsigned level_ = 0;
    int power_ = 0;
    unsigned hardMissionId_ = 0;
    unsigned missionId_ = 0;
    int generalUnlock_ = 1;
    int maxCoin_ = 0;
    int maxCash_ = 0;
    unsigned coin_ = 0;
    unsigned cash_ = 0;
    unsigned industry_ = 0;
    unsigned pvpMoney_ = 0;
    int soldiers_[4] = {};
    unsigned soldierExperience_ = 0;
    bool loginReward_ = false;
    int onlineDays_ = 0;
    int experience_ = 0;
    int transactionNum_ = 0;
    bool playerGM_ = false;
};

}  // namespace game
