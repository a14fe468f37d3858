#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Image.h"

#include <optional>
#include <string>
#include <vector>

// The demo's pictures, drawn from short descriptions: products on a studio
// backdrop, the client's logo and its configuration icons.
namespace demo {

// "#rrggbb" as a colour; nothing for any other text.
std::optional<gfx::Color> parseColor(const std::string& text);
// Towards white (amount > 0) or black (amount < 0), amount from -1 to 1.
gfx::Color shade(gfx::Color c, double amount);

// The kinds of product a picture can show.
const std::vector<std::string>& productKinds();
bool isProductKind(const std::string& kind);

struct ProductLook {
    std::string kind;
    gfx::Color body;
    gfx::Color accent;
    std::string mark; // a short text printed on labels (tea tins, cakes), may be empty
};

// Draws the product standing on the bottom edge of the box, centred, without a backdrop.
void drawProduct(gfx::DrawingContext& ctx, const ProductLook& look, gfx::Rect box);
// The studio backdrop of product photographs: a wall and a floor tinted by the ground colour.
void drawBackdrop(gfx::DrawingContext& ctx, gfx::Color ground, gfx::Size size);
// Where a photograph of that size places the product.
gfx::Rect productBox(gfx::Size size);
// A product photograph: the product on the backdrop.
gfx::Image productPicture(const ProductLook& look, gfx::Color ground, gfx::Size size);

struct LogoLook {
    std::string name;     // the company's name as drawn
    std::string initials; // one or two letters in the emblem
    gfx::Color color;
    gfx::Color accent;
};
// The client's logo for the tab bar and the login tiles; "pressed" is the darker
// highlighted form.
gfx::Image logoPicture(const LogoLook& look, gfx::Size size, double scale, bool pressed);

// A configuration icon: "bar" a tab bar background, "banner" a wide band with the
// caption, "badge" a round emblem with the caption's first letter.
bool isIconStyle(const std::string& style);
gfx::Image iconPicture(const std::string& style, const std::string& caption, gfx::Color color, gfx::Color accent,
                       gfx::Size size);

// JPEG encoding of an opaque image at the quality (1 to 100); empty on failure.
std::string jpegData(const gfx::Image& image, int quality);

} // namespace demo
