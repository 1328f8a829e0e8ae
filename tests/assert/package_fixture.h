// Packages for the asset layer's tests, written by our packer into a fresh
// writable path, and a watch on the package files the reader holds open.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "assert/resource_manager.h"
#include "asset_packages/asset_packages.h"
#include "engine/assets/files.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/harness.h"
#include "npk/npk.h"
#include "utils/singleton.h"

namespace assettest {

using Entries = test_support::PackageEntries;
using test_support::pngBytes;
using test_support::writePackage;

// The package files the reader opens and closes, through its I/O hooks.
class PackageFileWatch {
public:
    PackageFileWatch() {
        current_ = this;
        npk_io_open_func(&PackageFileWatch::open);
        npk_io_close_func(&PackageFileWatch::close);
    }
    ~PackageFileWatch() {
        npk_io_open_func(nullptr);
        npk_io_close_func(nullptr);
        current_ = nullptr;
    }
    PackageFileWatch(const PackageFileWatch&) = delete;
    PackageFileWatch& operator=(const PackageFileWatch&) = delete;

    // File names (without their folder) in the order they were opened.
    const std::vector<std::string>& opened() const { return opened_; }
    // Names of the files open now.
    std::set<std::string> openNow() const {
        std::set<std::string> names;
        for (const auto& [fd, name] : open_) names.insert(name);
        return names;
    }

private:
    static int open(const char* path, const char*) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && current_ != nullptr) {
            std::string name = path;
            name = name.substr(name.find_last_of('/') + 1);
            current_->opened_.push_back(name);
            current_->open_[fd] = name;
        }
        return fd;
    }
    static int close(int fd) {
        if (current_ != nullptr) current_->open_.erase(fd);
        return ::close(fd);
    }

    inline static PackageFileWatch* current_ = nullptr;
    std::vector<std::string> opened_;
    std::map<int, std::string> open_;
};

// How often each entry of any package was read, through the reader's
// progress callback.
class EntryReadCounter {
public:
    EntryReadCounter() {
        current_ = this;
        npk_enable_callback(&EntryReadCounter::progress, 0);
    }
    ~EntryReadCounter() {
        npk_disable_callback();
        current_ = nullptr;
    }
    EntryReadCounter(const EntryReadCounter&) = delete;
    EntryReadCounter& operator=(const EntryReadCounter&) = delete;

    int reads(const std::string& name) const {
        const auto it = reads_.find(name);
        return it == reads_.end() ? 0 : it->second;
    }

private:
    static int progress(int, int kind, const char* name, NPK_SIZE done, NPK_SIZE total) {
        // One call with everything read ends each read.
        if (current_ != nullptr && kind == NPK_PROCESSTYPE_ENTITY && name != nullptr &&
            done == total)
            ++current_->reads_[name];
        return 1;
    }

    inline static EntryReadCounter* current_ = nullptr;
    std::map<std::string, int> reads_;
};

// A fresh engine and writable path; the manager, and every singleton made on
// the way (the sound engine a purge asks), is destroyed at the end.
class AssetLayerTest : public ::testing::Test {
protected:
    static constexpr const char* kArtNames[4] = {"assert1.dat", "assert2.dat", "assert3.dat",
                                                 "assert4.dat"};

    AssetLayerTest() { engine::Files::instance().setWritablePath(dir_.path()); }
    ~AssetLayerTest() override { utils::Singleton::destroy(); }

    void writeData(const Entries& entries) {
        writePackage(dir_.file("data_cn.dat"), assert::ResourceManager::dataTeaKey, entries);
    }
    // Art package n (1 to 4).
    void writeArt(int n, const Entries& entries) {
        writePackage(dir_.file(kArtNames[n - 1]), assert::ResourceManager::assertTeaKey, entries);
    }
    // The five packages, each holding one entry that names it.
    void writeAllPackages() {
        writeData({{"gamecfg.ini", "TankCfg=config/TankCfg.txt\n"}});
        for (int n = 1; n <= 4; ++n) writeArt(n, {{"only" + std::to_string(n) + ".txt", "art"}});
    }
    assert::ResourceManager& manager() { return *assert::ResourceManager::getInstance(); }

    engine::test::Harness harness_;
    engine::test::TempDir dir_;
};

}  // namespace assettest
