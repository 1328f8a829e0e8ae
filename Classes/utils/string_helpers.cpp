/*
 * Edits and splits text and turns second counts into display strings. ForEachRecordLine uses
 * SplitString twice, on line ends and then on the separator inside each kept line. SecondToTime
 * joins numbers with unit words fetched through utils::textFor, so its result depends on the text
 * source installed at the time of the call.
 */
#include "utils/string_helpers.h"

#include "utils/text_source.h"

std::string& StringReplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop below would never run out of
    // matches.
    if (from.empty()) return text;
    std::string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Resuming behind the inserted text keeps replacing "a" by "aa" from matching its own
        // output forever.
        pos += to.size();
    }
    return text;
}

void SplitString(const std::string& text, const std::string& separator,
                 std::vector<std::string>& output) {
    if (text.empty()) return;
    if (separator.empty()) {
        output.push_back(text);
        return;
    }
    std::string::size_type start = 0;
    for (;;) {
        const auto pos = text.find(separator, start);
        if (pos == std::string::npos) {
            // A separator at the very end leaves start equal to the size, so "a,b," yields "a",
            // "b" and an empty piece.
            output.push_back(text.substr(start));
            return;
        }
        output.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
}

void ForEachRecordLine(const std::string& text, const std::string& separator,
                       const std::function<void(std::vector<std::string>& pieces)>& record) {
    std::vector<std::string> lines;
    SplitString(text, "\n", lines);
    std::vector<std::string> pieces;
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // SplitString appends, so the reused vector must be emptied before each line.
        pieces.clear();
        SplitString(line, separator, pieces);
        record(pieces);
    }
}

namespace {

std::string part(int value, const char* key, bool blank) {
    std::string text = IntToString(value) + utils::textFor(key);
    if (blank) text += ' ';
    return text;
}

}  // namespace

std::string SecondToTime(std::int32_t seconds, int style) {
    if (style < 0 || style > 2) return std::string();
    const int days = seconds / 86400;
    int rest = seconds % 86400;
    const int hours = rest / 3600;
    rest %= 3600;
    const int minutes = rest / 60;
    const int secs = rest % 60;

    // Units from the largest down; `first` is the largest non-zero one.
    const int values[4] = {days, hours, minutes, secs};
    static const char* const keys[4] = {"Day", "Hour", "Min", "Sec"};
    // Seconds are the fallback, so a duration of 0 still prints "0" with its unit word.
    int first = 3;
    for (int i = 0; i < 3; ++i) {
        if (values[i] >= 1) {
            first = i;
            break;
        }
    }

    // For 3725 seconds the values are 0, 1, 2, 5 and first is 1: style 0 prints hours to seconds,
    // style 1 hours only, style 2 hours and minutes. At 3605 the minutes are 0, so style 2 stops
    // at hours.
    int last = first;
    if (style == 0) last = 3;
    if (style == 2 && first < 3 && values[first + 1] > 0) last = first + 1;

    std::string text;
    for (int i = first; i <= last; ++i) text += part(values[i], keys[i], i < 3);
    return text;
}

std::string IntToString(int value) { return std::to_string(value); }

int secondToMinSec(int seconds, int& minutes, int& secs) {
    minutes = seconds / 60;
    secs = seconds % 60;
    return seconds;
}
