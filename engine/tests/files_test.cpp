/*
 * Tests file access against a real temporary directory: finding names under resource roots,
 * reading whole files, writing, deleting and creating directories. Relative names go through the
 * list of roots in order, while the tests use absolute paths for files they make themselves.
 * Buffers from getFileData belong to the caller and are released with free, here through a
 * unique_ptr.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/assets/files.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void write(const std::string& path, const std::string& text) {
        // A fatal assertion needs a function returning void and leaves only this helper; the
        // calling test is marked as failed but goes on.
        ASSERT_TRUE(files().writeData(path, text.data(), text.size()));
    }
    Files& files() { return Files::instance(); }

    testing_support::FreshEngine engine_;
    test::TempDir dir_;
};

using Buffer = std::unique_ptr<char, decltype(&std::free)>;

TEST_F(FilesTest, WritablePathAlwaysEndsWithTheSeparator) {
    EXPECT_EQ(files().getWritablePath().back(), '/');
    files().setWritablePath("/tmp/game");
    EXPECT_EQ(files().getWritablePath(), "/tmp/game/");
    files().setWritablePath("/tmp/other/");
    EXPECT_EQ(files().getWritablePath(), "/tmp/other/");
    // An empty path is ignored and the previous one stays.
    files().setWritablePath("");
    EXPECT_EQ(files().getWritablePath(), "/tmp/other/");
}

TEST_F(FilesTest, RelativeNamesResolveUnderTheFirstRootHoldingThemInExactCase) {
    ASSERT_TRUE(files().createDirectory(dir_.file("a/sounds")));
    ASSERT_TRUE(files().createDirectory(dir_.file("b/sounds")));
    write(dir_.file("b/sounds/click.mp3"), "b");
    write(dir_.file("a/both.txt"), "a");
    write(dir_.file("b/both.txt"), "b");
    // Order matters: both.txt is in both roots and a is searched first, while click.mp3 is only in
    // b, so the search moves on.
    files().setResourceRoots({dir_.file("a"), dir_.file("b")});

    EXPECT_EQ(files().fullPathForFilename("sounds/click.mp3"), dir_.file("b/sounds/click.mp3"));
    EXPECT_EQ(files().fullPathForFilename("both.txt"), dir_.file("a/both.txt"));
    // A name that isn't found comes back unchanged. The file differs only in the case of one
    // letter, and that is enough for a miss.
    EXPECT_EQ(files().fullPathForFilename("sounds/Click.mp3"), "sounds/Click.mp3");
    EXPECT_FALSE(files().isFileExist("sounds/Click.mp3"));
    EXPECT_TRUE(files().isFileExist("sounds/click.mp3"));
    EXPECT_EQ(files().fullPathForFilename("/abs/none.txt"), "/abs/none.txt");
    EXPECT_FALSE(files().isFileExist("sounds"));  // a directory is not a file
    EXPECT_TRUE(Files::isAbsolutePath("/x"));
    EXPECT_FALSE(Files::isAbsolutePath("x/y"));
}

TEST_F(FilesTest, FileDataInTextModeEndsWithAnUncountedNul) {
    write(dir_.file("five.txt"), "hello");
    // Neither 0 nor 5, so a size that was never written would show up.
    unsigned long size = 99;
    Buffer text(files().getFileData(dir_.file("five.txt"), true, size), &std::free);
    ASSERT_TRUE(text);
    EXPECT_EQ(size, 5u);
    // Index 5 is one past the counted bytes, so the buffer is at least one byte longer than the
    // reported size.
    EXPECT_EQ(text.get()[5], '\0');
    EXPECT_STREQ(text.get(), "hello");

    Buffer raw(files().getFileData(dir_.file("five.txt"), false, size), &std::free);
    ASSERT_TRUE(raw);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(raw.get(), "hello", 5), 0);
}

TEST_F(FilesTest, MissingFilesGiveNullAndLeaveTheSizeAlone) {
    unsigned long size = 42;
    EXPECT_EQ(files().getFileData(dir_.file("none"), true, size), nullptr);
    // Reading a directory fails just like reading a missing file.
    EXPECT_EQ(files().getFileData(dir_.path(), false, size), nullptr);
    EXPECT_EQ(size, 42u);
    EXPECT_EQ(files().getStringFromFile(dir_.file("none")), "");

    write(dir_.file("empty"), "");
    Buffer empty(files().getFileData(dir_.file("empty"), true, size), &std::free);
    // An empty file gives a buffer holding just the terminator, so null means failure and never a
    // length of zero.
    ASSERT_TRUE(empty);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(empty.get()[0], '\0');
}

TEST_F(FilesTest, WriteDataCreatesAndReplacesAndRemoveFileDeletes) {
    std::string path = dir_.file("data.bin");
    // The length is passed because a string built from the literal alone would stop at the
    // embedded zero byte.
    std::string bytes("a\0b", 3);
    write(path, bytes);
    EXPECT_EQ(files().getStringFromFile(path), bytes);
    write(path, "shorter?");
    // Two bytes over eight: a write that did not cut the file would leave the old tail behind.
    write(path, "xy");
    EXPECT_EQ(files().getStringFromFile(path), "xy");
    EXPECT_TRUE(files().removeFile(path));
    EXPECT_FALSE(files().isFileExist(path));
    EXPECT_FALSE(files().removeFile(path));
    // Writing does not create missing parent directories; createDirectory does.
    EXPECT_FALSE(files().writeData(dir_.file("no/such/dir/f"), "x", 1));
}

TEST_F(FilesTest, CreateDirectoryMakesMissingParentsAndAcceptsAnExistingOne) {
    EXPECT_TRUE(files().createDirectory(dir_.file("x/y/z")));
    struct stat st;
    ASSERT_EQ(::stat(dir_.file("x/y/z").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(files().createDirectory(dir_.file("x/y/z")));
    write(dir_.file("plain"), "f");
    // The path exists, but as a plain file, and so it is refused.
    EXPECT_FALSE(files().createDirectory(dir_.file("plain")));
}

TEST_F(FilesTest, AResetForgetsRootsAndTheWritablePath) {
    files().addResourceRoot(dir_.path());
    files().setWritablePath(dir_.path());
    detail::resetEngineState();
    EXPECT_TRUE(Files::instance().getResourceRoots().empty());
    // Checks only that the test's directory is gone, since the default path is the engine's own
    // choice.
    EXPECT_NE(Files::instance().getWritablePath(), dir_.path());
}

}  // namespace
