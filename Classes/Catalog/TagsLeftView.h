#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TagsLeftDelegate : public ui::Referable {
public:
    virtual void didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName) = 0;
};

// The panel's tag list: one row per distinct tag name, sorted by plain text
// comparison, with the number of the tag's products.
class TagsLeftView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit TagsLeftView(gfx::Rect frame);
    ~TagsLeftView() override;

    ui::WeakRef<TagsLeftDelegate> delegate;
    std::shared_ptr<ui::TableView> tableView;
    int selectRow = -1;

    void setDataArray(const RecordList<vantorel_tag_entity>& tags);
    const std::vector<std::string>& sortedNames() const { return names_; }
    // Of several tags with one name the last wins.
    const std::map<std::string, std::shared_ptr<vantorel_tag_entity>>& sortDict() const { return sortDict_; }
    void reloadData() { tableView->reloadData(); }
    // Tells the delegate the selected tag again.
    void resetData();
    // Selects row 0 as a tap would, when there is one.
    void selectFirstTag();
    // Selects the tag of that name (the first equal sorted name) as a tap would.
    void selectTagNamed(const std::string& name);

    int numberOfRowsInSection(ui::TableView*, int) override { return int(names_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 60; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

private:
    void select(int row);
    RecordList<vantorel_tag_entity> dataArray_;
    std::map<std::string, std::shared_ptr<vantorel_tag_entity>> sortDict_;
    std::vector<std::string> names_;
};
