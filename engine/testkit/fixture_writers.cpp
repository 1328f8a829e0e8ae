/*
 * Assembles small fixture files in memory and hands each finished one to Files in a single
 * writeData call, whose result decides what the writer returns. The map writer joins pieces made
 * by helpers: one turns a layer's tile numbers into CSV or into packed, optionally compressed
 * base64, another describes a tileset for both its inline and its external form. Strings placed in
 * XML attributes pass through one escaping helper and floats through one formatter. The writers
 * share no state. The scratch directory class stands apart and owns its folder from constructor to
 * destructor.
 */
#include "engine/testkit/fixture_writers.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/files.h"
#include "engine/assets/plist.h"
#include "engine/base/log.h"

namespace engine::test {
namespace {

// PNG stores integers most significant byte first. Shifting gives that order on any host: 800
// (0x320) becomes 00 00 03 20.
void putBigEndian(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// %g drops trailing zeros and keeps six significant digits, so 32.0f gives "32" and 0.5f gives
// "0.5". From a million up it turns to exponents: 1000000 gives "1e+06". The longest result fits
// the buffer easily.
std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Attribute values stand in double quotes, so a quote in the text would end them early. Quotes are
// replaced after the general escaping; the other way round, the ampersand of the new entity could
// be escaped a second time.
std::string attr(const std::string& text) {
    std::string escaped;
    detail::appendXmlEscaped(escaped, text);
    std::string out;
    for (char c : escaped) out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

// deflate with the zlib (windowBits 15) or gzip (31) wrapper.
std::string compress(const std::string& bytes, int windowBits) {
    // Zeroed fields leave zlib's allocator hooks null, which selects its default allocator.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked for after deflateInit2. With at
    // least that much room a single Z_FINISH call completes the stream and no output loop is
    // needed.
    std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // total_out is the number of bytes really produced; the rest of the buffer is padding that
    // must not reach the base64 text.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::string& bytes) {
    // The length macro counts the terminating zero as well: 3 bytes need 4 characters plus the
    // zero, so 5. The resize below cuts that zero off again.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Gives the whole data element of one layer, in the map's encoding. A map with zero width or
// height has no tiles, so the loops don't run and the modulo by the width is not reached.
std::string layerData(const TmxSpec& desc, const TmxLayer& layer) {
    const size_t tiles = static_cast<size_t>(desc.width) * desc.height;
    // A short gid list is filled up with 0 and surplus entries are ignored, so the data has
    // exactly width times height tiles.
    auto gid = [&](size_t k) { return k < layer.gids.size() ? layer.gids[k] : 0u; };
    if (desc.encoding == TmxEncoding::Csv) {
        std::string out = "  <data encoding=\"csv\">\n";
        for (size_t k = 0; k < tiles; ++k) {
            out += std::to_string(gid(k));
            // Commas separate tiles across row ends too, but none follows the last tile. In a 20
            // by 30 map, tile 19 ends with a comma and a line break, tile 599 with a line break
            // only.
            if (k + 1 < tiles) out += ",";
            if ((k + 1) % desc.width == 0) out += "\n";
        }
        return out + "</data>\n";
    }
    std::string raw;
    // Each gid takes four bytes, lowest first, whatever the host's order: 258 becomes 02 01 00 00.
    // A 20 by 30 map thus packs into 2400 bytes.
    for (size_t k = 0; k < tiles; ++k)
        for (int b = 0; b < 4; ++b) raw.push_back(static_cast<char>(gid(k) >> (8 * b)));
    std::string attrs = "encoding=\"base64\"";
    // Compression works on the packed bytes, before base64, and the attribute must name the
    // wrapper that was used. Plain base64 carries no compression attribute.
    if (desc.encoding == TmxEncoding::Base64Zlib) {
        raw = compress(raw, 15);
        attrs += " compression=\"zlib\"";
    } else if (desc.encoding == TmxEncoding::Base64Gzip) {
        raw = compress(raw, 31);
        attrs += " compression=\"gzip\"";
    }
    return "  <data " + attrs + ">\n   " + base64(raw) + "\n  </data>\n";
}

// Starts at the name attribute and stops before the closing tag, because the callers open the
// element differently: firstgid comes first inline, version in a .tsx. The indent applies to the
// image line only.
std::string tilesetBody(const TmxTileset& t, const TmxSpec& desc, const char* indent) {
    const unsigned tw = t.tileWidth ? t.tileWidth : desc.tileWidth;
    const unsigned th = t.tileHeight ? t.tileHeight : desc.tileHeight;
    // Integer division drops partial tiles, and a zero tile size gives zero instead of a division
    // by zero. A 256 by 64 image with 64 by 32 tiles has 4 columns and 2 rows, so the count is 8.
    const unsigned columns = tw ? t.imageWidth / tw : 0;
    const unsigned count = th ? columns * (t.imageHeight / th) : 0;
    std::string head = "name=\"" + attr(t.name) + "\" tilewidth=\"" + std::to_string(tw) +
                       "\" tileheight=\"" + std::to_string(th) + "\" tilecount=\"" +
                       std::to_string(count) + "\" columns=\"" + std::to_string(columns) + "\"";
    std::string image = std::string(indent) + " <image source=\"" + attr(t.image) + "\" width=\"" +
                        std::to_string(t.imageWidth) + "\" height=\"" +
                        std::to_string(t.imageHeight) + "\"/>\n";
    return head + ">\n" + image;
}

// A plist dict pairs a key with the element right after it, so the two are written together.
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
    // The chunk length counts the 13 data bytes only, without the type and the CRC.
    putBigEndian(png + 8, 13);
    png[12] = 'I';
    png[13] = 'H';
    png[14] = 'D';
    png[15] = 'R';
    putBigEndian(png + 16, width);
    putBigEndian(png + 20, height);
    png[24] = 8;
    png[25] = 6;
    // Covers the 17 bytes at offsets 12 to 28, so every field has to be in place by now. Offsets
    // 26 to 28 were never assigned and are zero from the array's initialiser.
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
        // A plist boolean is an element of its own, not a string, so this pair bypasses keyValue.
        // The frame rectangle is written as given whether or not the flag is set.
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
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and it
    // creates the directory under the resulting unique name.
    std::string pattern = (base / "engine-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = std::string(made) + "/";
    } else {
        detail::engineLog("TempDir: cannot make a temporary directory");
        path_ = "./";
    }
}

TempDir::~TempDir() {
    // "./" marks the fallback taken when no directory could be made. Removing it would delete the
    // working directory.
    if (path_ == "./") return;
    std::error_code ec;
    // The error_code overload reports a failed removal through ec, which is ignored, rather than
    // throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

bool writeTmx(const std::string& path, const TmxSpec& desc) {
    // Keeps the slash: "maps/a.tmx" gives "maps/". Without a slash, rfind returns npos, adding 1
    // wraps to 0 and the folder is empty.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
        "tiledversion=\"1.10.2\" orientation=\"" +
        attr(desc.orientation) + "\" renderorder=\"right-down\" width=\"" +
        std::to_string(desc.width) + "\" height=\"" + std::to_string(desc.height) +
        "\" tilewidth=\"" + std::to_string(desc.tileWidth) + "\" tileheight=\"" +
        std::to_string(desc.tileHeight) + "\" infinite=\"0\" nextlayerid=\"" +
        std::to_string(desc.layers.size() + desc.objectGroups.size() + 1) +
        "\" nextobjectid=\"1\">\n";
    for (const TmxTileset& t : desc.tilesets) {
        if (t.external) {
            out += " <tileset firstgid=\"" + std::to_string(t.firstGid) + "\" source=\"" +
                   attr(t.name) + ".tsx\"/>\n";
            std::string tsx =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" "
                "tiledversion=\"1.10.2\" " +
                tilesetBody(t, desc, "") + "</tileset>\n";
            // External tilesets are written before the map, so a failure here returns without a
            // map file, while .tsx files already written stay. The file name uses the raw tileset
            // name; only the source attribute is escaped.
            if (!Files::instance().writeData(folder + t.name + ".tsx", tsx.data(), tsx.size()))
                return false;
        } else {
            out += " <tileset firstgid=\"" + std::to_string(t.firstGid) + "\" " +
                   tilesetBody(t, desc, " ") + " </tileset>\n";
        }
    }
    // Layers and object groups draw ids from this one counter, which keeps nextlayerid above one
    // past the last: two layers and one group take 1 to 3, and nextlayerid is 4.
    int id = 0;
    for (const TmxLayer& layer : desc.layers) {
        out += " <layer id=\"" + std::to_string(++id) + "\" name=\"" + attr(layer.name) +
               "\" width=\"" + std::to_string(desc.width) + "\" height=\"" +
               std::to_string(desc.height) + "\">\n" + layerData(desc, layer) + " </layer>\n";
    }
    // Object ids run on across the groups instead of restarting in each.
    int objectId = 0;
    for (const TmxObjectGroup& group : desc.objectGroups) {
        out += " <objectgroup id=\"" + std::to_string(++id) + "\" name=\"" + attr(group.name) +
               "\">\n";
        for (const TmxObject& o : group.objects) {
            out += "  <object id=\"" + std::to_string(++objectId) + "\"";
            if (!o.name.empty()) out += " name=\"" + attr(o.name) + "\"";
            out += " x=\"" + number(o.x) + "\" y=\"" + number(o.y) + "\"";
            // The size is left out only when both sides are zero. An object 10 wide and 0 high
            // gets both attributes.
            if (o.width != 0 || o.height != 0)
                out += " width=\"" + number(o.width) + "\" height=\"" + number(o.height) + "\"";
            if (o.properties.empty()) {
                out += "/>\n";
                continue;
            }
            out += ">\n   <properties>\n";
            for (const auto& [key, value] : o.properties)
                out += "    <property name=\"" + attr(key) + "\" value=\"" + attr(value) + "\"/>\n";
            out += "   </properties>\n  </object>\n";
        }
        out += " </objectgroup>\n";
    }
    out += "</map>\n";
    return Files::instance().writeData(path, out.data(), out.size());
}

}  // namespace engine::test
