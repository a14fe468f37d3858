#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

namespace ui {

// How an image fills the bounds of the view that shows it.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where an image of a size lies in bounds for a content mode.
gfx::Rect imageRectForContentMode(ContentMode mode, gfx::Size image, const gfx::Rect& bounds);

// Shows one image. Takes no touches unless told to.
class ImageView : public View {
public:
    explicit ImageView(gfx::Rect frame = {});
    explicit ImageView(const gfx::Image& image);

    const gfx::Image& image() const { return image_; }
    void setImage(const gfx::Image& image);
    const gfx::Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const gfx::Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { changeShown(highlighted_, highlighted); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { changeShown(contentMode_, mode); }

    gfx::Size sizeThatFits(gfx::Size size) const override { return image_ ? image_.size() : size; }
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    bool drawsWithinBounds() const override;

private:
    // The picture drawn: the highlighted one while highlighted, if there is one.
    const gfx::Image& shownImage() const { return highlighted_ && highlightedImage_ ? highlightedImage_ : image_; }
    // The picture shown, scaled once to the pixels it fills on screen.
    struct Scaled {
        cairo_surface_t* source = nullptr;
        int width = 0, height = 0;
        gfx::Image image;
    };
    const gfx::Image& scaledFor(const gfx::Image& shown, gfx::DrawingContext& context, const gfx::Rect& rect);

    Scaled scaled_;
    gfx::Image image_;
    gfx::Image highlightedImage_;
    bool highlighted_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

} // namespace ui
