// What a frame of the screen costs: a screen of twenty grid tiles (a picture
// and three labels each) drawn whole, drawn when nothing changed and drawn
// after one label changed; four large pictures fitted into their views; and
// a scroll step of a table of a thousand rows. Frames are drawn as the SDL
// host draws them: into one kept picture, only where something changed.
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Host/Headless.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A picture of the size a product photo comes in, with something on it to scale.
gfx::Image photo(gfx::Size size, int seed) {
    // The seed shifts the green channel, from 190 up to 229 for seeds of zero and above, so
    // pictures made with neighbouring seeds differ in background as well as in blocks.
    gfx::Image image = gfx::Image::blank(size, 1, gfx::Color::rgb255(200, 190 + seed % 40, 170));
    gfx::DrawingContext context(image);
    for (int i = 0; i < 12; ++i) {
        // Each channel is taken modulo 255, so it stays within 0 to 254 however large the products
        // get. With i = 7 and seed = 3 the red is (259 + 33) % 255 = 37.
        context.setFillColor(gfx::Color::rgb255((i * 37 + seed * 11) % 255, (i * 71) % 255, (i * 13 + seed) % 255));
        // Since 5 and 12 share no factor, (i * 5) % 12 takes each value from 0 to 11 once, which
        // gives every block its own column and its own row. For 1024 by 768, i = 3 starts at x
        // 256, y 192. The last column starts at 11/12 of the width and is 1/6 wide, so it runs
        // past the right edge.
        context.fillRect({size.width * i / 12, size.height * ((i * 5) % 12) / 12, size.width / 6, size.height / 5});
    }
    return image;
}

// Builds the tile screen shared by the grid benchmarks and draws it once in its constructor, so
// layout, picture making and the first draw stay outside their timed loops.
struct GridScreen {
    std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>();
    std::vector<std::shared_ptr<ui::Label>> names;
    // Sized from the window, so it must stay declared after it: members are initialised in the
    // order of declaration.
    gfx::Image target = gfx::Image::blank(window->bounds().size);

    GridScreen() {
        auto content = std::make_shared<ui::View>(gfx::Rect{0, 20, 1024, 748});
        content->setBackgroundColor(gfx::Color::whiteColor());
        window->addSubview(content);
        for (int i = 0; i < 20; ++i) {
            // Five columns and four rows, with 12 points between tiles. Tile 7 is in column 2, row
            // 1, at x = 416, y = 194; the last tile ends at 1010 by 728, inside the 1024 by 748
            // content view.
            double x = 12 + (i % 5) * 202, y = 12 + (i / 5) * 182;
            auto tile = std::make_shared<ui::View>(gfx::Rect{x, y, 190, 170});
            tile->setBackgroundColor(gfx::Color::gray(0.95));
            tile->layer().setCornerRadius(6);
            tile->layer().setBorderWidth(1);
            auto picture = std::make_shared<ui::ImageView>(gfx::Rect{5, 5, 180, 110});
            picture->setContentMode(ui::ContentMode::ScaleAspectFit);
            picture->setImage(photo({1024, 768}, i));
            tile->addSubview(picture);
            const char* texts[] = {"Armchair ", "SKU 10-", "EUR 1,"};
            for (int l = 0; l < 3; ++l) {
                // The three labels start at 118, 135 and 152, and the last ends at 168, within the
                // tile's 170.
                auto label = std::make_shared<ui::Label>(gfx::Rect{6, 118 + l * 17.0, 178, 16});
                label->setFont(l == 0 ? gfx::Font::boldSystemFontOfSize(13) : gfx::Font::systemFontOfSize(12));
                label->setText(texts[l] + std::to_string(100 + i));
                tile->addSubview(label);
                // Just the first label of a tile is kept, so an index into names is also the
                // tile's number.
                if (l == 0) names.push_back(label);
            }
            content->addSubview(tile);
        }
        window->drawChanges(target);
    }
};

void BM_GridScreenWholeFrame(benchmark::State& state) {
    GridScreen screen;
    for (auto _ : state) {
        // Marks the whole window again in every iteration; without it the loop would measure the
        // unchanged frame.
        screen.window->addDirtyRect(screen.window->bounds());
        benchmark::DoNotOptimize(screen.window->drawChanges(screen.target));
    }
}
BENCHMARK(BM_GridScreenWholeFrame)->Unit(benchmark::kMillisecond);

void BM_GridScreenUnchangedFrame(benchmark::State& state) {
    GridScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.window->drawChanges(screen.target));
}
BENCHMARK(BM_GridScreenUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_GridScreenOneLabelChanged(benchmark::State& state) {
    GridScreen screen;
    int n = 0;
    for (auto _ : state) {
        // The number alternates between 0 and 1, so each iteration sets a text that differs from
        // the one before.
        screen.names[7]->setText("Armchair " + std::to_string(n++ % 2));
        benchmark::DoNotOptimize(screen.window->drawChanges(screen.target));
    }
    // Read once after the loop, so the counter gives the area of the last frame, not a sum or an
    // average.
    gfx::Rect drawn = screen.window->lastDrawnArea();
    state.counters["drawn_points"] = drawn.width() * drawn.height();
}
BENCHMARK(BM_GridScreenOneLabelChanged)->Unit(benchmark::kMillisecond);

// The tree drawn whole into a new picture, as automation screenshots are.
void BM_GridScreenHeadlessPicture(benchmark::State& state) {
    GridScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(host::renderWindow(*screen.window));
}
BENCHMARK(BM_GridScreenHeadlessPicture)->Unit(benchmark::kMillisecond);

void BM_FourLargePicturesWholeFrame(benchmark::State& state) {
    ui::Window window;
    for (int i = 0; i < 4; ++i) {
        // A two by two arrangement: i = 3 gives x = 512, y = 394. A 4:3 picture fitted into 500 by
        // 360 comes out 480 by 360.
        auto view = std::make_shared<ui::ImageView>(gfx::Rect{(i % 2) * 512.0, 20 + (i / 2) * 374.0, 500, 360});
        view->setContentMode(ui::ContentMode::ScaleAspectFit);
        view->setImage(photo({2048, 1536}, i));
        window.addSubview(view);
    }
    gfx::Image target = gfx::Image::blank(window.bounds().size);
    // The first draw is done before timing starts, so the loop repeats full redraws of a window
    // already drawn once.
    window.drawChanges(target);
    for (auto _ : state) {
        window.addDirtyRect(window.bounds());
        benchmark::DoNotOptimize(window.drawChanges(target));
    }
}
BENCHMARK(BM_FourLargePicturesWholeFrame)->Unit(benchmark::kMillisecond);

// Supplies the table's rows, reusing cells where the table has one to give back.
class Rows : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView*, int) override { return 1000; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) override {
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        // The new cell carries the same identifier that the dequeue above asks for, which is what
        // lets it be found for reuse later.
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, "row");
        // Both texts are set on every call, because a reused cell still holds those of its earlier
        // row.
        cell->textLabel()->setText("Customer " + std::to_string(ip.row));
        cell->detailTextLabel()->setText("Account " + std::to_string(100000 + ip.row));
        return cell;
    }
};

void BM_TableScrollStep(benchmark::State& state) {
    ui::Window window;
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 20, 1024, 748});
    Rows rows;
    table->setDataSource(&rows);
    window.addSubview(table);
    gfx::Image target = gfx::Image::blank(window.bounds().size);
    window.drawChanges(target);
    double y = 0;
    for (auto _ : state) {
        // Moves 30 points a step up to 40020, the first value above 40000, then returns to 0. That
        // one step in each round is a long jump rather than a short scroll.
        y = y > 40000 ? 0 : y + 30;
        table->setContentOffset({0, y});
        benchmark::DoNotOptimize(window.drawChanges(target));
    }
    // How much of the window each step drew, and how many rows were on screen.
    gfx::Rect drawn = window.lastDrawnArea();
    state.counters["drawn_points"] = drawn.width() * drawn.height();
    state.counters["rows_shown"] = double(table->visibleCells().size());
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
