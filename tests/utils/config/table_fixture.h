// A configuration manager over the table fixtures of tests/utils/config/
// fixtures: serve(...) names each fixture file in "gamecfg.ini" under its
// key, and the manager is made on the first manager() after it. Every
// singleton made on the way (the mission manager) goes with the test.
#pragma once

#include <initializer_list>
#include <string>

#include "config_fixture.h"
#include "config_tables/table_fixtures.h"
#include "utils/singleton.h"

namespace test_support {

class TableFixtureTest : public ConfigFixture {
protected:
    void TearDown() override {
        ConfigFixture::TearDown();
        utils::Singleton::destroy();
    }

    // The bytes of the fixture of a key.
    static std::string fixture(const std::string& key) {
        return readFileBytes(tableFixtureDir() / (key + ".txt"));
    }

    // Puts the fixtures of these keys in the data package and names them in
    // the ini; call before the first manager().
    void serve(std::initializer_list<const char*> keys) {
        ini_ += serveTableFixtures(assets, keys);
        assets.data["gamecfg.ini"] = ini_;
    }

private:
    std::string ini_;
};

}  // namespace test_support
