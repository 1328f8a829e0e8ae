/*
 * Checks that malformed texts parse to the type's zero value, that a rectangle includes its far
 * edges, and that transforms compose in a fixed order.
 */
#include <gtest/gtest.h>

#include "engine/base/geometry.h"

using namespace engine;

namespace {

TEST(Geometry, ParsersReadBraceTextsWithBlanksAndRejectMalformedOnes) {
    EXPECT_EQ(pointFromString("{ 1.5, -2 }"), Point(1.5f, -2));
    EXPECT_EQ(sizeFromString("{40,30}"), Size(40, 30));
    EXPECT_EQ(rectFromString("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(rectFromString("{{1,2},{3}}"), Rect::Zero);
    EXPECT_EQ(pointFromString("1,2"), Point::Zero);
    EXPECT_EQ(sizeFromString("{a,b}"), Size::Zero);
}

TEST(Geometry, RectContainsItsEdges) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
}

TEST(Geometry, TransformInvertsAndRotatesCounterClockwise) {
    // The last factor acts first: (1, 0) scales to (2, 0), turns by 90 degrees to (0, 2), then
    // moves by (5, 7) to (5, 9).
    Transform2D t = Transform2D::translate(5, 7)
                        .multiply(Transform2D::rotate(90))
                        .multiply(Transform2D::scale(2, 2));
    Point p = t.apply(Point(1, 0));
    EXPECT_TRUE(p.equals({5, 9}, 1e-4f));
    EXPECT_TRUE(t.invert().apply(p).equals({1, 0}, 1e-4f));
}

}  // namespace
