// A configuration manager over files served from memory, with the log
// captured. The manager is made on first use of manager(), so a test first
// puts its files into `assets`, and it is destroyed after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/config/config_manager.h"

namespace test_support {

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setStderrLogging(false);
        sink_ = engine::addLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        if (manager_ != nullptr) manager_->destroy();
        engine::removeLogSink(sink_);
        engine::setStderrLogging(true);
    }

    utils::ConfigManager& manager() {
        if (manager_ == nullptr) manager_ = utils::ConfigManager::getInstance();
        return *manager_;
    }

    MemoryAssetHelper assets;
    std::vector<std::string> log;

private:
    utils::ConfigManager* manager_ = nullptr;
    int sink_ = 0;
};

}  // namespace test_support
