/*
 * Pins the one-call MD5 forms to fixed digests, then checks the piecewise, printing and file forms
 * against a fixed digest or against md5Of. The comparisons with md5Of therefore carry weight only
 * while the fixed digests hold. A context goes through MD5Init, then MD5Update for each piece,
 * then MD5Final, and its digest bytes are read only after that.
 */
#include "utils/md5.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string md5Of(const std::string& bytes) {
    // 32 hex digits and the terminating NUL, which the conversion to std::string on return relies
    // on.
    char out[33];
    utils::md5_string(bytes.data(), static_cast<unsigned int>(bytes.size()), out);
    return out;
}

TEST(Md5, MatchesTheReferenceSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : suite) {
        EXPECT_EQ(md5Of(input), digest) << '"' << input << '"';
        EXPECT_EQ(utils::md5_hex(input), digest) << '"' << input << '"';
    }
}

TEST(Md5, HashesTheCountedBytesIncludingNuls) {
    // The explicit length keeps the NUL and the 'b'; converted from the bare literal, the string
    // would stop at "a".
    const std::string withNul("a\0b", 3);
    EXPECT_NE(md5Of(withNul), md5Of("a"));
    EXPECT_EQ(md5Of(withNul), "70350f6027bce3713f6b76473084309b");
    EXPECT_EQ(utils::md5_hex(withNul), "70350f6027bce3713f6b76473084309b");
}

TEST(Md5, UpdatesInPiecesGiveTheDigestOfTheWhole) {
    std::string data;
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7);
    // Piece sizes that cross block boundaries in every way.
    for (unsigned step : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u}) {
        utils::MD5_CTX context;
        utils::MD5Init(&context);
        for (unsigned pos = 0; pos < data.size(); pos += step) {
            // The last piece is cut to what remains: with step 64, fifteen pieces reach byte 960
            // and the sixteenth has 40.
            const unsigned n = std::min<unsigned>(step, static_cast<unsigned>(data.size()) - pos);
            utils::MD5Update(&context, reinterpret_cast<const unsigned char*>(data.data()) + pos,
                             n);
        }
        utils::MD5Final(&context);
        char hex[33];
        // Each call writes two digits and a NUL that the next call overwrites; the last one, at
        // offset 30, leaves its NUL in hex[32].
        for (int i = 0; i < 16; ++i) std::snprintf(hex + i * 2, 3, "%02x", context.digest[i]);
        EXPECT_EQ(hex, md5Of(data)) << "step " << step;
    }
}

TEST(Md5, MdPrintWritesTheDigestAsLowerCaseHex) {
    utils::MD5_CTX context;
    utils::MD5Init(&context);
    utils::MD5Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
    utils::MD5Final(&context);
    testing::internal::CaptureStdout();
    utils::MDPrint(&context);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, FileDigestEqualsTheDigestOfItsBytes) {
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char path[] = "/tmp/md5_test_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string bytes;
    // A period of 251 does not line up with 64-byte blocks, so swapped or repeated blocks would
    // change the digest.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 251);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    char out[33] = {};
    utils::md5_file(path, out);
    ::unlink(path);
    EXPECT_EQ(std::string(out), md5Of(bytes));
}

TEST(Md5, AnUnopenableFileIsReportedAndLeavesTheOutputAlone) {
    char out[33] = "untouched";
    testing::internal::CaptureStdout();
    utils::md5_file("/nonexistent/dir/file", out);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "/nonexistent/dir/file can't be opened.\n");
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
