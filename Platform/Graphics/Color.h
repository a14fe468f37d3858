/*
 * Holds a colour as four plain doubles, with factories that turn other notations into that form.
 * Nothing clamps the components, and equality compares the doubles exactly. A default-made colour
 * has alpha 0 and so counts as clear.
 */
#pragma once

#include <cstdint>

namespace gfx {

// A colour with alpha, each component from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // From 0-255 components, the way screen layouts give them.
    static Color rgb255(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xff8000 gives 255,
    // 128, 0. Higher bits are dropped, so alpha comes from the second argument alone.
    static Color hex(std::uint32_t rgb, double a = 1.0) {
        return rgb255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a);
    }
    static Color gray(double w, double a = 1.0) { return {w, w, w, a}; }

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    static Color orangeColor() { return {1, 0.5, 0, 1}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace gfx
