// What the PDF reader costs: one page rendered at the screen's size beside
// pdftoppm rendering the same page at the same size into plain pixels, the
// forty thumbnails of the overview of a forty-page document, a page turn on
// the main loop with the neighbouring pages already drawn, a page turn until
// the window's frame shows the new page's tiles, with the pages' shadows and
// without, and opening a document: the look over its declared objects alone,
// a whole open, and the refusal of a few hundred bytes that declare 33
// million objects.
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
#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
// parses the file each time, as each of our page views opens its own copy),
// writing plain pixels (PPM): what the reader keeps is pixels, not a
// compressed picture, so a PNG's compression would only weigh on pdftoppm.
void BM_PdftoppmSamePageAtScreenSize(benchmark::State& state) {
    const std::string path = writeDocument(40);
    const gfx::Size size = screenPageSize();
    const std::string out = benchHome() + "/pdftoppm-page";
    const std::string w = std::to_string(int(size.width)), h = std::to_string(int(size.height));
    std::vector<std::string> args = {"pdftoppm", "-f",          "1", "-l", "1", "-singlefile", "-scale-to-x",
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

// Writes the picture's pixels as pdftoppm's default output does (binary PPM).
bool writePPM(const gfx::Image& image, const std::string& path) {
    cairo_surface_t* s = image.cairoSurface();
    cairo_surface_flush(s);
    const int w = image.pixelWidth(), h = image.pixelHeight(), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = (unsigned char)(px[x] >> 16);
            row[size_t(x) * 3 + 1] = (unsigned char)(px[x] >> 8);
            row[size_t(x) * 3 + 2] = (unsigned char)px[x];
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

// Our page rendered the way pdftoppm works: open the file, render, write its pixels.
void BM_OpenRenderAndWritePageAtScreenSize(benchmark::State& state) {
    const std::string path = writeDocument(40);
    const gfx::Size size = screenPageSize();
    const std::string out = benchHome() + "/our-page.ppm";
    for (auto _ : state) {
        auto document = gfx::PdfDocument::openFile(path);
        if (!writePPM(document->renderPage(1, size), out)) state.SkipWithError("cannot write the page");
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

// The reader pushed without a bar in a window, at the document's first page.
struct ReaderInWindow {
    explicit ReaderInWindow(const std::string& path) {
        auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
        document->setPageNumber(1);
        reader = ReaderViewController::make(document, "Forty pages");
        navigation->pushViewController(reader, false);
        window.layoutIfNeeded();
        reader->showDocument();
    }
    ui::Window window;
    std::shared_ptr<ReaderViewController> reader;
};

// A page turn on the main loop: the next page's view exists and is drawn; the
// turn moves the window of three pages, makes one new page view and lays out.
void BM_PageTurnWithNeighboursDrawn(benchmark::State& state) {
    const std::string path = writeDocument(40);
    ReaderInWindow shown(path);
    ui::Window& window = shown.window;
    auto& reader = shown.reader;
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// What a person waits for at a page turn: from the turn until the window's
// frame shows the new page with its tiles drawn, its shadow on. Turns with the
// pages' shadows and without alternate, so that both meet the same machine.
void BM_PageTurnUntilTilesDrawnInTheWindow(benchmark::State& state) {
    constexpr double kFrameMs = 1000.0 / 60, kShadowGoal = 1.2;
    const std::string path = writeDocument(40);
    ReaderInWindow shown(path);
    ui::Window& window = shown.window;
    auto& reader = shown.reader;
    gfx::Image target = gfx::Image::blank(window.bounds().size);
    auto settle = [&] {
        for (int round = 0; round < 3; ++round) {
            window.layoutIfNeeded();
            window.drawChanges(target);
            for (auto& [page, content] : reader->contentViews())
                if (content->contentPage()) content->contentPage()->waitForTiles();
            fnd::RunLoop::main().runPending();
        }
        window.drawChanges(target);
    };
    auto setShadows = [&](bool on) {
        for (auto& [page, content] : reader->contentViews()) content->containerView()->layer().setShadowOpacity(on ? 1 : 0);
    };
    std::vector<double> with, without;
    int page = 1, turn = 0;
    for (auto _ : state) {
        const bool shadows = turn++ % 2 == 0;
        state.PauseTiming();
        setShadows(shadows);
        settle(); // the person waits for the page before turning on
        page = page >= 39 ? 2 : page + 1;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        reader->showDocumentPage(page);
        setShadows(shadows); // the page view the turn made
        window.layoutIfNeeded();
        window.drawChanges(target);
        auto shown = reader->contentViews().find(page);
        if (shown != reader->contentViews().end() && shown->second->contentPage())
            shown->second->contentPage()->waitForTiles();
        fnd::RunLoop::main().runPending();
        window.layoutIfNeeded();
        window.drawChanges(target);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (shadows ? with : without).push_back(ms);
    }
    state.counters["shadows_best_ms"] = best(with);
    state.counters["shadows_median_ms"] = median(with);
    state.counters["plain_best_ms"] = best(without);
    state.counters["plain_median_ms"] = median(without);
    state.counters["ratio_median"] = median(without) > 0 ? median(with) / median(without) : 0;
    state.counters["ratio_best"] = best(without) > 0 ? best(with) / best(without) : 0;
    state.counters["ratio_goal"] = kShadowGoal;
    state.counters["frame_goal_ms"] = kFrameMs;
    ReaderThumbQueue::sharedInstance().waitUntilIdle();
    fnd::RunLoop::main().runPending();
}
BENCHMARK(BM_PageTurnUntilTilesDrawnInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(40);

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
