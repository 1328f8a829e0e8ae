/*
 * Turns a tank list into coordinates by one of two routes: country 5 gives a single row of special
 * tanks, other values a tree whose tiers run left to right with rows set by tank type. For the
 * tree, kind 1 tanks first decide which tiers are wide, because x positions are sums of the tier
 * widths before them. The kind 2 main line follows with its connecting lines, and the deepest tier
 * it reaches then sets the inner width, tiles and numbers.
 */
#include "ui/window/tank_tree_layout.h"

#include <algorithm>
#include <array>

#include "utils/config/army_tables.h"

namespace ui::window {
namespace {

constexpr int kWideTable = 10;  // only tiers 0 to 9 can be wide
constexpr float kSpecialRowY = 445;
constexpr float kNumberY = 620;
constexpr float kTileStep = 564;
constexpr float kRowStep = 176;

struct Widths {
    std::array<bool, kWideTable> wide{};
    float of(int tier) const {
        // A tier outside the table counts as narrow; the range test also keeps it from indexing
        // the array.
        return tier >= 0 && tier < kWideTable && wide[tier] ? kTreeWideTier : kTreeNarrowTier;
    }
    // Sum of the widths of the tiers below `tier`; tiers are below the
    // limit, so this stays small.
    float before(int tier) const {
        // With only tier 1 wide, before(3) is 282 + 570 + 282 = 1134. A tier of 0 or less gives 0.
        float sum = 0;
        for (int s = 0; s < std::min(tier, kTreeTierLimit); ++s) sum += of(s);
        return sum;
    }
    int wideCount() const { return static_cast<int>(std::count(wide.begin(), wide.end(), true)); }
};

float rowDrop(int tankType) {
    if (tankType == 2) return kRowStep;
    if (tankType == 3) return 2 * kRowStep;
    return 0;
}

void addLines(TankTreeLayout& out, float x, float y, int tier, int state, int tankType,
              bool previousWide) {
    const float f = previousWide ? 356.0f : 69.0f;
    const float s = tier == 0 || tier == 1 ? 0.5f : 1.0f;
    // Gives 70 / 8 = 8.75 after a narrow tier and 357 / 8 = 44.625 after a wide one; tiers 0 and 1
    // take half.
    const float stretch = (f + 1) / 8 * s;
    const TreeColour colour = state == 1 ? kTreeLineOwned : kTreeLineLocked;
    if (tier == 0) {
        // Starts in the locked colour whatever the state; layOutCountry recolours it once it knows
        // whether a tier 1 tank is owned.
        out.lines.push_back(
            {TreeLine::Part::Root, x + 101, y, stretch, true, false, 3, kTreeLineLocked});
        return;
    }
    const float arrowX = x - 101;
    out.lines.push_back({TreeLine::Part::Arrow, arrowX, y, 1, false, false, 2, colour});
    const float lineX = arrowX - 12;
    out.lines.push_back({TreeLine::Part::Line, lineX, y, stretch, false, false, 2, colour});
    // Turned clockwise, the left-anchored piece hangs down from the type 1 row and the
    // right-anchored one rises from the type 3 row, both towards the type 2 row between them.
    if (tier == 1 && (tankType == 1 || tankType == 3)) {
        out.lines.push_back(
            {TreeLine::Part::Connector, lineX - f / 2, y, 22, tankType == 1, true, 2, colour});
    }
}

TankTreeLayout layOutSpecial(const TankTreeInput& in, const std::vector<TankConfig*>& list) {
    TankTreeLayout out;
    out.innerWidth = static_cast<float>(list.size() + 1) * kTreeNarrowTier;
    out.innerHeight = in.viewHeight;
    std::vector<const TankConfig*> owned, others;
    for (const TankConfig* t : list) {
        if (t == nullptr || t->needPrevious >= kTreeTierLimit) continue;
        (in.state(t->id) == 1 ? owned : others).push_back(t);
    }
    // Owned tanks lead; within both groups the order of the list is kept.
    owned.insert(owned.end(), others.begin(), others.end());
    for (std::size_t j = 0; j < owned.size(); ++j) {
        const TankConfig* t = owned[j];
        const int state = in.state(t->id);
        out.tanks.push_back({t, 151 + kTreeNarrowTier * static_cast<float>(j), kSpecialRowY, state,
                             true, t->kind == 4 && state != 1});
    }
    for (std::size_t k = 0; k <= owned.size(); ++k)
        out.tiles.push_back(kTileStep * static_cast<float>(k));
    return out;
}

TankTreeLayout layOutCountry(const TankTreeInput& in, const std::vector<TankConfig*>& list) {
    TankTreeLayout out;
    const float topY = in.viewHeight - 166;
    const float shift = in.country != in.homeCountry ? kTreeNarrowTier : 0;
    Widths widths;
    // Needs its own full pass: a kind 1 tank late in the list can widen a tier and so move tanks
    // listed before it.
    for (const TankConfig* t : list) {
        if (t && t->kind == 1 && t->needPrevious >= 0 && t->needPrevious < kWideTable)
            widths.wide[t->needPrevious] = true;
    }
    for (const TankConfig* t : list) {
        if (!t || t->kind != 1 || t->needPrevious >= kTreeTierLimit) continue;
        out.tanks.push_back({t, 438 + shift + widths.before(t->needPrevious),
                             topY - 66 - rowDrop(t->type), in.state(t->id)});
    }
    int top = 0;
    int root = -1;
    for (const TankConfig* t : list) {
        if (!t || t->kind != 2 || t->needPrevious >= kTreeTierLimit) continue;
        const int tier = t->needPrevious;
        const int state = in.state(t->id);
        const float x = 152 + shift + widths.before(tier);
        // Tier 0 drops one extra row, so a type 1 tank there sits level with the type 2 tanks of
        // later tiers.
        const float y = topY - rowDrop(t->type) - (tier == 0 ? kRowStep : 0);
        out.tanks.push_back({t, x, y, state});
        // Taken before addLines, which adds exactly one line for tier 0, so the index names that
        // line. It stays valid while the vector grows, as a pointer would not.
        if (tier == 0) root = static_cast<int>(out.lines.size());
        addLines(out, x, y, tier, state, t->type, tier > 1 && widths.of(tier - 1) == kTreeWideTier);
        if (tier == 1 && state == 1) out.tierOneOwned = true;
        if (t->type >= 1 && t->type <= 3) top = std::max(top, tier);
    }
    if (root >= 0 && out.tierOneOwned)
        out.lines[static_cast<std::size_t>(root)].colour = kTreeLineOwned;
    // Leaves one tier of room after the last: top 3 sums tiers 0 to 4.
    out.innerWidth = widths.before(top + 2) + shift;
    out.innerHeight = in.viewHeight;
    // One wide tier and top 4 give 6 / 2 = 3, so tiles stand at 0, 564, 1128 and 1692.
    const int tiles = (widths.wideCount() + top + 1) / 2;
    for (int k = 0; k <= tiles; ++k) out.tiles.push_back(kTileStep * static_cast<float>(k));
    for (int t = 0; t <= top; ++t)
        out.numbers.push_back({t + 1, 141 + shift + widths.before(t), kNumberY});
    return out;
}

}  // namespace

TankTreeLayout layOutTankTree(const TankTreeInput& given) {
    TankTreeInput in = given;
    // Calling an empty std::function throws, so without a state function the tanks count as
    // locked.
    if (!in.state) in.state = [](int) { return 3; };
    static const std::vector<TankConfig*> kNone;
    const std::vector<TankConfig*>& list = in.tanks ? *in.tanks : kNone;
    TankTreeLayout out = in.country == 5 ? layOutSpecial(in, list) : layOutCountry(in, list);
    if (in.tutorial) {
        out.innerWidth = in.viewWidth;
        out.innerHeight = in.viewHeight;
    }
    return out;
}

}  // namespace ui::window
