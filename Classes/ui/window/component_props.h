// The three property rows the component dialogs (57, 58) show for one
// component against one tank: the component's first bonus, then up to two
// extra properties, each tinted and marked by whether it applies to the
// tank. A row without a value stays hidden.
#pragma once

#include <array>
#include <vector>

struct GeneralHelp;
struct TankComponentConfig;
struct TankConfig;

namespace engine {
class ImageView;
class Text;
}  // namespace engine

namespace ui::window::Private {

struct ComponentProps {
    static constexpr const char* OK_MARK = "ui/common/ok.png";
    static constexpr const char* DOT_MARK = "ui/junTuanBeiBao/dot.png";
    static constexpr float kOkScale = 0.7f;
    static constexpr float kDotScale = 1.3f;

    std::array<engine::Text*, 3> labels{};
    std::array<engine::ImageView*, 3> marks{};

    void hide() const;
    void fill(const TankConfig* tank, const TankComponentConfig& component,
              const std::vector<GeneralHelp>& extras) const;
};

}  // namespace ui::window::Private
