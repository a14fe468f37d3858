/*
 * Checks rect, transform and colour arithmetic against results worked out by hand.
 */
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <gtest/gtest.h>

using namespace gfx;

TEST(GeometryTest, RectsContainIntersectAndUnite) {
    Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_FALSE(r.contains({110, 20})); // far edge is outside
    EXPECT_EQ(r.intersection(Rect(60, 0, 100, 40)), Rect(60, 20, 50, 20));
    EXPECT_TRUE(r.intersection(Rect(200, 200, 5, 5)).isEmpty());
    EXPECT_EQ(r.unionWith(Rect(0, 0, 5, 5)), Rect(0, 0, 110, 70));
    // The insets are top, left, bottom, right: x 10 + 2, y 20 + 1, width 100 - 2 - 4, height 50 -
    // 1 - 3.
    EXPECT_EQ(insetRect(r, {1, 2, 3, 4}), Rect(12, 21, 94, 46));
}

TEST(GeometryTest, TransformsConcatenateAndInvert) {
    // The scale applies first: 1 * 2 + 5 = 7 and 1 * 3 + 7 = 10.
    auto t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(5, 7));
    Point p = t.apply({1, 1});
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 10);
    Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
}

TEST(GeometryTest, ColoursFrom255AndHex) {
    EXPECT_EQ(Color::hex(0xff8000), Color::rgb255(255, 128, 0));
    EXPECT_TRUE(Color::clearColor().isClear());
    EXPECT_DOUBLE_EQ(Color::redColor().red, 1.0);
}
