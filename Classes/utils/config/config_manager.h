// utils::ConfigManager: the game's content and tuning.
//
// The singleton is a key=value reader over "gamecfg.ini" of the data package
// (the tuning numbers, read by name; a missing key reads 0, or null from get)
// and the owner of the records of the configuration tables, which the
// start-up steps load one loader at a time. It is created on first use, after
// the packages are open; it holds the ini values from then on and empty
// tables until their loaders run. After start-up it is read-only (a shown
// notice is taken off its list). Its records and lists live until the
// registry destroys it at shut-down; other code keeps plain pointers to them.
//
// How a table is declared and loaded: utils/config/table.h. The cell
// syntaxes and their records: utils/config/cells.h. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "utils/config/cells.h"
#include "utils/config/lookups.h"
#include "utils/config/record_store.h"
#include "utils/data_files.h"
#include "utils/ini_reader.h"
#include "utils/singleton.h"

// The table records, defined beside their column lists.
struct BattleBuffConfig;
struct BuffConfig;
struct BuildingConfig;
struct BulletConfig;
struct CampaignConfig;
struct ChapterConfig;
struct ChatConfig;
struct ChatRoleConfig;
struct ChestConfig;
struct CompanyConfig;
struct DescribeData;
struct EffectConfig;
struct ExperienceConfig;
struct GameConfig;
struct GeneralConfig;
struct GuideConfig;
struct GuideGameShow;
struct LadderConfig;
struct LineupConfig;
struct LoginRewardConfig;
struct MaterialConfig;
struct MissionConfig;
struct NoticeConfig;
struct PveRewardConfig;
struct PvpRankRewardConfig;
struct QuestionConfig;
struct QuestionStageConfig;
struct ShopItemConfig;
struct SkillConfig;
struct SkillPoolConfig;
struct SoundConfig;
struct TankComponentConfig;
struct TankConfig;
struct ToolConfig;
struct TradeConfig;
struct TransactionConfig;
struct UIInfoData;
struct VipConfig;
struct YuanZhengConfig;

// Army, unit and general codes (utils/config/army_tables.h).
enum PropTypeCode : int;
enum class TankType : int;

namespace net::protocol::game {
class BagTypeCode;
}

namespace utils {

namespace config {
template <class R>
class Table;
}

class ConfigManager : public IniReader,
                      public Singleton::Of<ConfigManager>,
                      private boost::noncopyable,
                      public config::CellReaders {
    friend class Singleton::Of<ConfigManager>;
    ConfigManager();

public:
    ~ConfigManager() override;

    // Loaders, one start-up step each: true when the table was read. They
    // append, so each runs once. Their keys, step codes and start-up order
    // are the list of utils/config/load_steps.h. A table's loader is defined
    // beside its column list.
    bool loadComponentCfg();
    bool loadEffectCfg();
    bool loadBuffCfg();
    bool loadBulletCfg();
    bool loadSkillCfg();
    bool loadGeneralCfg();
    bool loadTankCfg();
    bool loadTankLevelsCfg();  // fills tank rows
    bool loadChatRoleCfg();
    bool loadBuildingCfg();
    bool loadChapterCfg();
    bool loadPveRewardCfg();
    bool loadMaterialCfg();
    bool loadChestCfg();
    bool loadLoginRewardCfg();
    bool loadQuestionStageCfg();
    bool loadQuestionCfg();
    bool loadLadderCfg();
    bool loadChatCfg();
    bool loadMissionCfg();
    bool loadExperienceCfg();
    bool loadGuideCfg();
    bool loadSoundCfg();
    bool loadTransactionCfg();
    bool loadGameCfg();
    bool loadGuideGameShowCfg();
    bool loadPvpRankRewardCfg();
    bool loadShieldCfg();  // a word list; always true
    bool loadLineupCfg();
    bool loadShopCfg();
    bool loadSkillPoolCfg();
    bool loadTradeCfg();
    bool loadVipCfg();
    bool loadToolCfg();
    bool loadDescribeCfg();
    bool loadCountryCost();  // the lists of "gamecfg.ini"; always true
    bool loadUIInfoCfg();
    bool loadCompanyCfg();
    bool loadYuanZhengCfg();
    bool loadNoticeCfg();
    bool loadCampaignCfg();
    bool loadBattleBuffCfg();

    // Queries over the lists of "gamecfg.ini". A list returned by reference
    // is the manager's own; outside the range the answer is one shared,
    // permanently empty list, so a caller may keep the reference.

    // General slot 2, 3 or 4: required player level, money type, price;
    // null for any other slot.
    const int* getGenPortUnlockCfg(int slot) const;
    // Entry n raises the formations from level n + 1 to n + 2; the highest
    // level is the number of entries + 1.
    const std::vector<int>& getLineupUpgradeCost() const;
    // 1-based; all three 0 outside the list.
    CostBaseAddData getUnlockCountryCost(int n) const;
    CostBaseAddData getUpgradeCountryCost(int n) const;
    int getCountryMaxLevel() const;
    // 1-based; 0 outside the list.
    float getSkillLevelAddProp(int n) const;
    // Conquest stage n, 1-based.
    const std::vector<TypeIdPercent>& getConquestDropList(int n) const;
    // Hard-stage box n, 0-based.
    const std::vector<TypeIdPercent>& getHardBox(int n) const;
    // The tank stages (stage + 1) that hard stage n allows, 0-based.
    const std::vector<int>& getHardNeedTankStages(int n) const;
    // Stars that open hard-stage box n, 0-based; 0 outside the list.
    int getHardBoxNeedStar(int n) const;

    // The chat text with every filter word masked by one "*" per three bytes
    // (rounded up), words in list order, each occurrence searched from the
    // start and then behind the inserted mask.
    std::string changeChatString(const char* text) const;

    // Lookups over the tank, unit and general tables (utils/config/army_tables.h,
    // unit_tables.h, general_tables.h). A lookup by id scans its table in
    // row order and gives the first row with that id, or null.

    TankConfig* getTankCfg(int id) const;
    // Row lookups by value so far, over every table.
    std::uint64_t lookupCount() const { return lookups_.count(); }
    // Every tank row.
    const std::vector<TankConfig*>& getTankList() const;
    // List 0 holds every tank; a row whose kind is not 0 is also in list 5
    // when its kind is 3 or 4, else in the list of its country (1 to 5). Any
    // other n gives one shared, permanently empty list.
    const std::vector<TankConfig*>& getTankListByCountry(int n) const;
    // The first tank, in row order, whose following tanks hold tankId.
    TankConfig* getUnlockFromTank(int tankId) const;
    // Whether the tank's stage + 1 is among those hard stage n (0-based)
    // allows; false for a tank not in the table.
    bool isHardTankCanUse(int tankId, int n) const;
    TankComponentConfig* getComponentCfg(int id) const;
    // Always null.
    TankComponentConfig* getComponentCfg(int id, int level) const;
    LineupConfig* getLineupConfig(int id) const;
    const std::vector<LineupConfig*>& getLineupCfgList() const;

    EffectConfig* getEffectCfg(int id) const;
    BuffConfig* getBuffConfig(int id) const;
    // The rows of "BuffCfg".
    size_t getBuffConfigCount() const { return buffs_.size(); }
    BulletConfig* getBulletCfg(int id) const;
    SkillConfig* getSkillCfg(int id) const;
    // The level takes no part: the same as getSkillCfg(id).
    SkillConfig* getSkillCfg(int id, int level) const;
    SkillPoolConfig* getSkillPoolCfg(int id) const;
    BuildingConfig* getBuildingConfig(int id) const;
    BattleBuffConfig* getBattleBuffCfg(int id) const;
    const std::vector<BattleBuffConfig*>& getBattleBuffCfgList() const;

    GeneralConfig* getGeneralCfg(int id) const;
    // By player level (the first column).
    ExperienceConfig* getExperienceCfg(int level) const;
    // The threshold of the first row of that level whose threshold is at most
    // `experience`; 0 when none is (the player may not level up).
    int getIsUserLevelCanUp(int level, int experience) const;
    // The experience needed to rise from that level; 1 when it has no row.
    int getMaxExperienceByUserLevel(int level) const;
    // The captain value of that level; 0 when it has no row.
    int getCaptainValue(int level) const;

    // base + level * step.
    float getLevelValue(int level, float base, float step) const;
    // The picture of a TankType; null for any other value.
    const char* getTankTypeIconPath(TankType type) const;
    // The picture of money type 1, 2 or 3; null for any other type.
    const char* getMoneyIcon(int type) const;
    // The language text of the property's name; "NoName"'s text for a code
    // without a name.
    std::string getTankPropName(PropTypeCode code) const;
    // Two or more ";" pieces: the first two joined; otherwise the text.
    std::string getSkillDescribe(std::string text) const;
    // Two or more ";" pieces: the first, a line break and the second;
    // otherwise the text.
    std::string addLineToDes(std::string text) const;
    // The skill's description text at a level: "&" is the skill's value at
    // the level; "_" and "@" come from its buff (for kind 18 the buff its
    // column 9 names): the buff's duration at the level when the buff is
    // described by duration, else the first and second property entries at
    // the level (absolute, "%" for percent entries). Empty for a null skill.
    std::string getSkillDescribe(SkillConfig* skill, int level) const;

    // Lookups over the stage, economy, guide, sound and mission tables -----
    //
    // A lookup by id is the first row, in row order, whose key equals the
    // argument, or null; a list is the manager's own vector in row order. Every
    // lookup is a scan; nothing is indexed.

    GameConfig* getGameCfg(int id) const;
    ChapterConfig* getChapterConfig(int id) const;
    CampaignConfig* getCampaignConfig(int id) const;
    PveRewardConfig* getPveRewardConfig(int id) const;
    LadderConfig* getLadderConfig(int id) const;
    PvpRankRewardConfig* getPvpRankRewardCfg(int id) const;
    CompanyConfig* getCompanyData(int id) const;
    ToolConfig* getToolCfg(int id) const;
    MaterialConfig* getMaterialConfig(int id) const;
    ChestConfig* getChestConfig(int id) const;
    // The first chest whose cost column equals `cost`.
    ChestConfig* getChestConfigByCost(int cost) const;
    LoginRewardConfig* getLoginRewardConfig(int id) const;
    TransactionConfig* getTransactionConfig(int id) const;
    ShopItemConfig* getShopItemConfig(int id) const;
    TradeConfig* getTradeCfg(int id) const;
    // By VIP level.
    VipConfig* getVipConfig(int level) const;
    // Null for an id of 0 or below, even when a row has it.
    SoundConfig* getSoundConfig(int id) const;
    // The first row with that function id; null for a negative one.
    SoundConfig* getSoundConfigByFunctionId(int functionId) const;
    ChatRoleConfig* getChatRoleConfig(int id) const;
    ChatConfig* getChatConfig(int id) const;
    GuideConfig* getGuideConfig(int id) const;
    GuideGameShow* getGameShowConfig(int id) const;
    // By the name, compared as a whole text; null for a null name.
    UIInfoData* getUIInfo(const char* name) const;
    MissionConfig* getMissionConfig(int id) const;
    // The question of that number (column 0) within that stage (column 1).
    QuestionConfig* getQuestionConfig(int number, int stage) const;
    // The first stage whose level range, ends included, holds the level.
    QuestionStageConfig* getQuestionStageConfigByLevel(int level) const;
    NoticeConfig* getNoticeConfig(int id) const;

    const std::vector<GameConfig*>& getGameList() const;
    const std::vector<PvpRankRewardConfig*>& getPvpRankRewardCfgList() const;
    const std::vector<YuanZhengConfig*>& getYuanZhengList() const;
    const std::vector<ShopItemConfig*>& getShopItemList() const;
    const std::vector<VipConfig*>& getVipCfgList() const;
    const std::vector<SoundConfig*>& getSoundConfigList() const;
    const std::vector<MissionConfig*>& getMissionConfigList() const;
    const std::vector<NoticeConfig*>& getNoticeList() const;
    const std::vector<DescribeData*>& getDescribeList() const;
    // A copy of the chapter rows.
    std::vector<ChapterConfig*> getChapterCfgList() const;
    int getChapterSize() const;
    // The number of opening-show steps (GuideFirstCfg rows).
    int getShowConfigMaxStep() const;
    // The number of tutorial steps (GuideCfg rows).
    int getGuideCount() const;

    // The stages of a chapter whose boss flag equals `hard`, in row order.
    std::vector<GameConfig*> getChapterMissions(int chapter, bool hard) const;
    // The largest stage id of a chapter; 0 when it has none.
    int getChapterMaxMissionId(int chapter) const;
    // The first chapter whose next chapter is `id`.
    ChapterConfig* getPrevChapterConfig(int id) const;
    // The chapter that follows chapter `id`, searched from that chapter's row
    // to the end of the table (the rows before it are not considered).
    ChapterConfig* getNextChapterConfig(int id) const;
    // A chapter's star rewards: the rows of that chapter whose kind is 0.
    std::vector<PveRewardConfig*> getPveRewardsByChapterId(int chapter) const;
    // The id of the first ladder step whose next step is `id`; 0 when none.
    int getPrevLadderId(int id) const;
    // The id of the first item of that type and value; 0 when none.
    int getToolIdByValueType(net::protocol::game::BagTypeCode type, int value) const;
    // Takes the first notice with that id off the notice list (a notice is
    // shown once); false when none has it. The record itself lives on with
    // the manager, so a pointer to it stays valid.
    bool readNotice(int id);

    // The speaker of a dialogue line: false when the speaker table has no
    // such row.
    bool resolveSpeaker(ChatInfo& line, int speakerId) const;
    // The general of a stage's general entry and that general's skill: false
    // when the general table has no such row.
    bool resolveGeneralSet(GeneralSet& entry) const;

    // The table framework (utils/config/table.h).

    // Loads one declared table into `rows`, calling `added` for each new
    // record after it is appended.
    template <class R>
    bool loadTable(const config::Table<R>& table, std::vector<R*>& rows,
                   const std::type_identity_t<std::function<void(R&)>>& added = {});
    // Cuts a line at every TAB, empty cells kept, a final "\r" dropped.
    static void splitCells(const std::string& line, std::vector<std::string>& cells);

private:
    // A table file's bytes and its non-blank lines, views into those bytes.
    struct FileLines {
        DataFiles::File bytes;
        std::vector<std::string_view> lines;
    };
    // The non-blank lines of the file that `key` names, as the file holds
    // them; false when the key or the file is missing, with the reason in
    // `failure` when given.
    bool readConfigFile(const char* key, FileLines& file, std::string* failure = nullptr);
    // Logs "Load config %s" and gives the record lines of the table file that
    // `key` names (blank lines and the two header rows gone); false when the
    // key or the file is missing, logged with the file and the reason.
    bool readTableLines(const char* key, FileLines& file);

    // The value of an ini key, empty when the key is missing.
    std::string valueOf(const char* key);

    // In this order. Table vectors hold the rows in file order.
    int genPortUnlock_[3][3] = {};
    std::vector<GeneralConfig*> generals_;
    std::vector<int> lineupCost_;
    // 0: every tank row; 1 to 5: the rows of kinds 1 and 2 by country, kinds
    // 3 and 4 (special tanks) joining list 5.
    std::vector<TankConfig*> tankLists_[6];
    std::vector<EffectConfig*> effects_;
    std::vector<BuffConfig*> buffs_;
    std::vector<SkillConfig*> skills_;
    std::vector<GameConfig*> games_;
    std::vector<BulletConfig*> bullets_;
    std::vector<BuildingConfig*> buildings_;
    std::vector<TankComponentConfig*> components_;
    std::vector<ChapterConfig*> chapters_;
    std::vector<PveRewardConfig*> pveRewards_;
    std::vector<ChatRoleConfig*> chatRoles_;
    std::vector<MaterialConfig*> materials_;
    std::vector<ChestConfig*> chests_;
    std::vector<LoginRewardConfig*> loginRewards_;
    std::vector<QuestionStageConfig*> questionStages_;
    std::vector<QuestionConfig*> questions_;
    std::vector<LadderConfig*> ladders_;
    std::vector<ChatConfig*> chats_;
    std::vector<MissionConfig*> missions_;
    std::vector<ExperienceConfig*> experiences_;
    std::vector<GuideConfig*> guides_;
    std::vector<GuideGameShow*> guideGameShows_;
    std::vector<SoundConfig*> sounds_;
    std::vector<TransactionConfig*> transactions_;
    std::vector<PvpRankRewardConfig*> pvpRankRewards_;
    std::vector<CostBaseAddData> unlockCountryCost_;
    std::vector<CostBaseAddData> upgradeCountryCost_;
    std::vector<std::string> shieldWords_;
    std::vector<LineupConfig*> lineups_;
    std::vector<ShopItemConfig*> shopItems_;
    std::vector<SkillPoolConfig*> skillPools_;
    std::vector<TradeConfig*> trades_;
    std::vector<VipConfig*> vips_;
    std::vector<ToolConfig*> tools_;
    std::vector<DescribeData*> describes_;
    std::vector<UIInfoData*> uiInfos_;
    std::vector<float> skillLevelAddProp_;
    std::vector<std::vector<TypeIdPercent>> conquestDrops_;
    std::vector<std::vector<TypeIdPercent>> hardRewards_;
    std::vector<int> hardBoxNeedStar_;
    std::vector<std::vector<int>> hardTankStage_;
    std::vector<CompanyConfig*> companies_;
    std::vector<YuanZhengConfig*> yuanZhengs_;
    std::vector<NoticeConfig*> notices_;
    std::vector<CampaignConfig*> campaigns_;
    std::vector<BattleBuffConfig*> battleBuffs_;

    // The by-value indexes of the lookups over the table vectors.
    mutable config::Lookups lookups_;

    // Owns every record; declared last so that the records go first.
    config::RecordStore store_;
};

}  // namespace utils
