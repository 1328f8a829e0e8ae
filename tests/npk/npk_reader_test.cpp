// The package reader against packages written by the packer library.
#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <functional>
#include <map>

#include "npk/npk.h"
#include "npk_fixture.h"
#include "settings/build_settings.h"

namespace npktest {
namespace {

using npk::flag::cipherAfterCompress;
using npk::flag::tea;
using npk::flag::xxtea;
using npk::flag::zlib;

// Sizes around the block size, the raw-storage limit and a large entry.
constexpr std::size_t kSizes[] = {0, 1, 7, 8, 9, 15, 200, 255, 256, 1003, 70001};

// Builds 16 flag sets times 11 sizes times 2 kinds of content, 352 inputs in all. Flags, size and
// kind all go into the name, so a failure message that prints the name tells which case broke. The
// order matters, because RoundTrip matches entries to inputs by position.
std::vector<packer::Input> everyFlagCombination() {
    std::vector<packer::Input> inputs;
    unsigned seed = 1;
    for (std::uint32_t bits = 0; bits < 16; ++bits) {
        // Each bit of the counter switches one flag, so bits = 13 (binary 1101) gives xxtea, zlib
        // and cipherAfterCompress. Sets that make little sense, such as cipherAfterCompress alone
        // at bits = 8, are included too, since the reader has to cope with them.
        const std::uint32_t flags = ((bits & 1) ? xxtea : 0) | ((bits & 2) ? tea : 0) |
                                    ((bits & 4) ? zlib : 0) |
                                    ((bits & 8) ? cipherAfterCompress : 0);
        for (std::size_t size : kSizes) {
            for (bool text : {true, false}) {
                packer::Input in;
                in.name = "f" + std::to_string(flags) + "/" + (text ? "text" : "noise") + "_" +
                          std::to_string(size) + ".bin";
                in.data = text ? textBytes(size, seed) : noiseBytes(size, seed);
                in.flags = flags;
                // A new seed for each input is meant to give entries different contents, so that
                // returning a neighbour's bytes shows up as a mismatch.
                ++seed;
                inputs.push_back(std::move(in));
            }
        }
    }
    return inputs;
}

// One package format to try. The signature must have at least four characters, because exactly
// four are copied into the packer options, without the terminating zero.
struct Layout {
    int version;
    const char* signature;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct, pointer included.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.version << " " << l.signature; }

class RoundTrip : public ::testing::TestWithParam<Layout> {};

// Walks the package in stored order and checks each entry's metadata and contents against the
// input it was made from, then looks the same entry up by name.
TEST_P(RoundTrip, EveryEntryOfEveryFlagCombinationReadsBackExactly) {
    const auto [version, signature] = GetParam();  // a version above 27 is read as 27
    TempDir dir;
    // The packer is only asked for versions up to the last one, so 31 is laid out as 27.
    packer::Options opts = options(version > npk::kLastVersion ? npk::kLastVersion : version);
    std::memcpy(opts.signature.data(), signature, 4);
    const auto inputs = everyFlagCombination();
    packer::Image image;
    ASSERT_TRUE(packer::layOut(opts, inputs, image));
    // This has to follow layOut, which has already used the clamped version. Only serialize sees
    // the raised number, so the file carries 31 over a version 27 layout.
    image.version = version;  // a version above the last one is read as the last
    const std::string path = dir.write("p.dat", packer::serialize(image));

    Package pkg(openFile(path));
    ASSERT_TRUE(pkg) << npk_error_to_str(npk_last_error());
    std::size_t seen = 0;
    for (NPK_ENTITY e = npk_package_get_first_entity(pkg.get()); e; e = npk_entity_next(e)) {
        // The walk must return entries in the order they were packed, since the input is chosen by
        // a running index and not by name. The name check just below stops the test at the first
        // entry out of step.
        const packer::Input& in = inputs[seen++];
        ASSERT_STREQ(npk_entity_get_name(e), in.name.c_str());
        int flags = 0;
        // The call returns 1 for success and hands the flags back through the pointer, so both the
        // result and the value are checked.
        EXPECT_EQ(npk_entity_get_current_flag(e, &flags), 1);
        EXPECT_EQ(static_cast<std::uint32_t>(flags), in.flags);
        EXPECT_EQ(npk_entity_get_size(e), in.data.size());
        EXPECT_TRUE(npk_entity_is_ready(e));
        Bytes out;
        ASSERT_TRUE(readEntity(e, out)) << in.name << ": " << npk_error_to_str(npk_last_error());
        EXPECT_EQ(out, in.data) << in.name;
        // Comparing handles, not names, shows that the lookup leads to the very entity the walk is
        // standing on.
        EXPECT_EQ(npk_package_get_entity(pkg.get(), in.name.c_str()), e);
    }
    // The loop alone would pass if the walk ended early; this count catches entries missing from
    // the end.
    EXPECT_EQ(seen, inputs.size());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, RoundTrip,
    ::testing::Values(Layout{24, "NPK!"}, Layout{25, "NPAK"}, Layout{26, "NPK!"},
                      Layout{27, "NPAK"}, Layout{31, "NPK!"}),
    [](const auto& info) {
        // Test names may not contain an exclamation mark, so the signature is spelled out as a
        // suffix. The third character tells the two apart: A in NPAK, K in the other. Version 24
        // becomes v24_NPK.
        return "v" + std::to_string(info.param.version) +
               (info.param.signature[1] == 'P' && info.param.signature[2] == 'A' ? "_NPAK"
                                                                                 : "_NPK");
    });

// Pins the boundary: with the zlib flag set, 255 bytes are still stored as they are, while 256
// bytes are compressed. Packed size equal to the data size is the sign of raw storage.
TEST(Entries, SmallCompressedEntriesAreStoredRawAndLargerOnesInflated) {
    TempDir dir;
    const Bytes small = textBytes(200, 3), limit = textBytes(255, 4), large = textBytes(256, 5);
    const std::string path = dir.write(
        "p.dat",
        packer::buildPackage(
            options(27), {{"small", small, zlib}, {"limit", limit, zlib}, {"large", large, zlib}}));
    Package pkg(openFile(path));
    ASSERT_TRUE(pkg);
    NPK_ENTITY e200 = npk_package_get_entity(pkg.get(), "small");
    NPK_ENTITY e255 = npk_package_get_entity(pkg.get(), "limit");
    NPK_ENTITY e256 = npk_package_get_entity(pkg.get(), "large");
    EXPECT_EQ(npk_entity_get_packed_size(e200), 200u);
    EXPECT_EQ(npk_entity_get_packed_size(e255), 255u);
    // Holds only because the text data compresses well; noise of this length could come out no
    // smaller than it went in.
    EXPECT_LT(npk_entity_get_packed_size(e256), 256u);

    // The raw bytes are the file's bytes, not a zlib stream.
    Bytes file;
    ASSERT_TRUE(packer::readFile(path, file));
    // The entity offset is counted from the start of the file here, so it can index the file's
    // bytes directly.
    EXPECT_TRUE(std::equal(small.begin(), small.end(), file.begin() + npk_entity_get_offset(e200)));
    Bytes out;
    ASSERT_TRUE(readEntity(e200, out));
    EXPECT_EQ(out, small);
    ASSERT_TRUE(readEntity(e256, out));
    EXPECT_EQ(out, large);
}

// Without cipherAfterCompress the packer enciphers first and compresses second, so the reader must
// inflate first and decipher second. The test inflates the payload itself to see the enciphered
// stage that lies between.
TEST(Entries, TeaBeforeCompressionIsUndoneAfterInflatingWithItsTailInTheClear) {
    TempDir dir;
    const Bytes data = textBytes(1005, 9);  // 1005 % 8 = 5 tail bytes
    packer::Image image;
    ASSERT_TRUE(packer::layOut(options(25), {{"t", data, zlib | tea}}, image));
    // The payload inflates to the enciphered bytes, whose tail is the clear tail.
    Bytes inflated(data.size());
    // uncompress reads this as the room in the buffer and overwrites it with the length produced.
    // The buffer has the exact original size, so a longer result would give an error and not Z_OK.
    uLongf len = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &len, image.records[0].payload.data(),
                         image.records[0].payload.size()),
              Z_OK);
    // 1005 bytes are 125 whole blocks of 8 plus 5 bytes, and those last 5 must come through the
    // cipher unchanged.
    EXPECT_TRUE(std::equal(data.end() - 5, data.end(), inflated.end() - 5));
    // The first block has to differ. Otherwise the tail check would also pass for data that had
    // not been enciphered at all.
    EXPECT_FALSE(std::equal(data.begin(), data.begin() + 8, inflated.begin()));

    // The same image that was just inspected is written out, so the reader is tested on exactly
    // the payload examined above.
    Package pkg(openFile(dir.write("p.dat", packer::serialize(image))));
    ASSERT_TRUE(pkg);
    Bytes out;
    ASSERT_TRUE(readEntity(npk_package_get_entity(pkg.get(), "t"), out));
    EXPECT_EQ(out, data);
}

// Checks the packer's output byte itself, without the reader, so a mistake shared by packer and
// reader cannot hide here.
TEST(Table, TailOfTheTableIsClearInVersion24AndMaskedFromVersion25) {
    // One entry whose table (28 + 5 bytes) leaves a 1-byte tail: the name's last byte.
    for (int version : {24, 25, 26, 27}) {
        SCOPED_TRACE(version);
        packer::Image image;
        ASSERT_TRUE(packer::layOut(options(version), {{"abcdZ", Bytes{1, 2, 3}, 0}}, image));
        const Bytes file = packer::serialize(image);
        // From version 27 the table follows the header directly; in older versions its place is
        // taken from the image's tableOffset.
        const std::size_t tableAt = version >= 27 ? npk::kHeaderSize : image.tableOffset;
        // The record takes 28 bytes and the name follows it, so index 28 + 4 = 32 is the fifth
        // letter, Z. As 33 = 4 * 8 + 1, it is the one byte left over after the whole blocks.
        const std::uint8_t last = file[tableAt + npk::kRecordSize + 4];
        // Tail index 0: key word 0 (as a signed number) mod 255, then mask byte 0.
        const auto k0 = static_cast<std::int32_t>(npk::loadLE32(kKey.data()));
        // Versions 26 and 27 use the second mask and version 25 the first. For version 24 the
        // choice has no effect, because its tail is expected in the clear.
        const unsigned char* mask = version > 25 ? settings::npk_mask_2 : settings::npk_mask_1;
        const std::uint8_t masked = std::uint8_t('Z' ^ std::uint8_t(k0 % 255) ^ mask[0]);
        EXPECT_EQ(last, version == 24 ? std::uint8_t('Z') : masked);
    }
}

// These versions can tell a wrong key while opening, so the caller gets a null package and a
// specific code. The entry flags play no part in that: the inputs mix an enciphered, compressed
// entry with a plain one.
TEST(Table, WrongKeyOnVersions24To26FailsTheOpenAsAnInvalidKey) {
    TempDir dir;
    const std::vector<packer::Input> inputs = {{"a.txt", textBytes(300, 1), zlib | xxtea},
                                               {"b.txt", textBytes(30, 2), 0}};
    for (int version : {24, 25, 26}) {
        SCOPED_TRACE(version);
        const std::string path = dir.write("p.dat", packer::buildPackage(options(version), inputs));
        EXPECT_EQ(openFile(path, kOtherKey), nullptr);
        EXPECT_EQ(npk_last_error(), NPK_ERROR_InvalidTeaKey);
    }
}

// Version 27 may either refuse the file or open it with meaningless records, depending on what the
// wrong key turns the table into. Both outcomes are accepted, provided that the real name and data
// do not appear.
TEST(Table, WrongKeyOnVersion27NeverYieldsTheEntries) {
    TempDir dir;
    const Bytes data = textBytes(300, 1);
    const std::string path =
        dir.write("p.dat", packer::buildPackage(options(27), {{"a.txt", data, zlib | xxtea}}));
    Package pkg(openFile(path, kOtherKey));
    if (!pkg) {
        EXPECT_EQ(npk_last_error(), NPK_ERROR_NotValidPackage);
        return;
    }
    EXPECT_EQ(npk_package_get_entity(pkg.get(), "a.txt"), nullptr);
    NPK_ENTITY e = npk_package_get_first_entity(pkg.get());
    ASSERT_NE(e, nullptr);
    // The size comes from a wrongly deciphered record and can be any number. Reading is tried only
    // below 1 << 24 = 16777216 bytes, so the test does not allocate a huge buffer.
    if (npk_entity_get_size(e) < (1u << 24)) {
        Bytes out;
        // The read may fail or succeed with garbage; the one forbidden result is a success that
        // returns the original bytes.
        EXPECT_FALSE(readEntity(e, out) && out == data);
    }
}

// --- lookup --------------------------------------------------------------------

std::vector<packer::Input> numberedEntries(int count) {
    std::vector<packer::Input> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({"ui/item_" + std::to_string(i) + ".json", textBytes(20 + i % 50, i), 0});
    }
    return inputs;
}

// Changes only the 26 ASCII letters and the slash, so ui/item_3.json becomes UI\ITEM_3.JSON.
std::string upperWithBackslashes(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return s;
}

// The parameter counts the numbered entries only, and the test adds one more. So 255 makes a
// package of 256 entries, the last size for the list walk, and 256 makes 257, the first size that
// uses buckets.
class Lookup : public ::testing::TestWithParam<int> {};

TEST_P(Lookup, FindsEveryEntryWhateverTheCaseAndSeparator) {
    TempDir dir;
    auto inputs = numberedEntries(GetParam());
    inputs.push_back({"ui/tanke.json", textBytes(77, 77), zlib});
    Package pkg(openFile(dir.write("p.dat", packer::buildPackage(options(27), inputs))));
    ASSERT_TRUE(pkg);
    for (const packer::Input& in : inputs) {
        NPK_ENTITY e = npk_package_get_entity(pkg.get(), upperWithBackslashes(in.name).c_str());
        ASSERT_NE(e, nullptr) << in.name;
        // The entity keeps the name as it was packed, not the spelling used in the query.
        EXPECT_STREQ(npk_entity_get_name(e), in.name.c_str());
    }
    NPK_ENTITY e = npk_package_get_entity(pkg.get(), "UI\\TanKe.JSON");
    ASSERT_NE(e, nullptr);
    Bytes out;
    ASSERT_TRUE(readEntity(e, out));
    EXPECT_EQ(out, inputs.back().data);

    // A missing name and, further down, a name one character short must both fail: sharing a long
    // prefix with a stored entry is not a match.
    EXPECT_EQ(npk_package_get_entity(pkg.get(), "ui/item_x.json"), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_CannotFindEntity);
    EXPECT_EQ(npk_package_get_entity(pkg.get(), "ui/tanke.jso"), nullptr);
}

// Up to 256 entries the lookup walks the list; beyond, it goes through buckets.
INSTANTIATE_TEST_SUITE_P(Sizes, Lookup, ::testing::Values(3, 255, 256, 300, 1000));

// The lookup turns backslashes in the query into slashes but compares with stored names as they
// are, so a stored backslash can match neither spelling. Counts 1 and 300 give packages of 2 and
// 301 entries, which covers both the list walk and the buckets.
TEST(Lookup, AStoredBackslashNeverMatches) {
    TempDir dir;
    for (int count : {1, 300}) {
        auto inputs = numberedEntries(count);
        inputs.push_back({"ui\\odd.json", Bytes{1}, 0});
        Package pkg(openFile(dir.write("p.dat", packer::buildPackage(options(26), inputs))));
        ASSERT_TRUE(pkg);
        EXPECT_EQ(npk_package_get_entity(pkg.get(), "ui\\odd.json"), nullptr);
        EXPECT_EQ(npk_package_get_entity(pkg.get(), "ui/odd.json"), nullptr);
    }
}

// The limit belongs to the lookup, not to the format: a package holding a 512-byte name still
// opens, but asking for that name fails with a code of its own.
TEST(Lookup, A511ByteNameIsFoundAndA512ByteNameRefused) {
    TempDir dir;
    // The prefix dir/ adds 4 bytes: 4 + 507 = 511 and 4 + 508 = 512.
    const std::string name511 = "dir/" + std::string(507, 'n');
    const std::string name512 = "dir/" + std::string(508, 'n');
    Package pkg(openFile(dir.write(
        "p.dat",
        packer::buildPackage(options(27), {{name511, Bytes{5}, 0}, {name512, Bytes{6}, 0}}))));
    ASSERT_TRUE(pkg);
    NPK_ENTITY e = npk_package_get_entity(pkg.get(), name511.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(npk_entity_get_name(e), name511);
    EXPECT_EQ(npk_package_get_entity(pkg.get(), name512.c_str()), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_NotValidEntityName);
    EXPECT_EQ(npk_package_get_entity(pkg.get(), std::string(100000, 'x').c_str()), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_NotValidEntityName);
}

// Both names are equal once case is ignored, and the one packed earlier must be returned. With 0
// and 300 numbered entries the packages hold 2 and 302, so the bucket path has to keep the file
// order as well.
TEST(Lookup, TheFirstOfTwoEqualNamesWins) {
    TempDir dir;
    for (int count : {0, 300}) {
        auto inputs = numberedEntries(count);
        inputs.push_back({"Same.txt", Bytes{1}, 0});
        inputs.push_back({"same.TXT", Bytes{2}, 0});
        Package pkg(openFile(dir.write("p.dat", packer::buildPackage(options(27), inputs))));
        ASSERT_TRUE(pkg);
        EXPECT_STREQ(npk_entity_get_name(npk_package_get_entity(pkg.get(), "same.txt")),
                     "Same.txt");
    }
}

// --- interface ---------------------------------------------------------------------

TEST(Errors, EveryCodeHasItsMessage) {
    const std::map<int, std::string> table = {
        {1, "SUCCESS"},
        {-1, "ERROR: File not found."},
        {-2, "ERROR: File open error."},
        {-3, "ERROR: File save error."},
        {-4, "ERROR: File read error."},
        {-5, "ERROR: Permission denied."},
        {-6, "ERROR: Read only file."},
        {-7, "ERROR: Fail to get filetime."},
        {-8, "ERROR: Not valid filename."},
        {-9, "ERROR: Not valid package."},
        {-10, "ERROR: Cannot find an entity."},
        {-11, "ERROR: Cannot create a file."},
        {-12, "ERROR: Package has no name."},
        {-13, "ERROR: Package has no version."},
        {-14, "ERROR: File size is zero."},
        {-15, "ERROR: Same entity name."},
        {-17, "ERROR: Fail to set filetime."},
        {-18, "ERROR: Not valid entity."},
        {-20, "ERROR: Not valid entity name."},
        {-25, "ERROR: Package is already opened."},
        {-26, "ERROR: Package is not opened."},
        {-27, "ERROR: Same package exists."},
        {-28, "ERROR: Buffer is not allocated."},
        {-29, "ERROR: Buffer is null pointer."},
        {-30, "ERROR: Fail to decompress."},
        {-31, "ERROR: Buffer is already allocated."},
        {-32, "ERROR: This is non-static package."},
        {-33, "ERROR: Need teakey."},
        {-40, "ERROR: Entity pointer is null."},
        {-41, "ERROR: Package pointer is null."},
        {-42, "ERROR: Entity is not in the package."},
        {-43, "ERROR: Cannot read compressed entity partially."},
        {-44, "ERROR: Cannot copy string. Source pointer is null."},
        {-45, "ERROR: Cannot copy string to itself."},
        {-46, "ERROR: File already exists."},
        {-47, "ERROR: No entity in the package."},
        {-48, "ERROR: Offset and size must be aligned by 8 bytes."},
        {-50, "ERROR: Invalid tea key."},
        {-51, "ERROR: Entity is not ready."},
        {-52, "ERROR: Package is not ready."},
        {-100, "ERROR: Not enough memory."},
        {-101, "ERROR: Not enough disk space."},
        {-103, "ERROR: Cannot find the package."},
        {-200, "ERROR: Canceled by user input."},
    };
    // Running through the whole range also tests the gaps, such as 0, -16 and -19, which must give
    // the fallback text. Note that success is 1 and not 0.
    for (int code = -300; code <= 300; ++code) {
        const auto it = table.find(code);
        EXPECT_STREQ(npk_error_to_str(code),
                     it != table.end() ? it->second.c_str() : "ERROR: Unrecognized error number.")
            << code;
    }
    // npk_error records a code and returns it, so callers can set the error and return it in one
    // statement.
    EXPECT_EQ(npk_error(-47), -47);
    EXPECT_EQ(npk_last_error(), -47);
}

TEST(Errors, NullHandlesAndArgumentsAreRefusedWithTheirCodes) {
    EXPECT_EQ(npk_package_close(nullptr), 0);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_PackageIsNull);
    EXPECT_EQ(npk_package_get_entity(nullptr, "a"), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_PackageIsNull);
    EXPECT_EQ(npk_package_get_first_entity(nullptr), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_PackageIsNull);

    // The calls return different types, so each is reduced to a long: pointers become 0 or 1
    // through the null comparison. One loop can then expect 0 from all of them.
    const struct {
        const char* what;
        std::function<long()> call;
    } entityCalls[] = {
        {"size", [] { return long(npk_entity_get_size(nullptr)); }},
        {"packed size", [] { return long(npk_entity_get_packed_size(nullptr)); }},
        {"offset", [] { return long(npk_entity_get_offset(nullptr)); }},
        {"name", [] { return long(npk_entity_get_name(nullptr) != nullptr); }},
        {"ready", [] { return long(npk_entity_is_ready(nullptr)); }},
        {"next", [] { return long(npk_entity_next(nullptr) != nullptr); }},
        {"read",
         [] {
             char b[4];
             return long(npk_entity_read(nullptr, b));
         }},
        {"partial",
         [] {
             char b[4];
             return long(npk_entity_read_partial(nullptr, b, 0, 4));
         }},
    };
    for (const auto& c : entityCalls) {
        // Puts the last error back to success before each call. Without it the code left by the
        // previous call would satisfy the check even if this call set nothing.
        npk_error(1);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(npk_last_error(), NPK_ERROR_EntityIsNull) << c.what;
    }
    int flags = 0;
    // Kept out of the loop because this function returns the error code itself instead of 0.
    EXPECT_EQ(npk_entity_get_current_flag(nullptr, &flags), NPK_ERROR_EntityIsNull);

    TempDir dir;
    const std::string path = dir.write("p.dat", packer::buildPackage(options(27), {{"a", {1}, 0}}));
    // The file is good, so the missing key alone has to cause this failure.
    EXPECT_EQ(npk_package_open(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_NeedTeaKey);
    EXPECT_EQ(openFile(dir.file("missing.dat")), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_FileNotFound);
    EXPECT_EQ(openFile(dir.file("")), nullptr);  // a folder
    // Only a negative code is required, since a folder may be refused at the open or at the first
    // read.
    EXPECT_LT(npk_last_error(), 0);

    Package pkg(openFile(path));
    ASSERT_TRUE(pkg);
    EXPECT_EQ(npk_package_get_entity(pkg.get(), nullptr), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_SourceStringIsNull);
    EXPECT_EQ(npk_entity_read(npk_package_get_entity(pkg.get(), "a"), nullptr), 0);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_BufferIsNullPointer);
}

// File times count units of 100 nanoseconds from 1601, so 10000000 of them make a second. The
// first case is the start of 1970, and one day later is 864000000000 / 10000000 = 86400 seconds.
// The last case shows that times before 1970 come out negative.
TEST(Misc, FileTimesConvertToUnixSeconds) {
    const struct {
        std::uint64_t fileTime;
        int seconds;
    } cases[] = {
        {116444736000000000ull, 0},
        {116444736000000000ull + 864000000000ull, 86400},
        {116444736000000000ull + 14200000000000000ull, 1420000000},
        {116444736000000000ull - 10000000ull, -1},
    };
    for (const auto& c : cases) {
        // Starts at a value that is no expected result, so a call that only returns the answer and
        // forgets to store it is noticed.
        int seconds = 7;
        EXPECT_EQ(npk_filetime_to_unixtime(&c.fileTime, &seconds), c.seconds);
        EXPECT_EQ(seconds, c.seconds);
    }
}

// --- partial reads, embedded packages, hooks and progress ---------------------------------

TEST(Partial, AlignedRangesGiveTheSameBytesAsAWholeRead) {
    TempDir dir;
    const Bytes data = noiseBytes(101, 4);  // 12 blocks and a 5-byte tail
    const std::vector<packer::Input> inputs = {{"plain", data, 0},
                                               {"xx", data, xxtea},
                                               {"tea", data, tea},
                                               {"tea-after", data, tea | cipherAfterCompress},
                                               {"z", textBytes(400, 1), zlib}};
    for (int version : {24, 25, 27}) {
        SCOPED_TRACE(version);
        Package pkg(openFile(dir.write("p.dat", packer::buildPackage(options(version), inputs))));
        ASSERT_TRUE(pkg);
        for (const char* name : {"plain", "xx", "tea", "tea-after"}) {
            SCOPED_TRACE(name);
            NPK_ENTITY e = npk_package_get_entity(pkg.get(), name);
            // Covers the whole entry, two inner blocks, the tail alone, blocks together with the
            // tail, and an empty range. The lengths 101, 5 and 61 are not multiples of 8, but they
            // are accepted because each range ends at the end of the entry.
            for (auto [off, len] : {std::pair{0, 101}, {8, 16}, {96, 5}, {40, 61}, {0, 0}}) {
                // One extra byte is set to 0xee after the requested length. It must keep that
                // value, which shows that the read does not decipher or copy past the range.
                Bytes part(std::size_t(len) + 1, 0xee);
                ASSERT_EQ(npk_entity_read_partial(e, part.data(), off, len), 1)
                    << off << "+" << len;
                EXPECT_TRUE(std::equal(data.begin() + off, data.begin() + off + len, part.begin()));
                EXPECT_EQ(part[std::size_t(len)], 0xee);
            }
            Bytes part(16);
            // 96 + 8 = 104 runs past the 101 bytes, and the next call starts before 0. Both ranges
            // are well aligned, so the bounds must be the reason for refusal.
            EXPECT_EQ(npk_entity_read_partial(e, part.data(), 96, 8), 0);
            EXPECT_EQ(npk_last_error(), NPK_ERROR_NotValidEntity);
            EXPECT_EQ(npk_entity_read_partial(e, part.data(), -8, 8), 0);
            EXPECT_EQ(npk_last_error(), NPK_ERROR_NotValidEntity);
            if (std::string(name) != "plain") {
                // The first call starts inside a block. The second starts on a border but ends at
                // 8 + 12 = 20, which is neither a border nor the end of the entry.
                EXPECT_EQ(npk_entity_read_partial(e, part.data(), 4, 8), 0);
                EXPECT_EQ(npk_last_error(), NPK_ERROR_InvalidAlignment);
                EXPECT_EQ(npk_entity_read_partial(e, part.data(), 8, 12), 0);
                EXPECT_EQ(npk_last_error(), NPK_ERROR_InvalidAlignment);
            } else {
                EXPECT_EQ(npk_entity_read_partial(e, part.data(), 3, 11), 1);
            }
        }
        Bytes part(8);
        // The entry has 400 bytes, above the raw-storage limit, so it is really compressed and
        // even an aligned range is refused.
        EXPECT_EQ(
            npk_entity_read_partial(npk_package_get_entity(pkg.get(), "z"), part.data(), 0, 8), 0);
        EXPECT_EQ(npk_last_error(), NPK_ERROR_CantReadCompressedEntityPartially);
    }
}

// Offsets stored in the package count from its own start, so the reader has to add the 100 bytes
// that come before it.
TEST(Embedded, APackageInsideAnotherFileIsReadFromItsOffset) {
    TempDir dir;
    const std::vector<packer::Input> inputs = {{"a", textBytes(500, 1), zlib | xxtea},
                                               {"b", noiseBytes(33, 2), tea}};
    for (int version : {24, 27}) {
        SCOPED_TRACE(version);
        const Bytes package = packer::buildPackage(options(version), inputs);
        Bytes file(100 + package.size(), 0xab);
        std::copy(package.begin(), package.end(), file.begin() + 100);
        const std::string path = dir.write("outer.bin", file);
        // The exact length and 0 must both be accepted as the size, with the package reaching to
        // the end of the file in either case.
        for (int size : {int(package.size()), 0}) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            KeyWords key(kKey);
            NPK_PACKAGE p = npk_package_open_with_fd("outer", fd, 100, size, key.words);
            ASSERT_NE(p, nullptr) << size << ": " << npk_error_to_str(npk_last_error());
            for (const packer::Input& in : inputs) {
                Bytes out;
                ASSERT_TRUE(readEntity(npk_package_get_entity(p, in.name.c_str()), out));
                EXPECT_EQ(out, in.data);
            }
            // The raw handle has no owner here and is closed by hand. It must be closed before the
            // next check, which asks whether closing the package also closed the descriptor.
            EXPECT_EQ(npk_package_close(p), 1);
            EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the caller's descriptor stays open";
            ::close(fd);
        }
    }
}

// A package served from memory through the file hooks.
struct MemoryFile {
    static inline const Bytes* bytes = nullptr;
    static inline std::size_t pos = 0;
    static inline std::string lastMode;
    static inline int closes = 0;
    // Accepts a single path and returns -1 for others, the way a failed open is reported. The
    // handle 42 is arbitrary; read checks that it comes back.
    static int open(const char* path, const char* mode) {
        lastMode = mode;
        pos = 0;
        return std::string(path) == "mem:pkg" ? 42 : -1;
    }
    static int close(int) { return ++closes; }
    static std::size_t read(void* buf, std::size_t size, std::size_t count, int fd) {
        EXPECT_EQ(size, 1u);
        EXPECT_EQ(fd, 42);
        // Limiting the position first keeps the unsigned subtraction from wrapping. With 10 bytes
        // and a position of 12 the result is 10 - 10 = 0 bytes, an ordinary end of file.
        const std::size_t n = std::min(count, bytes->size() - std::min(pos, bytes->size()));
        std::memcpy(buf, bytes->data() + pos, n);
        pos += n;
        return n;
    }
    // Returns the new position, not 0 for success as fseek does. Seeking past the end is allowed
    // and makes the next read return nothing.
    static long seek(int, long offset, int origin) {
        const long base = origin == SEEK_SET   ? 0
                          : origin == SEEK_CUR ? long(pos)
                                               : long(bytes->size());
        pos = std::size_t(base + offset);
        return long(pos);
    }
};

TEST(Hooks, InstalledFileOperationsReplaceTheSystemCalls) {
    const Bytes data = textBytes(3000, 5);
    const Bytes package = packer::buildPackage(options(26), {{"x", data, zlib | tea}});
    MemoryFile::bytes = &package;
    MemoryFile::closes = 0;
    npk_io_open_func(&MemoryFile::open);
    npk_io_close_func(&MemoryFile::close);
    npk_io_read_func(&MemoryFile::read);
    npk_io_seek_func(&MemoryFile::seek);
    {
        Package pkg(openFile("mem:pkg"));
        ASSERT_TRUE(pkg);
        EXPECT_EQ(MemoryFile::lastMode, "rb+");
        Bytes out;
        ASSERT_TRUE(readEntity(npk_package_get_entity(pkg.get(), "x"), out));
        EXPECT_EQ(out, data);
        EXPECT_EQ(openFile("mem:other"), nullptr);
    }
    // One close for the one successful open; the refused path must not lead to a close.
    EXPECT_EQ(MemoryFile::closes, 1);
    // The hooks apply to the whole process, so they are removed before other tests open real
    // files.
    npk_io_open_func(nullptr);
    npk_io_close_func(nullptr);
    npk_io_read_func(nullptr);
    npk_io_seek_func(nullptr);
}

// The callback is a plain function pointer as well, so its log is static and each test step must
// clear it. cancelAtCall is an index from 0, and -1 cancels nothing.
struct Progress {
    struct Call {
        int kind;
        std::string name;
        NPK_SIZE done, total;
    };
    static inline std::vector<Call> calls;
    static inline int cancelAtCall = -1;
    static int callback(int reserved, int kind, const char* name, NPK_SIZE done, NPK_SIZE total) {
        EXPECT_EQ(reserved, 0);
        calls.push_back({kind, name, done, total});
        // A return value of 0 asks the reader to stop. The call has just been added, so size - 1
        // is its own index: with cancelAtCall = 2, the third call makes 3 - 1 equal 2 and returns
        // 0.
        return int(calls.size()) - 1 != cancelAtCall;
    }
};

// The chunk size is 100 bytes. Each read reports once with 0 done and again after each chunk, so a
// read that fits in one chunk gives two calls.
TEST(Progress, ReadsAreReportedChunkByChunkAndCanBeCancelled) {
    TempDir dir;
    const Bytes data = noiseBytes(250, 1);
    const std::string path =
        dir.write("p.dat", packer::buildPackage(options(27), {{"e", data, 0}}));
    Progress::calls.clear();
    Progress::cancelAtCall = -1;
    npk_enable_callback(&Progress::callback, 100);
    {
        Package pkg(openFile(path));
        ASSERT_TRUE(pkg);
        // Header: one chunk, before and after. Table (29 bytes): the same.
        ASSERT_EQ(Progress::calls.size(), 4u);
        EXPECT_EQ(Progress::calls[0].kind, NPK_PROCESSTYPE_HEADER);
        EXPECT_EQ(Progress::calls[0].name, path);
        EXPECT_EQ(Progress::calls[1].done, 24u);
        EXPECT_EQ(Progress::calls[2].kind, NPK_PROCESSTYPE_TABLE);
        EXPECT_EQ(Progress::calls[3].total, 29u);
        Progress::calls.clear();
        Bytes out;
        ASSERT_TRUE(readEntity(npk_package_get_entity(pkg.get(), "e"), out));
        EXPECT_EQ(out, data);
        std::vector<NPK_SIZE> done;
        for (const auto& c : Progress::calls) {
            EXPECT_EQ(c.kind, NPK_PROCESSTYPE_ENTITY);
            EXPECT_EQ(c.name, "e");
            EXPECT_EQ(c.total, 250u);
            done.push_back(c.done);
        }
        // 250 bytes are read as 100, 100 and 50, and the last report equals the total.
        EXPECT_EQ(done, (std::vector<NPK_SIZE>{0, 100, 200, 250}));

        // Clearing also restarts the numbering, so index 2 means the third report of this read,
        // the one with 200 bytes done.
        Progress::calls.clear();
        Progress::cancelAtCall = 2;
        EXPECT_FALSE(readEntity(npk_package_get_entity(pkg.get(), "e"), out));
        EXPECT_EQ(npk_last_error(), NPK_ERROR_CancelByUser);
    }
    Progress::calls.clear();
    // Cancelling at the very first report, before the header is read, must make the open itself
    // fail.
    Progress::cancelAtCall = 0;
    EXPECT_EQ(openFile(path), nullptr);
    EXPECT_EQ(npk_last_error(), NPK_ERROR_CancelByUser);
    // The callback is shared by the whole process and would go on recording and cancelling in
    // later tests.
    npk_disable_callback();
}

// The switch is turned on after the package is open and around a single read, which must return
// the same bytes as without it.
TEST(Misc, TheCriticalSectionSwitchChangesNothing) {
    TempDir dir;
    const Bytes data = textBytes(600, 2);
    Package pkg(
        openFile(dir.write("p.dat", packer::buildPackage(options(27), {{"a", data, zlib}}))));
    ASSERT_TRUE(pkg);
    npk_enable_criticalsection();
    Bytes out;
    EXPECT_TRUE(readEntity(npk_package_get_entity(pkg.get(), "a"), out));
    npk_disable_criticalsection();
    EXPECT_EQ(out, data);
}

}  // namespace
}  // namespace npktest
