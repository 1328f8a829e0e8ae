/*
 * Reacts to windows opening, closing and reporting button presses by comparing them with the
 * current guide row, then points at the next button, advances the guide value or opens another
 * window. The public handlers fetch the row with currentStep, hold a Reaction while they work and
 * pass goal steps to the dealGuideUpgrade functions. Those check goalReached against the tank
 * data, advance through dealGuideDone and may re-enter onWindowOpen to judge the new row. Such
 * automatic advances ask mayComplete first, which shares one budget across nested calls. The row
 * must be fetched again after dealGuideDone, because a pointer taken earlier still shows the
 * completed step.
 */
#include "game/guide/guide_manager.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "engine/base/handlers.h"
#include "engine/base/log.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "ui/base_window.h"
#include "ui/tutorial_hooks.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/lexical_cast.h"

namespace game::guide {
namespace {

using ui::WindowId;
using ui::window::Private::BaseWindow;

ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
Game* game() { return Game::getInstance(); }

// Looks the row up from the guide value at the moment of the call. Null means no row carries that
// value, and the handlers then do nothing.
GuideConfig* currentStep() {
    return utils::ConfigManager::getInstance()->getGuideConfig(game()->getGuide());
}

// The id of a window posted by the window manager (its tag); -1 for anything
// else.
int windowIdOf(engine::EngineObject* object) {
    // dynamic_cast turns a null pointer into null, so a window that could not be found also gives
    // -1 instead of being dereferenced.
    const auto* window = dynamic_cast<BaseWindow*>(object);
    return window != nullptr ? window->getTag() : -1;
}

bool is(int id, WindowId window) { return id == ui::toInt(window); }
bool isAny(int id, std::initializer_list<WindowId> list) {
    for (WindowId window : list)
        if (is(id, window)) return true;
    return false;
}

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// The overlay over the current step, without target or callback.
void openOverlay() {
    // The argument types are spelled out because a bare nullptr would otherwise be deduced as
    // std::nullptr_t, not as a target and a callback.
    windows()->open<int, engine::EngineObject*, engine::VoidHandler>(
        WindowId::XinShouYinDao, game()->getGuide(), nullptr, nullptr);
}

void closeOverlay() {
    // The check lets callers ask for a close at any time, whether or not a pointer is showing.
    if (windows()->isOpen(WindowId::XinShouYinDao)) windows()->close(WindowId::XinShouYinDao);
}

// ---- goals ----

// The step's parameters read as integers.
std::vector<int> numbers(const GuideConfig& step) {
    // One integer per parameter in the same order, so p[i] below is the step's params[i].
    std::vector<int> values;
    values.reserve(step.params.size());
    for (const std::string& p : step.params) values.push_back(utils::lexical_int_cast(p));
    return values;
}

using Tank = tank::TankManager::TankData;

// Whether one of the tanks listed from `first` on satisfies `test`.
template <class Test>
bool anyTank(const std::vector<int>& p, size_t first, Test test) {
    const tank::TankManager* tanks = tank::TankManager::getInstance();
    for (size_t i = first; i < p.size(); ++i) {
        // Ids without tank data are passed over, so a listed tank the player lacks cannot fail the
        // others. A `first` beyond the end gives false.
        const Tank* tank = tanks->getTankDataById(p[i]);
        if (tank != nullptr && test(*tank)) return true;
    }
    return false;
}

// Must hold before a parameter is cast to size_t and used as an index; a negative number would
// become a huge one.
bool isSlot(int slot) { return slot >= 0 && slot < 4; }

// The goal of kind `kind` on the tank-upgrade window (6); false for a kind
// without a goal or too few parameters.
bool upgradeGoalReached(int kind, const std::vector<int>& p) {
    // The parameters change meaning with the kind, and the tank ids come last. For kind 4, params
    // 5, 101, 102 are reached when tank 101 or 102 has level 5 or more. For kind 5, params 3, 1,
    // 101 need a component of level 3 or more in slot 1 of tank 101. The size checks come first so
    // that p[0] and p[1] exist when the lambdas read them.
    switch (kind) {
        case 4:  // a listed tank at level p[0]
            return p.size() >= 2 && anyTank(p, 1, [&](const Tank& t) { return t.level >= p[0]; });
        case 5:  // a listed tank's slot p[1] holds a component of level p[0]
            return p.size() >= 3 && isSlot(p[1]) && anyTank(p, 2, [&](const Tank& t) {
                       const auto& slot = t.slots[static_cast<size_t>(p[1])];
                       // The id test keeps a slot without a component from passing on its level
                       // alone, for example when p[0] is 0.
                       return slot.id > 0 && slot.level >= p[0];
                   });
        case 6: {  // a listed tank owned
            const tank::TankManager* tanks = tank::TankManager::getInstance();
            for (int id : p)
                if (tanks->getUserTankState(id) == 1) return true;
            return false;
        }
        case 7:  // a listed tank's slot p[0] unlocked
            return p.size() >= 2 && isSlot(p[0]) && anyTank(p, 1, [&](const Tank& t) {
                       // Compare with kind 8: an id of 0 is an unlocked but empty slot, so it
                       // satisfies this goal and not that one.
                       return t.slots[static_cast<size_t>(p[0])].id >= 0;
                   });
        case 8:  // a listed tank's slot p[0] holds a component
            return p.size() >= 2 && isSlot(p[0]) && anyTank(p, 1, [&](const Tank& t) {
                       return t.slots[static_cast<size_t>(p[0])].id > 0;
                   });
        default: return false;
    }
}

// A country at level p[0] (the tank-unlock window's goal).
bool countryGoalReached(const std::vector<int>& p) {
    if (p.empty()) return false;
    const tank::TankManager* tanks = tank::TankManager::getInstance();
    // One country at the level is enough; the levels are not added up.
    for (int country = 1; country <= 4; ++country)
        if (tanks->getCountryLevel(country) >= p[0]) return true;
    return false;
}

// Only tag 3 of the unlock window and tags 4 to 8 of the upgrade window have a goal. Other steps
// give false and are never completed by the goal handlers.
bool goalReached(const GuideConfig& step) {
    const std::vector<int> p = numbers(step);
    if (is(step.windowId, WindowId::TanKeJieSuo))
        return step.buttonTag == 3 && countryGoalReached(p);
    return is(step.windowId, WindowId::TanKeShengJi) && upgradeGoalReached(step.buttonTag, p);
}

bool onUpgradeWindows(int id) { return isAny(id, {WindowId::TanKeShengJi, WindowId::TanKeJieSuo}); }

}  // namespace

GuideManager::~GuideManager() = default;

GuideManager::Reaction::Reaction(GuideManager& manager) : manager_(manager) {
    // Only the outermost reaction finds depth 0 and resets the budget. When onWindowOpen is
    // re-entered the depth goes from 1 to 2 and the count goes on, which is what bounds a chain of
    // steps that are already reached.
    if (manager_.depth_++ == 0) {
        manager_.completed_ = 0;
        manager_.stopped_ = false;
    }
}

// Runs on each early return of a handler too, so the depth is back at 0 when the outermost one
// ends.
GuideManager::Reaction::~Reaction() { --manager_.depth_; }

// With 3 rows, three calls in one reaction return true; the fourth sets stopped_, logs and returns
// false. Later calls in that reaction return false without a second log line.
bool GuideManager::mayComplete() {
    if (stopped_) return false;
    const int rows = utils::ConfigManager::getInstance()->getGuideCount();
    if (completed_ < rows) {
        ++completed_;
        return true;
    }
    stopped_ = true;
    engine::log(CHAIN_STOPPED_LOG, completed_, game()->getGuide());
    return false;
}

void GuideManager::initEvent() {
    ui::WindowManager* w = windows();
    w->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                        engine::handler(&GuideManager::onWindowOpen));
    w->addEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this,
                        engine::handler(&GuideManager::onWindowClose));
}

void GuideManager::onWindowOpen(engine::EngineObject* window) {
    GuideConfig* step = currentStep();
    if (!started_ || step == nullptr) return;
    const Reaction reaction(*this);
    // Can only be true in a nested call, since the outermost Reaction has just cleared it.
    if (stopped_) return;
    const int id = windowIdOf(window);
    // Below the step's level nothing is shown and the step stays current, to be looked at again at
    // a later open event.
    if (static_cast<int64_t>(game()->getLevel()) < step->minLevel) return;

    if (id != step->windowId) {
        // The popup would sit under the pointer, so the pointer is taken away. onWindowClose looks
        // at the step again when the popup goes.
        if (is(id, WindowId::RenWuWanCheng) &&
            isAny(step->windowId,
                  {WindowId::TanKeShengJi, WindowId::TanKeJieSuo, WindowId::MainPanel}))
            closeOverlay();
        return;
    }
    if (is(id, WindowId::ZhanDou) && step->type == 1) {
        if (auto* hud = dynamic_cast<ui::window::Private::GuideButtons*>(window))
            hud->onGuideBtnEnable(false);
        return;
    }
    // These steps open another window instead of pointing at a button; params[0] is that window's
    // id.
    if (step->type == 3 && !step->params.empty()) {
        dealGuideOpenWin(step);
        return;
    }
    // The goal may already be met when the window opens, so tags 4 to 8 and 10 up go through the
    // goal check. Tag 9 falls through to the plain pointer.
    if ((is(id, WindowId::TanKeShengJi) && step->buttonTag > 3 && step->buttonTag != 9) ||
        (is(id, WindowId::TanKeJieSuo) && step->buttonTag == 3)) {
        dealGuideUpgradeOnWinOpen(step, window);
        return;
    }
    if (is(id, WindowId::SaoDang)) {
        closeOverlay();
        return;
    }
    openOverlay();
}

void GuideManager::onWindowClose(engine::EngineObject* window) {
    GuideConfig* step = currentStep();
    if (!started_ || step == nullptr) return;
    const Reaction reaction(*this);
    if (stopped_) return;
    const int id = windowIdOf(window);

    if (is(id, WindowId::XinXi) && is(step->windowId, WindowId::ChouJiang)) {
        openOverlay();
    } else if (is(id, WindowId::Notification) && is(step->windowId, WindowId::JiangLi)) {
        // Branch order matters: a step on the upgrade windows takes the next branch for any
        // closing window, so the two branches after it only see steps on other windows.
        openOverlay();
    } else if (onUpgradeWindows(step->windowId)) {
        if (isAny(id, {WindowId::Notification, WindowId::ShengJiQueRen, WindowId::TanKeJieSuoQueRen,
                       WindowId::RenWuWanCheng, WindowId::GuoJiaShengJi, WindowId::Alert}))
            dealGuideUpgradeOnWinClose(step, window);
    } else if (is(id, WindowId::RenWuWanCheng)) {
        // A popup that does not report its type gives 0, which matches neither 4 nor 5 below.
        const auto* popup = dynamic_cast<ui::window::Private::WinTypeSource*>(window);
        const int kind = popup != nullptr ? popup->getWinType() : 0;
        if (is(step->windowId, WindowId::MainPanel) && kind == 5)
            onWindowOpen(windows()->getWindow(WindowId::MainPanel));
        else if (is(step->windowId, WindowId::JunTuanRenWu) && kind == 4)
            onWindowOpen(windows()->getWindow(WindowId::JunTuanRenWu));
        else if (is(step->windowId, WindowId::RiChangRenWu) && kind == 4)
            onWindowOpen(windows()->getWindow(WindowId::RiChangRenWu));
    } else if (is(id, WindowId::ZhanYiLieBiao)) {
        // Called whatever the step is; onWindowOpen ignores the main panel unless the step belongs
        // to it.
        onWindowOpen(windows()->getWindow(WindowId::MainPanel));
    }
}

void GuideManager::onWindowBtn(int windowId, int buttonId) {
    GuideConfig* step = currentStep();
    if (!started_ || step == nullptr) return;
    const Reaction reaction(*this);
    // Only steps of type 0 are completed by a press, and both the window and the button must
    // match.
    if (step->type != 0 || step->windowId != windowId || step->buttonTag != buttonId) return;
    // A goal step waits for its confirmation window to close.
    if ((is(windowId, WindowId::TanKeShengJi) && buttonId > 3 && buttonId != 8 && buttonId != 9) ||
        (is(windowId, WindowId::TanKeJieSuo) && buttonId == 3)) {
        // The press only starts the action. The step is completed later, when an open or close
        // event finds goalReached true. Tags 8 and 9 of the upgrade window are excluded above and
        // complete at the press.
        closeOverlay();
        return;
    }
    dealGuideDone();
}

void GuideManager::dealGuideDone() {
    Game* g = game();
    // If `next` has no row the tutorial is over from here on. A value other than 0 without a row
    // is left alone.
    if (const GuideConfig* step = currentStep())
        g->setGuide(step->next);
    else if (g->getGuide() == 0)
        g->setGuide(1);
    closeOverlay();
}

void GuideManager::dealGuideOpenWin(GuideConfig* step) {
    if (step == nullptr || step->params.empty()) return;
    const int target = utils::lexical_int_cast(step->params[0]);
    ui::WindowManager* w = windows();
    switch (static_cast<WindowId>(target)) {
        // The step is not completed here but in onNewFunctionCallBack, once the notice is
        // answered.
        case WindowId::Alert: {
            const std::string notice = text("NewFunction");
            w->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
                WindowId::Alert, notice.c_str(), 1, this,
                engine::handler(&GuideManager::onNewFunctionCallBack));
            return;
        }
        case WindowId::LingJiang: {
            // Completed before the window opens, so that its open event is judged against the
            // following step. The step also counts as done when no box is configured and nothing
            // opens.
            dealGuideDone();
            Game* g = game();
            g->activeLoginReward(false);
            const int box = utils::ConfigManager::getInstance()->getInteger("LoginRewardID");
            if (box < 1) return;
            g->openBox(box);
            const std::string hint = text("RewardHintLogin");
            w->open<int, const char*>(WindowId::LingJiang, box, hint.c_str());
            return;
        }
        case WindowId::XinShouDuiHua: {
            auto* panel = dynamic_cast<ui::window::Private::DialogueOwner*>(
                w->getWindow(WindowId::MainPanel));
            engine::VoidHandler end = nullptr;
            // Without a main panel both target and callback stay null and the dialogue opens
            // without reporting back.
            if (panel != nullptr)
                end = static_cast<engine::VoidHandler>(
                    &ui::window::Private::DialogueOwner::onXinShouDuiHuaCallback);
            w->open<int, engine::EngineObject*, engine::VoidHandler>(WindowId::XinShouDuiHua, 1,
                                                                     panel, end);
            return;
        }
        case WindowId::ZhenYing: w->open(WindowId::ZhenYing); return;
        case WindowId::XinShouQianDao:
        case WindowId::HuoDongLieBiao:
        case WindowId::HuoDongGongGao:
            // Advancing first keeps the open event of the new window from meeting this same step
            // again.
            dealGuideDone();
            w->open(target);
            return;
        case WindowId::JieShao: {
            const int picture =
                step->params.size() > 1 ? utils::lexical_int_cast(step->params[1]) : 0;
            w->open<int>(WindowId::JieShao, picture);
            return;
        }
        default: return;
    }
}

void GuideManager::onNewFunctionCallBack(bool) {
    // The guide moves on before the main panel opens, so that opening shows the next step's
    // pointer.
    dealGuideDone();
    windows()->close(WindowId::ZhanYi);
    windows()->open(WindowId::MainPanel);
}

void GuideManager::dealGuideUpgradeOnWinOpen(GuideConfig* step, engine::EngineObject* window) {
    if (step == nullptr) return;
    if (!goalReached(*step)) {
        openOverlay();
        return;
    }
    // Read before dealGuideDone, since the branches below depend on the step that was completed,
    // not on the new one.
    const int kind = step->buttonTag;
    if (!mayComplete()) return;
    dealGuideDone();
    // A component installed: the install window's own steps are done too.
    if (kind == 8) {
        // Each skipped step also costs one unit of the budget. Two install steps after a kind 8
        // step make three completions in this reaction.
        for (const GuideConfig* next = currentStep();
             next != nullptr && is(next->windowId, WindowId::AnZhuangPeiJian);
             next = currentStep()) {
            if (!mayComplete()) return;
            dealGuideDone();
        }
    }
    // Judges the new step as if this window had just opened. If its goal is met too, this function
    // runs again one level deeper, until a goal is open, the step leaves the window or the budget
    // is spent.
    onWindowOpen(window);
    if (kind == 6) openOverlay();
}

void GuideManager::dealGuideUpgradeOnWinClose(GuideConfig* step, engine::EngineObject* window) {
    if (step == nullptr) return;
    const int kind = step->buttonTag;
    if (is(step->windowId, WindowId::TanKeShengJi)) {
        if ((kind == 4 || kind == 6) && goalReached(*step)) {
            if (!mayComplete()) return;
            dealGuideDone();
        } else if ((kind == 5 || kind == 7 || kind == 8) && goalReached(*step)) {
            if (!mayComplete()) return;
            dealGuideDone();
            // The window passed on is the popup that is closing, so the new step is compared with
            // that popup's id.
            onWindowOpen(window);
        }
    } else if (is(step->windowId, WindowId::TanKeJieSuo) && kind == 3 && goalReached(*step)) {
        if (!mayComplete()) return;
        dealGuideDone();
    }

    // Fetched again because the step may have just advanced; the pointer returns only if the new
    // step is still on one of the two windows.
    const GuideConfig* now = currentStep();
    if (now == nullptr || !onUpgradeWindows(now->windowId)) return;
    const int id = windowIdOf(window);
    ui::WindowManager* w = windows();
    // While a notification or a mission popup is still open the pointer waits; closing that one
    // leads to the branch below and brings it back.
    if (isAny(id, {WindowId::ShengJiQueRen, WindowId::GuoJiaShengJi, WindowId::Alert}) &&
        !w->isOpen(WindowId::Notification) && !w->isOpen(WindowId::RenWuWanCheng)) {
        openOverlay();
    } else if (isAny(id, {WindowId::Notification, WindowId::TanKeJieSuoQueRen,
                          WindowId::RenWuWanCheng})) {
        openOverlay();
    }
}

}  // namespace game::guide
