// Records of the tables of stages, chapters and the battle modes: stages,
// campaign chapters, timed activities, chapter star rewards, the PvP ladder
// and its rank rewards, robbery companies and conquest stages. Fields stand in
// the records' declared order; the column each one reads is given beside it,
// and stage_tables.cpp lists the columns in table order.
//
// "Key" is a key of the language table, "image" a picture of the art packages.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utils/config/cells.h"

// The MD5 digest (32 lower-case hex digits) of a row exactly as the file
// holds it, a final "\r" included. Only the stage that a battle reports is
// ever hashed, so the digest is made when first asked for.
class RowDigest {
public:
    // The row as `line`: a view into bytes that `text` owns (and the digest
    // then holds), or a copy of the line when `text` is null.
    void setRow(std::shared_ptr<const void> text, std::string_view line) {
        digest_.clear();
        if (text) {
            text_ = std::move(text);
            kept_ = line;
            own_.clear();
        } else {
            text_.reset();
            kept_ = {};
            own_.assign(line);
        }
    }
    const std::string& text() const;

private:
    std::string_view row() const { return text_ ? kept_ : std::string_view(own_); }

    std::shared_ptr<const void> text_;
    std::string_view kept_;
    std::string own_;
    mutable std::string digest_;
};

// "GameCfg": one battle of the campaign (a boss stage has the id of its normal
// stage + 10000), of the hard stages, of conquest, or the tutorial battle.
struct GameConfig {
    int id = 0;                             // 0
    int unlockTank = 0;                     // 29, a decimal cut: the tank the first win unlocks
    RowDigest rowDigest;                    // of the whole row, set with column 0
    std::string name;                       // 1: key
    int music = 0;                          // 31: sound id of a campaign battle's music
    int timeLimit = 0;                      // 2: seconds
    bool isBoss = false;                    // 24, above 0
    bool smallIcon = false;                 // 33, above 0
    bool enemySkills = false;               // 28, above 0: the computer's units use their skills
    bool flag30 = false;                    // 30, above 0
    float value7 = 0;                       // 7
    std::string mapPicture;                 // 6
    std::string mapFile;                    // 3: the tiled map
    std::vector<TankSet> guideTanks;        // 4: the player's tanks of the tutorial
    std::vector<TankSet> enemyTanks;        // 5
    std::vector<GeneralSet> enemyGenerals;  // 25
    LocatePoint point8;                     // 8
    LocatePoint point9;                     // 9
    LocatePoint point10;                    // 10
    LocatePoint point11;                    // 11
    LocatePoint point12;                    // 12
    int chapter = 0;                        // 13: above 100, a chapter of the hard stages
    LocatePoint mapPos;                     // 14: the stage's button on the chapter map
    std::string text15;                     // 15
    int value18 = 0;                        // 18
    int energy = 0;                         // 16
    std::string text23;                     // 23
    std::vector<ChatInfo> preDialogue;      // 20
    std::vector<ChatInfo> startDialogue;    // 21
    std::vector<ChatInfo> endDialogue;      // 22
    std::vector<int> list17;                // 17
    std::vector<int> list26;                // 26
    int nextStage = 0;                      // 19
    int mapBg = 0;                          // 27: background and map kind
    std::vector<TypeIdPercent> drops;       // 32
    float enemyStrength = 0;  // 34: factor on the computer's hit points, attack, defence
};

// "ChapterCfg": a chapter of the campaign; its stages are the GameCfg rows
// that name it.
struct ChapterConfig {
    int id = 0;              // 0
    int country = 0;         // 6
    std::string text1;       // 1
    std::string cardImage;   // 3
    std::string mapArt;      // 2: base name of the three map pictures
    std::vector<int> list5;  // 5
    int nextChapter = 0;     // 4
    int boxCoin = 0;         // 9
    int boxCash = 0;         // 10
    int boxStars = 0;        // 7: stars that open the money box
    int keyStars = 0;        // 8: stars that give the country key; 0 none
    int needLevel = 0;       // 11
    int vertical = 0;        // 12: non-zero, the map pictures stack vertically
};

// "CampaignCfg": a timed activity of the activity window.
struct CampaignConfig {
    int id = 0;                            // 0
    int panelKind = 0;                     // 1: 0 description panel, 1 mission panel
    std::string headText1;                 // 2: shown as stored
    std::string headText2;                 // 3
    std::string title;                     // 4: key
    std::string text7;                     // 7
    std::vector<ColorDescribe> describes;  // 5: key ";" colour entries split at "|"
    std::vector<int> missions;             // 6: MissionConfig ids
};

// "PveRewardCfg": a star reward of the campaign.
struct PveRewardConfig {
    int id = 0;                        // 0
    int kind = 0;                      // 1: 0 for a chapter's star rewards
    int value2 = 0;                    // 2
    int chapter = 0;                   // 3
    std::vector<ProTypeCost> rewards;  // 4
    LocatePoint point5;                // 5
    std::string text6;                 // 6
};

// "LadderCfg": a step of the PvP ladder.
struct LadderConfig {
    int id = 0;             // 0
    int needStars = 0;      // 2: stars that complete the step
    int nextStep = 0;       // 3: 0 or below, the top step
    int canLoseStar = 0;    // 5: non-zero, a lost battle takes stars here
    int searchCost = 0;     // 6: coins of a paid search
    std::string text1;      // 1
    std::string titleIcon;  // 4
};

// "PVPRankRewardCfg": a reward for a band of PvP ranks or ladder steps.
struct PvpRankRewardConfig {
    int id = 0;              // 0
    int rangeKind = 0;       // 1: 1 the PvP rank, otherwise the ladder step
    std::vector<int> range;  // 2: lower end [";" upper end]
    int cash = 0;            // 3
    std::string text4;       // 4
    std::string title;       // 5: key

    // Whether `value` lies in the band, ends included: from the first value to
    // the second when there is one not below the first, else the first value
    // alone; an empty band holds nothing.
    bool inRange(int value) const;
};

// "CompanyCfg": a company that can be robbed. Columns 8 and 9 are skipped.
struct CompanyConfig {
    int id = 0;          // 0: the company kind
    std::string name;    // 1: key
    std::string text10;  // 10
    int value2 = 0;      // 2
    int output = 0;      // 3
    int hours = 0;       // 4: production time
    int robPercent = 0;  // 5: percent of the output one robbery takes
    int value6 = 0;      // 6
    int robCount = 0;    // 7
};

// "YuanZhengCfg": a stage of the conquest wheel.
struct YuanZhengConfig {
    int id = 0;          // 0: stage number
    int difficulty = 0;  // 1: 1 easy, 2 common, 3 hard
    bool flag2 = false;  // 2, non-zero
    int value3 = 0;      // 3
    int value4 = 0;      // 4
};
