// Shared helpers of the package tests: a temporary folder, test keys and
// packages written there by the packer library.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "npk/npk.h"
#include "npk/npk_format.h"
#include "packer/npk_writer.h"

namespace npktest {

using packer::Bytes;

// Test keys of our own; the second word is negative as a signed number.
inline constexpr packer::KeyBytes kKey = {0x3c, 0x91, 0x5e, 0x07, 0xd2, 0x4b, 0xa8, 0xf3,
                                          0x16, 0x6d, 0xe0, 0x29, 0x84, 0xbf, 0x52, 0x7a};
inline constexpr packer::KeyBytes kOtherKey = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                               0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};

struct KeyWords {
    int words[4];
    explicit KeyWords(const packer::KeyBytes& key) { std::memcpy(words, key.data(), sizeof words); }
};

inline packer::Options options(int version, const packer::KeyBytes& key = kKey) {
    packer::Options o;
    o.version = version;
    o.key = key;
    return o;
}

// Text-like bytes that deflate well, varied by `seed`.
inline Bytes textBytes(std::size_t len, unsigned seed) {
    static const char* const kWords[] = {"tank", "\t",    "gun",  "12",    "\n", "armour",
                                         "350",  "shell", "0.75", "track", "\t", "engine"};
    Bytes out;
    out.reserve(len);
    std::uint32_t x = seed * 2654435761u + 1;
    while (out.size() < len) {
        x = x * 1103515245u + 12345u;
        const char* w = kWords[(x >> 16) % (sizeof kWords / sizeof kWords[0])];
        for (const char* p = w; *p && out.size() < len; ++p) out.push_back(std::uint8_t(*p));
    }
    return out;
}

// Bytes that do not compress.
inline Bytes noiseBytes(std::size_t len, unsigned seed) {
    Bytes out(len);
    std::uint32_t x = seed ^ 0x9e3779b9u;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = std::uint8_t(x);
    }
    return out;
}

class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "npk_test_XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) path_ = templ;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` as `name` and returns the path.
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string p = file(name);
        EXPECT_TRUE(packer::writeFile(p, bytes));
        return p;
    }

private:
    std::filesystem::path path_;
};

// An open package, closed at the end of the scope.
class Package {
public:
    Package() = default;
    explicit Package(NPK_PACKAGE p) : p_(p) {}
    ~Package() {
        if (p_ != nullptr) npk_package_close(p_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    NPK_PACKAGE get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    NPK_PACKAGE p_ = nullptr;
};

inline NPK_PACKAGE openFile(const std::string& path, const packer::KeyBytes& key = kKey) {
    KeyWords k(key);
    return npk_package_open(path.c_str(), k.words);
}

// Reads a whole entry into a buffer of exactly its decoded size.
inline bool readEntity(NPK_ENTITY e, Bytes& out) {
    out.assign(npk_entity_get_size(e), 0);
    return npk_entity_read(e, out.data()) == 1;
}

}  // namespace npktest
