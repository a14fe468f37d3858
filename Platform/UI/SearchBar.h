/*
 * Declares a bar that wraps a text field and a button and reports their use through a delegate of
 * its own. Text, placeholder and focus are passed straight to the field, so the bar keeps no copy
 * that could differ from it. What it stores itself is only its look: the tint and the background
 * image.
 */
#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>

namespace ui {

// Declared ahead because the delegate's calls take a pointer to the bar, while the bar in turn
// holds a reference to its delegate.
class SearchBar;

// What a search bar tells while it is used; every call is optional.
class SearchBarDelegate : public Referable {
public:
    // The one call whose answer matters: false keeps the field from starting to edit. The default
    // lets a delegate that does not override it edit as usual.
    virtual bool searchBarShouldBeginEditing(SearchBar*) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar*) {}
    virtual void searchBarTextDidEndEditing(SearchBar*) {}
    virtual void textDidChange(SearchBar*, const std::string& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar*) {}
    virtual void searchBarCancelButtonClicked(SearchBar*) {}
};

// A search field on a bar (44 points high), with an optional cancel button.
class SearchBar : public View, private TextFieldDelegate {
public:
    explicit SearchBar(gfx::Rect frame = {});

    std::string text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }
    // Read from the button's hidden state, so there is no separate flag to keep in step.
    bool showsCancelButton() const { return !cancel_->isHidden(); }
    void setShowsCancelButton(bool shows, bool animated = false);
    // Appearance; each setter repaints the bar.
    gfx::Color tintColor() const { return tintColor_; }
    void setTintColor(const gfx::Color& color);
    const gfx::Image& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const gfx::Image& image);
    WeakRef<SearchBarDelegate> delegate; // not owned; reads null once the delegate is gone

    // Both pointers stay owned by the bar; callers must not delete them or keep them past its
    // life.
    TextField* textField() const { return field_.get(); }
    Button* cancelButton() const { return cancel_.get(); }
    // The field takes the keyboard focus on the bar's behalf.
    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    // The field's delegate calls, private like the base class they come from: code outside cannot
    // treat the bar as a text field delegate.
    bool textFieldShouldBeginEditing(TextField*) override;
    void textFieldDidBeginEditing(TextField*) override;
    void textFieldDidEndEditing(TextField*) override;
    bool textFieldShouldReturn(TextField*) override;

    // Created in the constructor and not replaced in this class, which is why the accessors above
    // use it without a null check.
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    gfx::Color tintColor_ = gfx::Color::rgb255(180, 184, 191);
    gfx::Image backgroundImage_;
};

} // namespace ui
