// The chat line body: written by a JSON writer, read with type checks.
#include "net/protocol/chat/chat_text_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::protocol::chat::ChatTextBody;

// Builds a body with its three members set, so each test can state its input on one line.
ChatTextBody body(int lv, int border, std::string text) {
    ChatTextBody b;
    b.lv = lv;
    b.border = border;
    b.text = std::move(text);
    return b;
}

TEST(ChatTextBody, IsWrittenWithoutSpacesInMemberOrder) {
    EXPECT_EQ(body(12, 2, "hello").toJson(), R"({"lv":12,"border":2,"text":"hello"})");
}

TEST(ChatTextBody, EscapesQuotesBackslashesAndControlCharacters) {
    // The count 12 takes the literal up to and including the 0x01 byte. The NUL is joined on as a
    // counted one-character string, because a string made from a plain literal would stop at it.
    const ChatTextBody line =
        body(1, 1, std::string("a \"b\" \\ c\n\t\x01", 12) + std::string(1, '\0') + "end");
    // Newline and tab have short escapes, while 0x01 and NUL need the four-digit form.
    EXPECT_EQ(line.toJson(), R"({"lv":1,"border":1,"text":"a \"b\" \\ c\n\t\u0001\u0000end"})");
    ChatTextBody back;
    ASSERT_TRUE(ChatTextBody::read(line.toJson(), back));
    EXPECT_EQ(back, line);
}

TEST(ChatTextBody, KeepsUtf8TextAsItIs) {
    // Two characters of three bytes each.
    const ChatTextBody line = body(20, 3, "\xe4\xbd\xa0\xe5\xa5\xbd");  // 你好
    ChatTextBody back;
    ASSERT_TRUE(ChatTextBody::read(line.toJson(), back));
    EXPECT_EQ(back.text, line.text);
}

TEST(ChatTextBody, AMemberThatDoesNotParseKeepsItsDefault) {
    struct Case {
        const char* what;
        std::string json;
        // What read must return: true when all three members were present with the right type,
        // false otherwise.
        bool whole;
        int lv, border;
        const char* text;
    };
    // The defaults are level 20, border 1 and empty text. A member of the wrong type loses its own
    // value and the others are still taken, so a text level with border 2 gives 20, 2, "x". Input
    // that is no single JSON object gives all three defaults, even when the members before the
    // error were good. 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
    const Case cases[] = {
        {"a whole body", R"({"lv":5,"border":2,"text":"x"})", true, 5, 2, "x"},
        {"members in another order", R"({"text":"x","border":2,"lv":5})", true, 5, 2, "x"},
        {"spaces and an extra member", R"( { "lv" : 5 , "border":2, "text":"x", "more":[1] } )",
         true, 5, 2, "x"},
        {"a level as text", R"({"lv":"5","border":2,"text":"x"})", false, 20, 2, "x"},
        {"a level with a fraction", R"({"lv":5.5,"border":2,"text":"x"})", false, 20, 2, "x"},
        {"a level past int32", R"({"lv":4294967296,"border":2,"text":"x"})", false, 20, 2, "x"},
        {"a border of null", R"({"lv":5,"border":null,"text":"x"})", false, 5, 1, "x"},
        {"a text as a number", R"({"lv":5,"border":2,"text":7})", false, 5, 2, ""},
        {"a text as an object", R"({"lv":5,"border":2,"text":{"a":1}})", false, 5, 2, ""},
        {"no text", R"({"lv":5,"border":2})", false, 5, 2, ""},
        {"an empty object", "{}", false, 20, 1, ""},
        {"an array", R"([5,2,"x"])", false, 20, 1, ""},
        {"a string", R"("x")", false, 20, 1, ""},
        {"not JSON", "hello", false, 20, 1, ""},
        {"empty", "", false, 20, 1, ""},
        {"cut short", R"({"lv":5,"border":2,"text":"x)", false, 20, 1, ""},
        {"bytes after the object", R"({"lv":5,"border":2,"text":"x"}x)", false, 20, 1, ""},
        {"two objects", R"({"lv":5,"border":2,"text":"x"}{})", false, 20, 1, ""},
        {"a bad escape", R"({"lv":5,"border":2,"text":"\q"})", false, 20, 1, ""},
        {"text that is not UTF-8", "{\"lv\":5,\"border\":2,\"text\":\"\xff\xfe\"}", false, 20, 1,
         ""},
        {"a lone surrogate escape", R"({"lv":5,"border":2,"text":"a\udd9d"})", false, 5, 2, ""},
        {"a surrogate pair escape", R"({"lv":5,"border":2,"text":"\ud83d\ude00"})", true, 5, 2,
         "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from values that no case expects, so a member that read leaves untouched shows up
        // as -1 or "stale".
        ChatTextBody out = body(-1, -1, "stale");
        EXPECT_EQ(ChatTextBody::read(c.json, out), c.whole);
        EXPECT_EQ(out.lv, c.lv);
        EXPECT_EQ(out.border, c.border);
        EXPECT_EQ(out.text, c.text);
    }
}

TEST(ChatTextBody, ADeeplyNestedTextIsRefusedWithoutExhaustingTheStack) {
    // The brackets balance, so depth is the one unusual thing here. As the whole input it is an
    // array and is refused; as an extra member it is skipped and the three known members still
    // count. A parser that recursed once per bracket would need a million stack frames.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    ChatTextBody out;
    EXPECT_FALSE(ChatTextBody::read(deep, out));
    const std::string inside = R"({"lv":1,"border":1,"text":"x","deep":)" + deep + "}";
    EXPECT_TRUE(ChatTextBody::read(inside, out));
}

}  // namespace
