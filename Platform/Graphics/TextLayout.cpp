/*
 * Lays out text with pango inside an optional box, then answers its size, draws it and converts
 * between characters and positions. layOut() works in a set order: fonts and colours, shrinking to
 * the width, wrapping and ellipsis, and last the number of lines to show, from which measure()
 * takes the size. The pango layout can hold more lines than are shown, so drawing and range rects
 * stop at shownLines_. Empty text leaves layout_ null, which drawing and the position queries
 * check first.
 */
#include "Platform/Graphics/TextLayout.h"

#include "Platform/Graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace gfx {

namespace {

// Wider boxes are taken as unlimited; pango widths are ints of 1/1024 points.
constexpr double kUnlimited = 100000;

bool isTruncating(LineBreakMode mode) {
    return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail ||
           mode == LineBreakMode::TruncatingMiddle;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncatingHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment pangoAlignment(TextAlignment a) {
    switch (a) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

// Pango counts in 1/1024 points, so 1536 units are 1.5 points.
double points(int pangoUnits) { return pangoUnits / double(PANGO_SCALE); }

// The width of the widest line. It is asked only while the layout has no wrap width, so it tells
// how wide the text is unwrapped.
double naturalWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return points(logical.width);
}

} // namespace

TextLayout::TextLayout(const std::string& text, const TextStyle& style, Size maxSize) { layOut(text, style, maxSize); }

TextLayout::TextLayout(const std::string& text, const TextStyle& style, Size maxSize,
                       const std::vector<TextRun>& runs) {
    layOut(text, style, maxSize, runs);
}

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
}

// The assignment looks at layout_ before replacing it, so this relies on the member starting out
// null.
TextLayout::TextLayout(TextLayout&& other) noexcept { *this = std::move(other); }

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    if (this != &other) {
        if (layout_) g_object_unref(layout_);
        // Takes over the reference and leaves the other null, so it is released once and the
        // moved-from object draws nothing.
        layout_ = std::exchange(other.layout_, nullptr);
        color_ = other.color_;
        boxWidth_ = other.boxWidth_;
        size_ = other.size_;
        shownLines_ = other.shownLines_;
        fontSize_ = other.fontSize_;
        truncated_ = other.truncated_;
        alignment_ = other.alignment_;
        cutAtEdge_ = other.cutAtEdge_;
        emptyLineHeight_ = other.emptyLineHeight_;
    }
    return *this;
}

// The layout copies the description, so it can be freed at once.
void TextLayout::applyFont(const Font& font, double size) {
    PangoFontDescription* desc = font.fontWithSize(size).newPangoDescription();
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);
}

// Meant to run once, from a constructor: it sets a new layout_ without releasing an earlier one.
void TextLayout::layOut(const std::string& text, const TextStyle& style, Size maxSize,
                        const std::vector<TextRun>& runs) {
    color_ = style.color;
    alignment_ = style.alignment;
    fontSize_ = style.font.pointSize();
    emptyLineHeight_ = style.font.lineHeight();
    // Set before the return for empty text, because caretRect() places the caret of an empty text
    // within this width.
    if (maxSize.width > 0 && maxSize.width < kUnlimited) boxWidth_ = maxSize.width;
    if (text.empty()) return;

    layout_ = pango_layout_new(threadPangoContext());
    pango_layout_set_text(layout_, text.c_str(), int(text.size()));
    // Words broken for want of room are not hyphenated.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    for (const TextRun& run : runs) {
        // Run bounds are byte offsets, like pango's own indices. Empty runs and those starting
        // past the text are skipped, and the end is cut to the text: 3 to 50 in a text of 10 bytes
        // covers 3 to 10.
        if (run.begin >= run.end || run.begin >= text.size()) continue;
        const auto begin = unsigned(run.begin), end = unsigned(std::min(run.end, text.size()));
        PangoFontDescription* desc = run.font.newPangoDescription();
        PangoAttribute* font = pango_attr_font_desc_new(desc);
        pango_font_description_free(desc);
        font->start_index = begin;
        font->end_index = end;
        // The list takes over the attribute, so it is not freed here.
        pango_attr_list_insert(attrs, font);
        // Maps 0 to 1 onto pango's 16-bit channels, clamping first so that a value out of range
        // cannot wrap: 0.5 becomes 32767.
        auto channel = [](double v) { return guint16(std::clamp(v, 0.0, 1.0) * 65535); };
        PangoAttribute* colour =
            pango_attr_foreground_new(channel(run.color.red), channel(run.color.green), channel(run.color.blue));
        colour->start_index = begin;
        colour->end_index = end;
        pango_attr_list_insert(attrs, colour);
    }
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
    // The fonts of the runs are attributes and win over this base font, so the shrinking below
    // leaves them at their size.
    applyFont(style.font, fontSize_);

    const bool limitedWidth = maxSize.width > 0 && maxSize.width < kUnlimited;
    const bool singleLine = style.numberOfLines == 1;
    boxWidth_ = limitedWidth ? maxSize.width : -1;

    if (singleLine && limitedWidth && style.minimumFontSize > 0) {
        // Text width grows about linearly with the size: jump near the fitting
        // size, then step down until it fits or the minimum is reached.
        double width = naturalWidth(layout_);
        // At 20 points, a text 150 wide in a box of 100 gives a guess of 13, rounded down to a
        // half point. Each pass takes off at least half a point unless the minimum stops it, so
        // the loop ends even when the guess hardly moves.
        while (width > maxSize.width && fontSize_ > style.minimumFontSize) {
            double guess = std::floor(fontSize_ * maxSize.width / width * 2) / 2;
            fontSize_ = std::max(style.minimumFontSize, std::min(fontSize_ - 0.5, guess));
            applyFont(style.font, fontSize_);
            width = naturalWidth(layout_);
        }
    }

    // One line cut at the edge is drawn unbroken and clipped to the box.
    cutAtEdge_ = limitedWidth && singleLine && style.lineBreakMode == LineBreakMode::Clip;
    const bool truncating = limitedWidth && isTruncating(style.lineBreakMode);
    // The default breaks between words, and inside a word only when it does not fit on a line by
    // itself.
    pango_layout_set_wrap(layout_,
                          style.lineBreakMode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // A line cut at the edge gets no width, or pango would wrap it; edgeShift() does its alignment
    // instead.
    if (limitedWidth && !cutAtEdge_) {
        pango_layout_set_width(layout_, int(maxSize.width * PANGO_SCALE));
        pango_layout_set_alignment(layout_, pangoAlignment(style.alignment));
    }
    if (truncating) {
        pango_layout_set_ellipsize(layout_, ellipsizeMode(style.lineBreakMode));
        // Pango's default with an ellipsis is one line a paragraph; lift it
        // until the lines that fit are known.
        pango_layout_set_height(layout_, singleLine ? -1 : INT_MAX);
    }

    const int total = pango_layout_get_line_count(layout_);
    int shown = std::min(total, linesFitting(maxSize.height));
    // The tighter limit wins, and 0 lines means no limit: of 5 lines where 3 fit the height, a
    // limit of 2 shows 2.
    if (style.numberOfLines > 0) shown = std::min(shown, style.numberOfLines);
    // One line is shown even when the box is lower than that line.
    shown = std::max(1, shown);
    // A single line needs no height, since the setting above already ellipsizes it.
    if (shown < total && truncating && !singleLine) {
        // Let pango put the ellipsis into the last line that fits.
        PangoLayoutLine* last = pango_layout_get_line_readonly(layout_, shown - 1);
        PangoLayoutIter* iter = pango_layout_get_iter(layout_);
        int bottom = 0;
        // A line does not know its own position, so the iterator is walked to it to find its
        // bottom edge.
        do {
            if (pango_layout_iter_get_line_readonly(iter) == last) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                bottom = logical.y + logical.height;
                break;
            }
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        // The new height makes pango lay the text out again, so line pointers taken before this
        // must not be used after it.
        pango_layout_set_height(layout_, bottom);
    }
    if (shown < total && truncating && style.lineBreakMode == LineBreakMode::TruncatingTail) {
        // Pango ellipsizes within a paragraph only; a last line ending at a hard
        // break gets its "..." here (pango shortens it further when needed).
        PangoLayoutLine* last = pango_layout_get_line_readonly(layout_, shown - 1);
        // A line's length leaves out its line break, so this index is that of the break itself.
        // With one line shown, "ab\ncd" has its break at 2 and becomes "ab" with an ellipsis.
        size_t end = size_t(last->start_index + last->length);
        if (end < text.size() && (text[end] == '\n' || text[end] == '\r')) {
            std::string cut = text.substr(0, end) + "\u2026";
            pango_layout_set_text(layout_, cut.c_str(), int(cut.size()));
        }
    }
    // Counted again because the ellipsis or the shortened text may have left fewer lines than
    // before.
    const int laidOut = pango_layout_get_line_count(layout_);
    shownLines_ = std::min(shown, laidOut);
    // The second test catches a text cut within its lines, where the line count does not tell.
    truncated_ = shown < total || pango_layout_is_ellipsized(layout_);
    // A clipped line has no ellipsis to ask about, so its width is compared with the box.
    if (cutAtEdge_ && naturalWidth(layout_) > maxSize.width) truncated_ = true;
    measure();
}

// Counts the lines from the top whose bottom edge lies within the height. A height of 0 or less,
// or a huge one, sets no limit. The count may be 0, which layOut() raises to 1.
int TextLayout::linesFitting(double maxHeight) const {
    if (maxHeight <= 0 || maxHeight >= kUnlimited) return INT_MAX;
    int count = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // Half a pixel of slack: a box of exactly n lines keeps n lines.
        if (points(logical.y + logical.height) > maxHeight + 0.5) break;
        ++count;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return count;
}

// Takes the widest shown line and the bottom of the last one, so hidden lines do not add to the
// size.
void TextLayout::measure() {
    double width = 0, bottom = 0;
    int index = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        if (index++ >= shownLines_) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, points(logical.width));
        bottom = points(logical.y + logical.height);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Rounds up to whole points, less a tiny amount for floating-point noise: 50.2 becomes 51, but
    // 50.0000001 stays 50.
    size_ = {std::max(0.0, std::ceil(width - 1e-6)), std::max(0.0, std::ceil(bottom - 1e-6))};
    // Rounding up, or a line cut at the edge, can pass the box: 100.3 in a box of 100.5 would give
    // 101 and is held to 100.5.
    if (boxWidth_ > 0) size_.width = std::min(size_.width, boxWidth_);
}

void TextLayout::draw(cairo_t* cr, Point origin) const {
    if (!layout_ || shownLines_ == 0) return;
    cairo_save(cr);
    cairo_set_source_rgba(cr, color_.red, color_.green, color_.blue, color_.alpha);
    double shift = edgeShift();
    if (cutAtEdge_) {
        cairo_rectangle(cr, origin.x, origin.y, boxWidth_, size_.height);
        cairo_clip(cr);
    }
    int index = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        if (index++ >= shownLines_) break;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle inLayout, inLine;
        pango_layout_iter_get_line_extents(iter, nullptr, &inLayout);
        pango_layout_line_get_extents(line, nullptr, &inLine);
        // Pango draws a line from its own origin on the baseline. Taking the line's own left edge
        // from its place in the layout gives the x of that origin, with pango's alignment
        // included.
        double x = origin.x + shift + points(inLayout.x - inLine.x);
        double y = origin.y + points(pango_layout_iter_get_baseline(iter));
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout_line(cr, line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

double TextLayout::edgeShift() const {
    if (!cutAtEdge_ || !layout_) return 0;
    double width = naturalWidth(layout_);
    // Alignment places a line that fits; one too wide starts at the left.
    if (alignment_ == TextAlignment::Center) return std::max(0.0, (boxWidth_ - width) / 2);
    if (alignment_ == TextAlignment::Right) return std::max(0.0, boxWidth_ - width);
    return 0;
}

// Turns a count of Unicode characters into pango's byte offset, stopping at the end of the text.
// In "éa", character 1 is byte 2. Needs a layout.
int TextLayout::byteIndex(std::size_t characterIndex) const {
    // Read from the layout and not from the original string, as layOut() may have shortened the
    // text.
    const char* text = pango_layout_get_text(layout_);
    long count = g_utf8_strlen(text, -1);
    long index = std::min<long>(long(characterIndex), count);
    return int(g_utf8_offset_to_pointer(text, index) - text);
}

// A caret has no width. Without a layout it stands where the alignment would start the first
// character, as high as an empty line.
Rect TextLayout::caretRect(std::size_t characterIndex) const {
    if (!layout_) {
        double x = 0;
        if (boxWidth_ > 0 && alignment_ == TextAlignment::Center) x = boxWidth_ / 2;
        if (boxWidth_ > 0 && alignment_ == TextAlignment::Right) x = boxWidth_;
        return {x, 0, 0, emptyLineHeight_};
    }
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout_, byteIndex(characterIndex), &strong, nullptr);
    return {edgeShift() + points(strong.x), points(strong.y), 0, points(strong.height)};
}

std::size_t TextLayout::characterIndexAtPoint(Point p) const {
    if (!layout_) return 0;
    int index = 0, trailing = 0;
    // The shift is taken off first, as pango knows nothing of it. Trailing is above 0 when the
    // point lies in the far half of a character, so the index then falls after it.
    pango_layout_xy_to_index(layout_, int((p.x - edgeShift()) * PANGO_SCALE), int(p.y * PANGO_SCALE), &index,
                             &trailing);
    const char* text = pango_layout_get_text(layout_);
    long count = g_utf8_strlen(text, -1);
    long offset = g_utf8_pointer_to_offset(text, text + index) + trailing;
    return std::size_t(std::clamp<long>(offset, 0, count));
}

// The range runs from the first character up to, but not including, the last index. Each shown
// line it touches gives at least one rect unless pango reports no range for it.
std::vector<Rect> TextLayout::rangeRects(std::size_t from, std::size_t to) const {
    std::vector<Rect> rects;
    if (!layout_ || to <= from) return rects;
    int first = byteIndex(from), last = byteIndex(to);
    double shift = edgeShift();
    int lineNumber = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    do {
        if (lineNumber++ >= shownLines_) break;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        // Cuts the range to the bytes of this line.
        int start = std::max(first, line->start_index), end = std::min(last, line->start_index + line->length);
        // In a do-while loop, continue goes to the condition, so the iterator still moves on to
        // the next line.
        if (start >= end) continue;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        // Text of mixed direction can split one range into several pieces on a line. They come as
        // pairs of left and right edges, measured from the layout's left edge.
        pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
        for (int i = 0; i < count; ++i) {
            double x0 = points(ranges[2 * i]), x1 = points(ranges[2 * i + 1]);
            rects.push_back({shift + x0, points(logical.y), x1 - x0, points(logical.height)});
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

// The empty size sets no limit, so nothing wraps; of a text with line breaks only the first line
// is measured.
Size sizeWithFont(const std::string& text, const Font& font) {
    TextStyle style{font};
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    return TextLayout(text, style, {}).size();
}

Size sizeWithFont(const std::string& text, const Font& font, Size constrainedToSize, LineBreakMode lineBreakMode) {
    TextStyle style{font};
    style.lineBreakMode = lineBreakMode;
    return TextLayout(text, style, constrainedToSize).size();
}

} // namespace gfx
