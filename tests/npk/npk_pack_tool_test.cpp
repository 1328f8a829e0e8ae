// The npk_pack command line: build from a folder, list, extract, faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "npk/npk.h"
#include "npk_fixture.h"

namespace npktest {
namespace {

namespace fs = std::filesystem;

// Must stay equal to kKey, because openFile uses that key by default to open what the tool built.
const char kKeyHex[] = "3c915e07d24ba8f3166de02984bf527a";  // kKey

// Runs the tool, after `shell` (shell commands, such as a limit) when given.
int run(const std::string& args, std::string* output = nullptr, const std::string& shell = "") {
    // The arguments reach the shell unquoted, so callers quote patterns such as '*.ini=none'
    // themselves. Error output is joined to standard output, which lets the tests search both in
    // one string.
    const std::string command = shell + std::string(NPK_PACK_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[4096];
    std::string out;
    // Reads until the pipe is empty before closing it, so the tool cannot stall on a full pipe or
    // lose its reader halfway.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    if (output != nullptr) *output = out;
    // Gives -1 when the shell did not exit normally, a value no exit status can have.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps line ends as given, so contents can be compared byte for byte after a
    // round trip.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PackTool, BuildsAFolderListsAndExtractsIt) {
    TempDir dir;
    const fs::path src = dir.file("src");
    const std::string big(3000, 'x');
    writeText(src / "ui" / "Main.json", big);
    writeText(src / "gamecfg.ini", "a=1\n");
    writeText(src / ".hidden", "not packed");
    const std::string pkg = dir.file("out/p.dat");

    std::string out;
    // The folder `out` does not exist yet, so the build has to create it. The pattern for *.ini
    // overrides the general flags, which the check for flag 0 below confirms.
    ASSERT_EQ(run("build " + pkg + " --version 25 --signature NPAK --key " + kKeyHex +
                      " --flags zlib,tea --flags-for '*.ini=none' --dir " + src.string(),
                  &out),
              0)
        << out;
    ASSERT_EQ(run("list " + pkg + " --key " + kKeyHex, &out), 0) << out;
    EXPECT_NE(out.find("gamecfg.ini"), std::string::npos);
    EXPECT_NE(out.find("zlib,tea"), std::string::npos);
    EXPECT_NE(out.find("ui/Main.json"), std::string::npos);
    EXPECT_EQ(out.find(".hidden"), std::string::npos);
    // The listing must not repeat the key it was given.
    EXPECT_EQ(out.find(kKeyHex), std::string::npos);

    Package p(openFile(pkg));
    ASSERT_TRUE(p);
    // Starts at -1 so that a 0 afterwards proves the call wrote it.
    int flags = -1;
    npk_entity_get_current_flag(npk_package_get_entity(p.get(), "gamecfg.ini"), &flags);
    EXPECT_EQ(flags, 0);

    const fs::path back = dir.file("back");
    ASSERT_EQ(run("extract " + pkg + " " + back.string() + " --key " + kKeyHex, &out), 0) << out;
    EXPECT_EQ(readText(back / "ui" / "Main.json"), big);
    EXPECT_EQ(readText(back / "gamecfg.ini"), "a=1\n");

    EXPECT_NE(run("list " + pkg + " --key data", &out), 0);
    EXPECT_NE(out.find("ERROR:"), std::string::npos);
}

// Empty entries keep every data offset below the table offset (versions 24
// to 26), whether one comes last or all are empty.
TEST(PackTool, EmptyEntriesRoundTripInEveryVersion) {
    struct Layout {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // name, content
    };
    const Layout layouts[] = {
        {"empty last", {{"a.txt", std::string(700, 'a')}, {"b.bin", "bb"}, {"z.txt", ""}}},
        {"only empty", {{"e1.txt", ""}, {"e2.txt", ""}}},
        {"empty first and last", {{"e0.txt", ""}, {"m.txt", "middle"}, {"e9.txt", ""}}},
    };
    for (int version : {24, 25, 26, 27}) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.what) + " v" + std::to_string(version));
            TempDir dir;
            std::string files;
            // Files are passed one by one as name=path, in the order of the layout, rather than
            // through --dir.
            for (const auto& [name, text] : layout.entries) {
                writeText(dir.file("src/" + name), text);
                files += " " + name + "=" + dir.file("src/" + name);
            }
            const std::string pkg = dir.file("p.dat");
            std::string out;
            // The b.bin of the first layout has two bytes, less than one cipher block, so it is
            // all tail. In the other layouts the pattern matches nothing, and the build must still
            // succeed.
            ASSERT_EQ(run("build " + pkg + " --version " + std::to_string(version) + " --key " +
                              kKeyHex + " --flags-for 'b.bin=tea' --flags zlib,xxtea" + files,
                          &out),
                      0)
                << out;
            ASSERT_EQ(run("list " + pkg + " --key " + kKeyHex, &out), 0) << out;
            for (const auto& entry : layout.entries)
                EXPECT_NE(out.find(entry.first), std::string::npos) << out;
            const fs::path back = dir.file("back");
            ASSERT_EQ(run("extract " + pkg + " " + back.string() + " --key " + kKeyHex, &out), 0)
                << out;

            // The same package is also read through the library, so both the extracted files and
            // the decoded entries are compared with the source text.
            Package p(openFile(pkg));
            ASSERT_TRUE(p) << npk_error_to_str(npk_last_error());
            for (const auto& [name, text] : layout.entries) {
                EXPECT_EQ(readText(back / name), text) << name;
                Bytes data;
                ASSERT_TRUE(readEntity(npk_package_get_entity(p.get(), name.c_str()), data))
                    << name << ": " << npk_error_to_str(npk_last_error());
                EXPECT_EQ(std::string(data.begin(), data.end()), text) << name;
            }
        }
    }
}

TEST(PackTool, ExtractNeverWritesOutsideItsFolder) {
    TempDir dir;
    const Bytes package = packer::buildPackage(options(27), {{"../escaped.txt", Bytes{'a'}, 0},
                                                             {"/abs.txt", Bytes{'b'}, 0},
                                                             {"ok/fine.txt", Bytes{'c'}, 0}});
    const std::string pkg = dir.write("evil.dat", package);
    // The target lies one level down, so "../escaped.txt" would land in x, still inside the
    // temporary folder, where the test can look for it.
    const fs::path out = dir.file("x/out");
    EXPECT_NE(run("extract " + pkg + " " + out.string() + " --key " + kKeyHex), 0);
    EXPECT_FALSE(fs::exists(dir.file("x/escaped.txt")));
    // The machine may have a file of this name already; only one holding the entry's content
    // counts as an escape.
    EXPECT_FALSE(fs::exists("/abs.txt") && readText("/abs.txt") == "b");
    // Refusing the bad names makes the exit status nonzero but does not stop the good entry from
    // being extracted.
    EXPECT_EQ(readText(out / "ok" / "fine.txt"), "c");
}

TEST(PackTool, ExtractRefusesAnEntryClaimingMoreThanItStoresWithoutAllocatingIt) {
    // 54 bytes: the header, one record and its name, no data.
    packer::Image image;
    ASSERT_TRUE(packer::layOut(options(27), {{"ab", Bytes{}, 0}}, image));
    // Changed after the layout, so the record claims almost 4 GiB while storing nothing.
    image.records[0].decodedSize = 0xfffffff0u;
    const Bytes package = packer::serialize(image);
    ASSERT_EQ(package.size(), 54u);
    TempDir dir;
    const std::string pkg = dir.write("huge.dat", package);
    // Under a memory limit where the build allows one, so that allocating the
    // claimed size would abort the tool.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string limit;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
    // Sanitizers reserve far more address space than such a limit allows, so the tool would not
    // even start under one.
    const std::string limit;
#else
    // The limit is in KiB, so 1048576 is 1 GiB, well under the claimed size. The closing semicolon
    // lets the tool run next in the same limited shell.
    const std::string limit = "ulimit -v 1048576; ";
#endif
#else
    const std::string limit = "ulimit -v 1048576; ";
#endif
    std::string out;
    // Exactly 1, the tool's own failure status; an abort would give another value.
    EXPECT_EQ(run("extract " + pkg + " " + dir.file("out") + " --key " + kKeyHex, &out, limit), 1)
        << out;
    EXPECT_NE(out.find(std::string("ab: ") + npk_error_to_str(NPK_ERROR_NotValidEntity)),
              std::string::npos)
        << out;
    // Not even an empty file may be left behind for the refused entry.
    EXPECT_FALSE(fs::exists(fs::path(dir.file("out")) / "ab"));
}

TEST(PackTool, WritesEachMalformedVariant) {
    TempDir dir;
    writeText(fs::path(dir.file("src")) / "a.txt", std::string(400, 'a'));
    writeText(fs::path(dir.file("src")) / "b.txt", "b");
    std::string names;
    ASSERT_EQ(run("faults", &names), 0);
    for (packer::Fault f : packer::allFaults()) {
        SCOPED_TRACE(packer::faultName(f));
        EXPECT_NE(names.find(packer::faultName(f)), std::string::npos);
        const std::string pkg = dir.file(std::string(packer::faultName(f)) + ".dat");
        std::string out;
        // Writing a faulty package on request counts as success; the damage shows only when the
        // package is used.
        ASSERT_EQ(run("build " + pkg + " --key " + kKeyHex + " --flags zlib --fault " +
                          packer::faultName(f) + " --dir " + dir.file("src"),
                      &out),
                  0)
            << out;
        Package p(openFile(pkg));
        bool allRead = static_cast<bool>(p);
        for (const char* name : {"a.txt", "b.txt"}) {
            Bytes data;
            // Once the open or a read has failed, no further lookup is made, so a null package is
            // never passed on.
            if (allRead) allRead = readEntity(npk_package_get_entity(p.get(), name), data);
        }
        // Depending on the fault, the failure comes at the open or at one of the two reads; either
        // is enough here.
        EXPECT_FALSE(allRead);
    }
}

}  // namespace
}  // namespace npktest
