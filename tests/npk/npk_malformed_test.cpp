// Damaged packages: each gets its error code, and no read leaves its buffers
// (the buffers here are exactly the decoded size, so the sanitizer tree
// catches any overrun).
#include <functional>
#include <limits>

#include "npk/npk.h"
#include "npk_fixture.h"

namespace npktest {
namespace {

using packer::Fault;

// Three storage forms: ciphered only, compressed only, and compressed then ciphered twice. The
// tests below pick records by index 0, 1, 2 and by name, so order and names must stay in step with
// them.
const std::vector<packer::Input>& entries() {
    static const std::vector<packer::Input> inputs = {
        {"raw.bin", noiseBytes(30, 1), npk::flag::xxtea},
        {"small.txt", textBytes(100, 2), npk::flag::zlib},
        {"big.txt", textBytes(5000, 3),
         npk::flag::zlib | npk::flag::xxtea | npk::flag::tea | npk::flag::cipherAfterCompress},
    };
    return inputs;
}

struct Expectation {
    Fault fault;
    const char* failingEntry;  // null: the open fails
    int code;
};

// Faults in the header or table stop the open; faults in one entry show only when that entry is
// read, so those rows name it.
constexpr Expectation kExpectations[] = {
    {Fault::shortFile, nullptr, NPK_ERROR_PackageIsNotReady},
    {Fault::badSignature, nullptr, NPK_ERROR_NotValidPackage},
    {Fault::oldVersion, nullptr, NPK_ERROR_UnknownVersion},
    {Fault::tablePastEnd, nullptr, NPK_ERROR_PackageIsNotReady},
    {Fault::nameLengthPastTable, nullptr, NPK_ERROR_NotValidPackage},
    {Fault::countTooLarge, nullptr, NPK_ERROR_NotValidPackage},
    {Fault::countNegative, nullptr, NPK_ERROR_NotValidPackage},
    {Fault::rawStoredLarger, "raw.bin", NPK_ERROR_NotValidEntity},
    {Fault::brokenZlib, "big.txt", NPK_ERROR_FailToDecompress},
    {Fault::decodedSizeMismatch, "big.txt", NPK_ERROR_FailToDecompress},
};

TEST(Malformed, EveryDeliberateFaultHasItsErrorCode) {
    // A fault added to the packer without a row here fails at once. Only the counts are compared,
    // so a row listed twice could hide one left out.
    ASSERT_EQ(std::size(kExpectations), packer::allFaults().size());
    TempDir dir;
    for (int version : {24, 25, 26, 27}) {
        for (const Expectation& x : kExpectations) {
            SCOPED_TRACE(std::string(packer::faultName(x.fault)) + " v" + std::to_string(version));
            std::string error;
            const Bytes bytes = packer::buildFaulty(options(version), entries(), x.fault, &error);
            ASSERT_FALSE(bytes.empty()) << error;
            // Sets the last error to a value no row expects, so a code left by the previous round
            // cannot pass for this one's.
            npk_error(1);
            // Every round writes the same file name. `pkg` lives inside the loop body, so the
            // package is closed before the next round overwrites its file.
            Package pkg(openFile(dir.write("bad.dat", bytes)));
            if (x.failingEntry == nullptr) {
                EXPECT_FALSE(pkg);
                EXPECT_EQ(npk_last_error(), x.code);
                continue;
            }
            ASSERT_TRUE(pkg) << npk_error_to_str(npk_last_error());
            Bytes out;
            EXPECT_FALSE(readEntity(npk_package_get_entity(pkg.get(), x.failingEntry), out));
            EXPECT_EQ(npk_last_error(), x.code);
            // The package stays usable.
            ASSERT_TRUE(readEntity(npk_package_get_entity(pkg.get(), "small.txt"), out));
            // `out` served the failed read just before; readEntity resizes and clears it, so
            // nothing of that attempt can remain in the comparison.
            EXPECT_EQ(out, entries()[1].data);
        }
    }
    // This code has no text of its own and gets the general message.
    EXPECT_STREQ(npk_error_to_str(NPK_ERROR_UnknownVersion), "ERROR: Unrecognized error number.");
}

// Damage done to a laid-out image, and where it shows.
struct Damage {
    const char* what;
    int version;
    // Runs between layOut and serialize, so the changed field no longer agrees with the rest of
    // the layout.
    std::function<void(packer::Image&)> apply;
    const char* failingEntry;  // null: the open fails
    int code;
};

TEST(Malformed, BoundsOfCountsOffsetsAndSizesAreChecked) {
    using packer::Image;
    // Records 0, 1 and 2 are raw.bin, small.txt and big.txt. Several values sit near the top of 32
    // bits to catch sums that wrap: a data offset of 0xfffffff0 plus the 30 bytes of raw.bin would
    // come out as 14 and look like a valid position.
    const Damage cases[] = {
        {"entry count at its maximum", 27,
         [](Image& im) { im.count = std::numeric_limits<std::int32_t>::max(); }, nullptr,
         NPK_ERROR_NotValidPackage},
        {"entry count far above the table", 24, [](Image& im) { im.count = 1 << 28; }, nullptr,
         NPK_ERROR_NotValidPackage},
        {"table offset beyond the table end", 27,
         [](Image& im) { im.tableOffset = im.tableEnd + 1; }, nullptr, NPK_ERROR_NotValidPackage},
        {"table longer than the file after the header", 27,
         [](Image& im) {
             // From offset 0 to the end of the last payload the table claims the header's bytes as
             // well, which makes its length more than what follows the header.
             im.tableOffset = 0;
             im.tableEnd =
                 im.records.back().position + std::uint32_t(im.records.back().payload.size());
         },
         nullptr, NPK_ERROR_PackageIsNotReady},
        {"table offset at 0xffffffff", 25, [](Image& im) { im.tableOffset = 0xffffffffu; }, nullptr,
         NPK_ERROR_PackageIsNotReady},
        {"table end at 0xffffffff", 27, [](Image& im) { im.tableEnd = 0xffffffffu; }, nullptr,
         NPK_ERROR_PackageIsNotReady},
        {"first name length past the table", 26,
         [](Image& im) { im.records[0].nameLength = 0xffff; }, nullptr, NPK_ERROR_NotValidPackage},
        {"data offset at or past the table", 26,
         [](Image& im) { im.records[1].dataOffset = im.tableOffset; }, nullptr,
         NPK_ERROR_InvalidTeaKey},
        {"data past the end of the file", 27,
         [](Image& im) { im.records[0].dataOffset = 0xfffffff0u; }, "raw.bin",
         NPK_ERROR_FileReadError},
        {"stored size past the end of the file", 27,
         [](Image& im) { im.records[2].storedSize = 0xffffffffu; }, "big.txt",
         NPK_ERROR_FileReadError},
        {"raw-stored compressed entry longer than decoded", 27,
         [](Image& im) { im.records[1].storedSize += 1; }, "small.txt", NPK_ERROR_NotValidEntity},
        {"raw entry shorter than decoded", 25, [](Image& im) { im.records[0].storedSize -= 1; },
         "raw.bin", NPK_ERROR_NotValidEntity},
        {"decoded size smaller than the stream", 24,
         [](Image& im) { im.records[2].decodedSize -= 100; }, "big.txt",
         NPK_ERROR_FailToDecompress},
        {"stream cut short", 27, [](Image& im) { im.records[2].storedSize -= 10; }, "big.txt",
         NPK_ERROR_FailToDecompress},
        {"raw entry claiming 0xfffffff0 bytes", 27,
         [](Image& im) { im.records[0].decodedSize = 0xfffffff0u; }, "raw.bin",
         NPK_ERROR_NotValidEntity},
        {"raw entry storing and claiming 0xfffffff0 bytes", 27,
         [](Image& im) { im.records[0].storedSize = im.records[0].decodedSize = 0xfffffff0u; },
         "raw.bin", NPK_ERROR_FileReadError},
        {"compressed entry claiming more than zlib can inflate its bytes to", 26,
         [](Image& im) { im.records[2].decodedSize = 0xfffffff0u; }, "big.txt",
         NPK_ERROR_NotValidEntity},
        {"huge decoded size of a compressed entry", 27,
         [](Image& im) { im.records[2].decodedSize = 1u << 20; }, "big.txt",
         NPK_ERROR_FailToDecompress},
    };
    TempDir dir;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // Each case lays out a fresh image, so damage never adds up from one case to the next.
        ASSERT_TRUE(packer::layOut(options(c.version), entries(), image));
        c.apply(image);
        npk_error(1);
        Package pkg(openFile(dir.write("bad.dat", packer::serialize(image))));
        if (c.failingEntry == nullptr) {
            EXPECT_FALSE(pkg);
            EXPECT_EQ(npk_last_error(), c.code);
            continue;
        }
        ASSERT_TRUE(pkg) << npk_error_to_str(npk_last_error());
        NPK_ENTITY e = npk_package_get_entity(pkg.get(), c.failingEntry);
        // The damage is in sizes and offsets, not in names, so the lookup must still find the
        // entry.
        ASSERT_NE(e, nullptr);
        // The check before allocating gives the code the read would.
        npk_error(1);
        // A broken stream shows only while inflating, so the check accepts those entries and the
        // read fails later. The other codes follow from the sizes and offsets alone, and the check
        // must refuse them with the same code.
        EXPECT_EQ(npk_entity_check(e), c.code == NPK_ERROR_FailToDecompress ? 1 : 0);
        if (c.code != NPK_ERROR_FailToDecompress) {
            EXPECT_EQ(npk_last_error(), c.code);
        }
        // readEntity allocates the claimed size first, which for 0xfffffff0 is almost 4 GiB. The
        // limit is 16 MiB, so the case claiming 1 << 20 bytes is still read.
        if (npk_entity_get_size(e) > (1u << 24)) continue;  // never allocated
        Bytes out;
        EXPECT_FALSE(readEntity(e, out));
        EXPECT_EQ(npk_last_error(), c.code);
        if (c.code == NPK_ERROR_FileReadError) {
            // A read that failed at the file must not leave the entry marked as ready.
            EXPECT_FALSE(npk_entity_is_ready(e));
        }
    }
}

// The reader checks the stream's Adler-32 itself: a stream that still
// inflates but whose checksum disagrees fails as any broken stream does, in
// every cipher order. Level 0 gives stored deflate blocks, so a changed data
// byte inflates cleanly and only the checksum can catch it.
TEST(Malformed, AStreamWhoseChecksumDisagreesFailsToDecompress) {
    struct Change {
        const char* what;
        int level;
        bool inTrailer;  // else a byte in the middle of the stream
    };
    const Change changes[] = {{"checksum byte changed", 6, true},
                              {"stored-block data byte changed", 0, false}};
    // Compression alone, then with each cipher, the last order with the cipher applied after
    // compressing.
    const std::uint32_t orders[] = {
        npk::flag::zlib, npk::flag::zlib | npk::flag::xxtea, npk::flag::zlib | npk::flag::tea,
        npk::flag::zlib | npk::flag::tea | npk::flag::cipherAfterCompress};
    TempDir dir;
    for (const Change& c : changes) {
        for (std::uint32_t flags : orders) {
            for (int version : {24, 27}) {
                SCOPED_TRACE(std::string(c.what) + ", flags " + std::to_string(flags) + ", v" +
                             std::to_string(version));
                const std::vector<packer::Input> inputs = {{"big.txt", textBytes(5003, 7), flags}};
                packer::Options o = options(version);
                o.level = c.level;
                packer::Image image;
                ASSERT_TRUE(packer::layOut(o, inputs, image));
                // A reference, so the change below lands in the image that is serialized.
                Bytes& stream = image.records[0].payload;
                // Keeps the middle byte well away from the two header bytes and the four checksum
                // bytes of the stream.
                ASSERT_GT(stream.size(), 100u);
                // Flipping one bit always changes the byte and keeps the length. A zlib stream
                // ends with its Adler-32, high byte first, so the last byte is the checksum's
                // lowest.
                stream[c.inTrailer ? stream.size() - 1 : stream.size() / 2] ^= 0x10;
                npk_error(1);
                Package pkg(openFile(dir.write("bad.dat", packer::serialize(image))));
                ASSERT_TRUE(pkg) << npk_error_to_str(npk_last_error());
                Bytes out;
                EXPECT_FALSE(readEntity(npk_package_get_entity(pkg.get(), "big.txt"), out));
                EXPECT_EQ(npk_last_error(), NPK_ERROR_FailToDecompress);
            }
        }
    }
}

TEST(Malformed, TruncatedFilesAreRefusedAtEveryLength) {
    TempDir dir;
    for (int version : {24, 27}) {
        const Bytes whole = packer::buildPackage(options(version), entries());
        // Stops one short of the whole size, so every file tried lacks at least one byte.
        for (std::size_t len = 0; len < whole.size(); ++len) {
            SCOPED_TRACE(std::to_string(len) + " bytes of v" + std::to_string(version));
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len));
            Package pkg(openFile(dir.write("cut.dat", cut)));
            if (!pkg) {
                // Which code comes back depends on where the cut falls, so only its sign is
                // checked.
                EXPECT_LT(npk_last_error(), 0);
                continue;
            }
            // What opens must still refuse every entry it cannot hold.
            int readable = 0;
            for (NPK_ENTITY e = npk_package_get_first_entity(pkg.get()); e;
                 e = npk_entity_next(e)) {
                Bytes out;
                // 5000 is the largest decoded size in entries(). The size test comes first, so an
                // entry claiming more is never allocated.
                if (npk_entity_get_size(e) <= 5000 && readEntity(e, out)) ++readable;
            }
            // With a byte missing, at least one of the three entries must be unreadable.
            EXPECT_LT(readable, 3);
        }
    }
}

TEST(Malformed, AnEmptyPackageOpensWithNoEntities) {
    TempDir dir;
    for (int version : {24, 27}) {
        Package pkg(openFile(dir.write("empty.dat", packer::buildPackage(options(version), {}))));
        ASSERT_TRUE(pkg);
        EXPECT_EQ(npk_package_get_first_entity(pkg.get()), nullptr);
        // A lookup in an empty package is an ordinary miss: a null entity and the not-found code.
        EXPECT_EQ(npk_package_get_entity(pkg.get(), "a"), nullptr);
        EXPECT_EQ(npk_last_error(), NPK_ERROR_CannotFindEntity);
    }
}

}  // namespace
}  // namespace npktest
