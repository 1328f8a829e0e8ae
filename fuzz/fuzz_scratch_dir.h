// A scratch folder for fuzz targets that read their input from a file: in
// memory where the machine has /dev/shm, made once per process and removed
// at its exit.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz_support {

inline const std::string& scratchDir() {
    static const std::string dir = [] {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm, error)
                                               ? shm
                                               : std::filesystem::temp_directory_path();
        std::string templ = (base / "tank_fuzz_XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return std::string();
        static const std::string removed = templ;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return templ + "/";
    }();
    return dir;
}

// Writes the bytes as the file and gives its path.
inline std::string writeScratchFile(const std::string& name, const std::string& bytes) {
    const std::string path = scratchDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

}  // namespace fuzz_support
