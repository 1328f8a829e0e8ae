// The tables of sounds, dialogues, the tutorial, missions, the questionnaire,
// notices and the activity list: their columns in table order, their loaders
// and the lookups over them.
#include "utils/config/text_tables.h"

#include <algorithm>
#include <limits>

#include "utils/config/detail/dialogue_column.h"
#include "utils/config/mission_conditions.h"
#include "utils/config/table.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Row;
using utils::config::Table;
using utils::config::detail::dialogueColumn;

// clang-format off
const Table<SoundConfig> kSoundCfg{"SoundCfg", {
    {0, &SoundConfig::id,         C::readInteger},
    {1, &SoundConfig::file,       C::readText},
    {2, &SoundConfig::functionId, C::readInteger},
    {3, &SoundConfig::maxPlays,   C::readInteger},
}};
// clang-format on

// clang-format off
const Table<ChatRoleConfig> kChatRoleCfg{"ChatRoleCfg", {
    {0, &ChatRoleConfig::id,    C::readInteger},
    {1, &ChatRoleConfig::name,  C::readText},
    {2, &ChatRoleConfig::image, C::readText},
}};
// clang-format on

// clang-format off
const Table<ChatConfig> kChatCfg{"ChatCfg", {
    {0, &ChatConfig::id, C::readInteger},
    dialogueColumn(1, &ChatConfig::lines),
}};
// clang-format on

// clang-format off
const Table<GuideConfig> kGuideCfg{"GuideCfg", {
    {0,  &GuideConfig::id,             C::readInteger},
    {1,  &GuideConfig::type,           C::readInteger},
    {2,  &GuideConfig::next,           C::readInteger},
    {3,  &GuideConfig::params,         C::readStringList},
    {4,  &GuideConfig::point4,         C::readLocatePoint},
    {5,  &GuideConfig::figurePlace,    C::readInteger},
    {6,  &GuideConfig::handDirection,  C::readInteger},
    {7,  &GuideConfig::texts,          C::readStringList},
    {8,  &GuideConfig::text8,          C::readText},
    {9,  &GuideConfig::text9,          C::readText},
    {10, &GuideConfig::resumeStep,     C::readInteger},
    {11, &GuideConfig::handPos,        C::readLocatePoint},
    {12, &GuideConfig::maskSize,       C::readLocatePoint},
    {13, &GuideConfig::maskOrigin,     C::readLocatePoint},
    {14, &GuideConfig::windowId,       C::readInteger},
    {15, &GuideConfig::buttonTag,      C::readInteger},
    {16, &GuideConfig::minLevel,       C::readInteger},
    {17, &GuideConfig::highlightFrame, C::readInteger},
}};
// clang-format on

// clang-format off
const Table<GuideGameShow> kGuideFirstCfg{"GuideFirstCfg", {
    {0, &GuideGameShow::id,    C::readInteger},
    {1, &GuideGameShow::time,  C::readDecimal},
    {2, &GuideGameShow::kind,  C::readInteger},
    dialogueColumn(3, &GuideGameShow::lines),
    {4, &GuideGameShow::param, C::readInteger},
    {5, &GuideGameShow::cell,  C::readLocatePoint},
}};
// clang-format on

// clang-format off
const Table<UIInfoData> kUIInfoDataCfg{"UIInfoDataCfg", {
    {0, &UIInfoData::name,  C::readText},
    {1, &UIInfoData::steps, C::readIntList},
    {2, &UIInfoData::mode,  C::readInteger},
}};
// clang-format on

// The records that mission keywords name by id, in the tables that load
// before the missions.
const game::mission::RecordLookups& missionRecords() {
    // Built on the first call and shared by the later ones. The lambdas capture nothing and ask
    // for the manager only when a record is looked up, so constructing kMissionCfg during static
    // initialization does not touch ConfigManager.
    static const game::mission::RecordLookups lookups{
        [](int id) -> const TankConfig* { return C::getInstance()->getTankCfg(id); },
        [](int id) -> const TankComponentConfig* { return C::getInstance()->getComponentCfg(id); },
        [](int id) -> const GeneralConfig* { return C::getInstance()->getGeneralCfg(id); },
        [](int id) -> const GameConfig* { return C::getInstance()->getGameCfg(id); },
    };
    return lookups;
}

// Column 5 is read by the mission conditions' parser; column 6
// then gives them their targets in order (0 where the list is short).
// clang-format off
const Table<MissionConfig> kMissionCfg{"MissionCfg", {
    {0, &MissionConfig::id,        C::readInteger},
    {1, &MissionConfig::parentId,  C::readInteger},
    {2, &MissionConfig::needLevel, C::readInteger},
    {3, [](MissionConfig& r, std::string_view cell, const Row&) {
         // Starts at 0 so that the subtraction below works on a defined value whatever the reader
         // does with the cell. A cell of 1 gives category 0 and 3 gives 2, while 0 gives -1, which
         // is none of the listed categories.
         int cell3 = 0;
         C::readInteger(cell, cell3);
         // The lowest cell stays the lowest category instead of wrapping.
         r.category = cell3 > std::numeric_limits<int>::min() ? cell3 - 1 : cell3;
     }},
    {4, &MissionConfig::title,     C::readText},
    {5, [](MissionConfig& r, std::string_view cell, const Row&) {
         // Has to run before the reader of column 6, which loops over r.conditions: with the two
         // swapped, that loop would not see the conditions parsed here and their targets would not
         // be set from the table.
         game::mission::parseConditions(cell, r.conditions, missionRecords());
     }},
    {6, [](MissionConfig& r, std::string_view cell, const Row&) {
         C::readIntList(cell, r.targets);
         // Walks the conditions, not the targets, so that no condition is left without a value.
         // Targets 5 and 10 for three conditions give 5, 10 and 0; with more targets than
         // conditions, the surplus stays in r.targets and reaches no condition.
         for (std::size_t i = 0; i < r.conditions.size(); ++i)
             r.conditions[i].target = i < r.targets.size() ? r.targets[i] : 0;
     }},
    {7,  &MissionConfig::describe,     C::readText},
    {8,  &MissionConfig::countHistory, C::readInteger},
    {9,  &MissionConfig::countKinds,   C::readInteger},
    {10, &MissionConfig::rewards,      C::readIdValueList},
    {11, &MissionConfig::activePoints, C::readInteger},
    {12, &MissionConfig::group,        C::readInteger},
}};
// clang-format on

// clang-format off
const Table<QuestionStageConfig> kQuestionStageCfg{"QuestionStageCfg", {
    {0, &QuestionStageConfig::id,            C::readInteger},
    {1, &QuestionStageConfig::levels,        C::readLocatePoint},
    {2, &QuestionStageConfig::questionCount, C::readInteger},
    {3, &QuestionStageConfig::reward,        C::readInteger},
}};
// clang-format on

// clang-format off
const Table<QuestionConfig> kQuestionCfg{"QuestionCfg", {
    {0, &QuestionConfig::number,  C::readInteger},
    {1, &QuestionConfig::stage,   C::readInteger},
    {2, &QuestionConfig::text,    C::readText},
    {3, &QuestionConfig::answers, C::readStringList},
    {4, &QuestionConfig::next,    C::readInteger},
}};
// clang-format on

// clang-format off
const Table<NoticeConfig> kNoticeCfg{"NoticeCfg", {
    {0, &NoticeConfig::id,    C::readInteger},
    {1, &NoticeConfig::daily, C::readFlagAboveZero},
    {2, &NoticeConfig::start, C::readText},
    {3, &NoticeConfig::end,   C::readText},
    {4, &NoticeConfig::text,  C::readText},
}};
// clang-format on

// clang-format off
const Table<DescribeData> kDescribeCfg{"DescribeCfg", {
    {0, &DescribeData::id,         C::readInteger},
    {1, &DescribeData::titleImage, C::readText},
    {2, &DescribeData::image,      C::readText},
    {3, &DescribeData::scale,      C::readDecimal},
}};
// clang-format on

}  // namespace

namespace utils {

// The loaders pair a column table with the list that the lookups below read, and pass on the
// result of loadTable. A new table needs both halves: its columns above and a loader here.
bool ConfigManager::loadSoundCfg() { return loadTable(kSoundCfg, sounds_); }
bool ConfigManager::loadChatRoleCfg() { return loadTable(kChatRoleCfg, chatRoles_); }
bool ConfigManager::loadChatCfg() { return loadTable(kChatCfg, chats_); }
bool ConfigManager::loadGuideCfg() { return loadTable(kGuideCfg, guides_); }
bool ConfigManager::loadGuideGameShowCfg() { return loadTable(kGuideFirstCfg, guideGameShows_); }
bool ConfigManager::loadUIInfoCfg() { return loadTable(kUIInfoDataCfg, uiInfos_); }
// The tank, component, general and game tables must be in place by now, because parsing column 5
// can call their getters while the rows are still being read. Loading missions earlier would leave
// the parser without the records it asks for.
bool ConfigManager::loadMissionCfg() { return loadTable(kMissionCfg, missions_); }
bool ConfigManager::loadQuestionStageCfg() { return loadTable(kQuestionStageCfg, questionStages_); }
bool ConfigManager::loadQuestionCfg() { return loadTable(kQuestionCfg, questions_); }
bool ConfigManager::loadNoticeCfg() { return loadTable(kNoticeCfg, notices_); }
bool ConfigManager::loadDescribeCfg() { return loadTable(kDescribeCfg, describes_); }

SoundConfig* ConfigManager::getSoundConfig(int id) const {
    return id > 0 ? lookups_.find(sounds_, &SoundConfig::id, id) : nullptr;
}
// The limit differs from the lookup by id: 0 is accepted here and only negative values are
// refused. As 0 is also the field's default, asking for 0 can match a sound that was given no role
// of its own.
SoundConfig* ConfigManager::getSoundConfigByFunctionId(int functionId) const {
    return functionId >= 0 ? lookups_.find(sounds_, &SoundConfig::functionId, functionId) : nullptr;
}
// Passes the id on without a range check, unlike the sound lookups. resolveSpeaker relies on the
// null result to report an unknown speaker.
ChatRoleConfig* ConfigManager::getChatRoleConfig(int id) const {
    return lookups_.find(chatRoles_, &ChatRoleConfig::id, id);
}
ChatConfig* ConfigManager::getChatConfig(int id) const {
    return lookups_.find(chats_, &ChatConfig::id, id);
}
GuideConfig* ConfigManager::getGuideConfig(int id) const {
    return lookups_.find(guides_, &GuideConfig::id, id);
}
GuideGameShow* ConfigManager::getGameShowConfig(int id) const {
    return lookups_.find(guideGameShows_, &GuideGameShow::id, id);
}
UIInfoData* ConfigManager::getUIInfo(const char* name) const {
    // Comparing a std::string with a null char pointer is undefined behaviour, so null has to be
    // turned away before the loop.
    if (name == nullptr) return nullptr;
    // The key is a text, so the list is scanned in order and the first entry with that exact name
    // wins. The comparison is by content and case-sensitive, not by pointer.
    for (UIInfoData* info : uiInfos_)
        if (info->name == name) return info;
    return nullptr;
}
MissionConfig* ConfigManager::getMissionConfig(int id) const {
    return lookups_.find(missions_, &MissionConfig::id, id);
}
// Needs both values, since a number may occur again in another stage: question 1 of stage 2 is not
// question 1 of stage 1. The other lookups match a single field, so this one scans the list itself
// and returns the first match, or null.
QuestionConfig* ConfigManager::getQuestionConfig(int number, int stage) const {
    for (QuestionConfig* question : questions_)
        if (question->number == number && question->stage == stage) return question;
    return nullptr;
}
// Returns the first stage whose range holds the level. With ranges 1 to 10 and 10 to 20, level 10
// goes to whichever stage stands first in the list, so the row order matters where ranges touch or
// overlap. A level in a gap between ranges gives null.
QuestionStageConfig* ConfigManager::getQuestionStageConfigByLevel(int level) const {
    for (QuestionStageConfig* stage : questionStages_)
        if (stage->levels.x <= level && level <= stage->levels.y) return stage;
    return nullptr;
}
NoticeConfig* ConfigManager::getNoticeConfig(int id) const {
    return lookups_.find(notices_, &NoticeConfig::id, id);
}

// These four return the manager's own lists by reference, not copies, so a caller sees later
// changes and must not keep the reference beyond the manager's life.
const std::vector<SoundConfig*>& ConfigManager::getSoundConfigList() const { return sounds_; }
const std::vector<MissionConfig*>& ConfigManager::getMissionConfigList() const { return missions_; }
// readNotice shortens this list. Do not call it from inside a loop over the returned reference,
// because erasing invalidates iterators; pick the id first and remove the notice after the loop.
const std::vector<NoticeConfig*>& ConfigManager::getNoticeList() const { return notices_; }
const std::vector<DescribeData*>& ConfigManager::getDescribeList() const { return describes_; }
// A count of rows, which equals the last step number only while the ids run from 1 without gaps:
// ids 1 to 12 give 12, but leaving out one of them gives 11.
int ConfigManager::getShowConfigMaxStep() const { return static_cast<int>(guideGameShows_.size()); }
int ConfigManager::getGuideCount() const { return static_cast<int>(guides_.size()); }

// Takes a notice out of the list once it has been shown. True means that it was still there, so
// with unique ids a second call for the same id returns false.
bool ConfigManager::readNotice(int id) {
    const auto found = std::find_if(notices_.begin(), notices_.end(),
                                    [id](const NoticeConfig* n) { return n->id == id; });
    if (found == notices_.end()) return false;
    // Removes the pointer from the list, not the record behind it, so this call does not
    // invalidate a NoticeConfig pointer obtained earlier. Later entries move down by one place. If
    // an id occurs twice, only the first entry goes.
    notices_.erase(found);
    return true;
}

// Overwrites line.speaker in either case: an unknown id leaves it null, even if a speaker was set
// before, and returns false. The speaker table must therefore be loaded before the first call. The
// line keeps a pointer to the shared role record, not a copy.
bool ConfigManager::resolveSpeaker(ChatInfo& line, int speakerId) const {
    line.speaker = getChatRoleConfig(speakerId);
    return line.speaker != nullptr;
}

}  // namespace utils
