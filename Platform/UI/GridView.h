#pragma once

#include "Platform/UI/ReusableCells.h"
#include "Platform/UI/ScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// One tile of a grid view.
class GridViewCell : public View {
public:
    enum class SelectionStyle { None, Gray };
    GridViewCell(gfx::Rect frame, const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return contentView_.get(); }
    SelectionStyle selectionStyle = SelectionStyle::Gray;
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // Called when the grid hands the tile out again from its reuse pool.
    virtual void prepareForReuse() { selected_ = false; }

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
};

class GridView;

// Where a grid's tiles come from; tiles are asked for only while on screen.
class GridViewDataSource : public Referable {
public:
    virtual ~GridViewDataSource() = default;
    virtual int numberOfItemsInGridView(GridView*) = 0;
    virtual std::shared_ptr<GridViewCell> cellForItemAtIndex(GridView*, int index) = 0;
    // The slot every tile is centred in.
    virtual gfx::Size portraitGridCellSizeForGridView(GridView*) { return {96, 128}; }
};

class GridViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndex(GridView*, int) {}
};

// Tiles of one size in rows, as many columns as whole slots fit the width,
// scrolling vertically; tiles off screen go to a pool by reuse identifier.
class GridView : public ScrollView {
public:
    explicit GridView(gfx::Rect frame = {});

    GridViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(GridViewDataSource* dataSource);
    GridViewDelegate* delegate() const { return gridDelegate_.get(); }
    void setDelegate(GridViewDelegate* delegate);

    // Room kept free left and right of the tiles (the columns fit between).
    double leftContentInset = 0;
    double rightContentInset = 0;

    void reloadData();
    std::shared_ptr<GridViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    int numberOfItems() const { return count_; }
    int numberOfColumns() const;
    gfx::Rect rectForItemAtIndex(int index) const;     // the slot
    int indexForItemAtPoint(gfx::Point p) const;       // -1 when none
    GridViewCell* cellForItemAtIndex(int index) const; // visible tiles only
    std::vector<int> visibleIndexes() const;
    void scrollToItemAtIndex(int index, ScrollPosition position, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override { layoutVisibleItems(); }

private:
    void layoutVisibleItems();
    void enqueue(int index);
    gfx::Size slot() const;

    WeakRef<GridViewDataSource> dataSource_;
    WeakRef<GridViewDelegate> gridDelegate_;
    int count_ = 0;
    // The slot size, asked again only on a reload or a change of width.
    mutable std::optional<gfx::Size> slot_;
    mutable double slotWidth_ = -1;
    ReusableCells<int, GridViewCell> cells_;
    int touched_ = -1;
    bool needsReload_ = true;
};

} // namespace ui
