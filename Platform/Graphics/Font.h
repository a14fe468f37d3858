#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

// A font by the name screens use ("Helvetica-Bold", "Arial", "Verdana-Italic")
// and a size in points. The names map onto installed free fonts of similar
// metrics; text the chosen font cannot show (Chinese) falls back to a CJK font.
class Font {
public:
    Font() : Font(systemFontOfSize(17)) {}

    // An unknown family takes the system font; "-Bold", "-Italic" or
    // "-Oblique" in the name still give the weight and slant.
    static Font fontWithName(const std::string& name, double pointSize);
    static Font systemFontOfSize(double pointSize);
    static Font boldSystemFontOfSize(double pointSize);
    static Font italicSystemFontOfSize(double pointSize);

    Font fontWithSize(double pointSize) const;

    const std::string& fontName() const { return name_; }
    double pointSize() const { return pointSize_; }
    // The installed family drawn in its place, and its weight and slant.
    const std::string& familyName() const { return family_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }

    // Metrics in points, as laid-out text uses them; the descender is negative.
    double ascender() const;
    double descender() const;
    // The height of one line of text.
    double lineHeight() const;

    // A new pango description of this font (family with its CJK fallback, weight,
    // slant, size in user-space units); the caller frees it.
    PangoFontDescription* newPangoDescription() const;

    friend bool operator==(const Font& a, const Font& b) { return a.name_ == b.name_ && a.pointSize_ == b.pointSize_; }

private:
    Font(std::string name, double pointSize, std::string family, bool bold, bool italic)
        : name_(std::move(name)), pointSize_(pointSize), family_(std::move(family)), bold_(bold), italic_(italic) {}

    std::string name_;
    double pointSize_ = 17;
    std::string family_;
    bool bold_ = false;
    bool italic_ = false;
};

} // namespace gfx
