// Where the tank tree puts its tanks, lines, background tiles and tier
// numbers, computed from the tank lists alone so that the window only turns
// the result into nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TankConfig;

namespace ui::window {

struct TreeColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const TreeColour&, const TreeColour&) = default;
};

inline constexpr TreeColour kTreeLineOwned{114, 171, 202};
inline constexpr TreeColour kTreeLineLocked{167, 21, 35};

struct TreeTank {
    const TankConfig* tank = nullptr;
    float x = 0, y = 0;
    int state = 0;          // TankManager::getUserTankState
    bool note = false;      // the fifth tab's note label under the tank
    bool exchange = false;  // the fifth tab's exchange button
};

struct TreeLine {
    enum class Part { Root, Arrow, Line, Connector };
    Part part = Part::Line;
    float x = 0, y = 0;
    float scaleX = 1;        // across the picture, before any turn
    bool anchorLeft = true;  // anchored at the left end, else the right end
    bool turned = false;     // turned 90 degrees clockwise
    int z = 2;
    TreeColour colour = kTreeLineLocked;
};

struct TreeNumber {
    int number = 1;  // tier + 1
    float x = 0, y = 0;
};

struct TankTreeLayout {
    std::vector<TreeTank> tanks;  // in the order the buttons are made
    std::vector<TreeLine> lines;
    std::vector<float> tiles;  // x of each background tile, at y 0
    std::vector<TreeNumber> numbers;
    float innerWidth = 0, innerHeight = 0;
    bool tierOneOwned = false;  // a tier-1 main-line tank is owned
};

struct TankTreeInput {
    const std::vector<TankConfig*>* tanks = nullptr;  // the country's list, or list 5
    int country = 0;                                  // 1 to 4, 5 for the special tanks
    int homeCountry = 0;
    bool tutorial = false;  // a tutorial step of the tree: nothing scrolls
    float viewWidth = 0, viewHeight = 0;
    std::function<int(int tankId)> state;  // 1 owned, 2 unlockable, 3 locked, 4 special
};

inline constexpr int kTreeTierLimit = 100;  // tanks from this tier up are never shown
inline constexpr float kTreeNarrowTier = 282;
inline constexpr float kTreeWideTier = 570;

TankTreeLayout layOutTankTree(const TankTreeInput& input);

}  // namespace ui::window
