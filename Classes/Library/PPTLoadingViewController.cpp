/*
 * Shows a slide deck by converting it to PDF and stacking the rendered pages in a scroll view,
 * with a navigation bar for going back and sharing. viewDidLoad builds the controls and calls
 * startLoading; each way that can end, at once or in the converter's callback, goes through
 * showSlides, which lays out the pages or puts up a message. fileName and filePath must be set
 * before the view loads. Mail and the other application get the deck at filePath, while printing
 * uses pdfPath, which is set only after a PDF with pages has been opened.
 */
#include "Classes/Library/PPTLoadingViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/OpenWith.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"

#include <glib.h>

namespace fm = fnd::FileManager;

namespace {
// Both arguments are language keys, not text. An empty messageKey gives an alert with a title
// alone.
void inform(const std::string& titleKey, const std::string& messageKey) {
    auto alert = std::make_shared<ui::AlertView>(
        Language::text(titleKey), messageKey.empty() ? "" : Language::text(messageKey), nullptr, Language::text("OK"));
    alert->show();
}

// A name that a mail header can carry: no line breaks or other control characters.
std::string attachmentName(const std::string& path) {
    std::string name = fm::lastPathComponent(path);
    std::string clean;
    // The cast matters for names outside ASCII: with a signed char their bytes would be negative,
    // fall below 0x20 and be lost. A name "a", line feed, "b.ppt" becomes "ab.ppt".
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    // A name with nothing left after the filter still needs something to be called in the mail.
    return clean.empty() ? "slides" : clean;
}
} // namespace

PPTLoadingViewController::PPTLoadingViewController() = default;

PPTLoadingViewController::~PPTLoadingViewController() {
    *alive_ = false;
    // The sheet has this object as its delegate, so one still showing is taken down with it. Index
    // -1 matches no choice in clickedButtonAtIndex.
    if (shareSheet && shareSheet->isVisible()) shareSheet->dismissWithClickedButtonIndex(-1, false);
}

void PPTLoadingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
    view()->setBackgroundColor(gfx::Color::gray(0.35));
    if (auto* nav = navigationController()) {
        if (auto* bar = nav->navigationBar())
            bar->setBackgroundImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    }
    backButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(backButton.get());
    backButton->setTitle(Language::text("BACK"));
    backButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnBackClick(); });
    auto left = std::make_shared<ui::BarButtonItem>();
    left->customView = backButton;
    navigationItem().leftBarButtonItem = left;
    shareButtonView = std::make_shared<ui::Button>(gfx::Rect{0, 0, 34, 34});
    shareButtonView->setBackgroundColor(gfx::Color::clearColor());
    shareButtonView->setBackgroundImage(SkinManager::skinFromImageName(std::string("btn-share.png")));
    shareButtonView->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { shareButton(); });
    auto right = std::make_shared<ui::BarButtonItem>();
    right->customView = shareButtonView;
    navigationItem().rightBarButtonItem = right;
    if (!fileName.empty()) {
        auto title = std::make_shared<ui::Label>(gfx::Rect{50, 0, 900, 50});
        title->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
        title->setTextColor(gfx::Color::whiteColor());
        title->setTextAlignment(gfx::TextAlignment::Center);
        title->setBackgroundColor(gfx::Color::clearColor());
        title->setText(fileName);
        navigationItem().titleView = title;
    }
    webView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 1024, 704});
    webView->setBackgroundColor(gfx::Color::gray(0.35));
    view()->addSubview(webView);
    loadingView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    // 482 is (1024 - 60) / 2, which centres the spinner across the width. It is added after the
    // scroll view and so lies above the pages.
    loadingView->setFrame({482, 320, 60, 60});
    view()->addSubview(loadingView);
    // This comes last because startLoading uses the spinner and showSlides fills the scroll view.
    // Without a path nothing is started, and neither spinner nor message appears.
    if (!filePath.empty()) startLoading();
}

// Ends in showSlides on every path: with no value when there is no converter or no work folder,
// otherwise with whatever the converter reports.
void PPTLoadingViewController::startLoading() {
    if (!fnd::DocumentConverter::isAvailable()) {
        showSlides(std::nullopt);
        return;
    }
    loading_ = true;
    loadingView->startAnimating();
    // Only the spinner shows the wait: BACK keeps working while the deck converts.
    std::string folderTemplate = fm::appendingPathComponent(fnd::AppPaths::tmp(), "slides-XXXXXX");
    // g_mkdtemp makes only the last folder of the path, so the parent has to exist first.
    fm::createDirectory(fnd::AppPaths::tmp(), true);
    // The XXXXXX is replaced in place, so from here on folderTemplate holds the name of the real
    // folder. Each conversion gets a folder of its own, and two decks of the same name cannot
    // meet.
    if (!g_mkdtemp(folderTemplate.data())) {
        showSlides(std::nullopt);
        return;
    }
    // The conversion can outlast the screen. alive_ goes with the controller, so an expired
    // pointer tells the callback that this must no longer be touched.
    std::weak_ptr<bool> alive = alive_;
    fnd::DocumentConverter::convertToPdf(filePath, folderTemplate, conversionTimeout,
                                         [this, alive](std::optional<std::string> pdf) {
                                             if (alive.expired()) return;
                                             showSlides(pdf);
                                         });
}

// Ends the wait, whatever the outcome. No value, a file that does not open and a PDF without pages
// are all treated alike: the message takes the place of the pages and pdfPath is left alone.
void PPTLoadingViewController::showSlides(const std::optional<std::string>& pdf) {
    loading_ = false;
    if (loadingView) loadingView->stopAnimating();
    if (pdf) slides = gfx::PdfDocument::openFile(*pdf);
    if (!slides || slides->pageCount() == 0) {
        slides.reset();
        messageLabel = std::make_shared<ui::Label>(gfx::Rect{0, 320, 1024, 40});
        messageLabel->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel->setTextColor(gfx::Color::whiteColor());
        messageLabel->setBackgroundColor(gfx::Color::clearColor());
        messageLabel->setText(Language::text(kCannotShowKey));
        view()->addSubview(messageLabel);
        return;
    }
    // Set only after the document has opened with pages, since printAction takes a path here to
    // mean a printable PDF.
    pdfPath = *pdf;
    // Whole pages, each scaled to the width: no slice of a page is cut away.
    double y = 0;
    // Pages are numbered from 1, and the view's tag carries the same number.
    for (int page = 1; page <= slides->pageCount(); ++page) {
        gfx::Size size = slides->pageSize(page);
        // A page without area would divide by zero below. It is left out and takes no space in the
        // stack.
        if (size.width <= 0 || size.height <= 0) continue;
        // A page of 960 by 720 becomes 1024 by 768, and the next one starts at 776, after a gap of
        // 8.
        const double height = std::round(1024 * size.height / size.width);
        auto pageView = std::make_shared<ui::ImageView>(gfx::Rect{0, y, 1024, height});
        pageView->setImage(slides->renderPage(page, {1024, height}));
        pageView->setTag(page);
        webView->addSubview(pageView);
        y += height + 8;
    }
    // The gap after the last page is taken off: three pages of 768 end at y = 2328 and give a
    // height of 2320. If every page was left out, y - 8 would be -8, hence the lower bound of 0.
    webView->setContentSize({1024, std::max(0.0, y - 8)});
}

void PPTLoadingViewController::viewWillDisappear(bool animated) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    BaseViewController::viewWillDisappear(animated);
}

void PPTLoadingViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // A change of language can arrive before the view is built, when there is no button yet.
    if (backButton) backButton->setTitle(Language::text("BACK"));
}

void PPTLoadingViewController::btnBackClick() {
    // The sheet is closed before the screen is popped, with -1 so that no share action runs.
    if (shareSheet && shareSheet->isVisible()) shareSheet->dismissWithClickedButtonIndex(-1, true);
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The sheet is built at the first tap and used again later. The order of its titles must match the
// indexes 0, 1 and 2 in clickedButtonAtIndex.
void PPTLoadingViewController::shareButton() {
    if (!shareSheet) {
        shareSheet =
            std::make_shared<ui::ActionSheet>("", this, "", "",
                                              std::vector<std::string>{Language::text("EMAIL"), Language::text("PRINT"),
                                                                       Language::text("OPENINOTHERAPP")});
    }
    if (shareSheet->isVisible()) return;
    // The button sits in the navigation bar, so its bounds are converted into the coordinates of
    // the view that the sheet is shown from.
    shareSheet->showFromRect(shareButtonView->convertRectToView(shareButtonView->bounds(), view()), view(), true);
}

// Any other index, such as the -1 used to close the sheet from code, does nothing.
void PPTLoadingViewController::clickedButtonAtIndex(ui::ActionSheet*, int buttonIndex) {
    if (buttonIndex == 0) emailAction();
    else if (buttonIndex == 1) printAction();
    else if (buttonIndex == 2) thirdAction();
}

void PPTLoadingViewController::emailAction() {
    // Whether a mail program is set up is asked off the main thread, with the hand-off.
    std::string bytes;
    // The whole deck is read into memory and then moved into the mail. An unreadable file is
    // reported at once and no mail is begun.
    if (!fm::readFile(filePath, bytes)) {
        inform("MAILFAILED", "");
        return;
    }
    // The deck goes out under its own name and the media type of its kind.
    const std::string name = attachmentName(filePath);
    // The result may come after the screen has gone. The weak pointer is locked only to learn
    // that, and then no alert is shown.
    std::weak_ptr<ViewController> self = weak_from_this();
    fnd::MailComposer::sendMail("[" + fileName + "]", {}, std::move(bytes), name,
                                fnd::MailComposer::mediaTypeOfName(name), [self](fnd::MailComposer::Result result) {
                                    if (!self.lock()) return;
                                    // Only what happened is said: the mail program has the mail, or none is set up.
                                    if (result == fnd::MailComposer::Result::Handed) inform("MAILHANDEDOVER", "");
                                    else if (result == fnd::MailComposer::Result::NoMailProgram)
                                        inform("NOTIFICATION", "NOEMAILCONFIG");
                                    else inform("MAILFAILED", "");
                                });
}

void PPTLoadingViewController::printAction() {
    // The converted pages go to the printer whole, as the PDF the office suite made.
    if (pdfPath.empty() || !fnd::Printing::isPrintingAvailable()) return;
    std::string bytes;
    // Like a deck that is not converted, a PDF that cannot be read ends the action without an
    // alert. The outcome of the print job goes to the log.
    if (!fm::readFile(pdfPath, bytes)) return;
    auto job = fnd::Printing::printPdf(bytes, Language::text("PRINT"));
    if (!job.ok()) fnd::Log("FAILED! due to error in domain %s with error code %u", job.error.c_str(), 0u);
    else fnd::Log("printInteractionControllerDidFinishJob success");
}

void PPTLoadingViewController::thirdAction() {
    // The deck itself is opened, not the PDF, so this does not depend on the conversion.
    if (!fnd::openFileWithDefaultApplication(filePath)) inform("NOTIFICATION", "PLEASEDOWNLOADKEYNOTE");
}
