// Records of the tables of sounds, dialogues, the tutorial, interface
// introductions, missions, the questionnaire, notices and the activity list.
// Fields stand in the records' declared order; the column each one reads is
// given beside it, and text_tables.cpp lists the columns in table order.
//
// "Key" is a key of the language table, "image" a picture of the art
// packages, a "window" a WindowId.
#pragma once

#include <string>
#include <vector>

#include "utils/config/cells.h"
#include "utils/config/mission_condition.h"

// "SoundCfg": one sound file, for music or effects, played from "sounds/".
struct SoundConfig {
    int id = 0;          // 0: the key; lookups by id refuse 0 and below
    std::string file;    // 1
    int functionId = 0;  // 2: the role under which the code plays it
    int maxPlays = 0;    // 3: effect starts allowed per 0.5 s window
    // Kept by the sound engine, not by the table.
    int playCount = 0;            // starts in the current window
    std::vector<int> playingIds;  // the engine's ids of the started effects
};

// "ChatRoleCfg": a speaker of the scripted dialogues.
struct ChatRoleConfig {
    int id = 0;         // 0
    std::string name;   // 1: key
    std::string image;  // 2: portrait
};

// "ChatCfg": a dialogue of the new-player dialogue window.
struct ChatConfig {
    int id = 0;                   // 0
    std::vector<ChatInfo> lines;  // 1
};

// "GuideCfg": one step of the tutorial.
struct GuideConfig {
    int id = 0;                       // 0
    int next = 0;                     // 2: the step that follows
    int resumeStep = 0;               // 10: where an interrupted tutorial restarts
    int windowId = 0;                 // 14: the window of the step
    int buttonTag = 0;                // 15
    int minLevel = 0;                 // 16
    int type = 0;                     // 1: how the step is done
    int handDirection = 0;            // 6: 0 left, 1 up, 2 right, 3 down
    int figurePlace = 0;              // 5
    int highlightFrame = 0;           // 17: above 0, a blinking frame
    LocatePoint handPos;              // 11
    LocatePoint point4;               // 4
    LocatePoint maskSize;             // 12
    LocatePoint maskOrigin;           // 13: y counts down from the top
    std::string text8;                // 8
    std::string text9;                // 9
    std::vector<std::string> params;  // 3: integers as texts
    std::vector<std::string> texts;   // 7: keys of the hint
};

// "GuideFirstCfg": one step of the scripted opening battle.
struct GuideGameShow {
    int id = 0;                   // 0: step number, from 1
    float time = 0;               // 1: seconds from the start of the show
    int kind = 0;                 // 2: 1 dialogue, 2 a skill shown, 3 a tutorial step
    std::vector<ChatInfo> lines;  // 3
    int param = 0;                // 4: the skill or the GuideConfig id
    LocatePoint cell;             // 5: the map cell a shown skill aims at
};

// "UIInfoDataCfg": an interface introduction, asked for by name.
struct UIInfoData {
    std::string name;        // 0: the key, compared as a whole text
    std::vector<int> steps;  // 1: GuideConfig ids
    int mode = 0;            // 2: 1 one part at a time, 2 all hints in one panel
};

// "MissionCfg": a task or an achievement.
struct MissionConfig {
    int id = 0;                    // 0
    int parentId = 0;              // 1: the mission whose completion offers this one
    int needLevel = 0;             // 2
    int category = 0;              // 3, the cell minus 1: 0 main line, 1 daily, 2 achievement
    int group = 0;                 // 12: the achievement tab
    int activePoints = 0;          // 11
    int countHistory = 0;          // 8: non-zero, progress made before acceptance counts
    int countKinds = 0;            // 9: non-zero, components and generals count by kind
    std::string title;             // 4: key
    std::string describe;          // 7: key
    std::vector<IdValue> rewards;  // 10
    // 5, read by the mission conditions' parser; 6 gives their targets in order.
    std::vector<game::mission::MissionCondition> conditions;
    std::vector<int> targets;  // 6
};

// "QuestionStageCfg": the questions asked of a range of player levels.
struct QuestionStageConfig {
    int id = 0;             // 0
    LocatePoint levels;     // 1: lowest and highest level, both included
    int reward = 0;         // 3
    int questionCount = 0;  // 2
};

// "QuestionCfg": one question, keyed by its number and its stage.
struct QuestionConfig {
    int number = 0;                    // 0
    int stage = 0;                     // 1: QuestionStageConfig id
    int next = 0;                      // 4: below 1, the last question
    std::string text;                  // 2: key
    std::vector<std::string> answers;  // 3: keys
};

// "NoticeCfg": a notice the client announces once while the server time lies
// in its window. Shown notices leave the table (readNotice).
struct NoticeConfig {
    int id = 0;              // 0
    bool daily = false;      // 1, above 0: start and end are times of day
    bool spareFlag = false;  // set false by the loader; nothing reads it
    std::string start;       // 2: "%Y-%m-%d %H:%M:%S", or its time part
    std::string end;         // 3: the same; the window includes both ends
    std::string text;        // 4: key
};

// "DescribeCfg": an entry of the activity list window.
struct DescribeData {
    int id = 0;              // 0
    std::string titleImage;  // 1
    std::string image;       // 2: empty for the placeholder
    float scale = 0;         // 3
};
