/*
 * Feeds small XML texts to SaxParser and checks both its verdict and the callbacks it makes. The
 * fixture's parse() empties the recorder, installs it as the delegate and passes the text on, so a
 * test sees the events of its latest call alone. One parser serves every parse() call within a
 * test, so a refused document has to leave it usable for the next. The plist and encoding tests
 * call init(); the others parse with a parser as constructed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sax.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

// Writes each event as one line: "<name a=v>", "</name>", "'text'".
struct Recorder : SaxDelegate {
    std::vector<std::string> events;
    void* lastCtx = nullptr;
    void startElement(void* ctx, const char* name, const char** attrs) override {
        lastCtx = ctx;
        std::string e = std::string("<") + name;
        // Steps through name and value pairs up to the null name. The first test reads *attrs at
        // once, so an element without attributes needs an array holding just the null, not a null
        // pointer.
        for (const char** a = attrs; *a; a += 2) e += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(e + ">");
    }
    void endElement(void* ctx, const char* name) override {
        lastCtx = ctx;
        events.push_back(std::string("</") + name + ">");
    }
    void textHandler(void* ctx, const char* text, int len) override {
        lastCtx = ctx;
        // The length alone bounds the run; text points into no promised terminator.
        events.push_back("'" + std::string(text, static_cast<size_t>(len)) + "'");
    }
};

using Events = std::vector<std::string>;

class SaxTest : public ::testing::Test {
protected:
    // Parses from a heap copy of exactly the text's bytes, so a read past the
    // end is an address-sanitizer error.
    bool parse(const std::string& text) {
        recorder.events.clear();
        // An empty text still allocates one byte, but its length goes to the parser as 0.
        std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
        std::memcpy(copy.get(), text.data(), text.size());
        parser.setDelegate(&recorder);
        return parser.parse(copy.get(), text.size());
    }

    // Declared first, so the engine is set up before the parser and torn down after it.
    testing_support::FreshEngine engine_;
    SaxParser parser;
    Recorder recorder;
};

// The line end after the root matters to the prefix test, which counts one accepted cut before it
// and one after it.
const char* kPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>a</key>\n"
    "\t<integer>5</integer>\n"
    "\t<key>b</key>\n"
    "\t<true/>\n"
    "</dict>\n"
    "</plist>\n";

TEST_F(SaxTest, APlistBufferDeliversEveryEventInDocumentOrderWithWhitespaceRuns) {
    EXPECT_TRUE(parser.init("UTF-8"));
    ASSERT_TRUE(parse(kPlist));
    // The declaration, the DOCTYPE and the line ends outside the root produce no event, while
    // blanks inside it arrive as text.
    EXPECT_EQ(recorder.events, (Events{"<plist version=1.0>",
                                       "'\n'",
                                       "<dict>",
                                       "'\n\t'",
                                       "<key>",
                                       "'a'",
                                       "</key>",
                                       "'\n\t'",
                                       "<integer>",
                                       "'5'",
                                       "</integer>",
                                       "'\n\t'",
                                       "<key>",
                                       "'b'",
                                       "</key>",
                                       "'\n\t'",
                                       "<true>",
                                       "</true>",
                                       "'\n'",
                                       "</dict>",
                                       "'\n'",
                                       "</plist>"}));
    EXPECT_EQ(recorder.lastCtx, &parser);
}

TEST_F(SaxTest, TextIsSplitAtReferencesAndCdataSections) {
    // Each reference becomes a run of its own, and the '&' and '<' inside CDATA stay literal.
    // &#65; and &#x42; give A and B; &#x4E2D; gives the three UTF-8 bytes E4 B8 AD.
    ASSERT_TRUE(parse("<s>a&amp;b<![CDATA[c<&d]]>e&#65;&#x42;&lt;&gt;&quot;&apos;&#x4E2D;</s>"));
    EXPECT_EQ(recorder.events, (Events{"<s>", "'a'", "'&'", "'b'", "'c<&d'", "'e'", "'A'", "'B'",
                                       "'<'", "'>'", "'\"'", "'''", "'\xE4\xB8\xAD'", "</s>"}));
}

TEST_F(SaxTest, ADocumentThatBreaksOffDeliversItsEventsUpToTheBreak) {
    // Text cut off by the end of input is still delivered, here 'par', although the parse fails.
    EXPECT_FALSE(parse("<plist><dict><key>a</key><string>par"));
    EXPECT_EQ(recorder.events,
              (Events{"<plist>", "<dict>", "<key>", "'a'", "</key>", "<string>", "'par'"}));
    // A start tag that is cut off sends nothing, unlike cut text.
    EXPECT_FALSE(parse("<plist><dict><key>a</key><str"));
    EXPECT_EQ(recorder.events, (Events{"<plist>", "<dict>", "<key>", "'a'", "</key>"}));
    // A mismatched end tag fails before its callback, so </c> is not recorded.
    EXPECT_FALSE(parse("<a><b>x</c></a>"));
    EXPECT_EQ(recorder.events, (Events{"<a>", "<b>", "'x'"}));
    EXPECT_FALSE(parser.lastError().empty());
}

TEST_F(SaxTest, EveryPrefixOfADocumentFailsWithoutReadingPastItsEnd) {
    std::string doc = std::string(kPlist) + "<!-- end -->";
    for (size_t n = 0; n < doc.size(); ++n) {
        std::string prefix = doc.substr(0, n);
        // Only the cuts right after the root's end tag (and its line end) keep a
        // whole document.
        size_t full = std::strlen(kPlist);
        // At full - 1 just the final line end is missing. At full + 1 the prefix ends in the '<'
        // of the trailing comment and is refused again.
        bool whole = n + 1 == full || n == full;
        EXPECT_EQ(parse(prefix), whole) << "prefix of " << n << " bytes";
    }
    EXPECT_TRUE(parse(doc));
}

TEST_F(SaxTest, AttributesArriveAsNullTerminatedPairsAndEmptyElementsAsStartThenEnd) {
    // Covers both quote styles, blanks around '=' and references inside values. The tab and the
    // line end in c each turn into a space, giving "t n z".
    ASSERT_TRUE(parse("<r a=\"1\" b='x &amp; &quot;y&quot;' c = \"t\tn\nz\"><e k=\"v\"/></r>"));
    EXPECT_EQ(recorder.events, (Events{"<r a=1 b=x & \"y\" c=t n z>", "<e k=v>", "</e>", "</r>"}));
}

TEST_F(SaxTest, PrologCommentsInstructionsAndDoctypeSubsetAreSkipped) {
    ASSERT_TRUE(
        parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- <fake> -->"
              "<!DOCTYPE r [ <!ENTITY x \"]>\"> ]>\n<r><?pi data?>a<!--c-->b\r\nc\rd</r>\n<!-- "
              "tail -->\n"));
    // The quoted "]>" does not close the DOCTYPE subset. The comment splits the text into two
    // runs, and both CR LF and a lone CR come out as LF.
    EXPECT_EQ(recorder.events, (Events{"<r>", "'a'", "'b\nc\nd'", "</r>"}));
}

TEST_F(SaxTest, MalformedDocumentsAreRefused) {
    struct Case {
        const char* what;
        std::string doc;
    };
    // The NUL case states its length, 10, because a string built from the literal alone would end
    // after the x. 0x110000 is one past the last Unicode code point, and the twenty-digit
    // reference exceeds 64 bits, so a wrapped value must not pass as a character.
    const Case cases[] = {
        {"empty document", ""},
        {"only blanks", "  \n"},
        {"mismatched end tag", "<a></b>"},
        {"end tag without a start", "<a></a></a>"},
        {"unknown entity", "<a>&nbsp;</a>"},
        {"reference without semicolon", "<a>&amp</a>"},
        {"character reference to NUL", "<a>&#0;</a>"},
        {"character reference out of range", "<a>&#x110000;</a>"},
        {"huge character reference", "<a>&#99999999999999999999;</a>"},
        {"surrogate reference", "<a>&#xD800;</a>"},
        {"unterminated comment", "<a><!-- x</a>"},
        {"unterminated CDATA", "<a><![CDATA[x</a>"},
        {"unterminated instruction", "<a><?x </a>"},
        {"second root", "<a/><b/>"},
        {"text before the root", "x<a/>"},
        {"text after the root", "<a/>x"},
        {"unquoted attribute", "<a b=c/>"},
        {"attribute without value", "<a b/>"},
        {"attributes not separated", "<a b='1'c='2'/>"},
        {"duplicate attribute", "<a b='1' b='2'/>"},
        {"'<' in attribute", "<a b='<'/>"},
        {"NUL in text", std::string("<a>x\0y</a>", 10)},
        {"bad start tag", "<1a/>"},
        {"unknown declaration", "<a><!ELEMENT x></a>"},
        {"DOCTYPE after root", "<a/><!DOCTYPE a>"},
        {"CDATA outside the root", "<![CDATA[x]]><a/>"},
    };
    // Checks the verdict alone; some of these documents deliver events before they fail.
    for (const auto& c : cases) EXPECT_FALSE(parse(c.doc)) << c.what;
}

TEST_F(SaxTest, NestingIsLimitedTo256Levels) {
    auto nested = [](int depth) {
        std::string doc;
        for (int i = 0; i < depth; ++i) doc += "<n>";
        for (int i = 0; i < depth; ++i) doc += "</n>";
        return doc;
    };
    EXPECT_TRUE(parse(nested(SaxParser::kMaxDepth)));
    // The start tag one level too deep fails before its callback, and no end tag has been reached
    // by then.
    EXPECT_FALSE(parse(nested(SaxParser::kMaxDepth + 1)));
    EXPECT_EQ(recorder.events.size(),
              static_cast<size_t>(SaxParser::kMaxDepth));  // the starts before the limit
}

TEST_F(SaxTest, OnlyUtf8IsAcceptedAsEncoding) {
    EXPECT_TRUE(parser.init("UTF-8"));
    // The case of the name does not matter.
    EXPECT_TRUE(parser.init("utf-8"));
    EXPECT_FALSE(parser.init("GB2312"));
    EXPECT_FALSE(parser.init(nullptr));
}

TEST_F(SaxTest, AParserWithoutADelegateStillChecksTheDocument) {
    SaxParser bare;
    // The second argument is the byte count without the terminator.
    EXPECT_TRUE(bare.parse("<a>x</a>", 8));
    EXPECT_FALSE(bare.parse("<a>x</b>", 8));
    // A null buffer is refused even with a nonzero length.
    EXPECT_FALSE(bare.parse(nullptr, 3));
}

}  // namespace
