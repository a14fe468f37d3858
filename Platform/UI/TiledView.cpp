/*
 * Paints a view from a grid of images drawn on a background queue and cached by level of detail,
 * column and row. drawRect paints the tiles it has and requests the missing ones; each finished
 * tile is posted to the main run loop, stored, and triggers a repaint that shows it. The
 * background work uses captured copies and leaves the view's members alone. Raising generation_
 * makes results from before an invalidation count as stale.
 */
#include "Platform/UI/TiledView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace ui {

// At least one level is kept, so the shift in levelForScale is never by a negative amount.
TiledView::TiledView(gfx::Rect frame, gfx::Size tileSize, int levelsOfDetail)
    : View(frame), tileSize_(tileSize), levels_(std::max(1, levelsOfDetail)),
      queue_(std::make_unique<fnd::OperationQueue>("TiledViewQueue", 2)) {
    setBackgroundColor(gfx::Color::whiteColor());
    // Recorded now so that a first layout at this same size does not discard tiles.
    laidOutSize_ = frame.size;
}

// The queue waits for the tiles being drawn; their results find no view and are dropped.
TiledView::~TiledView() { queue_.reset(); }

void TiledView::setTileDrawer(TileDrawer drawer) {
    drawer_ = std::move(drawer);
    invalidateTiles();
}

void TiledView::invalidateTiles() {
    // Canceling may not stop a tile already being drawn; the new generation makes its result be
    // dropped on arrival.
    ++generation_;
    queue_->cancelAllOperations();
    tiles_.clear();
    pending_.clear();
    setNeedsDisplay();
}

void TiledView::layoutSubviews() {
    // Tiles at the edges are cut to the bounds, so a new size makes cached ones wrong.
    if (bounds().size.width != laidOutSize_.width || bounds().size.height != laidOutSize_.height) {
        laidOutSize_ = bounds().size;
        invalidateTiles();
    }
}

// Picks the first power of two that reaches the scale, up to the finest level. With 3 levels the
// limit is 4: scale 2.5 gives 4, and so does 8. The small tolerance keeps a computed 2.0000001 at
// level 2.
int TiledView::levelForScale(double scale) const {
    int level = 1;
    while (level < scale - 1e-6 && level < (1 << (levels_ - 1))) level *= 2;
    return level;
}

gfx::Rect TiledView::tileRect(int level, int column, int row) const {
    // A higher level covers less of the view per tile: a 256 tile at level 2 spans 128, so column
    // 3 starts at 384.
    const double w = tileSize_.width / level, h = tileSize_.height / level;
    gfx::Rect r{column * w, row * h, w, h};
    return r.intersection(bounds());
}

void TiledView::request(const Key& key) {
    // A key stays pending until its tile arrives, so repeated repaints do not queue the same tile
    // twice.
    if (!drawer_ || pending_.count(key)) return;
    pending_.insert(key);
    const int level = std::get<0>(key);
    const gfx::Rect rect = tileRect(level, std::get<1>(key), std::get<2>(key));
    TileDrawer drawer = drawer_;
    const std::uint64_t generation = generation_;
    std::weak_ptr<View> self = weak_from_this();
    queue_->addOperation([drawer, rect, level, generation, self, key] {
        gfx::Image tile = gfx::Image::blank(rect.size, level, gfx::Color::whiteColor());
        {
            gfx::DrawingContext context(tile);
            // Lets the drawer work in view coordinates while the tile's corner lands at the
            // image's origin.
            context.translate(-rect.origin.x, -rect.origin.y);
            drawer(context, rect);
        }
        fnd::RunLoop::main().post([self, key, tile, generation] {
            auto view = std::static_pointer_cast<TiledView>(self.lock());
            // A stale result returns before touching pending_, where the same key may now belong
            // to a newer request.
            if (!view || view->generation_ != generation) return;
            view->pending_.erase(key);
            view->tiles_[key] = tile;
            view->setNeedsDisplay();
        });
    });
}

void TiledView::drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) {
    if (fillsUndrawnArea) {
        context.setFillColor(gfx::Color::whiteColor());
        context.fillRect(rect);
    }
    const gfx::AffineTransform t = context.transform();
    // The square root of the determinant's size gives the scale even under rotation; a plain
    // doubling gives sqrt(2 * 2) = 2.
    const double scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    const int level = levelForScale(scale);
    const double w = tileSize_.width / level, h = tileSize_.height / level;
    const gfx::Rect visible = rect.intersection(bounds());
    if (visible.isEmpty()) return;
    // The last column is exclusive: tiles 128 wide and a visible span of 100 to 300 give 0 up to
    // 3, so columns 0, 1 and 2.
    const int firstColumn = int(std::floor(visible.minX() / w)), lastColumn = int(std::ceil(visible.maxX() / w));
    const int firstRow = int(std::floor(visible.minY() / h)), lastRow = int(std::ceil(visible.maxY() / h));
    // Coarser tiles first, so a finer one drawn over them replaces them where it exists.
    for (int coarse = 1; coarse < level; coarse *= 2) {
        const double cw = tileSize_.width / coarse, ch = tileSize_.height / coarse;
        for (int row = int(std::floor(visible.minY() / ch)); row < int(std::ceil(visible.maxY() / ch)); ++row) {
            for (int column = int(std::floor(visible.minX() / cw)); column < int(std::ceil(visible.maxX() / cw));
                 ++column) {
                // Coarser tiles are used only if already cached; they stand in until the finer
                // ones arrive and are not requested here.
                auto it = tiles_.find({coarse, column, row});
                if (it != tiles_.end()) context.drawImage(it->second, tileRect(coarse, column, row));
            }
        }
    }
    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = firstColumn; column < lastColumn; ++column) {
            const Key key{level, column, row};
            auto it = tiles_.find(key);
            if (it != tiles_.end()) {
                context.drawImage(it->second, tileRect(level, column, row));
            } else {
                request(key);
            }
        }
    }
}

void TiledView::waitForTiles() {
    // The order matters: finished operations have only posted their results, and running the loop
    // afterwards stores them in tiles_.
    queue_->waitUntilAllOperationsAreFinished();
    fnd::RunLoop::main().runPending();
}

} // namespace ui
