/*
 * Turns short rows of plain numbers into tank configs, runs layOutTankTree on them and compares
 * the result with coordinates worked out by hand. Tree builds the configs, answers the state
 * lookup and fills the input, and each test then reads the returned layout by index, so the order
 * of the output is tested too. The parameterized suite covers positions, widths, numbers and
 * tiles; the other tests cover the connecting lines, the single row of country 5 and the tutorial.
 */
#include "ui/window/tank_tree_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "utils/config/army_tables.h"

namespace {

using ui::window::kTreeLineLocked;
using ui::window::kTreeLineOwned;
using ui::window::layOutTankTree;
using ui::window::TankTreeInput;
using ui::window::TankTreeLayout;
using ui::window::TreeLine;

constexpr float kViewH = 640;  // top row at 474
constexpr float kTop = kViewH - 166;

// In these lists kind 2 is a main-line tank and kind 1 a premium one. The type picks the row (1 at
// kTop, 2 at 176 less, 3 at 352 less), tier goes into needPrevious, and state 1 counts as owned.
struct Row {
    int id, kind, type, tier, state;
};

// Owns the configs of one small list and the states the tree reads.
struct Tree {
    // The layout hands back pointers to these configs, so a Tree must stay alive while its layout
    // is read. Holding each config by unique_ptr keeps its address fixed when the vector grows,
    // which list relies on.
    std::vector<std::unique_ptr<TankConfig>> owned;
    std::vector<TankConfig*> list;
    std::map<int, int> states;

    explicit Tree(const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            auto t = std::make_unique<TankConfig>();
            t->id = r.id;
            t->kind = r.kind;
            t->type = r.type;
            t->needPrevious = r.tier;
            states[r.id] = r.state;
            list.push_back(t.get());
            owned.push_back(std::move(t));
        }
    }
    TankTreeLayout layOut(int country, int home = 1, bool tutorial = false) const {
        TankTreeInput in;
        in.tanks = &list;
        in.country = country;
        in.homeCountry = home;
        in.tutorial = tutorial;
        in.viewWidth = 960;
        in.viewHeight = kViewH;
        // The callback borrows this Tree, and at() throws for an id without a row instead of
        // making up a state.
        in.state = [this](int id) { return states.at(id); };
        return layOutTankTree(in);
    }
};

struct Spot {
    int id;
    float x, y;
};

struct PlacementCase {
    const char* name;
    std::vector<Row> rows;
    int country;
    std::vector<Spot> spots;  // in button order
    float innerWidth;
    std::vector<float> numbersX;
    std::size_t tiles;
};

class TankTreePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TankTreePlacement, PlacesTanksNumbersTilesAndWidth) {
    const PlacementCase& c = GetParam();
    const Tree tree(c.rows);
    const TankTreeLayout out = tree.layOut(c.country);
    ASSERT_EQ(out.tanks.size(), c.spots.size());
    for (std::size_t i = 0; i < c.spots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.tanks[i].tank->id, c.spots[i].id);
        EXPECT_FLOAT_EQ(out.tanks[i].x, c.spots[i].x);
        EXPECT_FLOAT_EQ(out.tanks[i].y, c.spots[i].y);
    }
    // The width has one column more than the tiers from 0 to the highest: tiers 0 to 2 make 4 *
    // 282 = 1128. A tier with a premium tank counts 570 in place of 282, so tiers 0 to 3 with one
    // wide tier make 4 * 282 + 570 = 1698.
    EXPECT_FLOAT_EQ(out.innerWidth, c.innerWidth);
    EXPECT_FLOAT_EQ(out.innerHeight, kViewH);
    ASSERT_EQ(out.numbers.size(), c.numbersX.size());
    for (std::size_t i = 0; i < c.numbersX.size(); ++i) {
        // Numbers start at 1 while tiers start at 0: tier 2 is labelled 3 and sits at 141 + 2 *
        // 282 = 705 when no earlier tier is wide.
        EXPECT_EQ(out.numbers[i].number, static_cast<int>(i) + 1);
        EXPECT_FLOAT_EQ(out.numbers[i].x, c.numbersX[i]);
        EXPECT_FLOAT_EQ(out.numbers[i].y, 620);
    }
    ASSERT_EQ(out.tiles.size(), c.tiles);
    for (std::size_t k = 0; k < c.tiles; ++k) EXPECT_FLOAT_EQ(out.tiles[k], 564.0f * k);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TankTreePlacement,
    ::testing::Values(
        PlacementCase{
            "narrow",
            {{1, 2, 1, 0, 1}, {2, 2, 1, 1, 1}, {3, 2, 2, 1, 3}, {4, 2, 3, 2, 3}},
            1,
            // tier 0 of type 1 sits in the middle row
            {{1, 152, kTop - 176}, {2, 434, kTop}, {3, 434, kTop - 176}, {4, 716, kTop - 352}},
            4 * 282,
            {141, 423, 705},
            2},
        PlacementCase{
            "premium widens its tier",
            {{5, 2, 1, 3, 3}, {1, 2, 1, 0, 1}, {9, 1, 3, 2, 3}},
            1,
            // premium tanks first, then main-line tanks, each in list order
            {{9, 438 + 564, kTop - 66 - 352}, {5, 152 + 564 + 570, kTop}, {1, 152, kTop - 176}},
            4 * 282 + 570,
            {141, 423, 705, 705 + 570},
            3},
        PlacementCase{"foreign tree starts a column later",
                      {{1, 2, 1, 0, 3}, {2, 2, 1, 1, 3}},
                      2,
                      {{1, 152 + 282, kTop - 176}, {2, 434 + 282, kTop}},
                      3 * 282 + 282,
                      {141 + 282, 423 + 282},
                      2},
        PlacementCase{"empty list keeps tier number one", {}, 1, {}, 2 * 282, {141}, 1},
        PlacementCase{
            "beyond the wide table tiers are narrow",
            {{7, 1, 1, 12, 3}, {8, 2, 1, 13, 3}},
            1,
            {{7, 438 + 12 * 282, kTop - 66}, {8, 152 + 13 * 282, kTop}},
            15 * 282,
            {141, 423, 705, 987, 1269, 1551, 1833, 2115, 2397, 2679, 2961, 3243, 3525, 3807},
            8},
        PlacementCase{"tier 100 and above stay out",
                      {{1, 2, 1, 0, 1}, {2, 2, 1, 100, 3}, {3, 1, 1, 150, 3}},
                      1,
                      {{1, 152, kTop - 176}},
                      2 * 282,
                      {141},
                      1}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so "premium widens its tier"
        // becomes premium_widens_its_tier.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TankTreeLines, LongArrowAfterAWideTierAndConnectorsOfTierOne) {
    // premium at tier 2; main line 0 (owned), 1 of types 1, 2 and 3, and 3
    const Tree tree({{9, 1, 1, 2, 3},
                     {1, 2, 1, 0, 1},
                     {2, 2, 1, 1, 3},
                     {3, 2, 2, 1, 3},
                     {4, 2, 3, 1, 1},
                     {5, 2, 1, 3, 1}});
    const TankTreeLayout out = tree.layOut(1);
    using P = TreeLine::Part;
    struct Want {
        P part;
        float x, y, scaleX;
        bool left, turned;
        int z;
    };
    // 70 / 8 * 0.5 is 4.375, or 35 in steps of 8. The root's piece runs right from 253 to 288 and
    // a tank's line runs left from 321 to 286, so they meet around the connector at 286.5. The
    // connector's 22 * 8 is 176, the distance between two rows.
    const float shortStretch = 70.0f / 8 * 0.5f;
    // After the root come the pieces of each main-line tank in list order: arrow, line, and a
    // connector for a tier 1 tank off the root's row. Id 3 shares the root's row and has none.
    // Premium id 9 brings no line, but it widens tier 2 and so moves id 5 to 152 + 564 + 570 =
    // 1286.
    const std::vector<Want> want{
        {P::Root, 152 + 101, kTop - 176, shortStretch, true, false, 3},
        {P::Arrow, 434 - 101, kTop, 1, false, false, 2},
        {P::Line, 434 - 113, kTop, shortStretch, false, false, 2},
        {P::Connector, 434 - 113 - 34.5f, kTop, 22, true, true, 2},
        {P::Arrow, 434 - 101, kTop - 176, 1, false, false, 2},
        {P::Line, 434 - 113, kTop - 176, shortStretch, false, false, 2},
        {P::Arrow, 434 - 101, kTop - 352, 1, false, false, 2},
        {P::Line, 434 - 113, kTop - 352, shortStretch, false, false, 2},
        {P::Connector, 434 - 113 - 34.5f, kTop - 352, 22, false, true, 2},
        {P::Arrow, 1286 - 101, kTop, 1, false, false, 2},
        {P::Line, 1286 - 113, kTop, 357.0f / 8, false, false, 2},
    };
    ASSERT_EQ(out.lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.lines[i].part, want[i].part);
        EXPECT_FLOAT_EQ(out.lines[i].x, want[i].x);
        EXPECT_FLOAT_EQ(out.lines[i].y, want[i].y);
        EXPECT_FLOAT_EQ(out.lines[i].scaleX, want[i].scaleX);
        EXPECT_EQ(out.lines[i].anchorLeft, want[i].left);
        EXPECT_EQ(out.lines[i].turned, want[i].turned);
        EXPECT_EQ(out.lines[i].z, want[i].z);
    }
    // colours follow each tank's own state; tier 4 (owned) draws blue-grey
    EXPECT_EQ(out.lines[1].colour, kTreeLineLocked);
    EXPECT_EQ(out.lines[8].colour, kTreeLineOwned);
    EXPECT_EQ(out.lines[10].colour, kTreeLineOwned);
}

TEST(TankTreeLines, RootConnectorTurnsOwnedOnlyWithAnOwnedTierOneMainLineTank) {
    struct Case {
        int tierOneState;
        int premiumTierOneState;
        bool owned;
    };
    // An owned premium tank in tier 1 must not colour the root, so the first two cases pair one
    // with a main-line tank in state 3 or 2, and the last swaps the roles.
    for (const Case& c : {Case{3, 1, false}, Case{2, 1, false}, Case{1, 3, true}}) {
        SCOPED_TRACE(c.tierOneState);
        // the root tank itself is owned in every case
        const Tree tree(
            {{1, 2, 1, 0, 1}, {2, 2, 1, 1, c.tierOneState}, {3, 1, 1, 1, c.premiumTierOneState}});
        const TankTreeLayout out = tree.layOut(1);
        ASSERT_FALSE(out.lines.empty());
        ASSERT_EQ(out.lines[0].part, TreeLine::Part::Root);
        EXPECT_EQ(out.tierOneOwned, c.owned);
        EXPECT_EQ(out.lines[0].colour, c.owned ? kTreeLineOwned : kTreeLineLocked);
    }
}

TEST(TankTreeSpecial, OwnedFirstOneRowNotesAndExchangeOnlyForUnownedKindFour) {
    const Tree tree(
        {{1, 3, 1, 0, 4}, {2, 4, 1, 0, 4}, {3, 4, 2, 0, 1}, {4, 3, 1, 0, 1}, {5, 4, 1, 100, 4}});
    const TankTreeLayout out = tree.layOut(5);
    struct Want {
        int id;
        bool exchange;
    };
    // Owned ids 3 and 4 come first, then 1 and 2, each group in list order. Id 5 drops out for its
    // tier of 100, and of the four left only id 2 is both kind 4 and unowned.
    const std::vector<Want> want{{3, false}, {4, false}, {1, false}, {2, true}};
    ASSERT_EQ(out.tanks.size(), want.size());
    for (std::size_t j = 0; j < want.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(out.tanks[j].tank->id, want[j].id);
        EXPECT_FLOAT_EQ(out.tanks[j].x, 151 + 282.0f * j);
        EXPECT_FLOAT_EQ(out.tanks[j].y, 445);
        EXPECT_TRUE(out.tanks[j].note);
        EXPECT_EQ(out.tanks[j].exchange, want[j].exchange);
    }
    EXPECT_TRUE(out.lines.empty());
    EXPECT_TRUE(out.numbers.empty());
    // Id 5 is not placed but still counts here, (5 + 1) * 282 = 1692, while the tiles go by the
    // four tanks shown.
    EXPECT_FLOAT_EQ(out.innerWidth, 6 * 282);  // the whole list plus one
    EXPECT_EQ(out.tiles.size(), 5u);           // 0 to the number shown
}

TEST(TankTreeTutorial, InnerContainerMatchesTheView) {
    const Tree tree({{1, 2, 1, 0, 1}, {2, 2, 1, 5, 3}});
    // Going by the widths of the placement cases, a foreign tree up to tier 5 would need 8 * 282 =
    // 2256; with the tutorial flag the container keeps the view's 960.
    const TankTreeLayout out = tree.layOut(2, 1, true);
    EXPECT_FLOAT_EQ(out.innerWidth, 960);
    EXPECT_FLOAT_EQ(out.innerHeight, kViewH);
    ASSERT_EQ(out.tanks.size(), 2u);
    EXPECT_FLOAT_EQ(out.tanks[0].x, 152 + 282);  // placement itself is unchanged
}

}  // namespace
