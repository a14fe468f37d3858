#pragma once

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Control.h"

#include <string>
#include <vector>

namespace ui {

// A row of titled segments, one of them selected; a tap selects the segment
// under it and sends ValueChanged.
class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;
    explicit SegmentedControl(const std::vector<std::string>& items = {}, gfx::Rect frame = {});

    int numberOfSegments() const { return int(titles_.size()); }
    void setTitle(const std::string& title, int segment);
    // A picture shown in the segment instead of its title, centred at its own size.
    void setImage(const gfx::Image& image, int segment);
    // Images of the segments not selected drawn as shapes in the tint, so that a
    // white icon shows on their white; off: every image as it is.
    bool rendersImagesAsTemplates = false;
    gfx::Image imageForSegmentAtIndex(int segment) const;
    std::string titleForSegmentAtIndex(int segment) const;
    void insertSegmentWithTitle(const std::string& title, int segment);
    void removeAllSegments();
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    gfx::Color tintColor() const { return tintColor_; }
    void setTintColor(const gfx::Color& color) { changeShown(tintColor_, color); }
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font) { changeShown(font_, font); }

    gfx::Rect rectForSegment(int segment) const;
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    std::vector<std::string> titles_;
    std::vector<gfx::Image> images_;
    int selected_ = NoSegment;
    bool momentary_ = false;
    gfx::Color tintColor_ = gfx::Color::rgb255(0, 122, 255);
    gfx::Font font_ = gfx::Font::boldSystemFontOfSize(13);
};

} // namespace ui
