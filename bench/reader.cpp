// What the PDF reader costs: one page rendered at the screen's size beside
// pdftoppm rendering the same page at the same size, the forty thumbnails of
// the overview of a forty-page document, a page turn on the main loop with
// the neighbouring pages already drawn, and opening a document: the look over
// its declared objects alone, a whole open, and the refusal of a few hundred
// bytes that declare 33 million objects.
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Classes/Library/ReaderViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fm = fnd::FileManager;

// A private home, so the benchmarks leave no state behind in the user's.
const std::string& benchHome() {
    static const std::string home = [] {
        std::string folder = std::string(g_get_tmp_dir()) + "/vantorel-bench-reader-XXXXXX";
        g_mkdtemp(folder.data());
        fnd::AppPaths::setHome(folder);
        fm::createDirectory(fnd::AppPaths::documents() + "/acme/Pdf", true);
        fm::createDirectory(fnd::AppPaths::caches(), true);
        return folder;
    }();
    return home;
}

// A document of pages with text, bands and a drawing on each.
std::string writeDocument(int pages) {
    benchHome();
    const std::string path = fnd::AppPaths::documents() + "/acme/Pdf/pages" + std::to_string(pages) + ".pdf";
    if (fm::fileExists(path)) return path;
    gfx::PdfWriter writer({612, 792});
    for (int page = 1; page <= pages; ++page) {
        gfx::DrawingContext& c = writer.beginPage();
        for (int band = 0; band < 12; ++band) {
            c.setFillColor(gfx::Color::rgb255((band * 37 + page * 11) % 255, (band * 71) % 255, 120));
            c.fillRect({40, 60.0 + band * 56, 532, 28});
        }
        gfx::TextStyle style{gfx::Font::fontWithName("Helvetica", 14)};
        for (int line = 0; line < 30; ++line) {
            c.drawText("Page " + std::to_string(page) + " line " + std::to_string(line) +
                           " of the sales library brochure, prices and terms",
                       {50, 70.0 + line * 22, 520, 20}, style);
        }
    }
    writer.finishToFile(path);
    return path;
}

// The size the reader fits a page into on a 1024 by 768 screen.
gfx::Size screenPageSize() {
    const double scale = std::min((1024.0 - 8) / 612, (748.0 - 8) / 792);
    return {std::floor(612 * scale), std::floor(792 * scale)};
}

void BM_RenderPageAtScreenSize(benchmark::State& state) {
    auto document = gfx::PdfDocument::openFile(writeDocument(40));
    const gfx::Size size = screenPageSize();
    for (auto _ : state) {
        gfx::Image page = document->renderPage(1, size);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_RenderPageAtScreenSize)->Unit(benchmark::kMillisecond);

// The same page by poppler's own command-line renderer, started per page (it
// parses the file each time, as each of our page views opens its own copy).
void BM_PdftoppmSamePageAtScreenSize(benchmark::State& state) {
    const std::string path = writeDocument(40);
    const gfx::Size size = screenPageSize();
    const std::string out = benchHome() + "/pdftoppm-page";
    const std::string w = std::to_string(int(size.width)), h = std::to_string(int(size.height));
    std::vector<std::string> args = {"pdftoppm", "-f",          "1", "-l", "1", "-singlefile", "-png", "-scale-to-x",
                                     w,          "-scale-to-y", h,   path, out};
    std::vector<gchar*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        gint status = 0;
        if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                          &status, nullptr)) {
            state.SkipWithError("pdftoppm is not installed");
            break;
        }
    }
}
BENCHMARK(BM_PdftoppmSamePageAtScreenSize)->Unit(benchmark::kMillisecond);

// Our page rendered the way pdftoppm works: open the file, render, write a PNG.
void BM_OpenRenderAndWritePageAtScreenSize(benchmark::State& state) {
    const std::string path = writeDocument(40);
    const gfx::Size size = screenPageSize();
    const std::string out = benchHome() + "/our-page.png";
    for (auto _ : state) {
        auto document = gfx::PdfDocument::openFile(path);
        document->renderPage(1, size).writePNG(out);
    }
}
BENCHMARK(BM_OpenRenderAndWritePageAtScreenSize)->Unit(benchmark::kMillisecond);

void BM_OverviewThumbnailsOfFortyPages(benchmark::State& state) {
    const std::string path = writeDocument(40);
    int round = 0;
    for (auto _ : state) {
        // A document never seen: nothing in memory, no thumbnail files.
        const std::string guid = "BENCH-" + std::to_string(round++);
        std::vector<std::shared_ptr<ReaderThumbView>> views;
        for (int page = 1; page <= 40; ++page) {
            auto view = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
            auto request = ReaderThumbRequest::newForView(view, path, std::nullopt, guid, page, {240, 240}, 1);
            ReaderThumbCache::sharedInstance().thumbRequest(request, ReaderThumbCache::Priority::High);
            views.push_back(view);
        }
        ReaderThumbQueue::sharedInstance().waitUntilIdle();
        fnd::RunLoop::main().runPending();
        state.PauseTiming();
        for (auto& view : views) {
            if (!view->imageView()->image()) state.SkipWithError("a thumbnail did not arrive");
        }
        ReaderThumbCache::sharedInstance().removeAllObjects();
        fm::removeItem(ReaderThumbCache::thumbCachePathForGUID(guid));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OverviewThumbnailsOfFortyPages)->Unit(benchmark::kMillisecond)->Iterations(5);

// A page turn on the main loop: the next page's view exists and is drawn; the
// turn moves the window of three pages, makes one new page view and lays out.
void BM_PageTurnWithNeighboursDrawn(benchmark::State& state) {
    const std::string path = writeDocument(40);
    ui::Window window;
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    document->setPageNumber(1);
    auto reader = ReaderViewController::make(document, "Forty pages");
    navigation->pushViewController(reader, false);
    window.layoutIfNeeded();
    reader->showDocument();
    auto drawAll = [&] {
        for (auto& [page, content] : reader->contentViews()) {
            if (content->contentPage()) {
                content->contentPage()->setNeedsDisplay();
                gfx::Image picture = gfx::Image::blank(content->contentPage()->bounds().size);
                gfx::DrawingContext context(picture);
                content->contentPage()->drawRect(context, content->contentPage()->bounds());
                content->contentPage()->waitForTiles();
            }
        }
    };
    int page = 1;
    for (auto _ : state) {
        state.PauseTiming();
        drawAll();
        page = page >= 39 ? 2 : page + 1;
        state.ResumeTiming();
        reader->showDocumentPage(page);
        window.layoutIfNeeded();
    }
    ReaderThumbQueue::sharedInstance().waitUntilIdle();
    fnd::RunLoop::main().runPending();
}
BENCHMARK(BM_PageTurnWithNeighboursDrawn)->Unit(benchmark::kMillisecond);

void BM_DeclaredObjectsLookOverFortyPages(benchmark::State& state) {
    std::string bytes;
    fm::readFile(writeDocument(40), bytes);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::PdfDocument::declaredObjectsFit(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DeclaredObjectsLookOverFortyPages)->Unit(benchmark::kMicrosecond);

void BM_OpenFortyPages(benchmark::State& state) {
    const std::string path = writeDocument(40);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::PdfDocument::openFile(path));
}
BENCHMARK(BM_OpenFortyPages)->Unit(benchmark::kMicrosecond);

// The trailer says 33,000,000 objects; poppler alone would make room for all
// of them (1.3 GB) on every open.
void BM_OpenDeclaringThirtyThreeMillionObjects(benchmark::State& state) {
    benchHome();
    const std::string path = fnd::AppPaths::documents() + "/acme/Pdf/declares.pdf";
    const std::string head = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    fm::writeFileAtomically(path, head + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n"
                                          "<< /Size 33000000 /Root 1 0 R >>\nstartxref\n" +
                                      std::to_string(head.size()) + "\n%%EOF\n");
    for (auto _ : state) {
        gfx::PdfProblem problem = gfx::PdfProblem::None;
        benchmark::DoNotOptimize(gfx::PdfDocument::openFile(path, "", &problem));
        if (problem != gfx::PdfProblem::Oversized) state.SkipWithError("not refused");
    }
}
BENCHMARK(BM_OpenDeclaringThirtyThreeMillionObjects)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
