/*
 * Declares a button whose looks are stored per state and resolved on request, so the getters for a
 * state may return the look of another state. The label and the image view only mirror the
 * resolved look; the maps are the source. Change a look through the setters, or the next refresh
 * undoes it.
 */
#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A control with a title and an image, each per state, over a background image.
// The image comes first, then the title, centred in the content area.
class Button : public Control {
public:
    enum class Type { Custom, RoundedRect };
    enum class ContentHorizontalAlignment { Center, Left, Right, Fill };

    explicit Button(gfx::Rect frame = {}, Type type = Type::Custom);
    static std::shared_ptr<Button> buttonWithType(Type type);

    // A look set for Normal also serves the states that have none of their own, so a plain button
    // needs just this one call.
    void setTitle(const std::string& title, unsigned state = Normal);
    void setTitleColor(const gfx::Color& color, unsigned state = Normal);
    void setImage(const gfx::Image& image, unsigned state = Normal);
    void setBackgroundImage(const gfx::Image& image, unsigned state = Normal);
    std::string titleForState(unsigned state) const;
    gfx::Image imageForState(unsigned state) const;
    gfx::Image backgroundImageForState(unsigned state) const;

    // What the current state shows.
    std::string currentTitle() const { return titleForState(state()); }
    gfx::Image currentImage() const { return imageForState(state()); }
    gfx::Image currentBackgroundImage() const { return backgroundImageForState(state()); }
    gfx::Color currentTitleColor() const;

    // The title's label (font, alignment) and the image's view.
    Label* titleLabel() const { return titleLabel_.get(); }
    // Owned by the button, so the pointer must not outlive it. The image is set again at each look
    // or state change; use setImage() to change it for good.
    ImageView* imageView() const { return imageView_.get(); }

    gfx::EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(gfx::EdgeInsets insets) { changeShown(contentEdgeInsets_, insets, true); }
    gfx::EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets) { changeShown(titleEdgeInsets_, insets, true); }
    gfx::EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(gfx::EdgeInsets insets) { changeShown(imageEdgeInsets_, insets, true); }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return contentHorizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
        changeShown(contentHorizontalAlignment_, alignment, true);
    }
    Type buttonType() const { return type_; }

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return currentTitle(); }

protected:
    // Control calls this from its setters even when the value stays the same, so an override must
    // bear repeated calls.
    void stateDidChange() override;

private:
    // Empty when neither the state, its fallback nor Normal has a look; the callers supply the
    // default. The body is in Button.cpp, so it can be used only there.
    template <class T> static std::optional<T> pick(const std::map<unsigned, T>& looks, unsigned state);
    void refresh();

    Type type_;
    // Keys here and in the maps below are State bits joined together, such as 5 for Highlighted
    // with Selected.
    std::map<unsigned, std::string> titles_;
    // The constructor fills in Normal for both types, so a title colour is found for each state.
    std::map<unsigned, gfx::Color> titleColors_;
    std::map<unsigned, gfx::Image> images_;
    std::map<unsigned, gfx::Image> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    gfx::EdgeInsets contentEdgeInsets_;
    gfx::EdgeInsets titleEdgeInsets_;
    gfx::EdgeInsets imageEdgeInsets_;
    ContentHorizontalAlignment contentHorizontalAlignment_ = ContentHorizontalAlignment::Center;
};

} // namespace ui
