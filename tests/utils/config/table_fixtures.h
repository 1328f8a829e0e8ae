// A configuration manager over the table fixtures of tests/utils/config/
// fixtures: serve(...) names each fixture file in "gamecfg.ini" under its
// key, and the manager is made on the first manager() after it. Every
// singleton made on the way (the mission manager) goes with the test.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "config_fixture.h"
#include "utils/singleton.h"

namespace test_support {

class TableFixtureTest : public ConfigFixture {
protected:
    void TearDown() override {
        ConfigFixture::TearDown();
        utils::Singleton::destroy();
    }

    static std::string fixture(const std::string& key) {
        std::ifstream file(std::string(TANK_SOURCE_DIR) + "/tests/utils/config/fixtures/" + key +
                               ".txt",
                           std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Puts the fixtures of these keys in the data package and names them in
    // the ini; call before the first manager().
    void serve(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const std::string name = std::string("fixtures/") + key + ".txt";
            assets.data[name] = fixture(key);
            ini_ += std::string(key) + "=" + name + "\n";
        }
        assets.data["gamecfg.ini"] = ini_;
    }

private:
    std::string ini_;
};

}  // namespace test_support
