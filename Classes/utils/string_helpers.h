// Small string and time helpers shared by the table readers, the managers and
// the screens. They live at the top level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Replaces every occurrence of `from` in `text` by `to`, left to right; a
// replacement is never searched again. An empty `from` leaves the text as it
// is. Returns `text`.
std::string& StringReplace(std::string& text, const std::string& from, const std::string& to);

// Appends the pieces of `text` between occurrences of `separator` to `output`
// (which is not cleared). Empty pieces are kept; the empty text appends
// nothing; a text without the separator is appended whole.
void SplitString(const std::string& text, const std::string& separator,
                 std::vector<std::string>& output);

// Walks a text of record lines (the ini file, the language table): lines end
// at "\n", a "\r" right before the line end is dropped, empty lines and lines
// whose first character is "#" are skipped, and every other line is split at
// `separator` as SplitString does; `record` gets the pieces, in text order.
void ForEachRecordLine(const std::string& text, const std::string& separator,
                       const std::function<void(std::vector<std::string>& pieces)>& record);

// The duration text of a countdown, with the unit words of the language keys
// "Day", "Hour", "Min" and "Sec":
//   style 0  every unit from the largest non-zero one down to seconds
//   style 1  the largest non-zero unit only
//   style 2  the largest non-zero unit and the next one when it is not zero
// Days, hours and minutes are followed by a blank; any other style gives "".
std::string SecondToTime(std::int32_t seconds, int style);

// Decimal text of `value`.
std::string IntToString(int value);

// Splits `seconds` into whole minutes and the seconds of the minute
// (truncating toward zero); returns `seconds`.
int secondToMinSec(int seconds, int& minutes, int& secs);
