/*
 * Builds the about page once in viewDidLoad and leaves the translated texts to updateLanguage,
 * which viewDidLoad calls at its end and which can run again on the same labels. Horizontal
 * positions are computed from viewWidth while loading, so a different width has to be set before
 * then.
 */
#include "Classes/Shell/AboutViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Platform/UI/NavigationController.h"

namespace {
// The label comes back already added to the view but without text; the caller keeps it to fill in
// later.
std::shared_ptr<ui::Label> addLabel(ui::View* view, gfx::Rect frame, const gfx::Font& font,
                                    gfx::TextAlignment alignment, gfx::Color color = gfx::Color::blackColor()) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(color);
    view->addSubview(label);
    return label;
}
} // namespace

void AboutViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    double w = viewWidth;
    view()->setBackgroundColor(gfx::Color::whiteColor());
    // Half of the width left over centres a frame: at 540 the icon starts at (540 - 72) / 2 = 234.
    iconView = std::make_shared<ui::ImageView>(gfx::Rect{(w - 72) / 2, 90, 72, 72});
    iconView->setImage(SkinManager::resourceImageNamed("icon_app.png"));
    view()->addSubview(iconView);
    auto center = gfx::TextAlignment::Center;
    nameLabel = addLabel(view(), {(w - 200) / 2, 230, 200, 30}, gfx::Font::fontWithName("Helvetica-Bold", 30), center);
    nameLabel->setText(kDisplayName);
    gfx::Color grey = gfx::Color::darkGrayColor();
    // Title and number share one centred row of 110: at a width of 540 the title spans 215 to 275
    // and the number 275 to 325.
    versionTitleLabel =
        addLabel(view(), {(w - 110) / 2, 280, 60, 30}, gfx::Font::systemFontOfSize(16), gfx::TextAlignment::Left, grey);
    versionLabel = addLabel(view(), {(w - 110) / 2 + 60, 280, 50, 30}, gfx::Font::systemFontOfSize(16),
                            gfx::TextAlignment::Right, grey);
    auto* app = VantorelAppDelegate::sharedAppDelegate();
    versionLabel->setText(app ? app->currentVersion : std::string());
    companyLabel = addLabel(view(), {(w - 280) / 2, 430, 280, 30}, gfx::Font::systemFontOfSize(14), center);
    rightsLabel = addLabel(view(), {(w - 280) / 2, 460, 280, 30}, gfx::Font::systemFontOfSize(14), center);
    // Comes last because the labels must exist before they can take their translated texts.
    updateLanguage(this);
}

void AboutViewController::updateLanguage(BaseViewController*) {
    setTitle(Language::text("ABOUT"));
    // The null checks let a language change arrive before the view has loaded.
    if (versionTitleLabel) versionTitleLabel->setText(Language::text("VERSION"));
    if (companyLabel) companyLabel->setText(Language::text("COMPANYNAMEINFO"));
    if (rightsLabel) rightsLabel->setText(Language::text("COMPANYRIGHTS"));
    showSettingsDoneButton(*this, delegate);
}

void AboutViewController::doneButtonTapped() { closeSettingsSheet(*this, true, delegate.get()); }
