#include "engine/testkit/fixture_writers.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/files.h"
#include "engine/assets/plist.h"
#include "engine/base/log.h"

namespace engine::test {
namespace {

void putBigEndian(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

void keyValue(std::string& out, int level, const std::string& key, const std::string& value) {
    detail::appendXmlElement(out, level, "key", key);
    detail::appendXmlElement(out, level, "string", value);
}

}  // namespace

bool writePng(const std::string& path, unsigned width, unsigned height) {
    // Signature, then IHDR: length 13, type, width, height, bit depth 8,
    // colour type 6 (RGBA), compression, filter and interlace 0, CRC over
    // type and data.
    unsigned char png[8 + 4 + 4 + 13 + 4] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    putBigEndian(png + 8, 13);
    png[12] = 'I';
    png[13] = 'H';
    png[14] = 'D';
    png[15] = 'R';
    putBigEndian(png + 16, width);
    putBigEndian(png + 20, height);
    png[24] = 8;
    png[25] = 6;
    uLong crc = crc32(0L, png + 12, 4 + 13);
    putBigEndian(png + 29, static_cast<uint32_t>(crc));
    return Files::instance().writeData(path, png, sizeof png);
}

bool writeSheet(const std::string& path, const std::vector<SheetFrame>& frames,
                const std::string& textureFileName) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const auto& f : frames) {
        Size source = f.sourceSize == Size::Zero ? f.rect.size : f.sourceSize;
        detail::appendXmlElement(out, 2, "key", f.name);
        out += "\t\t<dict>\n";
        keyValue(out, 3, "frame",
                 "{{" + number(f.rect.origin.x) + "," + number(f.rect.origin.y) + "},{" +
                     number(f.rect.size.width) + "," + number(f.rect.size.height) + "}}");
        keyValue(out, 3, "offset", "{" + number(f.offset.x) + "," + number(f.offset.y) + "}");
        out += "\t\t\t<key>rotated</key>\n\t\t\t";
        out += f.rotated ? "<true/>\n" : "<false/>\n";
        keyValue(out, 3, "sourceSize",
                 "{" + number(source.width) + "," + number(source.height) + "}");
        out += "\t\t</dict>\n";
    }
    out +=
        "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>2</"
        "integer>\n";
    if (!textureFileName.empty()) keyValue(out, 2, "textureFileName", textureFileName);
    out += "\t</dict>\n</dict>\n</plist>\n";
    return Files::instance().writeData(path, out.data(), out.size());
}

TempDir::TempDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "engine-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = std::string(made) + "/";
    } else {
        detail::engineLog("TempDir: cannot make a temporary directory");
        path_ = "./";
    }
}

TempDir::~TempDir() {
    if (path_ == "./") return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine::test
