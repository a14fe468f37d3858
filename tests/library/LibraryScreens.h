#pragma once

// What the library's screen tests look for in the launched program: the
// library tab's grid and tiles, and the PDF reader with the page it shows.
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/ReaderContentView.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderMainToolbar.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <string>
#include <vector>

namespace librarytest {

inline SaleslibraryController* libraryScreen(UITabBarControllerExt* tabs) {
    if (!tabs) return nullptr;
    auto* nav = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[4].get());
    return nav ? dynamic_cast<SaleslibraryController*>(nav->viewControllers().front().get()) : nullptr;
}

// The grid of the browser tab shown now.
inline LibraryDetailController* shownGrid(UITabBarControllerExt* tabs) {
    auto* lib = libraryScreen(tabs);
    return lib ? lib->detailViewsArray[std::size_t(lib->tabIndex)].get() : nullptr;
}

inline std::vector<LibraryDetailCell*> shownTiles(const host::Automation& automation) {
    std::vector<LibraryDetailCell*> shown;
    for (auto* v : automation.viewsOfClass("LibraryDetailCell"))
        if (automation.isShown(v)) shown.push_back(static_cast<LibraryDetailCell*>(v));
    return shown;
}

inline LibraryDetailCell* shownTileOf(const host::Automation& automation, int fileId) {
    for (auto* t : shownTiles(automation))
        if (t->file && t->file->id == fileId) return t;
    return nullptr;
}

// The reader on top of the window's root navigation controller.
inline ReaderViewController* shownReader(const VantorelAppDelegate& app) {
    auto* nav = dynamic_cast<ui::NavigationController*>(app.window->rootViewController());
    return nav ? dynamic_cast<ReaderViewController*>(nav->topViewController()) : nullptr;
}

// Share of points sampled over the reader's current page (away from its bars)
// that show poppler's rendering of that page of the file.
inline double shareOfPageAsRendered(host::Automation& automation, ReaderViewController& reader,
                                    const std::string& path) {
    for (int i = 0; i < 3; ++i) {
        automation.screenshot(); // drawing asks for the tiles in sight
        ReaderThumbQueue::sharedInstance().waitUntilIdle();
        for (auto& [page, content] : reader.contentViews())
            if (content->contentPage()) content->contentPage()->waitForTiles();
        automation.advance(0.05);
    }
    const gfx::Image shot = automation.screenshot();
    auto found = reader.contentViews().find(reader.currentPage());
    auto pdf = gfx::PdfDocument::openFile(path);
    if (!shot || found == reader.contentViews().end() || !found->second->contentPage() || !pdf) return 0;
    auto* page = found->second->contentPage();
    const gfx::Rect onScreen = page->convertRectToView(page->bounds(), nullptr);
    const gfx::Image expected = pdf->renderPage(reader.currentPage(), onScreen.size, shot.scale());
    int compared = 0, matching = 0;
    for (double y = 10; y < onScreen.height() - 10; y += 29) {
        for (double x = 10; x < onScreen.width() - 10; x += 31) {
            const double sx = onScreen.x() + x, sy = onScreen.y() + y;
            if (sy < 70 || sy > 768 - 110 || sx < 0 || sx >= 1024) continue;
            const gfx::Color a = shot.pixelAt(int(sx * shot.scale()), int(sy * shot.scale()));
            // The page may sit a fraction of a pixel off: a neighbour counts.
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const gfx::Color b = expected.pixelAt(int(x * shot.scale()) + dx, int(y * shot.scale()) + dy);
                    matched = std::fabs(a.red - b.red) <= 0.1 && std::fabs(a.green - b.green) <= 0.1 &&
                              std::fabs(a.blue - b.blue) <= 0.1;
                }
            ++compared;
            if (matched) ++matching;
        }
    }
    return compared < 50 ? 0 : double(matching) / compared;
}

} // namespace librarytest
