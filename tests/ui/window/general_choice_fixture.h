// The two windows that choose a plan's generals (17 and 27) over the general
// screens' fixture: a roster of generals "11", "12", .. of given
// configuration ids, the VIP level, the window's cards and slots, and the
// general ids of the plans the scripted game server received.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "jiangjun/general_screens_fixture.h"
#include "net/protocol/messages.h"
#include "ui/controls/general_card.h"
#include "utils/config/economy_tables.h"

namespace general_screens_test {

using Ids = std::vector<RecordId>;

// The window edits plan 1 of the PvE plans (kIsPve) or of the PvP plans.
template <class Window, bool kIsPve>
class GeneralChoiceFixture : public GeneralScreensFixture {
protected:
    static std::vector<Owned> roster(const std::vector<int>& kinds) {
        static const char* const ids[] = {"11", "12", "13", "14", "15", "16"};
        std::vector<Owned> list;
        for (size_t i = 0; i < kinds.size() && i < std::size(ids); ++i)
            list.push_back({ids[i], kinds[i]});
        return list;
    }
    static RecordId id(int n) { return RecordId(n); }
    static void vip(int level) {
        static VipConfig row;
        row.level = level;
        game::role::RoleManager::getInstance()->getVipDataPtr()->vip = &row;
    }

    static game::plan::PlanManager& plans() { return *game::plan::PlanManager::getInstance(); }
    // The plan's generals, stored locally (not sent).
    static void plan(const Ids& generals) { plans().savePlanGeneral(1, generals, kIsPve); }
    static Ids planGenerals() { return plans().getPlan(1, kIsPve)->generals; }

    Window* window() { return Window::instance; }
    // Runs the ticks until every card is built.
    void loadCards() {
        ASSERT_TRUE(s.h.advanceUntil([&] { return !window()->isLoading(); }, 5.0));
        takeEvents();
    }
    Ids chosen() {
        const auto& c = window()->getChosen();
        return Ids(c.begin(), c.end());
    }
    GeneralCard* card(RecordId general) {
        for (GeneralCard* c : window()->getCards())
            if (c->getId() == general) return c;
        ADD_FAILURE() << "no card of " << general;
        return nullptr;
    }
    void tapCard(RecordId general) {
        GeneralCard* c = card(general);
        ASSERT_NE(c, nullptr);
        s.h.touch().tap(c);
    }

    // Every refusal of a touched card: its toast, and no change to the slots,
    // the plan or the server. `openWindow` opens the window and builds its
    // cards.
    void expectRefusals(const std::function<void()>& openWindow) {
        struct Case {
            const char* name;
            std::vector<int> kinds;  // generals 11, 12, ...
            int unlocked;
            Ids before;  // the plan's generals
            RecordId touched;
            std::vector<std::string> toasts;
        };
        const Case cases[] = {
            {"the needed tank is not owned", {1, 2}, 3, {}, id(12), {"Needs Panther first"}},
            {"the needed tank has no row", {1, 4}, 3, {}, id(12), {}},
            {"a general of the same kind is chosen",
             {1, 3, 1},
             3,
             {id(11)},
             id(13),
             {"Same general chosen"}},
            {"every unlocked slot is taken",
             {1, 3, 5},
             2,
             {id(11), id(12)},
             id(13),
             {"No free slot"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            game().setGeneralUnlock(c.unlocked);
            own(roster(c.kinds));
            plan(c.before);
            openWindow();
            const Ids was = chosen();
            tapCard(c.touched);
            EXPECT_EQ(toasts(), c.toasts);
            EXPECT_EQ(chosen(), was);
            EXPECT_EQ(planGenerals(), c.before);
            s.windows->close(Window::WINDOW_ID);
            plan({});
        }
        EXPECT_TRUE(received<net::protocol::game::SendPlayerPlan>().empty());
    }

    // The general ids of every plan the server received, in order; each is
    // the window's plan.
    std::vector<Ids> sentPlans() {
        std::vector<Ids> out;
        for (const auto& m : received<net::protocol::game::SendPlayerPlan>()) {
            game::plan::Plan p;
            EXPECT_TRUE(game::plan::readPlanText(m->plan, p)) << m->plan;
            EXPECT_EQ(m->planId, 1);
            EXPECT_EQ(m->isPve, kIsPve ? 1 : 0);
            out.push_back(p.generals);
        }
        return out;
    }
};

}  // namespace general_screens_test
