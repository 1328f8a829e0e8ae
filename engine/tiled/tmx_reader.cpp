// The TMX reader behind TileMap::create.
#include <sodium.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"

namespace engine {
namespace {

using tinyxml2::XMLElement;

// Caps W * H rather than the sides. Zero sides are refused earlier, so neither side can exceed
// this number either, and both fit the int fields of TileLayer.
constexpr uint64_t kMaxTiles = 65536;
// Every layer builds a sprite per tile: the layers of one map together hold
// at most eight layers of the largest size.
constexpr uint64_t kMaxMapTiles = 8 * kMaxTiles;
// Also bounds spacing and margin, which keeps the int64_t sums in readTileset and readLayer far
// from overflow.
constexpr uint64_t kMaxTileSide = 65536;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Digits only, at most nine of them.
bool parseCount(const char* text, uint64_t& out) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    size_t digits = 0;
    for (const char* p = text; *p; ++p) {
        // The digit limit keeps the value at or below 999 999 999. Leading zeros count as digits;
        // a sign, a blank or a decimal point is refused. The output is written only on success.
        if (*p < '0' || *p > '9' || ++digits > 9) return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    out = value;
    return true;
}

// A finite decimal number and nothing else.
bool parseNumber(const char* text, double& out) {
    // strtod skips leading blanks by itself, so they have to be refused before the call.
    if (!text || !*text || isSpace(*text)) return false;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // The end check catches trailing text such as "12px"; isfinite catches "inf", "nan" and an
    // overflowing "1e999".
    if (end == text || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the C locale: 224.0 becomes "224" and 0.5 becomes "0.5". The longest such text fits in
// 64 bytes, so the error code is not examined.
std::string formatNumber(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Keeps the slash so that a name can be appended directly: "maps/town.tmx" gives "maps/", while a
// bare "town.tmx" gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// folder + relative, with "." and ".." folded away where they can be.
std::string joinPath(const std::string& folder, const std::string& relative) {
    const std::string whole =
        !relative.empty() && relative[0] == '/' ? relative : folder + relative;
    // The path is split at slashes and rebuilt from the parts that remain: "maps/" with
    // "../tiles/a.tsx" first collects maps, drops it at "..", and ends as "tiles/a.tsx".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        size_t slash = whole.find('/', start);
        if (slash == std::string::npos) slash = whole.size();
        std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            // A ".." with nothing left to remove is kept: "maps/" with "../../a.png" becomes
            // "../a.png", so the climb stays visible to besideFile. An empty last part stands for
            // the leading slash of an absolute path and is not removed.
            if (!parts.empty() && parts.back() != ".." && !parts.back().empty())
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            // An empty part is kept only while the list is empty, which is how a leading slash
            // survives the joining below. Doubled and trailing slashes disappear.
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// What tilesetOf needs to match a GID and what readLayer needs to cut the tile's rectangle out of
// the texture.
struct Tileset {
    uint32_t firstGid = 1;
    int64_t tileW = 0, tileH = 0, spacing = 0, margin = 0;
    bool hasImage = false;  // false: an image collection
    // readTileset replaces this for a tileset with an image, and tilesetOf compares against it
    // only for those.
    uint64_t count = UINT64_MAX;
    // Stays at least 1, because readLayer divides by it.
    int64_t columns = 1;
    Retained<Texture> texture;
};

}  // namespace

// Builds one map for TileMap::create and is then discarded. readMap drives the work: sizes first,
// then the tilesets, then layers and object groups in file order. A method that cannot go on
// records the reason through fail and returns false, which its caller passes straight up. Results
// go directly into the map, so after a failure it is only partly filled and must not be handed
// out.
struct TmxBuilder {
    std::string file;
    std::string error;
    // Not owned here; create has already put it in the autorelease pool.
    TileMap* map = nullptr;
    uint64_t width = 0, height = 0, tileW = 0, tileH = 0;
    std::vector<Tileset> tilesets;
    uint64_t layerTiles = 0;  // of the layers read so far
    // One notice of each kind per map, however many groups or cells would cause it.
    bool loggedGroup = false, loggedCollection = false;

    // A file another names, beside it: no absolute name, no climb out of the
    // map's own path (so out of the resource roots). Empty when refused.
    std::string besideFile(const std::string& folder, const char* source) {
        if (Files::isAbsolutePath(source)) return {};
        std::string path = joinPath(folder, source);
        // The map itself may have an absolute path. Its leading slash is dropped only for the
        // check; the returned path keeps it.
        return Files::isResourceName(Files::isAbsolutePath(path) ? path.substr(1) : path)
                   ? path
                   : std::string();
    }

    // Keeps the first error, so a later call cannot hide the cause, and returns false so that
    // callers can return the call itself. The format attribute counts the hidden this as argument
    // 1, hence 2 and 3. Text beyond 511 characters is cut off.
    bool fail(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (error.empty()) {
            char text[512];
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(text, sizeof text, fmt, args);
            va_end(args);
            error = text;
        }
        return false;
    }

    // Required size from 1 to max. The output may already be overwritten when the value is
    // refused, which does no harm because a failure ends the whole read.
    bool readSize(const XMLElement* e, const char* name, uint64_t& out, uint64_t max) {
        const char* text = e->Attribute(name);
        if (!text) return fail("%s: no %s", e->Name(), name);
        if (!parseCount(text, out) || out == 0 || out > max)
            return fail("%s: %s \"%.40s\" is not a size", e->Name(), name, text);
        return true;
    }

    // An optional size: `fallback` when absent.
    bool readSize(const XMLElement* e, const char* name, int64_t& out, uint64_t max,
                  int64_t fallback, bool zeroAllowed) {
        const char* text = e->Attribute(name);
        if (!text) {
            out = fallback;
            return true;
        }
        uint64_t value = 0;
        if (!parseCount(text, value) || value > max || (value == 0 && !zeroAllowed))
            return fail("%s: %s \"%.40s\" is not a size", e->Name(), name, text);
        out = static_cast<int64_t>(value);
        return true;
    }

    // On success top points into doc, so the caller has to keep doc alive for as long as it uses
    // the element.
    bool load(const char* name, std::unique_ptr<tinyxml2::XMLDocument>& doc, const char* root,
              XMLElement*& top) {
        unsigned long size = 0;
        // The buffer is released with std::free on every return. Parse works on its own copy, so
        // doc does not depend on it afterwards.
        std::unique_ptr<char, decltype(&std::free)> data(AssetHooks::loadXmlFile(name, size),
                                                         &std::free);
        // The map's own name is already at the front of the line.
        const char* what = file == name ? "the file" : name;
        if (!data) return fail("%s cannot be read", what);
        doc = std::make_unique<tinyxml2::XMLDocument>();
        if (doc->Parse(data.get(), size) != tinyxml2::XML_SUCCESS)
            return fail("%s is malformed XML (%s)", what, doc->ErrorName());
        top = doc->RootElement();
        if (!top || std::strcmp(top->Name(), root) != 0)
            return fail("%s has no <%s> element", what, root);
        return true;
    }

    bool readMap() {
        std::unique_ptr<tinyxml2::XMLDocument> doc;
        XMLElement* top = nullptr;
        if (!load(file.c_str(), doc, "map", top)) return false;
        // A map without this attribute counts as finite.
        const char* infinite = top->Attribute("infinite");
        if (infinite && std::strcmp(infinite, "0") != 0) return fail("infinite maps are not read");
        const char* orientation = top->Attribute("orientation");
        if (!orientation) return fail("map: no orientation");
        if (std::strcmp(orientation, "isometric") == 0)
            map->orientation_ = MapOrientation::Isometric;
        else if (std::strcmp(orientation, "orthogonal") == 0)
            map->orientation_ = MapOrientation::Orthogonal;
        else
            return fail("orientation \"%.40s\" is not read", orientation);
        // Sides of nine digits pass here so that an oversized map gets the message below. Even 999
        // 999 999 squared is about 10^18, which fits uint64_t, so the product cannot wrap around
        // the limit.
        if (!readSize(top, "width", width, 999999999) ||
            !readSize(top, "height", height, 999999999) ||
            !readSize(top, "tilewidth", tileW, kMaxTileSide) ||
            !readSize(top, "tileheight", tileH, kMaxTileSide))
            return false;
        if (width * height > kMaxTiles)
            return fail("%llu x %llu tiles is above %llu", static_cast<unsigned long long>(width),
                        static_cast<unsigned long long>(height),
                        static_cast<unsigned long long>(kMaxTiles));
        map->mapSize_ = {static_cast<float>(width), static_cast<float>(height)};
        map->tileSize_ = {static_cast<float>(tileW), static_cast<float>(tileH)};
        const double w = static_cast<double>(width), h = static_cast<double>(height);
        const double tw = static_cast<double>(tileW), th = static_cast<double>(tileH);
        // A map of 10 x 6 tiles of 64 x 32 measures (512, 256) when isometric, as (10 + 6) * 64 /
        // 2 = 512, and (640, 192) when orthogonal.
        if (map->orientation_ == MapOrientation::Isometric)
            map->setContentSize(
                {static_cast<float>((w + h) * tw / 2), static_cast<float>((w + h) * th / 2)});
        else
            map->setContentSize({static_cast<float>(w * tw), static_cast<float>(h * th)});

        const std::string folder = folderOf(file);
        // The tilesets are read before the first layer, wherever they stand in the file, since
        // readLayer resolves GIDs against the finished list.
        for (XMLElement* e = top->FirstChildElement("tileset"); e;
             e = e->NextSiblingElement("tileset"))
            if (!readTileset(e, folder)) return false;
        // The binary search in tilesetOf requires this order. Among equal first GIDs, the stable
        // sort leaves the later one in the file last, and that is the one found.
        std::stable_sort(tilesets.begin(), tilesets.end(), [](const Tileset& a, const Tileset& b) {
            return a.firstGid < b.firstGid;
        });

        int index = 0;
        // Only tile layers advance the index, so an object group between two layers leaves no gap
        // in their z order.
        for (XMLElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* kind = e->Name();
            if (std::strcmp(kind, "layer") == 0) {
                if (!readLayer(e, index++)) return false;
            } else if (std::strcmp(kind, "objectgroup") == 0) {
                if (!readObjectGroup(e)) return false;
            } else if (std::strcmp(kind, "group") == 0 && !loggedGroup) {
                loggedGroup = true;
                detail::engineLog("tile map %s: groups and their layers are skipped", file.c_str());
            }
        }
        return true;
    }

    bool readTileset(XMLElement* e, const std::string& folder) {
        Tileset set;
        uint64_t firstGid = 0;
        // Read before e may be redirected to the root of a .tsx, because the first GID stands on
        // the map's own element. Refusing zero reserves GID 0 for empty cells, and the upper limit
        // keeps the flag bits clear.
        if (!readSize(e, "firstgid", firstGid, ~TileLayer::kFlagBits)) return false;
        set.firstGid = static_cast<uint32_t>(firstGid);
        // Has to live until the method ends: once a .tsx is loaded, e points into this document.
        std::unique_ptr<tinyxml2::XMLDocument> external;
        std::string imageFolder = folder;
        if (const char* source = e->Attribute("source")) {
            const std::string path = besideFile(folder, source);
            if (path.empty())
                return fail("tileset \"%.80s\" lies outside the map's folders", source);
            if (!load(path.c_str(), external, "tileset", e)) return false;
            imageFolder = folderOf(path);
        }
        // The tile size falls back to the map's, which is above zero, so the divisions below have
        // a positive divisor.
        if (!readSize(e, "tilewidth", set.tileW, kMaxTileSide, static_cast<int64_t>(tileW),
                      false) ||
            !readSize(e, "tileheight", set.tileH, kMaxTileSide, static_cast<int64_t>(tileH),
                      false) ||
            !readSize(e, "spacing", set.spacing, kMaxTileSide, 0, true) ||
            !readSize(e, "margin", set.margin, kMaxTileSide, 0, true))
            return false;
        // Without an image element hasImage stays false, and tilesetOf then reports the tileset's
        // cells as empty.
        if (XMLElement* image = e->FirstChildElement("image")) {
            set.hasImage = true;
            int64_t imageW = 0, imageH = 0;
            if (!readSize(image, "width", imageW, 999999999, 0, true) ||
                !readSize(image, "height", imageH, 999999999, 0, true))
                return false;
            if (imageW == 0 || imageH == 0) {
                // Without its size the image would claim every GID after its first.
                set.count = 0;
                detail::engineLog(
                    "tile map %s: tileset of first GID %u: an image without width and height; its "
                    "tiles are empty",
                    file.c_str(), set.firstGid);
            } else {
                // The last tile of a row has no spacing after it, so one spacing is added before
                // dividing. An image 264 wide with margin 1, spacing 2 and tiles 64 wide gives
                // (264 - 2 + 2) / 66 = 4 columns.
                const int64_t columns =
                    (imageW - 2 * set.margin + set.spacing) / (set.tileW + set.spacing);
                const int64_t rows =
                    (imageH - 2 * set.margin + set.spacing) / (set.tileH + set.spacing);
                // Only the divisor is raised to 1. The count uses the computed values, so an image
                // too small for one tile, where they can be zero or negative, holds none.
                set.columns = std::max<int64_t>(columns, 1);
                set.count = columns > 0 && rows > 0 ? static_cast<uint64_t>(columns * rows) : 0;
            }
            const char* source = image->Attribute("source");
            // The path is empty both when the source is absent and when besideFile refuses it; the
            // test of source further down tells the two apart for the log. Neither case fails the
            // map.
            const std::string path = source ? besideFile(imageFolder, source) : std::string();
            Texture* texture = path.empty() ? nullptr : TextureCache::instance().addImage(path);
            if (texture)
                set.texture.reset(texture);
            else if (source && path.empty())
                detail::engineLog(
                    "tile map %s: tileset image \"%s\" lies outside the map's folders",
                    file.c_str(), source);
            else
                detail::engineLog("tile map %s: tileset image \"%s\" missing", file.c_str(),
                                  path.c_str());
        }
        tilesets.push_back(std::move(set));
        return true;
    }

    // The tileset of a masked GID, or null for an empty cell.
    const Tileset* tilesetOf(uint32_t gid) {
        if (gid == 0) return nullptr;
        // Finds the first tileset that starts above the GID and steps back one. With first GIDs 1
        // and 101, GID 100 belongs to the first tileset and GID 101 to the second. A GID below the
        // lowest first GID belongs to none.
        auto after = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                                      [](uint32_t g, const Tileset& t) { return g < t.firstGid; });
        if (after == tilesets.begin()) return nullptr;
        const Tileset& set = *(after - 1);
        if (!set.hasImage) {
            if (!loggedCollection) {
                loggedCollection = true;
                detail::engineLog("tile map %s: tiles of image collections are empty",
                                  file.c_str());
            }
            return nullptr;
        }
        // The first GID is not above gid here, so the subtraction cannot wrap. If the tileset from
        // GID 1 holds 80 tiles and the next starts at 101, GID 90 gives 89, which is not below 80,
        // and the cell is empty.
        return gid - set.firstGid < set.count ? &set : nullptr;
    }

    bool readCsv(const char* name, const char* text, std::vector<uint32_t>& gids) {
        const size_t expected = gids.capacity();
        // GetText gives null for an element without text. That is treated as empty text and
        // refused below as a bad value.
        const char* p = text ? text : "";
        for (;;) {
            while (isSpace(*p)) ++p;
            uint64_t value = 0;
            size_t digits = 0;
            while (*p >= '0' && *p <= '9') {
                // Ten digits are enough for 4294967295 and far too few to overflow uint64_t;
                // ten-digit values above 32 bits are refused below.
                if (++digits > 10) return fail("layer %s: CSV value too long", name);
                value = value * 10 + static_cast<uint64_t>(*p++ - '0');
            }
            if (digits == 0 && *p == '\0' && !gids.empty()) break;  // a trailing comma
            // Catches an empty field as in "1,,2", empty text, and foreign characters such as a
            // minus sign.
            if (digits == 0 || value > UINT32_MAX)
                return fail("layer %s: bad CSV value after %zu values", name, gids.size());
            // Tested before the push, so surplus values do not grow the vector.
            if (gids.size() == expected)
                return fail("layer %s: more than %zu CSV values", name, expected);
            gids.push_back(static_cast<uint32_t>(value));
            while (isSpace(*p)) ++p;
            if (*p == '\0') break;
            // A comma is required between values; a blank or a line break alone does not separate
            // them, so "1 2" is refused.
            if (*p++ != ',')
                return fail("layer %s: bad CSV value after %zu values", name, gids.size());
        }
        if (gids.size() != expected)
            return fail("layer %s: %zu CSV values for %zu tiles", name, gids.size(), expected);
        return true;
    }

    bool readBase64(const char* name, const char* text, const char* compression,
                    std::vector<uint32_t>& gids) {
        const size_t expected = gids.capacity();
        const size_t bytes = expected * 4;
        std::string packed;
        // The decoder below gets no list of characters to ignore, so the line breaks and
        // indentation around the data are removed first.
        for (const char* p = text ? text : ""; *p; ++p)
            if (!isSpace(*p)) packed.push_back(*p);
        // Four characters decode to three bytes; the extra three leave room for an incomplete last
        // group.
        std::vector<unsigned char> decoded(packed.size() / 4 * 3 + 3);
        size_t decodedLen = 0;
        const char* end = nullptr;
        // Given an end pointer, libsodium can report success although it stopped at a foreign
        // character. Comparing end with the end of the text makes sure that all of it was decoded.
        if (sodium_base642bin(decoded.data(), decoded.size(), packed.data(), packed.size(), nullptr,
                              &decodedLen, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
            end != packed.data() + packed.size())
            return fail("layer %s: bad base64", name);
        decoded.resize(decodedLen);

        std::vector<unsigned char> raw;
        // Without a compression attribute the decoded bytes are already the tile data.
        if (!compression) {
            raw = std::move(decoded);
        } else {
            const bool gzip = std::strcmp(compression, "gzip") == 0;
            if (!gzip && std::strcmp(compression, "zlib") != 0)
                return fail("layer %s: compression \"%.20s\" is not read", name, compression);
            size_t trailing = 0;
            if (!inflateAll(decoded, gzip, bytes, raw, trailing))
                return fail("layer %s: %s data does not inflate to %zu bytes", name, compression,
                            bytes);
            if (trailing > 0)
                detail::engineLog("tile map %s: layer %s: %zu bytes after the %s data ignored",
                                  file.c_str(), name, trailing, compression);
        }
        // Decides for uncompressed data, as inflateAll has already enforced the length of the
        // rest. The four-byte reads below rely on it.
        if (raw.size() != bytes)
            return fail("layer %s: %zu bytes of data for %zu tiles", name, raw.size(), expected);
        for (size_t k = 0; k < expected; ++k) {
            // GIDs are stored with the lowest byte first and assembled by shifts, so the host's
            // byte order does not matter. Bytes 01 00 00 80 give 0x80000001, which readLayer masks
            // to GID 1.
            const unsigned char* b = raw.data() + 4 * k;
            gids.push_back(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        }
        return true;
    }

    // Inflates to exactly `bytes` bytes; stops one byte past them.
    // `trailing`: the bytes left after a complete stream.
    static bool inflateAll(const std::vector<unsigned char>& in, bool gzip, size_t bytes,
                           std::vector<unsigned char>& out, size_t& trailing) {
        // zlib counts its input in a 32-bit field, so a larger size would be cut short by the cast
        // below.
        if (in.size() > UINT32_MAX) return false;
        z_stream zs{};
        // 15 is the largest window; adding 16 makes zlib expect a gzip header instead of a zlib
        // one.
        if (inflateInit2(&zs, gzip ? 15 + 16 : 15) != Z_OK) return false;
        // The fixed buffer limits how far a small input can expand. A stream one byte too long
        // fills the spare byte and fails the length test at the end; a longer one runs out of room
        // before Z_STREAM_END.
        out.assign(bytes + 1, 0);
        zs.next_in = const_cast<unsigned char*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&zs, Z_FINISH);
        const size_t produced = out.size() - zs.avail_out;
        // Input left over counts as trailing only after a complete stream; otherwise it is simply
        // data not yet processed.
        trailing = rc == Z_STREAM_END ? zs.avail_in : 0;
        inflateEnd(&zs);
        out.resize(produced);
        // Both tests are needed: a stream can end too early, and a truncated one can yield the
        // right number of bytes without its end marker.
        return rc == Z_STREAM_END && produced == bytes;
    }

    bool readLayer(XMLElement* e, int index) {
        const char* nameText = e->Attribute("name");
        const std::string name = nameText ? nameText : "";
        int64_t w = 0, h = 0;
        // A layer without its own size takes the map's.
        if (!readSize(e, "width", w, 999999999, static_cast<int64_t>(width), false) ||
            !readSize(e, "height", h, 999999999, static_cast<int64_t>(height), false))
            return false;
        // The layer has to match the map exactly, because the cell index, the positions and the
        // tile total below are all computed from the map's width and height.
        if (static_cast<uint64_t>(w) != width || static_cast<uint64_t>(h) != height)
            return fail("layer %s: %lld x %lld tiles in a %llu x %llu map", name.c_str(),
                        static_cast<long long>(w), static_cast<long long>(h),
                        static_cast<unsigned long long>(width),
                        static_cast<unsigned long long>(height));
        XMLElement* data = e->FirstChildElement("data");
        if (!data) return fail("layer %s: no data", name.c_str());
        const char* encoding = data->Attribute("encoding");
        if (!encoding) return fail("layer %s: XML tile data is not read", name.c_str());
        const size_t tiles = static_cast<size_t>(width * height);
        // Added up before the data is decoded, so the layer that crosses the limit is refused
        // before memory is reserved for its cells.
        layerTiles += tiles;
        if (layerTiles > kMaxMapTiles)
            return fail("layer %s: the layers hold more than %llu tiles", name.c_str(),
                        static_cast<unsigned long long>(kMaxMapTiles));
        std::vector<uint32_t> gids;
        gids.reserve(tiles);
        if (std::strcmp(encoding, "csv") == 0) {
            if (!readCsv(name.c_str(), data->GetText(), gids)) return false;
        } else if (std::strcmp(encoding, "base64") == 0) {
            if (!readBase64(name.c_str(), data->GetText(), data->Attribute("compression"), gids))
                return false;
        } else {
            return fail("layer %s: encoding \"%.20s\" is not read", name.c_str(), encoding);
        }

        // Created only once the data has been decoded, so none of the failures above leaves a node
        // behind.
        auto* layer = new TileLayer;
        autoreleased(layer);
        layer->layerName_ = name;
        layer->setName(name);
        layer->width_ = static_cast<int>(width);
        layer->height_ = static_cast<int>(height);
        // The layer covers the whole map, so the tile positions below are worked out in the map's
        // own measures.
        layer->setContentSize(map->getContentSize());
        // Both arrays start out empty, with GID 0 and a null sprite. Cells skipped in the loop
        // stay that way, which is what getTileGIDAt and tileAt report for them.
        layer->gids_.resize(tiles);
        layer->tiles_.resize(tiles);
        const bool iso = map->orientation_ == MapOrientation::Isometric;
        const double W = static_cast<double>(width), H = static_cast<double>(height);
        const double tw = static_cast<double>(tileW), th = static_cast<double>(tileH);
        for (size_t k = 0; k < tiles; ++k) {
            const uint32_t gid = gids[k] & ~TileLayer::kFlagBits;
            const Tileset* set = tilesetOf(gid);
            if (!set) continue;
            layer->gids_[k] = gid;
            // Reverses the index used by tileAt: in a map 10 wide, k = 23 is column 3 of row 2.
            const double i = static_cast<double>(k % width), j = static_cast<double>(k / width);
            Sprite* tile = Sprite::create();
            const int64_t at = static_cast<int64_t>(gid - set->firstGid);
            if (set->texture) {
                tile->setTexture(set->texture.get());
                // With 4 columns, tile 5 is column 1 of row 1. For margin 1, spacing 2 and tiles
                // of 64 its rectangle starts at 1 + 1 * 66 = 67 both ways.
                const int64_t col = at % set->columns, row = at / set->columns;
                tile->setTextureRect(
                    {static_cast<float>(set->margin + col * (set->tileW + set->spacing)),
                     static_cast<float>(set->margin + row * (set->tileH + set->spacing)),
                     static_cast<float>(set->tileW), static_cast<float>(set->tileH)});
            }
            // Set with or without a texture, so that an untextured tile still has its size.
            tile->setContentSize({static_cast<float>(set->tileW), static_cast<float>(set->tileH)});
            tile->setAnchorPoint(Point::Zero);
            // For 2 x 2 tiles of 64 x 32, cell (0, 0) lands at (32, 32), the top of the diamond,
            // (1, 0) at (64, 16), (0, 1) at (0, 16) and (1, 1) at (32, 0). Orthogonal rows are
            // flipped instead: row 0 of two lies at y = 32 and row 1 at 0.
            if (iso)
                tile->setPosition(static_cast<float>(tw / 2 * (W + i - j - 1)),
                                  static_cast<float>(th / 2 * (2 * H - i - j - 2)));
            else
                tile->setPosition(static_cast<float>(i * tw), static_cast<float>((H - 1 - j) * th));
            layer->addChild(tile);
            // A second reference beside the child list, which lets tileAt find the sprite by cell
            // without a search.
            layer->tiles_[k].reset(tile);
        }
        map->addChild(layer, index, index);
        // layerNamed searches this list and not the map's children, so the order of these calls is
        // the order in which names are matched.
        map->layers_.emplace_back(layer);
        return true;
    }

    bool readObjectGroup(XMLElement* e) {
        auto* group = new ObjectGroup;
        autoreleased(group);
        const char* name = e->Attribute("name");
        group->name_ = name ? name : "";
        static const char* const kShapes[] = {"point", "ellipse", "polygon", "polyline", "text"};
        const double mapHeight = static_cast<double>(height) * static_cast<double>(tileH);
        for (XMLElement* o = e->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object")) {
            // Tile objects carry a gid; the other kinds that are skipped show themselves by a
            // child element naming the shape.
            if (o->Attribute("gid")) continue;
            if (std::any_of(std::begin(kShapes), std::end(kShapes),
                            [&](const char* s) { return o->FirstChildElement(s) != nullptr; }))
                continue;
            double v[4] = {0, 0, 0, 0};
            static const char* const kKeys[] = {"x", "y", "width", "height"};
            for (int k = 0; k < 4; ++k) {
                const char* text = o->Attribute(kKeys[k]);
                // An absent attribute leaves the 0 from above. A malformed one refuses the whole
                // map, not just this object.
                if (text && !parseNumber(text, v[k]))
                    return fail("object group %s: object %s \"%.40s\" is not a number",
                                group->name_.c_str(), kKeys[k], text);
            }
            Dictionary* dict = Dictionary::create();
            const char* objectName = o->Attribute("name");
            dict->setObject(String::create(objectName ? objectName : ""), "name");
            dict->setObject(String::create(formatNumber(v[0])), "x");
            // The file measures y downward to the object's top edge, the dictionary upward to its
            // bottom edge. With 10 rows of 32, an object at y 64 with height 32 gets 320 - 64 - 32
            // = 224.
            dict->setObject(String::create(formatNumber(mapHeight - v[1] - v[3])), "y");
            dict->setObject(String::create(formatNumber(v[2])), "width");
            dict->setObject(String::create(formatNumber(v[3])), "height");
            // Runs after the standard keys are set; the other way round, they would overwrite
            // properties of the same name.
            if (XMLElement* props = o->FirstChildElement("properties")) {
                for (XMLElement* p = props->FirstChildElement("property"); p;
                     p = p->NextSiblingElement("property")) {
                    const char* key = p->Attribute("name");
                    if (!key) continue;
                    const char* value = p->Attribute("value");
                    // Tiled writes a string of several lines as the element's text instead of the
                    // attribute.
                    if (!value) value = p->GetText();
                    dict->setObject(String::create(value ? value : ""), key);
                }
            }
            group->objects_->addObject(dict);
        }
        // A group is added even if all its objects were skipped, so objectGroupNamed still finds
        // it.
        map->groups_->addObject(group);
        return true;
    }
};

// The map enters the autorelease pool at once, so the failure path needs no cleanup: a partly
// filled map goes away with the pool. The recorded error is logged here and nowhere else, which
// gives one line for each refused map.
TileMap* TileMap::create(const std::string& file) {
    auto* map = new TileMap;
    autoreleased(map);
    TmxBuilder builder;
    builder.file = file;
    builder.map = map;
    if (!builder.readMap()) {
        detail::engineLog("tile map %s: %s", file.c_str(), builder.error.c_str());
        return nullptr;
    }
    return map;
}

}  // namespace engine
