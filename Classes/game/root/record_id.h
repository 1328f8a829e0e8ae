// RecordId: the ids the server sends as decimal text (user ids, and the
// record ids of tanks, generals, stages, companies). One unsigned 64-bit type
// from the wire to the screens, so no id is ever narrowed; ids sent back are
// written as decimal text again.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

using RecordId = std::uint64_t;

// printf conversion of a RecordId: log("UserId is %" RECORD_ID_FMT, id).
#define RECORD_ID_FMT PRIu64

// The leading decimal digits of `text` (leading blanks skipped); 0 when the
// text starts with no digit; a value past the type's range saturates.
RecordId parseRecordId(std::string_view text);

std::string recordIdText(RecordId id);

}  // namespace game
