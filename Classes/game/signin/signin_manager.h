// game::signin::SignInManager: the player's sign-in state and its rewards.
//
// Two schemes: the monthly calendar (a box per day signed, today or a past
// day late, and four boxes for 2, 7, 15 and 28 signed days) and the
// new-player week (seven boxes, one per day the server offers it). The
// server's record replaces the state; signIn credits the box on the device
// at once and tells the server. Engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <vector>

#include "engine/base/object.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct SignInData;
}

namespace game::signin {

class SignInManager : public engine::EngineObject,
                      public utils::Singleton::Of<SignInManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<SignInManager>;
    SignInManager() = default;

public:
    ~SignInManager() override;

    // The reward row of the new-player week.
    static constexpr int NEWBIE_REWARD_ID = 100;
    static constexpr int NEWBIE_DAYS = 7;
    // Signed days each cumulative tier needs.
    static constexpr std::array<int, 4> TIER_DAYS = {2, 7, 15, 28};

    // The kinds of signIn.
    enum Kind : int { Today = 1, Tier = 2, Newbie = 3, LateDay = 4 };

    // The state (not the protocol record of the same short name).
    struct SignInData {
        int month = 0;  // 1 to 12; the id of this month's reward row
        int today = 0;  // day of the month; 0 before the server's record
        int daysHint = 0;
        std::array<int, 4> tierTaken{};  // 0 not taken
        int newbieDays = 0;              // new-player days taken, 0 to 7
        bool newbieReady = false;        // a new-player box is offered today
        std::vector<int> signedDays;     // the server's order, then signing order
    };

    using engine::EngineObject::update;
    // Replaces the state; a record with fewer than four tier flags leaves the
    // missing flags as they were.
    void update(const net::protocol::game::SignInData& record);
    const SignInData& getSignInData() const { return data_; }
    // Takes a reward: kind 1 today (arg only echoed to the server), 2 tier
    // arg (1 to 4), 3 today's new-player box, 4 day arg of this month late.
    // The box id credited, 0 when nothing was taken (nothing is sent then).
    int signIn(int kind, int arg);
    bool checkDaySigned(int day) const;
    int getSignedDaysNum() const { return static_cast<int>(data_.signedDays.size()); }
    // Something of the monthly calendar can be taken now.
    bool isActive() const;
    // Days of the month (February 28); 0 outside 1 to 12.
    static int getMonthDayNum(int month);

private:
    int signDay(int day);
    int takeTier(int tier);
    int takeNewbieBox();

    SignInData data_;
};

}  // namespace game::signin
