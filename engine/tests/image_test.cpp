/*
 * Checks how Image takes a PNG's size from its leading bytes: the fixture writes a picture to its
 * own temporary directory, reads it back as a string and hands the bytes, whole, cut or altered,
 * to a fresh Image.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/files.h"
#include "engine/assets/image.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

class ImageTest : public ::testing::Test {
protected:
    std::string png(unsigned w, unsigned h) {
        std::string path = dir_.file("p.png");
        EXPECT_TRUE(test::writePng(path, w, h));
        return Files::instance().getStringFromFile(path);
    }
    bool init(const std::string& bytes) {
        Image image;
        bool ok =
            image.initWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        width = image.getWidth();
        height = image.getHeight();
        return ok;
    }

    testing_support::FreshEngine engine_;
    test::TempDir dir_;
    uint32_t width = 0, height = 0;
};

TEST_F(ImageTest, TheSizeComesFromTheHeaderOfAWrittenPng) {
    std::string bytes = png(800, 500);
    EXPECT_EQ(bytes.size(), 33u);
    ASSERT_TRUE(init(bytes));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 500u);
}

TEST_F(ImageTest, DataThatIsNotAWholePngHeaderIsRefused) {
    std::string good = png(40, 40);
    // 8 bytes of signature, 4 of chunk length, 4 of chunk type and 13 of IHDR data make 29. The
    // checksum behind them is not needed, so 28 bytes fail and 29 pass.
    for (size_t n = 0; n < 29; ++n) EXPECT_FALSE(init(good.substr(0, n))) << n << " bytes";
    EXPECT_TRUE(init(good.substr(0, 29)));

    std::string badSignature = good;
    badSignature[1] = 'J';
    std::string notIhdr = good;
    notIhdr[12] = 'X';
    // Byte 11 is the low byte of the big-endian chunk length in bytes 8 to 11, so the 13 that IHDR
    // must have becomes 12.
    std::string badLength = good;
    badLength[11] = 12;
    EXPECT_FALSE(init(badSignature));
    EXPECT_FALSE(init(notIhdr));
    EXPECT_FALSE(init(badLength));
    EXPECT_FALSE(init(png(0, 10)));
    // The PNG format limits a side to 2^31 - 1; this is the first value past it.
    EXPECT_FALSE(init(png(10, 0x80000000u)));
    EXPECT_FALSE(init("GIF89a and more bytes than a png header"));
}

}  // namespace
