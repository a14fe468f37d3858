#pragma once

#include "Platform/Foundation/OperationQueue.h"
#include "Platform/UI/View.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace ui {

// Large content drawn in tiles on worker threads: what is on screen is drawn at
// the level of detail its zoom asks for (1, 2, 4, ... pixels a point, up to
// levelsOfDetail levels); a tile not drawn yet shows the nearest coarser level
// (or white) until its picture arrives on the main loop.
class TiledView : public View {
public:
    // Draws the part of the content inside rect (in the view's points) into the
    // context, whose transform maps those points. Runs on worker threads, several
    // tiles one after another: it must only read what it was given.
    using TileDrawer = std::function<void(gfx::DrawingContext& context, const gfx::Rect& rect)>;

    explicit TiledView(gfx::Rect frame = {}, gfx::Size tileSize = {512, 512}, int levelsOfDetail = 4);
    ~TiledView() override;

    void setTileDrawer(TileDrawer drawer);
    // While true (the default) the area no tile covers yet is white; false lets
    // what lies below (a placeholder picture) show through until tiles arrive.
    bool fillsUndrawnArea = true;
    gfx::Size tileSize() const { return tileSize_; }
    int levelsOfDetail() const { return levels_; }

    // Forgets every tile (the content changed).
    void invalidateTiles();
    // The level drawn for a context whose transform scales points by that much.
    int levelForScale(double scale) const;
    // Tiles drawn so far and waiting; for tests and their pictures.
    std::size_t tileCount() const { return tiles_.size(); }
    std::size_t pendingTileCount() const { return pending_.size(); }
    // Waits for the workers, then takes in what they drew (main thread).
    void waitForTiles();

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    void layoutSubviews() override;

private:
    using Key = std::tuple<int, int, int>; // level, column, row
    gfx::Rect tileRect(int level, int column, int row) const;
    void request(const Key& key);

    gfx::Size tileSize_;
    int levels_;
    TileDrawer drawer_;
    std::map<Key, gfx::Image> tiles_;
    std::set<Key> pending_;
    gfx::Size laidOutSize_;
    std::uint64_t generation_ = 0;
    std::unique_ptr<fnd::OperationQueue> queue_;
};

} // namespace ui
