// The catalogue over 50,000 products: a search query per keystroke with its
// result list built, the same keystroke typed into the real catalogue screen
// until its frame is drawn (the first one after opening too), one scroll step
// of the product grid with its tiles drawn, and grouping and counting the
// category tree, alone and until the panel draws the counts after a change.
// Each reports its 99th percentile and mean, beside its goal where it has one.
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailViewController.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Catalog/ProductBigCatalog.h"
#include "Classes/Catalog/ProductSearchIndex.h"
#include "Classes/Catalog/UISearchController.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProducts = 50000;

// One client database of 50,000 products under 10 by 10 categories, made once.
std::shared_ptr<DataAccessManager> catalogue() {
    static std::shared_ptr<DataAccessManager> data = [] {
        std::string home =
            std::filesystem::temp_directory_path().string() + "/vantorel-bench-catalog-" + std::to_string(::getpid());
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("VANTOREL_HOME", home.c_str(), 1);
        LoginMode::sharedInstance()->clientID = "bench";
        auto manager = DataAccessManager::sharedDataModel();
        RecordList<vantorel_category_Entity> categories;
        for (int top = 1; top <= 10; ++top) {
            for (int child = 0; child <= 10; ++child) {
                auto c = std::make_shared<vantorel_category_Entity>();
                c->category_id = child == 0 ? top : top * 100 + child;
                c->category_parent_id = child == 0 ? 0 : top;
                c->category_name = "Category " + std::to_string(c->category_id);
                c->category_publish = 1;
                categories.push_back(c);
            }
        }
        manager->saveToDatabaseCategory(categories);
        RecordList<vantorel_product_Entity> products;
        RecordList<vantorel_product_category_xref_Entity> links;
        RecordList<vantorel_product_price_Entity> prices;
        const char* words[] = {"Tea", "Pot", "Cup", "Bowl", "Cake", "Tin", "Tray", "Kettle"};
        for (int i = 1; i <= kProducts; ++i) {
            auto p = std::make_shared<vantorel_product_Entity>();
            p->product_id = i;
            p->product_sku = "SKU-" + std::to_string(100000 + i);
            p->product_name = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
            p->product_tags = std::string(words[(i / 64) % 8]);
            p->product_publish = 1;
            products.push_back(p);
            auto x = std::make_shared<vantorel_product_category_xref_Entity>();
            x->category_id = (i % 10 + 1) * 100 + (i / 10) % 10 + 1;
            x->product_id = i;
            links.push_back(x);
            auto price = std::make_shared<vantorel_product_price_Entity>();
            price->price_id = i;
            price->product_id = i;
            price->price = 10 + i % 997;
            price->currency = std::string("USD");
            prices.push_back(price);
        }
        manager->saveToDatabaseProduct(products);
        manager->saveToDatabasePxrefC(links);
        manager->saveToDatabasePrice(prices);
        return manager;
    }();
    return data;
}

// Times each iteration and reports the 99th percentile and the mean in milliseconds.
class Percentile {
public:
    void begin() { start_ = std::chrono::steady_clock::now(); }
    void end() {
        times_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    void report(benchmark::State& state) {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        state.counters["p99_ms"] = times_[std::min(times_.size() - 1, times_.size() * 99 / 100)];
        state.counters["max_ms"] = times_.back();
        state.counters["best_ms"] = times_.front();
        state.counters["median_ms"] = times_[times_.size() / 2];
        double sum = 0;
        for (double t : times_) sum += t;
        state.counters["mean_ms"] = sum / double(times_.size());
    }
    double median() {
        if (times_.empty()) return 0;
        std::sort(times_.begin(), times_.end());
        return times_[times_.size() / 2];
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::vector<double> times_;
};

void BM_SearchAsYouType(benchmark::State& state) {
    auto data = catalogue();
    // Read once at the first keystroke, as the screen does.
    auto built = std::chrono::steady_clock::now();
    auto index = ProductSearchIndex::fromStore(*data);
    state.counters["index_build_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count();
    const std::string typed = "Kettle Cup 4";
    ui::Window window;
    auto list = std::make_shared<UISearchController>();
    list->view()->setFrame({0, 0, 320, 480});
    window.addSubview(list->viewPtr());
    Percentile p99;
    std::size_t keystroke = 0;
    for (auto _ : state) {
        const std::string text = typed.substr(0, keystroke % typed.size() + 1);
        ++keystroke;
        p99.begin();
        list->setSearchProductArray(index->search(text));
        list->tableView()->reloadData();
        list->tableView()->layoutIfNeeded();
        p99.end();
        benchmark::DoNotOptimize(list->searchProductArray().size());
    }
    p99.report(state);
}
BENCHMARK(BM_SearchAsYouType)->Unit(benchmark::kMillisecond)->Iterations(120);

constexpr double kFrameMs = 1000.0 / 60;

// The catalogue screen as the tab shows it, in a window of its own.
struct CatalogueScreen {
    ui::Window window;
    std::shared_ptr<CatalogViewController> catalog = std::make_shared<CatalogViewController>();
    gfx::Image target = gfx::Image::blank(window.bounds().size);

    ~CatalogueScreen() {
        if (catalog->serchController) catalog->serchController->dismissPopoverAnimated(false);
    }
    CatalogueScreen() {
        catalog->hostView = &window;
        window.setRootViewController(catalog);
        frame();
    }
    void frame() {
        window.layoutIfNeeded();
        fnd::RunLoop::main().runPending();
        window.layoutIfNeeded();
        window.drawChanges(target);
    }
    // One key as the person types it, until the frame that shows its results.
    void key(char c) {
        if (c == '\b') window.pressKey(ui::KeyEvent::named(ui::KeyEvent::Key::Backspace, ui::KeyModifierNone));
        else window.typeText(std::string(1, c));
        frame();
    }
};

// Every keystroke of typing a query, through the field of the real catalogue
// screen: the search, the popover's list reloaded and laid out, a drawn frame.
// The query is typed, then erased key by key, again and again.
void BM_SearchKeystrokeThroughTheCatalogueScreen(benchmark::State& state) {
    catalogue();
    CatalogueScreen screen;
    screen.catalog->searchBar->becomeFirstResponder();
    screen.key('K'); // the index is ready from here on
    screen.key('\b');
    const std::string typed = "Kettle Cup 4";
    std::string keys;
    for (int round = 0; round < 4; ++round) keys += typed + std::string(typed.size(), '\b');
    Percentile p99;
    std::size_t at = 0;
    for (auto _ : state) {
        const char c = keys[at++ % keys.size()];
        p99.begin();
        screen.key(c);
        p99.end();
    }
    p99.report(state);
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_SearchKeystrokeThroughTheCatalogueScreen)->Unit(benchmark::kMillisecond)->Iterations(192);

// The first keystroke after the catalogue opened, a person's tap on the field
// (0.3 s) later: the index made on its worker meanwhile.
void BM_FirstSearchKeystrokeAfterOpening(benchmark::State& state) {
    catalogue();
    Percentile p99;
    std::vector<double> opening;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::chrono::steady_clock::now();
        auto screen = std::make_unique<CatalogueScreen>();
        opening.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count());
        // Meanwhile the screen draws its frames at 60 Hz, as the program's loop
        // does: the grid's thumbnails arrive and fade in before the tap.
        const auto tap = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < tap) {
            screen->frame();
            usleep(16000);
        }
        screen->catalog->searchBar->becomeFirstResponder();
        state.ResumeTiming();
        p99.begin();
        screen->key('K');
        p99.end();
        state.PauseTiming();
        if (screen->catalog->serchController) screen->catalog->serchController->dismissPopoverAnimated(false);
        screen.reset();
        fnd::RunLoop::main().runPending();
        state.ResumeTiming();
    }
    p99.report(state);
    std::sort(opening.begin(), opening.end());
    state.counters["open_median_ms"] = opening[opening.size() / 2];
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_FirstSearchKeystrokeAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_GridScrollStep(benchmark::State& state) {
    catalogue();
    ui::Window window;
    auto grid = std::make_shared<DetailViewController>();
    grid->lblTitle = std::make_shared<ui::Label>();
    window.addSubview(grid->viewPtr());
    fnd::RunLoop::main().runPending();
    gfx::Image target = gfx::Image::blank(window.bounds().size);
    window.drawChanges(target);
    double y = 0;
    Percentile p99;
    for (auto _ : state) {
        y = y > 200000 ? 0 : y + 53;
        p99.begin();
        grid->productShowView->setContentOffset({0, y});
        window.layoutIfNeeded();
        fnd::RunLoop::main().runPending();
        benchmark::DoNotOptimize(window.drawChanges(target));
        p99.end();
    }
    p99.report(state);
    state.counters["tiles"] = double(grid->productArray.size());
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond)->Iterations(300);

// Counted after the catalogue changed (a sync stored a product), as when the
// panel opens or refreshes, and counted again unchanged, as when it drills down.
void BM_CategoryTreeCounts(benchmark::State& state) {
    auto data = catalogue();
    const bool changed = state.range(0) == 1;
    auto product = data->getAllProducts().front();
    // Counted once before, as the panel did when it opened.
    auto opened = data->getCategoryWithParentCategoryid(0);
    MasterViewController::calculateProductNumber(opened, *data);
    Percentile p99;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            data->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product});
            state.ResumeTiming();
        }
        p99.begin();
        auto top = data->getCategoryWithParentCategoryid(0);
        benchmark::DoNotOptimize(MasterViewController::calculateProductNumber(top, *data));
        p99.end();
    }
    p99.report(state);
    state.counters["goal_ms"] = kFrameMs;
}
BENCHMARK(BM_CategoryTreeCounts)->ArgName("after_a_change")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the person waits for after the catalogue changed (a sync stored a product,
// here one product hidden and shown again in turn): the panel's tree counted,
// reloaded and drawn, as its refresh, drill-down and back do, until the frame
// shows the new "ALL" count. Timed on the main thread from the change stored;
// the store itself is reported beside it (store_median_ms). The refresh's
// reading of every product for the tag lists and the search is not the tree's.
void BM_CategoryTreeDrawnAfterAChange(benchmark::State& state) {
    auto data = catalogue();
    ui::Window window;
    auto panel = std::make_shared<MasterViewController>();
    window.addSubview(panel->viewPtr());
    gfx::Image target = gfx::Image::blank(window.bounds().size);
    auto frame = [&] {
        window.layoutIfNeeded();
        fnd::RunLoop::main().runPending();
        window.layoutIfNeeded();
        window.drawChanges(target);
    };
    frame();
    auto product = data->getProductByProductId(1);
    const int shownAll = kProducts;
    Percentile waited, stored;
    int wrong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        product->product_publish = product->product_publish == 1 ? 0 : 1;
        const int expected = product->product_publish == 1 ? shownAll : shownAll - 1;
        state.ResumeTiming();
        stored.begin();
        data->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product});
        stored.end();
        waited.begin();
        panel->totalProductsNumber = MasterViewController::calculateProductNumber(panel->dataArray, *data);
        panel->myTable->reloadData();
        frame();
        waited.end();
        state.PauseTiming();
        auto* all = dynamic_cast<ProductBigCatalog*>(panel->myTable->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
        if (!all || all->lbcount->text() != "(" + std::to_string(expected) + ")") ++wrong;
        state.ResumeTiming();
    }
    waited.report(state);
    state.counters["wrong_counts"] = wrong;
    state.counters["goal_ms"] = kFrameMs;
    state.counters["store_median_ms"] = stored.median();
}
BENCHMARK(BM_CategoryTreeDrawnAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
