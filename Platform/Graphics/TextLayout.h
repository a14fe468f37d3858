#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace gfx {

enum class TextAlignment { Left, Center, Right };

// How a text that does not fit is broken and cut. Every mode but CharacterWrap
// wraps lines at words; the truncating modes put "..." into the last line shown,
// Clip cuts it off (a single line is cut at the edge, not at a word).
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

// A stretch of a text (byte offsets, end excluded) set in its own font and colour.
struct TextRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    Font font;
    Color color = Color::blackColor();
};

struct TextStyle {
    Font font;
    Color color = Color::blackColor();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // The most lines shown; 0 shows as many as the height allows.
    int numberOfLines = 0;
    // Above 0: a one-line text too wide for its width is set in a smaller font,
    // down to this size, before it is broken or cut.
    double minimumFontSize = 0;
};

// A text laid out for a box with pango: the lines that fit the box's width and
// height (at least one line), and the size they take. Measuring and drawing use
// the same layout, so what is drawn lies within size().
class TextLayout {
public:
    // A width or height of 0 (or less) means unlimited.
    TextLayout(const std::string& text, const TextStyle& style, Size maxSize);
    // The same with stretches drawn in another font and colour than the style's own.
    TextLayout(const std::string& text, const TextStyle& style, Size maxSize, const std::vector<TextRun>& runs);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // Size of the lines shown, rounded up to whole points; at most the width.
    Size size() const { return size_; }
    int lineCount() const { return shownLines_; }
    // The size the font was set in after shrinking to fit.
    double actualFontSize() const { return fontSize_; }
    // The shown text is shorter than the whole (lines dropped or "..." put in).
    bool isTruncated() const { return truncated_; }
    // The colour the lines are drawn in; a change needs no new layout.
    void setColor(const Color& color) { color_ = color; }

    // Draws the lines with the box's top left at the point, in the style's
    // colour, aligned within the box's width.
    void draw(cairo_t* cr, Point origin) const;

    // Editing geometry, relative to the box's top left; indexes count characters.
    // Where the caret stands before the character (a zero-width rect one line high).
    Rect caretRect(std::size_t characterIndex) const;
    // The caret position nearest to the point.
    std::size_t characterIndexAtPoint(Point p) const;
    // One rect a line covering the characters from one index to another.
    std::vector<Rect> rangeRects(std::size_t from, std::size_t to) const;

private:
    void layOut(const std::string& text, const TextStyle& style, Size maxSize, const std::vector<TextRun>& runs = {});
    void applyFont(const Font& font, double size);
    int linesFitting(double maxHeight) const;
    void measure();
    double edgeShift() const;
    int byteIndex(std::size_t characterIndex) const;

    PangoLayout* layout_ = nullptr;
    Color color_;
    double boxWidth_ = -1;
    Size size_;
    int shownLines_ = 0;
    double fontSize_ = 0;
    bool truncated_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    bool cutAtEdge_ = false;
    double emptyLineHeight_ = 0;
};

// The size of a text on one line, unbroken.
Size sizeWithFont(const std::string& text, const Font& font);
// The size of a text laid out within a size, broken into lines as asked.
Size sizeWithFont(const std::string& text, const Font& font, Size constrainedToSize,
                  LineBreakMode lineBreakMode = LineBreakMode::WordWrap);

} // namespace gfx
