// A configuration manager over the sample data package (sample/data_cn) after
// every configuration step of start-up, run in start-up order; each must
// succeed. Every singleton made on the way (the mission manager) goes with
// the test.
#pragma once

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "config_tables/table_fixtures.h"
#include "config_tables/table_steps.h"
#include "utils/singleton.h"

namespace test_support {

class SampleConfigTest : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        serveFolder(assets, TANK_SAMPLE_DATA_DIR);
        forEachConfigStep(manager(), [](const char* key, bool loaded) {
            EXPECT_TRUE(loaded) << (key != nullptr ? key : "the ini lists");
        });
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override {
        ConfigFixture::TearDown();
        utils::Singleton::destroy();
    }
};

}  // namespace test_support
