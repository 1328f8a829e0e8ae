#include "utils/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::pair<const char*, const char*> kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

int required(int length) { return (length + 2) / 3 * 4 + 1; }

const unsigned char* bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

TEST(Base64Encode, MatchesTheStandardVectors) {
    for (const auto& [plain, encoded] : kVectors) {
        const int length = static_cast<int>(std::strlen(plain));
        std::vector<char> out(required(length), '#');
        EXPECT_EQ(
            utils::base64_encode(bytes(plain), length, out.data(), static_cast<int>(out.size())),
            out.data());
        EXPECT_STREQ(out.data(), encoded) << '"' << plain << '"';
        EXPECT_EQ(utils::base64_text(plain), encoded) << '"' << plain << '"';
    }
}

TEST(Base64Encode, RefusesAnOutputOneByteTooSmallWithoutWriting) {
    for (int length : {0, 1, 2, 3, 4}) {
        std::vector<char> out(required(length), '#');
        const int capacity = required(length) - 1;
        EXPECT_EQ(utils::base64_encode(bytes("abcd"), length, out.data(), capacity), nullptr)
            << length;
        EXPECT_EQ(std::string(out.begin(), out.end()), std::string(out.size(), '#'));
    }
}

TEST(Base64Encode, RefusesNegativeAndImpossibleLengths) {
    char out[64];
    EXPECT_EQ(utils::base64_encode(bytes("a"), -1, out, sizeof out), nullptr);
    EXPECT_EQ(utils::base64_encode(bytes("a"), 1073741823, out, 0x7fffffff), nullptr);
    EXPECT_EQ(utils::base64_encode(bytes("a"), 1, out, -5), nullptr);
}

TEST(Base64Decode, MatchesTheStandardVectors) {
    for (const auto& [plain, encoded] : kVectors) {
        unsigned char out[16];
        std::memset(out, '#', sizeof out);
        const int length = static_cast<int>(std::strlen(plain));
        EXPECT_EQ(utils::base64_decode(encoded, out, sizeof out), length) << encoded;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), plain);
        EXPECT_EQ(out[length], '#');  // no NUL appended
    }
}

TEST(Base64Decode, RoundTripsEveryByteValue) {
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    std::vector<char> text(required(256));
    ASSERT_NE(utils::base64_encode(all, 256, text.data(), static_cast<int>(text.size())), nullptr);
    unsigned char back[256];
    EXPECT_EQ(utils::base64_decode(text.data(), back, sizeof back), 256);
    EXPECT_EQ(std::memcmp(all, back, 256), 0);
}

TEST(Base64Decode, RejectsCharactersOutsideTheAlphabet) {
    for (const char* text : {"Zm9v\nYmFy", "Zm9v YmFy", "Zm9v\r", "Zm-v", "Zm_v", "Zm9v\x80"}) {
        unsigned char out[16];
        EXPECT_EQ(utils::base64_decode(text, out, sizeof out), -1) << text;
    }
    // What was stored before the bad character stays.
    unsigned char out[16] = {};
    EXPECT_EQ(utils::base64_decode("Zm9v*", out, sizeof out), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "foo");
}

TEST(Base64Decode, StopsAtTheFirstPaddingSign) {
    unsigned char out[16];
    EXPECT_EQ(utils::base64_decode("Zg==", out, sizeof out), 1);
    EXPECT_EQ(out[0], 'f');
    EXPECT_EQ(utils::base64_decode("Zm=9vYmFy", out, sizeof out), 1);
    EXPECT_EQ(utils::base64_decode("Zm9vY", out, sizeof out),
              3);  // a lone sixth bit group adds nothing
}

TEST(Base64Decode, StoresNoMoreThanTheCapacity) {
    unsigned char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(utils::base64_decode("Zm9vYmFy", out, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "foob#");
    EXPECT_EQ(utils::base64_decode("Zm9vYmFy", out, 0), 0);
    EXPECT_EQ(utils::base64_decode("Zm9vYmFy", out, -3), 0);
}

}  // namespace
