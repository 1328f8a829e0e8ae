/*
 * Fills the property lines that the formation and battle-buff panels share, and holds small
 * helpers for choice rows. showLineupProps and showBuffProps each wrap their table row in a
 * function from a line's index to an optional entry; showLines calls that function line by line
 * and does the widget work. needPropLines checks the same widget names through a binder, while
 * drawing looks them up again by name on each call, so no state is kept here.
 */
#include "ui/window/prewar/row_parts.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "assert/lang_helper.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/plan/plan_manager.h"
#include "ui/widget_binder.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace ui::window::prewar {

namespace {

struct Line {
    int code;
    float value;
    bool percent;
};

using LineOf = std::function<std::optional<Line>(size_t)>;

engine::BitmapText* label(engine::Widget* line, const char* name) {
    return line ? dynamic_cast<engine::BitmapText*>(line->getChildByName(name)) : nullptr;
}

// A null panel draws nothing. A line that lacks one of its labels is skipped alone, and the others
// are still filled.
void showLines(engine::Widget* panel, const LineOf& lineOf) {
    if (!panel) return;
    const std::string none = assert::LangHelper::getInstance()->getString(kNoneKey);
    for (int i = 0; i < kPropLines; ++i) {
        auto* line =
            dynamic_cast<engine::Widget*>(panel->getChildByName("img_prop_" + std::to_string(i)));
        engine::BitmapText* name = label(line, "font_name");
        engine::BitmapText* base = label(line, "font_base");
        if (!name || !base) continue;
        const std::optional<Line> entry = lineOf(static_cast<size_t>(i));
        if (!entry) {
            name->setText(none);
            // Hiding the value leaves its old text in place, so the branch with an entry has to
            // show the label again when a later row fills this line.
            base->setVisible(false);
            continue;
        }
        name->setText(utils::ConfigManager::getInstance()->getTankPropName(
            static_cast<PropTypeCode>(entry->code)));
        base->setVisible(true);
        base->setText(propValueText(entry->value, entry->percent));
    }
}

}  // namespace

void needPropLines(Private::WidgetBinder& bind, engine::Widget* panel) {
    for (int i = 0; i < kPropLines; ++i) {
        const std::string name = "img_prop_" + std::to_string(i);
        engine::Widget* line = bind.need<engine::Widget>(name.c_str(), panel);
        bind.need<engine::BitmapText>("font_name", line);
        bind.need<engine::BitmapText>("font_base", line);
    }
}

// With value 5, valuePerStep 2 and interval 3, levels 1 to 3 give 5, because the integer division
// drops the rest; level 4 gives (4 - 1) / 3 = 1 step and 7.
float lineupBonusValue(const ProTypeValueModeInterval& entry, int formationLevel) {
    const int interval = entry.interval < 1 ? 1 : entry.interval;
    const int steps = (formationLevel - 1) / interval;
    return entry.value + static_cast<float>(steps) * entry.valuePerStep;
}

std::string propValueText(float value, bool percent) {
    // The largest float has 39 digits before the point; with sign, point, one decimal and percent
    // sign it still fits.
    char text[48];
    std::snprintf(text, sizeof text, percent ? "%.1f%%" : "%.0f", static_cast<double>(value));
    return text;
}

void showLineupProps(const LineupConfig* lineup, engine::Widget* panel) {
    const int level = game::plan::PlanManager::getInstance()->getLineupLevel();
    showLines(panel, [&](size_t i) -> std::optional<Line> {
        if (!lineup || i >= lineup->bonuses.size()) return std::nullopt;
        const ProTypeValueModeInterval& entry = lineup->bonuses[i];
        return Line{entry.type, lineupBonusValue(entry, level), entry.isPercent};
    });
}

void showBuffProps(const BattleBuffConfig* buff, engine::Widget* panel) {
    showLines(panel, [&](size_t i) -> std::optional<Line> {
        if (!buff || i >= buff->props.size()) return std::nullopt;
        const ProValueMode& entry = buff->props[i];
        return Line{entry.type, entry.value, entry.isPercent};
    });
}

// The two signs load with loadTexture's default texture type and the empty point as a frame, so a
// changed path has to keep its kind.
void showChoiceSign(engine::ImageView* sign, bool chosen, bool isPve) {
    if (chosen)
        sign->loadTexture(isPve ? kAttackSign : kDefenceSign);
    else
        sign->loadTexture(kNoSign, engine::TextureType::Frame);
}

engine::Widget* rowPart(engine::Widget* row, const char* name) {
    return row ? dynamic_cast<engine::Widget*>(row->getChildByName(name)) : nullptr;
}

std::string twoDigits(int id) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d", id);
    return out;
}

}  // namespace ui::window::prewar
