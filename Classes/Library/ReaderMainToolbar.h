#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>

class ReaderDocument;

// The base of the reader's top bars: the skinned bar picture, a little see-through.
class UIXToolbarView : public ui::View {
public:
    explicit UIXToolbarView(gfx::Rect frame);
    static constexpr double kHeight = 44;

protected:
    // A title label of the bars' look at (118, 7) that widens with the bar.
    std::shared_ptr<ui::Label> makeTitleLabel(const std::string& title, double rightSpace);
    // A 34-point square button over the stretched default button picture.
    static std::shared_ptr<ui::Button> makeIconButton(gfx::Rect frame, const gfx::Image& image, bool background);
    // The skinned BACK button at (8, 5).
    static std::shared_ptr<ui::Button> makeBackButton();

private:
    std::shared_ptr<ui::ImageView> background_;
};

class ReaderMainToolbar;

class ReaderMainToolbarDelegate : public ui::Referable {
public:
    virtual ~ReaderMainToolbarDelegate() = default;
    virtual void tappedInToolbarDoneButton(ReaderMainToolbar* toolbar, ui::Button* button) = 0;
    virtual void tappedInToolbarThumbsButton(ReaderMainToolbar* toolbar, ui::Button* button) = 0;
    virtual void tappedInToolbarMarkButton(ReaderMainToolbar* toolbar, ui::Button* button) = 0;
    virtual void tappedInToolbarShareButton(ReaderMainToolbar* toolbar, ui::Button* button) = 0;
};

// The reader's top bar: BACK, the overview, sharing, the bookmark toggle and the title.
class ReaderMainToolbar : public UIXToolbarView {
public:
    // The bookmark button's tag while no state was set.
    static constexpr int kUnknownState = INT_MIN;

    ReaderMainToolbar(gfx::Rect frame, std::shared_ptr<ReaderDocument> document,
                      const std::optional<std::string>& documentName);

    void setBookmarkState(bool state);
    void updateBookmarkImage();
    void hideToolbar();
    void showToolbar();

    ui::Button* doneButton() const { return doneButton_.get(); }
    ui::Button* thumbsButton() const { return thumbsButton_.get(); }
    ui::Button* shareButton() const { return shareButton_.get(); }
    ui::Button* markButton() const { return markButton_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }

    ui::WeakRef<ReaderMainToolbarDelegate> delegate;

private:
    std::shared_ptr<ui::Button> doneButton_, thumbsButton_, shareButton_, markButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    gfx::Image markImageN_, markImageY_;
};

// Fades a bar out (then hides it) or in, as both reader bars do.
void fadeReaderBar(ui::View* bar, bool show);
