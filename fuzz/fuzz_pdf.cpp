// Library documents (PDF) from the server: opened from memory and from a file,
// every page's size, links and a small rendering read, and each page sized as
// the reader sizes its page views and fits its thumbnails (then rendered at
// that size). No size the reader makes lies outside what it may be.
#include "Classes/Library/ReaderContentView.h"
#include "Classes/Library/ReaderMainPagebar.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Platform/Graphics/PdfDocument.h"
#include "fuzz/FuzzHome.h"

#include <cmath>
#include <cstdlib>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void sizeAsTheReaderDoes(const gfx::PdfDocument& document, int page) {
    const gfx::Size size = document.pageSize(page);
    const gfx::Size view = ReaderContentPage::viewSizeForPage(size);
    check(view.width >= 0 && view.height >= 0);
    check(view.width <= ReaderContentPage::kLargestSide && view.height <= ReaderContentPage::kLargestSide);
    const double scale = ReaderContentPage::viewScaleForPage(size);
    check(std::isfinite(scale) && scale > 0 && scale <= 1);
    if (view.width > 0 && view.height > 0) {
        const auto zoom = ReaderContentView::zoomLimits({1024, 768}, view);
        check(std::isfinite(zoom.minimum) && std::isfinite(zoom.maximum) && zoom.minimum > 0);
    }
    for (gfx::Size box : {ReaderContentView::kThumbSize, ReaderMainPagebar::kThumbSmall, ReaderMainPagebar::kThumbLarge}) {
        const gfx::Size thumb = ReaderThumbRender::fittedSize(size, box);
        check(thumb.width >= 0 && thumb.height >= 0 && thumb.width <= box.width && thumb.height <= box.height);
        if (thumb.width > 0 && thumb.height > 0) document.renderPage(page, thumb);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzzhome::text(data, size);
    gfx::PdfProblem problem = gfx::PdfProblem::None;
    auto document = gfx::PdfDocument::openData(bytes, "", &problem);
    check((document != nullptr) == (problem == gfx::PdfProblem::None));
    if (problem == gfx::PdfProblem::Oversized) check(!gfx::PdfDocument::declaredObjectsFit(bytes));
    // The file path looks the file over through a mapping: the same answer.
    const std::string path = fuzzhome::home() + "/document.pdf";
    if (!fnd::FileManager::writeFileAtomically(path, bytes)) std::abort();
    const gfx::PdfProblem checked = gfx::PdfDocument::checkFile(path);
    if (problem != gfx::PdfProblem::None) check(checked == problem);
    if (!document) return 0;
    document->title();
    const int pages = document->pageCount();
    check(pages >= 0);
    for (int page = 1; page <= pages && page <= 4; ++page) {
        document->pageSize(page);
        document->links(page);
        document->renderPage(page, {32, 32});
        sizeAsTheReaderDoes(*document, page);
    }
    return 0;
}
