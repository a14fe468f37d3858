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

#include <algorithm>
#include <cmath>

namespace fm = fnd::FileManager;

namespace {
void inform(const std::string& titleKey, const std::string& messageKey) {
    auto alert = std::make_shared<ui::AlertView>(
        Language::text(titleKey), messageKey.empty() ? "" : Language::text(messageKey), nullptr, Language::text("OK"));
    alert->show();
}

// A name that a mail header can carry: no line breaks or other control characters.
std::string attachmentName(const std::string& path) {
    std::string name = fm::lastPathComponent(path);
    std::string clean;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    return clean.empty() ? "slides" : clean;
}
} // namespace

PPTLoadingViewController::PPTLoadingViewController() = default;

PPTLoadingViewController::~PPTLoadingViewController() {
    *alive_ = false;
    if (shareSheet && shareSheet->isVisible()) shareSheet->dismissWithClickedButtonIndex(-1, false);
    if (printSheet_) printSheet_->dismissPopoverAnimated(false);
}

void PPTLoadingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::gray(0.35));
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
    webView->setDelegate(this);
    view()->addSubview(webView);
    loadingView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    loadingView->setFrame({482, 320, 60, 60});
    view()->addSubview(loadingView);
    if (!filePath.empty()) startLoading();
}

std::string PPTLoadingViewController::convertedFolder() {
    return fm::appendingPathComponent(fnd::AppPaths::caches(), "ConvertedSlides");
}

std::string PPTLoadingViewController::convertedPdfPath(const std::string& deckPath) {
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, deckPath.c_str(), -1);
    const std::string name = std::string(digest) + ".pdf";
    g_free(digest);
    return fm::appendingPathComponent(convertedFolder(), name);
}

namespace {
// What the kept PDF was made from: the deck's size and time of writing.
std::string deckStamp(const std::string& deckPath) {
    return std::to_string(fm::fileSize(deckPath)) + ":" + std::to_string(fm::modificationStamp(deckPath));
}

std::optional<std::string> keptPdfOf(const std::string& deckPath) {
    const std::string pdf = PPTLoadingViewController::convertedPdfPath(deckPath);
    std::string stamp;
    if (!fm::fileExists(pdf) || !fm::readFile(pdf + ".stamp", stamp) || stamp != deckStamp(deckPath))
        return std::nullopt;
    return pdf;
}

// Moves a fresh conversion among the kept ones and removes its work folder (the
// office suite's profile with it), whether the viewer still waits or not.
std::optional<std::string> keepConversion(const std::optional<std::string>& pdf, const std::string& workFolder,
                                          const std::string& deckPath) {
    std::optional<std::string> kept;
    if (pdf) {
        const std::string target = PPTLoadingViewController::convertedPdfPath(deckPath);
        fm::createDirectory(PPTLoadingViewController::convertedFolder(), true);
        fm::removeItem(target);
        if (fm::moveItem(*pdf, target) && fm::writeFileAtomically(target + ".stamp", deckStamp(deckPath)))
            kept = target;
    }
    fm::removeItem(workFolder);
    return kept;
}
} // namespace

void PPTLoadingViewController::startLoading() {
    if (auto kept = keptPdfOf(filePath)) {
        showSlides(kept);
        return;
    }
    if (!fnd::DocumentConverter::isAvailable()) {
        showSlides(std::nullopt);
        return;
    }
    loading_ = true;
    loadingView->startAnimating();
    // Only the spinner shows the wait: BACK keeps working while the deck converts.
    std::string folderTemplate = fm::appendingPathComponent(fnd::AppPaths::tmp(), "slides-XXXXXX");
    fm::createDirectory(fnd::AppPaths::tmp(), true);
    if (!g_mkdtemp(folderTemplate.data())) {
        showSlides(std::nullopt);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const std::string deck = filePath, folder = folderTemplate;
    fnd::DocumentConverter::convertToPdf(filePath, folder, conversionTimeout,
                                         [this, alive, deck, folder](std::optional<std::string> pdf) {
                                             auto kept = keepConversion(pdf, folder, deck);
                                             if (alive.expired()) return;
                                             showSlides(kept);
                                         });
}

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
    pdfPath = *pdf;
    // Whole pages, each scaled to the width: no slice of a page is cut away.
    double y = 0;
    for (int page = 1; page <= slides->pageCount(); ++page) {
        gfx::Size size = slides->pageSize(page);
        if (size.width <= 0 || size.height <= 0) continue;
        const double height = std::round(1024 * size.height / size.width);
        auto pageView = std::make_shared<ui::ImageView>(gfx::Rect{0, y, 1024, height});
        pageView->setBackgroundColor(gfx::Color::whiteColor());
        pageView->setTag(page);
        webView->addSubview(pageView);
        pageViews.push_back(pageView);
        y += height + 8;
    }
    webView->setContentSize({1024, std::max(0.0, y - 8)});
    drawSlidesInSight();
}

int PPTLoadingViewController::drawnSlideCount() const {
    return int(std::count_if(pageViews.begin(), pageViews.end(), [](auto& v) { return !v->image().isEmpty(); }));
}

void PPTLoadingViewController::drawSlidesInSight() {
    if (!slides || !webView) return;
    // Drawn: what shows and half a screen either way; let go: what lies more than a screen away.
    const double top = webView->contentOffset().y, height = webView->bounds().height();
    for (auto& pageView : pageViews) {
        const gfx::Rect frame = pageView->frame();
        const bool near = frame.maxY() >= top - height / 2 && frame.y() <= top + height * 1.5;
        const bool far = frame.maxY() < top - height || frame.y() > top + height * 2;
        if (near && pageView->image().isEmpty()) pageView->setImage(slides->renderPage(pageView->tag(), frame.size));
        else if (far && !pageView->image().isEmpty()) pageView->setImage({});
    }
}

void PPTLoadingViewController::releaseSlides() {
    for (auto& pageView : pageViews) pageView->removeFromSuperview();
    pageViews.clear();
    slides.reset();
}

void PPTLoadingViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The root navigation's bar, hidden elsewhere, carries this viewer's items
    // while it shows; how it was is kept to be put back.
    auto* nav = navigationController();
    if (!nav) return;
    if (barOwner_.expired()) {
        barWasHidden_ = nav->isNavigationBarHidden();
        if (auto* bar = nav->navigationBar()) barImageBefore_ = bar->backgroundImage();
    }
    barOwner_ = std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this());
    nav->setNavigationBarHidden(false);
    if (auto* bar = nav->navigationBar())
        bar->setBackgroundImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
}

void PPTLoadingViewController::viewWillDisappear(bool animated) {
    // Being popped, the viewer has already left its navigation controller: the
    // bar is put back through the one it showed on.
    if (auto nav = barOwner_.lock()) {
        if (auto* bar = nav->navigationBar()) bar->setBackgroundImage(barImageBefore_);
        nav->setNavigationBarHidden(barWasHidden_);
    }
    barOwner_.reset();
    BaseViewController::viewWillDisappear(animated);
}

void PPTLoadingViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (backButton) backButton->setTitle(Language::text("BACK"));
}

void PPTLoadingViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Popped: the slides' pictures go now, not at the next opening.
    if (!navigationController()) releaseSlides();
}

void PPTLoadingViewController::dismissSheets() {
    if (shareSheet && shareSheet->isVisible()) shareSheet->dismissWithClickedButtonIndex(-1, true);
    if (printSheet_) {
        printSheet_->dismissPopoverAnimated(false);
        printSheet_.reset();
    }
}

void PPTLoadingViewController::btnBackClick() {
    dismissSheets();
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PPTLoadingViewController::shareButton() {
    if (printSheet_) {
        printSheet_->dismissPopoverAnimated(true);
        printSheet_.reset();
    }
    if (!shareSheet) {
        shareSheet =
            std::make_shared<ui::ActionSheet>("", this, "", "",
                                              std::vector<std::string>{Language::text("EMAIL"), Language::text("PRINT"),
                                                                       Language::text("OPENINOTHERAPP")});
    }
    if (shareSheet->isVisible()) return;
    shareSheet->showFromRect(shareButtonView->convertRectToView(shareButtonView->bounds(), view()), view(), true);
}

void PPTLoadingViewController::clickedButtonAtIndex(ui::ActionSheet*, int buttonIndex) {
    if (buttonIndex == 0) emailAction();
    else if (buttonIndex == 1) printAction();
    else if (buttonIndex == 2) thirdAction();
}

void PPTLoadingViewController::emailAction() {
    // Whether a mail program is set up is asked off the main thread, with the hand-off.
    std::string bytes;
    if (!fm::readFile(filePath, bytes)) {
        inform("MAILFAILED", "");
        return;
    }
    // The deck goes out under its own name and the media type of its kind.
    const std::string name = attachmentName(filePath);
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
    // The converted pages go to the printer as the PDF the office suite made.
    if (pdfPath.empty() || !slides) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    printSheet_ = PrintSheetController::present(
        slides->pageCount(), shareButtonView->convertRectToView(shareButtonView->bounds(), view()), view(),
        [weak](const PrintSheetController::Choice& choice) {
            if (auto self = std::static_pointer_cast<PPTLoadingViewController>(weak.lock())) self->printSlides(choice);
        });
}

PrintSheetController* PPTLoadingViewController::printSheet() const {
    if (!printSheet_ || !printSheet_->isPopoverVisible()) return nullptr;
    return dynamic_cast<PrintSheetController*>(printSheet_->contentViewController());
}

bool PPTLoadingViewController::printSlides(const PrintSheetController::Choice& choice) {
    if (printSheet_) {
        printSheet_->dismissPopoverAnimated(false);
        printSheet_.reset();
    }
    std::string bytes;
    fnd::Printing::JobResult job;
    if (!fm::readFile(pdfPath, bytes)) job.error = "the converted slides cannot be read";
    else
        job = fnd::Printing::printPdf(bytes, fileName.empty() ? Language::text("PRINT") : fileName, choice.printer,
                                      choice.options);
    if (job.ok()) {
        fnd::Log("printInteractionControllerDidFinishJob success");
        return true;
    }
    fnd::Log("FAILED! due to error in domain %s with error code %u", job.error.c_str(), 0u);
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"),
                                                 Language::text("DOCUMENTPRINTFAILED") + "\n" + job.error, nullptr,
                                                 Language::text("OK"));
    alert->show();
    return false;
}

void PPTLoadingViewController::thirdAction() {
    if (!fnd::openFileWithDefaultApplication(filePath)) inform("NOTIFICATION", "PLEASEDOWNLOADKEYNOTE");
}
