// Internal to the configuration: a column of dialogue lines whose speakers
// are looked up in the speaker table, which loads before every table that
// has one.
#pragma once

#include <string>
#include <vector>

#include "utils/config/table.h"

namespace utils::config::detail {

template <class R>
Column<R> dialogueColumn(int index, std::vector<ChatInfo> R::*field) {
    return {index, [field](R& record, std::string_view cell, const Row& row) {
                const ConfigManager& manager = row.manager;
                ConfigManager::readChatInfoList(cell, record.*field,
                                                [&manager](ChatInfo& line, int speakerId) {
                                                    return manager.resolveSpeaker(line, speakerId);
                                                });
            }};
}

}  // namespace utils::config::detail
