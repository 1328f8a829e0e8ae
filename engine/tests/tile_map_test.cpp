/*
 * Loads Tiled maps through TileMap::create and checks what comes out: layers, GIDs, tile sprites,
 * object groups and the lines written to the log. Each test makes a Harness first, puts its maps
 * and images in the writable path or takes the editor's fixtures, then reads the map back through
 * layerNamed, tileAt and objectGroupNamed. The tests fall into three kinds: maps that load and
 * must match exact positions and texture rectangles, maps that must give null with one log line,
 * and limits on tile counts and file names. Expected positions have y growing upwards, while rows
 * in the file run from the top down.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/texture_cache.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "engine/tiled/tile_map.h"

namespace {

using namespace engine;

// The trailing slash matters: the tests append names such as "maps/editor_csv.tmx" to it directly.
const std::string kFixtures = std::string(ENGINE_TEST_FIXTURES) + "/tiled/";

// The GIDs of the fixtures (4 x 3): 0x80000006 has a flip bit, 9 lies past
// the tileset's 8 tiles.
const std::vector<uint32_t> kFileGids = {1, 2, 3, 4, 0, 5, 0x80000006u, 0, 7, 8, 0, 9};
// What the layer must report for kFileGids. The tileset covers GIDs 1 to 8, so 0x80000006 loses
// its flag and stays as 6, while 9 becomes 0, the same as an empty cell.
const std::vector<uint32_t> kReadGids = {1, 2, 3, 4, 0, 5, 6, 0, 7, 8, 0, 0};

// Reads the layer row by row with x running fastest, the order of the file's data, so the result
// compares directly with a GID list. In a layer 4 tiles wide, tile (2, 1) lands at index 1 * 4 + 2
// = 6. The layer must not be null.
std::vector<uint32_t> gidsOf(const TileLayer* layer) {
    std::vector<uint32_t> gids;
    const Size size = layer->getLayerSize();
    for (int j = 0; j < static_cast<int>(size.height); ++j)
        for (int i = 0; i < static_cast<int>(size.width); ++i)
            gids.push_back(layer->getTileGIDAt(i, j));
    return gids;
}

std::string text(Dictionary* dict, const char* key) {
    String* value = dict ? dict->valueForKey(key) : nullptr;
    return value ? value->getCString() : "<none>";
}

// Runs one set of expectations over six files: two saved by the editor and four written here, one
// for each encoding. The encodings must not differ in anything the map shows.
TEST(TileMapFiles, EditorFilesAndWrittenMapsInEveryEncodingGiveTheSameGids) {
    test::Harness h;
    std::vector<std::string> files = {kFixtures + "maps/editor_csv.tmx",
                                      kFixtures + "maps/editor_zlib.tmx"};
    const test::TmxEncoding encodings[] = {test::TmxEncoding::Csv, test::TmxEncoding::Base64,
                                           test::TmxEncoding::Base64Zlib,
                                           test::TmxEncoding::Base64Gzip};
    // 256 x 64 pixels hold 4 columns and 2 rows of 64 x 32 tiles, the 8 tiles that make GID 9 the
    // first one out of range. The image has to exist before the maps load, or the check for
    // "missing" below fails.
    h.writePng(h.writablePath() + "ground.png", 256, 64);
    for (test::TmxEncoding encoding : encodings) {
        test::TmxSpec desc;
        desc.width = 4;
        desc.height = 3;
        desc.encoding = encoding;
        // The gzip map alone keeps its tileset in a separate file, so the external path is covered
        // by the same expectations as the embedded one.
        desc.tilesets[0].external = encoding == test::TmxEncoding::Base64Gzip;
        // An empty GID list stands for a layer of zeros: "build" is expected to read back as 12
        // empty cells.
        desc.layers = {{"basic", kFileGids}, {"build", {}}};
        // The size is taken before the new name is added, so the two fixtures are followed by
        // map2.tmx to map5.tmx and no map overwrites another.
        files.push_back(h.writablePath() + "map" + std::to_string(files.size()) + ".tmx");
        ASSERT_TRUE(h.writeTmx(files.back(), desc));
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // The harness is shared by the six files, so the log is emptied to keep the lines of an
        // earlier map out of this one's counts.
        h.log().clear();
        TileMap* map = TileMap::create(file);
        // The streamed text is evaluated only on failure, when the log is expected to hold the
        // reason. A successful load may leave it empty, and front() must not be called then.
        ASSERT_NE(map, nullptr) << h.log().lines().front();
        EXPECT_EQ(h.log().count("missing"), 0u);
        EXPECT_EQ(map->getMapSize(), (Size{4, 3}));
        EXPECT_EQ(map->getTileSize(), (Size{64, 32}));
        TileLayer* basic = map->layerNamed("basic");
        ASSERT_NE(basic, nullptr);
        EXPECT_EQ(gidsOf(basic), kReadGids);
        EXPECT_EQ(gidsOf(map->layerNamed("build")), std::vector<uint32_t>(12, 0));
        // Tile 6 is the second of the tileset's second row.
        Sprite* six = basic->tileAt(2, 1);
        ASSERT_NE(six, nullptr);
        ASSERT_NE(six->getTexture(), nullptr);
        EXPECT_EQ(six->getTexture()->getPixelsWide(), 256u);
        // Local index 6 - 1 = 5 in a tileset of 4 columns: column 5 % 4 = 1 and row 5 / 4 = 1, so
        // the rectangle starts at (1 * 64, 1 * 32). Texture rows count from the top of the image.
        EXPECT_EQ(six->getTextureRect(), (Rect{64, 32, 64, 32}));
        EXPECT_EQ(basic->tileAt(3, 2), nullptr);  // GID 9: past every tileset
        // Only the two tile layers become children. The editor files also carry image layers, a
        // group and an object group, and none of those may add a node.
        EXPECT_EQ(map->getChildrenCount(), 2u);
    }
}

TEST(TileMapFiles, EditorFilesSkipWhatTheSubsetDoesNotRead) {
    for (const char* name : {"maps/editor_csv.tmx", "maps/editor_zlib.tmx"}) {
        SCOPED_TRACE(name);
        // A new harness for each file starts with an empty log, so the count below belongs to this
        // map alone.
        test::Harness h;
        TileMap* map = TileMap::create(kFixtures + name);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(h.log().count("groups and their layers are skipped"), 1u);
        // Image layers and the group's layer take no index.
        EXPECT_EQ(map->layerNamed("hidden"), nullptr);
        EXPECT_EQ(map->layerNamed("sky"), nullptr);
        // Z order and tag both come from the index among the tile layers that are kept. "basic" is
        // 0 and "build" is 1, whatever skipped layers stand between or around them in the file.
        EXPECT_EQ(map->layerNamed("build")->getZOrder(), 1);
        EXPECT_EQ(map->layerNamed("build")->getTag(), 1);
        // A tile layer and an object group share the name "build".
        ObjectGroup* build = map->objectGroupNamed("build");
        // The lookup by name is separate for each kind, so the shared name must give the object
        // group here and the tile layer from layerNamed.
        ASSERT_NE(build, nullptr);
        EXPECT_EQ(map->getObjectGroups()->count(), 1u);
        // Only the rectangle stays: the point, ellipse and tile objects go.
        ASSERT_EQ(build->getObjects()->count(), 1u);
        Dictionary* hq = build->objectNamed("hq");
        EXPECT_EQ(text(hq, "x"), "99");  // the property replaces it
        EXPECT_EQ(text(hq, "y"), "32");  // 3 * 32 - 32 - 32
        EXPECT_EQ(text(hq, "width"), "64");
        EXPECT_EQ(text(hq, "id"), "3");
        // A property value spanning several lines keeps its line break.
        EXPECT_EQ(text(hq, "note"), "first line\nsecond line");
    }
}

// Checks the isometric formulas on a map that is not square, so that mixing up width and height
// shows. The expected positions fit x = 32 * (20 + i - j - 1) and y = 16 * (2 * 30 - i - j - 2)
// for the lower left corner of tile (i, j).
TEST(TileMapNodes, AnIsometricMapPlacesLayersTilesAndObjects) {
    test::Harness h;
    test::TmxSpec desc;  // 20 x 30 of 64 x 32, isometric
    std::vector<uint32_t> basic(600, 1);
    // Index 599 is 29 * 20 + 19, the tile (19, 29) in the last corner. Leaving it empty gives one
    // known hole for the null check and the child count below.
    basic[599] = 0;
    desc.layers = {{"basic", basic}, {"track", {}}, {"tank", {}},
                   {"bullet", {}},   {"plane", {}}, {"build", {}}};
    // Each object lists name, x, y, width, height and properties. "moved" has x = 10 as an
    // attribute and 77 as a property, so the test can see which one wins.
    desc.objectGroups = {
        {"buff", {{"", 320, 480, 64, 64, {{"id", "0"}}}, {"moved", 10, 0, 0, 0, {{"x", "77"}}}}}};
    const std::string file = h.writablePath() + "battle.tmx";
    ASSERT_TRUE(h.writeTmx(file, desc));
    TileMap* map = TileMap::create(file);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getOrientation(), MapOrientation::Isometric);
    // An isometric map spans half a tile for every column and row together: (20 + 30) * 32 = 1600
    // wide and (20 + 30) * 16 = 800 high.
    EXPECT_EQ(map->getContentSize(), (Size{1600, 800}));
    // No ground.png was written in this test. A missing image is logged but does not stop the map
    // from loading.
    EXPECT_TRUE(h.log().contains("tileset image \"" + h.writablePath() + "ground.png\" missing"));

    const char* names[] = {"basic", "track", "tank", "bullet", "plane", "build"};
    // The position in the file must appear as z order and as tag, and getChildByTag has to return
    // the very same layer.
    for (int k = 0; k < 6; ++k) {
        TileLayer* layer = map->layerNamed(names[k]);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getZOrder(), k);
        EXPECT_EQ(layer->getTag(), k);
        EXPECT_EQ(map->getChildByTag(k), layer);
        EXPECT_EQ(layer->getLayerSize(), (Size{20, 30}));
    }
    TileLayer* ground = map->layerNamed("basic");
    Sprite* origin = ground->tileAt(0, 0);
    ASSERT_NE(origin, nullptr);
    // Tile (0, 0) is the top of the diamond: x = 32 * (20 - 1) = 608 and y = 16 * (60 - 2) = 928.
    EXPECT_EQ(origin->getPosition(), (Point{608, 928}));
    EXPECT_EQ(origin->getAnchorPoint(), Point::Zero);
    // The size comes from the tileset, so a sprite without a texture still has its full tile size.
    EXPECT_EQ(origin->getContentSize(), (Size{64, 32}));
    EXPECT_EQ(origin->getTexture(), nullptr);  // the image is missing
    // Along the columns a tile moves right and down: x = 32 * 38 = 1216 and y = 16 * 39 = 624.
    EXPECT_EQ(ground->tileAt(19, 0)->getPosition(), (Point{1216, 624}));
    // Along the rows a tile moves left and down: x = 32 * (20 - 29 - 1) = -320 and y = 16 * 29 =
    // 464. With more rows than columns, x goes below zero.
    EXPECT_EQ(ground->tileAt(0, 29)->getPosition(), (Point{-320, 464}));
    EXPECT_EQ(ground->tileAt(19, 29), nullptr);
    // Coordinates outside the layer give null, on either side of the range. Column 20 must not
    // wrap round to the first tile of the next row.
    EXPECT_EQ(ground->tileAt(20, 0), nullptr);
    EXPECT_EQ(ground->tileAt(-1, 0), nullptr);
    // 600 cells less the one empty cell: a GID of 0 makes no sprite at all, not an invisible one.
    EXPECT_EQ(ground->getChildrenCount(), 599u);
    EXPECT_EQ(map->layerNamed("track")->tileAt(3, 3), nullptr);

    ObjectGroup* buff = map->objectGroupNamed("buff");
    ASSERT_NE(buff, nullptr);
    auto* first = static_cast<Dictionary*>(buff->getObjects()->objectAtIndex(0));
    EXPECT_EQ(text(first, "name"), "");
    EXPECT_EQ(text(first, "x"), "320");
    EXPECT_EQ(text(first, "y"), "416");  // 30 * 32 - 480 - 64
    EXPECT_EQ(text(first, "width"), "64");
    EXPECT_EQ(text(first, "id"), "0");
    EXPECT_EQ(text(buff->objectNamed("moved"), "x"), "77");
    EXPECT_EQ(text(buff->objectNamed("moved"), "height"), "0");
    // Looking up a tile layer's name among the object groups finds nothing, and the reverse holds
    // as well.
    EXPECT_EQ(map->objectGroupNamed("basic"), nullptr);
    EXPECT_EQ(map->layerNamed("buff"), nullptr);
}

TEST(TileMapNodes, AnOrthogonalMapPlacesRowsFromTheTop) {
    test::Harness h;
    test::TmxSpec desc;
    desc.orientation = "orthogonal";
    desc.width = 3;
    desc.height = 2;
    desc.tileWidth = desc.tileHeight = 32;
    // 0xF0000001 sets the top four bits and 0x50000002 sets two of them. With those bits cleared
    // the GIDs are 1 and 2, at indices 0 and 5, the tiles (0, 0) and (2, 1).
    desc.layers = {{"basic", {0xF0000001u, 0, 0, 0, 0, 0x50000002u}}};  // every flag bit
    const std::string file = h.writablePath() + "flat.tmx";
    ASSERT_TRUE(h.writeTmx(file, desc));
    TileMap* map = TileMap::create(file);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), (Size{96, 64}));
    // Row 0 is the upper one of two, so its lower edge is at (2 - 1 - 0) * 32 = 32. Row 1 sits at
    // 0.
    EXPECT_EQ(map->layerNamed("basic")->tileAt(0, 0)->getPosition(), (Point{0, 32}));
    EXPECT_EQ(map->layerNamed("basic")->tileAt(2, 1)->getPosition(), (Point{64, 0}));
    EXPECT_EQ(map->layerNamed("basic")->getTileGIDAt(0, 0), 1u);
    EXPECT_EQ(map->layerNamed("basic")->getTileGIDAt(2, 1), 2u);
}

// The tilesets are listed with first GIDs 20, 9 and 1, in falling order, so the choice cannot rest
// on their order in the file. GID 12 belongs to "b" because 9 is the largest first GID not above
// it.
TEST(TileMapNodes, AGidBelongsToTheTilesetWithTheLargestFirstGidNotAboveIt) {
    test::Harness h;
    const std::string dir = h.writablePath();
    h.writePng(dir + "a.png", 128, 32);
    h.writePng(dir + "b.png", 100, 40);
    // "b": margin 1, spacing 2, 32 x 16 tiles in 100 x 40: 2 x 2 tiles. "c"
    // is an image collection.
    const std::string map =
        "<map orientation=\"orthogonal\" width=\"6\" height=\"1\" tilewidth=\"32\" "
        "tileheight=\"16\">\n"
        " <tileset firstgid=\"20\" name=\"c\" tilewidth=\"8\" tileheight=\"8\">\n"
        "  <tile id=\"0\"><image source=\"x.png\" width=\"8\" height=\"8\"/></tile>\n"
        " </tileset>\n"
        " <tileset firstgid=\"9\" name=\"b\" tilewidth=\"32\" tileheight=\"16\" spacing=\"2\" "
        "margin=\"1\"><image source=\"b.png\" width=\"100\" height=\"40\"/></tileset>\n"
        " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"64\" tileheight=\"32\">"
        "<image source=\"a.png\" width=\"128\" height=\"32\"/></tileset>\n"
        " <layer name=\"l\"><data encoding=\"csv\">1,9,12,13,20,21</data></layer>\n"
        "</map>\n";
    ASSERT_TRUE(Files::instance().writeData(dir + "sets.tmx", map.data(), map.size()));
    TileMap* tiles = TileMap::create(dir + "sets.tmx");
    ASSERT_NE(tiles, nullptr);
    TileLayer* layer = tiles->layerNamed("l");
    // The tile keeps the 64 x 32 size of its own tileset, although the cells of the map are 32 x
    // 16.
    EXPECT_EQ(layer->tileAt(0, 0)->getContentSize(), (Size{64, 32}));
    EXPECT_EQ(layer->tileAt(0, 0)->getTexture()->getPixelsWide(), 128u);
    // GID 9 is the first tile of "b", so only the margin of 1 moves it from the corner of the
    // image.
    EXPECT_EQ(layer->tileAt(1, 0)->getTextureRect(), (Rect{1, 1, 32, 16}));
    // GID 12 has local index 3, column 1 and row 1: x = 1 + 1 * (32 + 2) = 35 and y = 1 + 1 * (16
    // + 2) = 19.
    EXPECT_EQ(layer->tileAt(2, 0)->getTextureRect(), (Rect{35, 19, 32, 16}));
    EXPECT_EQ(layer->tileAt(2, 0)->getTexture()->getPixelsWide(), 100u);
    EXPECT_EQ(layer->tileAt(3, 0), nullptr);  // past the 4 tiles of "b"
    // GID 13 would be local index 4 of "b". It is not passed on to another tileset but read as an
    // empty cell.
    EXPECT_EQ(layer->getTileGIDAt(3, 0), 0u);
    EXPECT_EQ(layer->tileAt(4, 0), nullptr);  // image-collection tiles are empty
    EXPECT_EQ(layer->tileAt(5, 0), nullptr);
    // Two cells use tileset "c", yet the line appears once.
    EXPECT_EQ(h.log().count("tiles of image collections are empty"), 1u);
}

// ---- bad input ----

const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.10\" orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"64\" "
    "tileheight=\"32\" infinite=\"0\">\n"
    " <tileset firstgid=\"1\" name=\"g\" tilewidth=\"64\" tileheight=\"32\">\n"
    "  <image source=\"g.png\" width=\"128\" height=\"32\"/>\n </tileset>\n";

// Puts a data element into a complete 2 x 2 map whose head and tileset are valid, so the given
// element is the one thing that can fail. An empty string gives a layer without data.
std::string withLayer(const std::string& data) {
    return std::string(kHead) + " <layer id=\"1\" name=\"basic\" width=\"2\" height=\"2\">\n" +
           data + "\n </layer>\n</map>\n";
}

// Wraps the given attributes in a map whose layer has four good values. Nothing but the attributes
// can then be the reason for a refusal.
std::string mapAttributes(const std::string& attributes) {
    return "<map " + attributes +
           "><layer name=\"a\"><data encoding=\"csv\">1,1,1,1</data></layer></map>";
}

// Covers the ways a map can be refused, from the XML down to a single object. A GID takes 4 bytes,
// so a 2 x 2 layer needs exactly 16: 12 decoded bytes are refused, and inflated data must fit
// neither more nor less. The size limit holds for the product: 257 x 256 = 65792 is above 65536,
// though each side alone is harmless.
TEST(TileMapBadInput, EveryUnreadableMapGivesNullAndOneLine) {
    struct Case {
        const char* what;
        std::string file;
        // Part of the expected log line, specific enough to show that the map failed for the
        // intended reason and not for an earlier one.
        const char* line;
    };
    // zlib of 20 zero bytes (4 too many) and of 12 (4 too few).
    const Case cases[] = {
        {"malformed XML", withLayer("<data encoding=\"csv\">1,1,1,1</data").substr(0, 200),
         "malformed XML"},
        {"not a map", "<tileset/>", "has no <map> element"},
        {"missing width",
         mapAttributes("orientation=\"isometric\" height=\"2\" tilewidth=\"64\" tileheight=\"32\""),
         "map: no width"},
        {"non-numeric height",
         mapAttributes("orientation=\"isometric\" width=\"2\" height=\"2a\" tilewidth=\"64\" "
                       "tileheight=\"32\""),
         "height \"2a\" is not a size"},
        {"negative tile size",
         mapAttributes("orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"-64\" "
                       "tileheight=\"32\""),
         "tilewidth \"-64\" is not a size"},
        {"above 65 536 tiles",
         mapAttributes("orientation=\"isometric\" width=\"257\" height=\"256\" tilewidth=\"64\" "
                       "tileheight=\"32\""),
         "257 x 256 tiles is above 65536"},
        {"unknown orientation",
         mapAttributes("orientation=\"hexagonal\" width=\"2\" height=\"2\" tilewidth=\"64\" "
                       "tileheight=\"32\""),
         "orientation \"hexagonal\" is not read"},
        {"an infinite map",
         mapAttributes("orientation=\"isometric\" width=\"2\" height=\"2\" tilewidth=\"64\" "
                       "tileheight=\"32\" infinite=\"1\""),
         "infinite maps are not read"},
        {"too few CSV values", withLayer("<data encoding=\"csv\">1,1,1</data>"),
         "3 CSV values for 4 tiles"},
        {"too many CSV values", withLayer("<data encoding=\"csv\">1,1,1,1,1</data>"),
         "more than 4 CSV values"},
        {"a bad CSV value", withLayer("<data encoding=\"csv\">1,x,1,1</data>"),
         "bad CSV value after 1 values"},
        {"a CSV value above 32 bits", withLayer("<data encoding=\"csv\">1,4294967296,1,1</data>"),
         "bad CSV value"},
        {"decoded bytes of another length",
         withLayer("<data encoding=\"base64\">AQAAAAEAAAABAAAA</data>"),
         "12 bytes of data for 4 tiles"},
        {"bad base64", withLayer("<data encoding=\"base64\">AQAA$AEAAAABAAAA</data>"),
         "bad base64"},
        {"inflating past the tiles",
         withLayer("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYETDAABQAAY=</data>"),
         "zlib data does not inflate to 16 bytes"},
        {"inflating short of the tiles",
         withLayer("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYIRiAAAkAAQ=</data>"),
         "zlib data does not inflate to 16 bytes"},
        {"gzip that is not gzip",
         withLayer("<data encoding=\"base64\" compression=\"gzip\">eJxjZGBgYIRiAAAkAAQ=</data>"),
         "gzip data does not inflate"},
        {"zstd", withLayer("<data encoding=\"base64\" compression=\"zstd\">KLUv/QBYAAA=</data>"),
         "compression \"zstd\" is not read"},
        {"an unknown encoding", withLayer("<data encoding=\"hex\">01</data>"),
         "encoding \"hex\" is not read"},
        {"XML tile data",
         withLayer("<data><tile gid=\"1\"/><tile gid=\"1\"/><tile/><tile/></data>"),
         "XML tile data is not read"},
        {"no data", withLayer(""), "layer basic: no data"},
        {"a layer of another size",
         std::string(kHead) +
             " <layer name=\"b\" width=\"4\" height=\"1\"><data encoding=\"csv\">1,1,1,1</data>"
             "</layer></map>",
         "layer b: 4 x 1 tiles in a 2 x 2 map"},
        {"a tileset file that cannot be read",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
         "tileheight=\"32\"><tileset firstgid=\"1\" source=\"nowhere.tsx\"/></map>",
         "nowhere.tsx cannot be read"},
        {"a tileset file that is not a tileset",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
         "tileheight=\"32\"><tileset firstgid=\"1\" source=\"bad.tsx\"/></map>",
         "bad.tsx has no <tileset> element"},
        {"a tileset without firstgid",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
         "tileheight=\"32\"><tileset name=\"x\"/></map>",
         "tileset: no firstgid"},
        {"an object with a bad coordinate",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
         "tileheight=\"32\"><objectgroup name=\"o\"><object x=\"1e999\"/></objectgroup></map>",
         "object x \"1e999\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        const std::string dir = h.writablePath();
        // Well-formed XML with the wrong root element, so the case that names bad.tsx gets past
        // reading and parsing. The 6 is the length of "<map/>".
        ASSERT_TRUE(Files::instance().writeData(dir + "bad.tsx", "<map/>", 6));
        // kHead names this image. It has to exist, or a line about a missing image could join the
        // single line that is expected.
        ASSERT_TRUE(h.writePng(dir + "g.png", 128, 32));
        const std::string file = dir + "bad.tmx";
        ASSERT_TRUE(Files::instance().writeData(file, c.file.data(), c.file.size()));
        h.log().clear();
        EXPECT_EQ(TileMap::create(file), nullptr);
        // Exactly one line: a failure must be reported, and not again by each caller on the way
        // out. The assertion also stops the test before front() could be called on an empty log.
        ASSERT_EQ(h.log().count("engine: "), 1u);
        EXPECT_TRUE(h.log().contains(c.line)) << h.log().lines().front();
    }
}

TEST(TileMapBadInput, AMissingMapFileGivesNullAndOneLine) {
    test::Harness h;
    EXPECT_EQ(TileMap::create(h.writablePath() + "absent.tmx"), nullptr);
    EXPECT_EQ(h.log().count("engine: "), 1u);
    EXPECT_TRUE(h.log().contains("absent.tmx: the file cannot be read"));
}

}  // namespace

namespace {

// The smallest map that loads: one cell, with the tileset element and the CSV value left to the
// caller. The default value 1 is the first tile of a tileset whose firstgid is 1.
std::string oneTileMap(const std::string& tileset, const std::string& data = "1") {
    return "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
           "tileheight=\"32\">" +
           tileset + "<layer name=\"basic\" width=\"1\" height=\"1\"><data encoding=\"csv\">" +
           data + "</data></layer></map>";
}

}  // namespace

// Each layer builds a sprite per tile: the layers of a map are limited
// together, not only one by one.
// 524 288 tiles: eight full layers exactly; nine; ten of 1417 x 37, two
// tiles past the bound.
TEST(TileMapLimits, TheLayersOfAMapHoldAtMostEightFullLayersOfTiles) {
    // 8 * 65536 = 524288 is allowed and 9 * 65536 = 589824 is not. 1417 x 37 is 52429 tiles,
    // within the limit for one layer, but ten of them make 524290, which only the common limit can
    // catch.
    struct Case {
        size_t layers;
        unsigned width, height;
        bool loads;
    } const cases[] = {
        {8, 256, 256, true},
        {9, 256, 256, false},
        {10, 1417, 37, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        test::Harness h;
        test::TmxSpec desc;
        desc.width = c.width;
        desc.height = c.height;
        // A full layer is 65536 * 4 = 262144 bytes of GIDs before encoding. These layers are all
        // zeros, so compression keeps the files small.
        desc.encoding = test::TmxEncoding::Base64Zlib;
        for (size_t k = 0; k < c.layers; ++k) desc.layers.push_back({"l" + std::to_string(k), {}});
        const std::string file = h.writablePath() + "many.tmx";
        ASSERT_TRUE(h.writeTmx(file, desc));
        TileMap* map = TileMap::create(file);
        EXPECT_EQ(map != nullptr, c.loads);
        if (!c.loads) {
            // The line names the layer that crosses the bound, which is the last one in both
            // refused maps: l8 of nine and l9 of ten.
            EXPECT_TRUE(h.log().contains("layer l" + std::to_string(c.layers - 1) +
                                         ": the layers hold more than 524288 tiles"));
        }
    }
}

TEST(TileMapLimits, ATilesetImageWithoutItsSizeHoldsNoTileAndSaysSo) {
    test::Harness h;
    // The image file exists, so the empty tiles can come only from the absent width and height
    // attributes and not from a missing file.
    ASSERT_TRUE(h.writePng(h.writablePath() + "g.png", 128, 32));
    const std::string file = h.writablePath() + "sizeless.tmx";
    // 268435455 is 0x0FFFFFFF, the largest GID left once the four flag bits are cleared. The
    // tileset with first GID 1 is chosen for it but must not claim to hold it.
    const std::string text =
        oneTileMap("<tileset firstgid=\"1\"><image source=\"g.png\"/></tileset>", "268435455");
    ASSERT_TRUE(Files::instance().writeData(file, text.data(), text.size()));
    TileMap* map = TileMap::create(file);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->layerNamed("basic")->tileAt(0, 0), nullptr);
    EXPECT_TRUE(h.log().contains(
        "tileset of first GID 1: an image without width and height; its tiles are empty"));
}

TEST(TileMapLimits, BytesAfterACompleteZlibStreamAreIgnoredWithOneLine) {
    test::Harness h;
    const std::string tileset =
        "<tileset firstgid=\"1\"><image source=\"g.png\" width=\"64\" height=\"32\"/></tileset>";
    // Both texts start with the same 16 base64 characters, 12 bytes holding the whole zlib stream.
    // The second adds 4 bytes after its end.
    for (const bool junk : {false, true}) {
        SCOPED_TRACE(junk);
        h.log().clear();
        const std::string text =
            "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"64\" "
            "tileheight=\"32\">" +
            tileset +
            "<layer name=\"basic\" width=\"1\" height=\"1\"><data encoding=\"base64\" "
            "compression=\"zlib\">" +
            (junk ? "eJxjZGBgAAAACAACanVuaw==" : "eJxjZGBgAAAACAAC") + "</data></layer></map>";
        const std::string file = h.writablePath() + "z.tmx";
        ASSERT_TRUE(Files::instance().writeData(file, text.data(), text.size()));
        TileMap* map = TileMap::create(file);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->layerNamed("basic")->getTileGIDAt(0, 0), 1u);
        // Compared with junk in both directions: the line must appear with the extra bytes and
        // must be absent without them.
        EXPECT_EQ(h.log().contains("layer basic: 4 bytes after the zlib data ignored"), junk);
    }
}

// Names inside a map come with it: they stay inside the map's path, and only
// regular files are read (a FIFO would block the reader for ever).
TEST(TileMapLimits, TilesetAndImageNamesStayInsideTheMapsPathAndOnRegularFiles) {
    test::Harness h;
    const std::string dir = h.writablePath();
    // The map is loaded below by the relative name "maps/m.tmx", which is found through this root.
    // One step up from maps/ is still inside it, two steps are not.
    Files::instance().addResourceRoot(dir);
    ASSERT_TRUE(Files::instance().createDirectory(dir + "maps"));
    ASSERT_TRUE(h.writePng(dir + "g.png", 64, 32));
    // Opening a FIFO for reading waits for a writer, and there is none here. If the loader opened
    // it, this test would hang rather than fail.
    ASSERT_EQ(::mkfifo((dir + "maps/fifo.tsx").c_str(), 0600), 0);
    struct Case {
        std::string tileset;
        // A tileset that is refused fails the whole map, while a refused image leaves a map that
        // loads and logs the reason.
        bool loads;
        // Null marks the case that must succeed with its texture.
        const char* line;
    };
    // Ends at source= so that each case can add its own quoted name and close the element.
    const std::string image = "<image width=\"64\" height=\"32\" source=";
    const Case cases[] = {
        {"<tileset firstgid=\"1\" source=\"/etc/ground.tsx\"/>", false,
         "tileset \"/etc/ground.tsx\" lies outside the map's folders"},
        {"<tileset firstgid=\"1\" source=\"../../x.tsx\"/>", false,
         "tileset \"../../x.tsx\" lies outside the map's folders"},
        {"<tileset firstgid=\"1\" source=\"fifo.tsx\"/>", false, "fifo.tsx cannot be read"},
        {"<tileset firstgid=\"1\">" + image + "\"/etc/g.png\"/></tileset>", true,
         "tileset image \"/etc/g.png\" lies outside the map's folders"},
        {"<tileset firstgid=\"1\">" + image + "\"../../g.png\"/></tileset>", true,
         "tileset image \"../../g.png\" lies outside the map's folders"},
        {"<tileset firstgid=\"1\">" + image + "\"../g.png\"/></tileset>", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileset);
        h.log().clear();
        const std::string text = oneTileMap(c.tileset);
        ASSERT_TRUE(Files::instance().writeData(dir + "maps/m.tmx", text.data(), text.size()));
        TileMap* map = TileMap::create("maps/m.tmx");
        EXPECT_EQ(map != nullptr, c.loads);
        if (c.line != nullptr) {
            EXPECT_TRUE(h.log().contains(c.line)) << h.log().lines().front();
        } else {
            ASSERT_NE(map, nullptr);
            // A texture proves that "../g.png" was really resolved to the file beside maps/;
            // without it the map would load just the same.
            EXPECT_NE(map->layerNamed("basic")->tileAt(0, 0)->getTexture(), nullptr);
        }
    }
}
