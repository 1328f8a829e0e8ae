// DirectoryAssets: the engine's five load hooks answered from a folder laid
// out like the packages, for tests.
//
// Names are looked up in the folder as the package reader looks them up:
// "\" counts as "/" and ASCII letter case is ignored. The hooks answer:
//   texture   a registered texture, else the PNG file of that name;
//   frame     a registered frame, else the frame of a sheet plist in the
//             folder that lists the name (the whole sheet is added to the
//             sprite-frame cache), else a frame covering the whole texture
//             of that name (a registered texture or a picture in the folder);
//   font      the descriptor file's text;
//   layout    the file's bytes;
//   XML       the file's bytes.
// Anything else answers null, and the engine falls back to its own lookup.
// Registering a texture or frame installs the hooks too. One object is
// active at a time (the harness's); the engine reset removes the hooks.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace engine::test {

class DirectoryAssets {
public:
    DirectoryAssets() = default;
    ~DirectoryAssets();
    DirectoryAssets(const DirectoryAssets&) = delete;
    DirectoryAssets& operator=(const DirectoryAssets&) = delete;

    // Installs the five hooks over the folder.
    void useDirectory(const std::string& dir);
    const std::string& directory() const { return dir_; }
    // A width x height texture under the name, answered by the texture hook.
    void registerTexture(const std::string& name, unsigned width, unsigned height);
    // A width x height frame under the name, answered by the frame hook.
    void registerFrame(const std::string& name, unsigned width, unsigned height);

    // The file in the folder that the name means, or "" when there is none
    // (or the name leaves the folder).
    std::string resolve(const std::string& name) const;

private:
    friend struct DirectoryHooks;
    void install();

    std::string dir_;  // ends with "/", or empty
    std::map<std::string, std::pair<unsigned, unsigned>> textures_;
    std::map<std::string, std::pair<unsigned, unsigned>> frames_;
};

}  // namespace engine::test
