/*
 * Pins down the value classes of engine/base/values.h: text parsing and equality of strings, and
 * how arrays and dictionaries own, order and look up what they hold. Each test opens a ScopedPool
 * before calling a create function and works with plain pointers from there on, so the pool has to
 * stay the first local. Identity is compared by pointer and ownership by retainCount.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/values.h"

using namespace engine;

namespace {

TEST(String, NumberParsingFollowsTheIntegerAndDecimalRules) {
    ScopedPool pool;
    struct Case {
        // One string is read in four ways, and the readings can disagree. Leading blanks are
        // skipped and parsing stops at the first character that does not fit, so "  42abc" gives
        // 42. Out-of-range integers clamp, and the unsigned reading turns -7 into 0. The bool is
        // not derived from intValue: "0.5" and "TRUE" are true although their integer is 0.
        const char* text;
        int i;
        unsigned u;
        double d;
        bool b;
    } cases[] = {
        {"  42abc", 42, 42u, 42.0, true},
        {"-7", -7, 0u, -7.0, true},
        {"+3", 3, 3u, 3.0, true},
        {"abc", 0, 0u, 0.0, false},
        {"", 0, 0u, 0.0, false},
        {"99999999999", INT_MAX, UINT_MAX, 99999999999.0, true},
        {"-99999999999", INT_MIN, 0u, -99999999999.0, true},
        {"0.5", 0, 0u, 0.5, true},
        {"TRUE", 0, 0u, 0.0, true},
        {"0", 0, 0u, 0.0, false},
    };
    for (const auto& c : cases) {
        String* s = String::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << c.text;
        EXPECT_EQ(s->uintValue(), c.u) << c.text;
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.d) << c.text;
        EXPECT_EQ(s->boolValue(), c.b) << c.text;
    }
}

TEST(String, FormatAndEquality) {
    ScopedPool pool;
    String* s = String::createWithFormat("%d-%s", 5, "x");
    EXPECT_EQ(s->str(), "5-x");
    EXPECT_TRUE(s->isEqual(String::create("5-x")));
    EXPECT_FALSE(s->isEqual(Integer::create(5)));
}

TEST(Array, RetainsElementsHoldsNullsAndReadsOutOfRangeAsNull) {
    ScopedPool pool;
    Array* a = Array::create();
    Integer* one = Integer::create(1);
    a->addObject(one);
    // One reference comes from create, the other from the array.
    EXPECT_EQ(one->retainCount(), 2u);
    a->addObject(nullptr);
    // Shifts the rest up, giving [0, one, null]; the null counts as an element.
    a->insertObject(Integer::create(0), 0);
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(a->objectAtIndex(1), one);
    EXPECT_EQ(a->objectAtIndex(2), nullptr);
    EXPECT_EQ(a->objectAtIndex(9), nullptr);
    EXPECT_EQ(a->indexOfObject(one), 1);
    a->removeObject(one);
    EXPECT_EQ(one->retainCount(), 1u);
    EXPECT_EQ(a->indexOfObject(one), -1);
}

TEST(Array, SortIsStable) {
    ScopedPool pool;
    Array* a = Array::create();
    Integer* x1 = Integer::create(1);
    Integer* x2 = Integer::create(1);
    a->addObject(Integer::create(2));
    a->addObject(x1);
    a->addObject(x2);
    a->sort([](EngineObject* l, EngineObject* r) {
        // The casts require non-null Integer elements.
        return static_cast<Integer*>(l)->getValue() < static_cast<Integer*>(r)->getValue();
    });
    EXPECT_EQ(a->objectAtIndex(0), x1);
    EXPECT_EQ(a->objectAtIndex(1), x2);
}

TEST(Dictionary, KeepsInsertionOrderReplacesAndRemovesOnNull) {
    ScopedPool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("1"), "b");
    d->setObject(String::create("2"), "a");
    // Replacing "b" keeps its first place in the order.
    d->setObject(String::create("3"), "b");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(d->valueForKey("b")->str(), "3");
    d->setObject(nullptr, "b");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(d->objectForKey("b"), nullptr);
    d->setObject(String::create("4"), "c");
    EXPECT_EQ(d->valueForKey("c")->str(), "4");
}

TEST(Dictionary, ValueForKeyNeverReturnsNull) {
    ScopedPool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(3), "n");
    ASSERT_NE(d->valueForKey("missing"), nullptr);
    EXPECT_EQ(d->valueForKey("missing")->str(), "");
    // An Integer is not converted to text.
    EXPECT_EQ(d->valueForKey("n")->str(), "");
}

}  // namespace
