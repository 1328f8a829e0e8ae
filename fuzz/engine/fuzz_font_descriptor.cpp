// The bitmap-font descriptor reader over arbitrary bytes: the input is the
// descriptor; what it gives measures a fixed text, wrapped and not.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/draw/text_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view descriptor(reinterpret_cast<const char*>(data), size);
    engine::BitmapFontMetrics font;
    if (!font.parse(descriptor)) return 0;
    // A parsed font measures: finite, never negative.
    const engine::Size measured = engine::measureBitmapText("Tank 12\n\xe6\x88\x98 ok", font);
    if (!std::isfinite(measured.width) || !std::isfinite(measured.height) || measured.width < 0 ||
        measured.height < 0)
        std::abort();
    for (float width :
         engine::lineWidths("wrap me please", 8, [&font](uint32_t c) { return font.advance(c); }))
        if (std::isnan(width)) std::abort();
    return 0;
}
