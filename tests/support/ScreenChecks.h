#pragma once

// Checks of what a person sees on a screen, for any screen test: a control lies
// where a finger reaches it, a text is really drawn, an icon stands out from
// what lies under it, and a screen opened and closed leaves the window as it was.
// Each answers an assertion result that says what is wrong, for EXPECT_TRUE.

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Host/Automation.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace ui {
class View;
class Window;
} // namespace ui

namespace testsupport {

// What a check draws its pictures from: the headless rendering by default, or
// the real window's screen (pass the day driver's picture, for instance).
using PictureSource = std::function<gfx::Image()>;

// The top of the main screen's tab bar in window coordinates; the window's
// height when no tab bar is shown.
double tabBarTop(const host::Automation& automation);

// The view's whole frame lies inside the window and, unless it is part of the
// tab bar, above the bar; no clipping superview cuts any of it off.
testing::AssertionResult insideWindowAboveBar(const host::Automation& automation, const ui::View* view);

// The same, and a tap at the control's middle lands on it (nothing covers it).
testing::AssertionResult withinReach(const host::Automation& automation, ui::View* control);

// Every character of the text (spaces aside) has a glyph in the font that puts ink on the page.
testing::AssertionResult glyphsNotBlank(const std::string& text, const gfx::Font& font);

// The text of a label, button or text field is drawn: it is not empty, in the
// picture its area holds enough pixels unlike the area's background colour,
// and its glyphs are not blank. The picture is of the whole window.
testing::AssertionResult textIsDrawn(const gfx::Image& picture, const ui::View* view);

// The view shows something unlike what lies under it: with the view hidden, the
// picture of its area changes clearly (a white icon on white does not).
testing::AssertionResult standsOut(host::Automation& automation, ui::View* view, const PictureSource& picture = {});

// Two pictures of the window agree but for at most `tolerated` pixels; the
// failure names the box around what changed.
testing::AssertionResult samePicture(const gfx::Image& before, const gfx::Image& after, int tolerated = 0);

// Opening a screen changes the window's picture and closing it brings back the
// picture from before. Each step runs what the main loop has pending after it.
testing::AssertionResult leavesScreenAsItWas(host::Automation& automation, const std::function<void()>& open,
                                             const std::function<void()>& close, const PictureSource& picture = {},
                                             int tolerated = 0);

// The contrast ratio of two colours as accessibility guidelines count it (1 to 21);
// colours with alpha are taken over white.
double contrastRatio(gfx::Color a, gfx::Color b);

// The lowest contrast between the colour and any pixel of the rect (in points) of the picture.
double lowestContrast(const gfx::Image& picture, gfx::Rect r, gfx::Color ink);

// Pixels of the rect (in points) in which one picture stands against the other
// (the same place with what lies under it) with at least the contrast ratio.
int pixelsInContrast(const gfx::Image& shown, const gfx::Image& under, gfx::Rect r, double ratio);

// The colour most pixels of the rect (in points) have.
gfx::Color dominantColor(const gfx::Image& picture, gfx::Rect r);

} // namespace testsupport
