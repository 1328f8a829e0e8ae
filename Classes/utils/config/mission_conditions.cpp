/*
 * Turns the conditions cell of a mission row into condition records. parseConditions strips the
 * blanks, cuts the cell into items and walks the vocabulary once per item; matches picks the first
 * entry that fits and subjectOf reads the number behind it, going through the caller's lookups
 * when that number names a record. A small character set built per item lets most entries fail
 * before any text search. The only shared state is the vocabulary, which is built on first use and
 * then only read.
 */
#include "utils/config/mission_conditions.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "utils/lexical_cast.h"

namespace game::mission {

// Built once, on the first call, and handed out by reference. The texts view string literals, so
// they stay valid for the whole run. A new prefix entry must stand after every longer one that
// contains it: were "UNLOCK_TANK_" tested before "UNLOCK_TANK_TYPE_", the item
// "UNLOCK_TANK_TYPE_2" would be taken for a tank id and its number read from "TYPE_2". No text may
// be empty, because matches reads its first character.
const std::vector<ConditionKeyword>& conditionKeywords() {
    using namespace condition;
    using enum SubjectReading;
    // The order is the reading: a keyword that contains another comes first.
    using namespace std::string_view_literals;
    // clang-format off
    static const std::vector<ConditionKeyword> keywords = {
    {false, "LOGIN_CONTINUE"sv,                          LOGIN_CONTINUE,                          None},
    {false, "LOGIN"sv,                                   LOGIN,                                   None},
    {false, "COMPLETE_BEGINNERS_GUIDE"sv,                COMPLETE_BEGINNERS_GUIDE,                None},
    {false, "LEVEL_UP"sv,                                LEVEL_UP,                                None},
    {true,  "UNLOCK_TANK_MIX_COUNTRY_TYPE_"sv,           UNLOCK_TANK_MIX_COUNTRY_TYPE,            Code},
    {true,  "UNLOCK_TANK_TYPE_"sv,                       UNLOCK_TANK_TYPE,                        Code},
    {true,  "UNLOCK_TANK_COUNTRY_"sv,                    UNLOCK_TANK_COUNTRY,                     Code},
    {true,  "UNLOCK_TANK_STAGE_"sv,                      UNLOCK_TANK_STAGE,                       Code},
    {true,  "UNLOCK_TANK_"sv,                            UNLOCK_TANK,                             Tank},
    {false, "UNLOCK_TANK"sv,                             UNLOCK_TANK,                             None},
    {true,  "UPGRADE_COUNTRY_"sv,                        UPGRADE_COUNTRY,                         Code},
    {false, "UPGRADE_COUNTRY"sv,                         UPGRADE_COUNTRY,                         None},
    {true,  "UPGRADE_TANK_MIX_COUNTRY_TYPE_"sv,          UPGRADE_TANK_MIX_COUNTRY_TYPE,           Code},
    {true,  "UPGRADE_TANK_TYPE_"sv,                      UPGRADE_TANK_TYPE,                       Code},
    {true,  "UPGRADE_TANK_COUNTRY_"sv,                   UPGRADE_TANK_COUNTRY,                    Code},
    {true,  "UPGRADE_TANK_"sv,                           UPGRADE_TANK,                            Tank},
    {false, "UPGRADE_TANK"sv,                            UPGRADE_TANK,                            None},
    {true,  "UPGRADE_COMPONENT_QUALITY_"sv,              UPGRADE_COMPONENT_QUALITY,               Code},
    {true,  "UPGRADE_COMPONENT_"sv,                      UPGRADE_COMPONENT,                       Component},
    {false, "UPGRADE_COMPONENT"sv,                       UPGRADE_COMPONENT,                       None},
    {false, "UNLOCK_COMPONENT"sv,                        UNLOCK_COMPONENT,                        None},
    {true,  "UNSET_COMPONENT_QUALITY_"sv,                UNSET_COMPONENT_QUALITY,                 Code},
    {false, "UNSET_COMPONENT_KEEP"sv,                    UNSET_COMPONENT_KEEP,                    None},
    {false, "UNSET_COMPONENT"sv,                         UNSET_COMPONENT,                         None},
    {true,  "SET_COMPONENT_QUALITY_"sv,                  SET_COMPONENT_QUALITY,                   Code},
    {false, "SET_COMPONENT"sv,                           SET_COMPONENT,                           None},
    {false, "SALE_COMPONENT"sv,                          SALE_COMPONENT,                          None},
    {false, "GET_COMPONENT"sv,                           GET_COMPONENT,                           None},
    {true,  "GET_COMPONENT_QUALITY_"sv,                  GET_COMPONENT_QUALITY,                   Code},
    {true,  "GET_COMPONENT_"sv,                          GET_COMPONENT,                           Component},
    {true,  "OBTAIN_GENERAL_MIX_COUNTRY_QUALITY_"sv,     OBTAIN_GENERAL_MIX_COUNTRY_QUALITY,      Code},
    {true,  "OBTAIN_GENERAL_COUNTRY_"sv,                 OBTAIN_GENERAL_COUNTRY,                  Code},
    {true,  "OBTAIN_GENERAL_QUALITY_"sv,                 OBTAIN_GENERAL_QUALITY,                  Code},
    {true,  "OBTAIN_GENERAL_"sv,                         OBTAIN_GENERAL,                          General},
    {false, "OBTAIN_GENERAL"sv,                          OBTAIN_GENERAL,                          None},
    {false, "LOTTERY_COIN"sv,                            LOTTERY_COIN,                            None},
    {false, "LOTTERY_CASH"sv,                            LOTTERY_CASH,                            None},
    {false, "LOTTERY_EXP"sv,                             LOTTERY_EXP,                             None},
    {false, "LOTTERY"sv,                                 LOTTERY,                                 None},
    {false, "GENERAL_SLOT"sv,                            GENERAL_SLOT,                            None},
    {true,  "UPGRADE_GENERAL_MIX_COUNTRY_QUALITY_"sv,    UPGRADE_GENERAL_MIX_COUNTRY_QUALITY,     Code},
    {true,  "UPGRADE_GENERAL_COUNTRY_"sv,                UPGRADE_GENERAL_COUNTRY,                 Code},
    {true,  "UPGRADE_GENERAL_QUALITY_"sv,                UPGRADE_GENERAL_QUALITY,                 Code},
    {true,  "UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY_"sv, UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY,  Code},
    {true,  "UPGRADE_GENERAL_TO_COUNTRY_"sv,             UPGRADE_GENERAL_TO_COUNTRY,              Code},
    {true,  "UPGRADE_GENERAL_TO_QUALITY_"sv,             UPGRADE_GENERAL_TO_QUALITY,              Code},
    {false, "UPGRADE_GENERAL_TO"sv,                      UPGRADE_GENERAL_TO,                      None},
    {false, "UPGRADE_GENERAL"sv,                         UPGRADE_GENERAL,                         None},
    {false, "GENERAL_STAGE"sv,                           GENERAL_STAGE,                           None},
    {true,  "GENERAL_STAGE_MIX_COUNTRY_QUALITY_"sv,      GENERAL_STAGE_MIX_COUNTRY_QUALITY,       Code},
    {true,  "GENERAL_STAGE_COUNTRY_"sv,                  GENERAL_STAGE_COUNTRY,                   Code},
    {true,  "GENERAL_STAGE_QUALITY_"sv,                  GENERAL_STAGE_QUALITY,                   Code},
    {true,  "DESTROY_TANK_MIX_COUNTRY_TYPE_"sv,          DESTROY_TANK_MIX_COUNTRY_TYPE,           Code},
    {true,  "DESTROY_TANK_TYPE_"sv,                      DESTROY_TANK_TYPE,                       Code},
    {true,  "DESTROY_TANK_COUNTRY_"sv,                   DESTROY_TANK_COUNTRY,                    Code},
    {true,  "DESTROY_TANK_"sv,                           DESTROY_TANK,                            Tank},
    {false, "DESTROY_TANK"sv,                            DESTROY_TANK,                            None},
    {true,  "LAUNCH_GENERAL_COUNTRY_"sv,                 LAUNCH_GENERAL_COUNTRY,                  Code},
    {true,  "LAUNCH_GENERAL_"sv,                         LAUNCH_GENERAL,                          General},
    {false, "LAUNCH_GENERAL"sv,                          LAUNCH_GENERAL,                          None},
    {true,  "PVE_VICTORY_"sv,                            PVE_VICTORY,                             Stage},
    {false, "PVE_VICTORY"sv,                             PVE_VICTORY,                             None},
    {false, "PVE"sv,                                     PVE,                                     None},
    {false, "CHAPTER"sv,                                 CHAPTER,                                 None},
    {true,  "PVP_VICTORY_"sv,                            PVP_VICTORY,                             Code},
    {false, "PVP_VICTORY"sv,                             PVP_VICTORY,                             None},
    {false, "PVP_LEVEL"sv,                               PVP_LEVEL,                               None},
    {false, "PVP_RANK"sv,                                PVP_RANK,                                None},
    {false, "PVP"sv,                                     PVP,                                     None},
    {false, "GAIN_COIN"sv,                               GAIN_COIN,                               None},
    {false, "GAIN_CASH"sv,                               GAIN_CASH,                               None},
    {false, "USE_COIN"sv,                                USE_COIN,                                None},
    {false, "USE_CASH"sv,                                USE_CASH,                                None},
    {false, "BUY_COIN_HIT"sv,                            BUY_COIN_HIT,                            None},
    {false, "BUY_COIN"sv,                                BUY_COIN,                                None},
    {false, "BUY_ENERGY"sv,                              BUY_ENERGY,                              None},
    {false, "GAIN_PVE_STAR"sv,                           GAIN_PVE_STAR,                           None},
    {false, "ONLINE_TIME"sv,                             ONLINE_TIME,                             None},
    {false, "CHAT_WORLD"sv,                              CHAT_WORLD,                              None},
    {false, "SELL"sv,                                    SELL,                                    None},
    {false, "VIP"sv,                                     VIP,                                     None},
    {false, "UPGRADE_SKILL_TANK"sv,                      UPGRADE_SKILL_TANK,                      None},
    {false, "UPGRADE_SKILL_GENERAL"sv,                   UPGRADE_SKILL_GENERAL,                   None},
    {false, "ROBBERY_MONEY"sv,                           ROBBERY_MONEY,                           None},
    {false, "ROBBERY_VICTORY"sv,                         ROBBERY_VICTORY,                         None},
    {false, "ROBBERY"sv,                                 ROBBERY,                                 None},
    {false, "CONQUEST_VICTORY"sv,                        CONQUEST_VICTORY,                        None},
    {false, "CONQUEST"sv,                                CONQUEST,                                None},
    {false, "HARD_VICTORY"sv,                            HARD_VICTORY,                            None},
    {false, "HARD_STAR"sv,                               HARD_STAR,                               None},
    {false, "HARD"sv,                                    HARD,                                    None},
    };
    // clang-format on
    return keywords;
}

namespace {

// Expects an item that has already passed matches for this keyword: it is then at least as long as
// the keyword's text, so the substr below cannot throw.
MissionSubject subjectOf(const ConditionKeyword& keyword, std::string_view item,
                         const RecordLookups& lookups) {
    // A whole-word keyword has no number behind it, so its condition names nothing and no lookup
    // is called.
    if (keyword.subject == SubjectReading::None) return {};
    // For "UNLOCK_TANK_TYPE_2" the prefix is 17 characters long, which leaves "2" and gives the
    // number 2.
    const int number = utils::lexical_int_cast(item.substr(keyword.text.size()));
    // Generic because each lookup returns a different record type. The result keeps that pointer
    // type even when it is null, which is how the right MissionSubject::of overload is chosen
    // below. An empty std::function would throw if called, hence the test first.
    auto find = [number](const auto& lookup) { return lookup ? lookup(number) : nullptr; };
    switch (keyword.subject) {
        // The number 23 after a country and type prefix stays one code, 2 * 10 + 3. A number of 0
        // collapses to "nothing" inside MissionSubject.
        case SubjectReading::Code: return MissionSubject::code(static_cast<unsigned int>(number));
        // An id without a record does not drop the condition: the null pointer becomes "nothing",
        // and the condition then matches events that name nothing. A record that is found is kept
        // as a bare pointer and compared by identity, so it must outlive the condition and stay in
        // place. The same holds for the three cases below.
        case SubjectReading::Tank: return MissionSubject::of(find(lookups.tank));
        case SubjectReading::Component: return MissionSubject::of(find(lookups.component));
        case SubjectReading::General: return MissionSubject::of(find(lookups.general));
        case SubjectReading::Stage: return MissionSubject::of(find(lookups.stage));
        // Already handled at the top; listed so that the switch names every reading without a
        // default.
        case SubjectReading::None: break;
    }
    return {};
}

// The characters that occur in an item: a keyword whose first character is
// not among them can pass no test, which spares most of the searches.
class Characters {
public:
    // One pass over the item, after which each keyword's first character is tested in constant
    // time.
    explicit Characters(std::string_view item) {
        for (char c : item) {
            // Plain char may be signed; without the cast a byte above 127 could give a negative
            // index into bits_.
            const auto u = static_cast<unsigned char>(c);
            // 'U' is 85, so it sets bit 21 of word 1. The one must be 64 bits wide, since the
            // shift goes up to 63.
            bits_[u / 64] |= std::uint64_t{1} << (u % 64);
        }
    }
    // Tells only that the character occurs somewhere in the item, not where, so a true answer
    // still needs the text comparison.
    bool has(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return (bits_[u / 64] >> (u % 64)) & 1u;
    }

private:
    // Four words of 64 bits cover all 256 byte values. They must start at zero, because the
    // constructor only sets bits.
    std::uint64_t bits_[4] = {};
};

// Runs for each keyword until one fits, so the cheap tests come before the search.
bool matches(const ConditionKeyword& keyword, std::string_view item, const Characters& in) {
    // The length test also turns away an empty item and secures the cut in subjectOf. For "PVP" it
    // rejects "PVE_VICTORY"; "VIP" passes both tests here, as its V occurs in the item, and fails
    // only at the comparison.
    if (keyword.text.size() > item.size() || !in.has(keyword.text[0])) return false;
    // A bare prefix such as "UNLOCK_TANK_" with no number behind it still matches here.
    return keyword.prefix ? item.find(keyword.text) != std::string_view::npos
                          : item == keyword.text;
}

}  // namespace

// Conditions come out in the order of their items, but there can be fewer of them than items, so
// an index into the result is not an item's position in the cell. The lookups are called only
// during the parse and are not kept.
void parseConditions(std::string_view text, std::vector<MissionCondition>& out,
                     const RecordLookups& lookups) {
    // Done before the early return, so that an empty cell also discards what the vector held.
    out.clear();
    // Blanks anywhere are no part of a keyword.
    std::string compact;
    // A view into either the caller's text or compact; both last until the function returns, and
    // no result keeps a piece of it.
    std::string_view rest = text;
    // The text is copied only when it holds a blank. Only the space character counts: a tab would
    // stay in its item and spoil a whole-word match.
    if (text.find(' ') != std::string_view::npos) {
        compact.assign(text);
        compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
        // Taken after the erase, since a view made earlier would keep the old length.
        rest = compact;
    }
    // Reached by an empty cell and by one made of blanks alone.
    if (rest.empty()) return;
    // One more than the separators is the number of items, and an item makes at most one
    // condition, so the vector never grows inside the loop. "UNLOCK_TANK_TYPE_2;LEVEL_UP" has one
    // separator and reserves two.
    out.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), ';')) + 1);
    // Items at every ";", empty ones kept (they match nothing).
    for (;;) {
        const std::size_t end = rest.find(';');
        // For the last item end is npos, and substr then takes everything that is left.
        const std::string_view item = rest.substr(0, end);
        const Characters characters(item);
        for (const ConditionKeyword& keyword : conditionKeywords()) {
            if (!matches(keyword, item, characters)) continue;
            out.push_back({keyword.type, subjectOf(keyword, item, lookups), 0});
            // Leaves the keyword loop only. Without it "UNLOCK_TANK_TYPE_2" would go on to match
            // "UNLOCK_TANK_" and make a second condition.
            break;
        }
        // Must come before the cut below: npos + 1 wraps to 0, which would remove nothing and
        // repeat the last item forever.
        if (end == std::string_view::npos) break;
        // Drops the item and its separator. With "LEVEL_UP;" end is 8, nine characters go, and one
        // more round sees an empty item before the loop ends.
        rest.remove_prefix(end + 1);
    }
}

}  // namespace game::mission
