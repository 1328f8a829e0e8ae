// The sample packages the build writes from sample/ open with the build's keys.
#include <gtest/gtest.h>

#include <string>

#include "npk/npk.h"
#include "npk_fixture.h"
#include "sample/sample_packages.h"
#include "settings/build_settings.h"

namespace npktest {
namespace {

// Taking the array by reference keeps its length, so N is deduced and the caller cannot pass a
// wrong size. The key must have room for N bytes.
template <std::size_t N>
packer::KeyBytes keyOf(const unsigned char (&bytes)[N]) {
    packer::KeyBytes key;
    std::copy(bytes, bytes + N, key.begin());
    return key;
}

// Unlike the other tests, this one reads files from disk that must exist before it runs. The four
// assert packages share one key.
TEST(SamplePackages, AllFiveOpenWithTheirKeysAndEveryEntryReads) {
    const struct {
        const char* file;
        packer::KeyBytes key;
    } packages[] = {
        {"data_cn.dat", keyOf(settings::npk_data_key)},
        {"assert1.dat", keyOf(settings::npk_assert_key)},
        {"assert2.dat", keyOf(settings::npk_assert_key)},
        {"assert3.dat", keyOf(settings::npk_assert_key)},
        {"assert4.dat", keyOf(settings::npk_assert_key)},
    };
    for (const auto& p : packages) {
        SCOPED_TRACE(p.file);
        Package pkg(openFile(std::string(TANK_SAMPLE_PACKAGE_DIR) + "/" + p.file, p.key));
        ASSERT_TRUE(pkg) << npk_error_to_str(npk_last_error());
        int entries = 0;
        for (NPK_ENTITY e = npk_package_get_first_entity(pkg.get()); e; e = npk_entity_next(e)) {
            Bytes out;
            EXPECT_TRUE(readEntity(e, out)) << npk_entity_get_name(e);
            // Holds only while no two names in a package differ just by case, since a lookup
            // returns the first match.
            EXPECT_EQ(npk_package_get_entity(pkg.get(), npk_entity_get_name(e)), e);
            ++entries;
        }
        // Without this check, a package with no entries would pass unnoticed.
        EXPECT_GT(entries, 0);
    }
}

}  // namespace
}  // namespace npktest
