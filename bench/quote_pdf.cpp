// The quote document of 200 lines with pictures: laid out as views and written
// as a PDF, beside a baseline that draws the same texts and pictures straight
// onto a cairo PDF surface.
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>
#include <variant>

namespace {

std::shared_ptr<QuoteOrderEntity> bigOrder(int lines) {
    auto order = std::make_shared<QuoteOrderEntity>();
    order->number = "rep_261226101010";
    order->mdate = "12/26/2026 10:10:10";
    order->currency = "USD";
    order->discountRat = 95;
    order->customer->customer_name = "Harbour Supplies";
    for (int i = 1; i <= lines; ++i) {
        auto line = std::make_shared<QuoteOrderItemEntity>();
        line->product = std::make_shared<vantorel_product_Entity>();
        line->name = "Product " + std::to_string(i);
        line->sku = "SKU-" + std::to_string(i);
        line->attributes = "Colour:Red,Size:L";
        line->currency = "USD";
        line->quantity = i;
        line->price = 10 + i;
        line->finalPrice = 9 + i;
        order->items.push_back(line);
    }
    return order;
}

// Both benchmarks call this before they make a view controller. The static flag makes later calls
// return at once, and the process id in the folder name keeps runs at the same time apart. The
// home is set before the folders are made, so they land under it.
void useOwnHome() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string home =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-quote-" + std::to_string(::getpid());
    fnd::AppPaths::setHome(home);
    fnd::AppPaths::ensureFolders();
}

struct Text {
    std::string text;
    gfx::TextStyle style;
};
using Command = std::pair<gfx::Rect, std::variant<Text, gfx::Image>>;

// What the document draws, page by page, read once from a laid-out document.
std::vector<std::vector<Command>> commandsOf(const QuoteOrderPDFViewController& screen) {
    std::vector<std::vector<Command>> pages;
    int p = 0;
    for (const auto& views : screen.viewsPageArray()) {
        auto& page = pages.emplace_back();
        for (const auto& view : views) {
            gfx::Rect rect = view->frame();
            // Frames run down one tall column through all pages, so the heights of the pages
            // before are taken off: the first page keeps its y, and the third loses two page
            // heights.
            rect.origin.y -= p * QuoteOrderPDFViewController::kPageHeight;
            // Views that are neither labels nor image views are left out, so the baseline draws
            // only texts and pictures.
            if (auto* label = dynamic_cast<ui::Label*>(view.get())) {
                gfx::TextStyle style;
                style.font = label->font();
                style.alignment = label->textAlignment();
                page.push_back({rect, Text{label->text(), style}});
            } else if (auto* image = dynamic_cast<ui::ImageView*>(view.get())) {
                // An image view with subviews serves as a frame: the picture comes from its last
                // subview but is drawn in the outer view's rectangle. If that subview is no image
                // view the cast gives null, and the next line skips it.
                auto* source =
                    image->subviews().empty() ? image : dynamic_cast<ui::ImageView*>(image->subviews().back().get());
                if (source && source->image()) page.push_back({rect, source->image()});
            }
        }
        ++p;
    }
    return pages;
}

} // namespace

static void BM_QuoteLayoutAndPdf(benchmark::State& state) {
    useOwnHome();
    auto order = bigOrder(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new controller in each round makes the layout part of the measured time; the order is
        // built once, outside the loop.
        auto screen = std::make_shared<QuoteOrderPDFViewController>();
        screen->setOrder(order);
        screen->view();
        bytes = screen->createPDFData().size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_QuoteLayoutAndPdf)->Arg(200)->Unit(benchmark::kMillisecond);

static void BM_StraightCairoBaseline(benchmark::State& state) {
    useOwnHome();
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(bigOrder(int(state.range(0))));
    screen->view();
    // Layout and the reading of its views happen before the loop, so only the drawing and the
    // writing of the PDF are timed.
    const auto pages = commandsOf(*screen);
    for (auto _ : state) {
        gfx::PdfWriter writer({QuoteOrderPDFViewController::kPageWidth, QuoteOrderPDFViewController::kPageHeight});
        for (const auto& page : pages) {
            gfx::DrawingContext& context = writer.beginPage();
            for (const auto& [rect, what] : page) {
                if (const auto* text = std::get_if<Text>(&what)) {
                    context.drawText(text->text, rect, text->style);
                } else {
                    context.drawImage(std::get<gfx::Image>(what), rect);
                }
            }
        }
        // Finishing the PDF is part of the measured work, and using its size keeps the result from
        // being optimised away.
        benchmark::DoNotOptimize(writer.finish().size());
    }
}
BENCHMARK(BM_StraightCairoBaseline)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
