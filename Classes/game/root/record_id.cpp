/*
 * Converts ids between decimal text and 64-bit numbers.
 */
#include "game/root/record_id.h"

#include <limits>

namespace game {

RecordId parseRecordId(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    constexpr RecordId kMax = std::numeric_limits<RecordId>::max();
    RecordId value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, which would wrap. After 1844674407370955161 a digit 5 still
        // fits exactly, while 6 saturates.
        if (value > (kMax - digit) / 10) return kMax;
        value = value * 10 + digit;
    }
    return value;
}

std::string recordIdText(RecordId id) { return std::to_string(id); }

}  // namespace game
