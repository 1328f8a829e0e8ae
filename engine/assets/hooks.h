// AssetHooks: the five places where the system answers the engine's file
// requests from its own packages.
//
// An installed hook is asked first. A null answer (or an empty text) falls
// back to the ordinary file lookup (Files), except for sprite frames, which
// have no file fallback.
//
// Ownership: the layout and XML hooks return buffers made with std::malloc;
// the engine releases them with std::free. `size` excludes any NUL the hook
// appended, and the engine never relies on one. The texture hook returns an
// autoreleased texture.
#pragma once

#include <string>

namespace engine {

class SpriteFrame;
class Texture;

class AssetHooks {
public:
    using FrameHook = SpriteFrame* (*)(const char* name);
    using TextureHook = Texture* (*)(const char* key);
    using FontDescriptorHook = std::string (*)(const char* name);  // empty = missing
    using FileHook = char* (*)(const char* name, unsigned long& size);

    static void setFrameHook(FrameHook hook);
    static void setTextureHook(TextureHook hook);
    static void setFontDescriptorHook(FontDescriptorHook hook);
    static void setLayoutHook(FileHook hook);
    static void setXmlHook(FileHook hook);
    static void clearAll();

    static FrameHook frameHook();
    static TextureHook textureHook();
    static FontDescriptorHook fontDescriptorHook();
    static FileHook layoutHook();
    static FileHook xmlHook();

    // The XML hook, then the ordinary file: a malloc'd buffer of `size` bytes
    // (free it with std::free), or null with `size` untouched.
    static char* loadXmlFile(const char* name, unsigned long& size);
    // The same through the layout hook.
    static char* loadLayoutFile(const char* name, unsigned long& size);
    // The font descriptor hook, then the ordinary file; empty when missing.
    static std::string loadFontDescriptor(const char* name);
};

}  // namespace engine
