#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/MultiColumnTableView.h"

#include <memory>
#include <string>
#include <vector>

// A downloaded table of comma-separated values (a price list) shown as a
// table under a title bar with BACK: its first line heads the columns. Needs
// no spreadsheet program on the machine.
class TableFileViewController : public BaseViewController, public ui::MultiColumnTableViewDataSource {
public:
    std::string fileName; // the title
    std::string filePath;

    using Rows = std::vector<std::vector<std::string>>;
    // The lines and fields of the text: quoted fields may hold commas, line
    // breaks and doubled quotes; a leading byte-order mark is dropped.
    static Rows parse(const std::string& text);
    static constexpr std::size_t kMaxRows = 20000;

    std::shared_ptr<ui::ImageView> topBar;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleLabel, messageLabel;
    std::shared_ptr<ui::MultiColumnTableView> table;
    const std::vector<std::string>& header() const { return header_; }
    const Rows& rows() const { return rows_; }

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;
    void btnBackClick();

    int numberOfColumnsInTableView(ui::MultiColumnTableView*) override { return int(widths_.size()); }
    int numberOfRowsInSection(ui::MultiColumnTableView*, int) override { return int(rows_.size()); }
    double widthForColumn(ui::MultiColumnTableView*, int column) override { return widths_[std::size_t(column)]; }
    double heightForRow(ui::MultiColumnTableView*, ui::IndexPath) override { return 36; }
    double heightForHeaderRow(ui::MultiColumnTableView*) override { return 40; }
    double heightForSectionHeader(ui::MultiColumnTableView*, int) override { return 0; }
    std::shared_ptr<ui::View> headerCellForColumn(ui::MultiColumnTableView*, int column) override;
    std::shared_ptr<ui::View> newCellForColumn(ui::MultiColumnTableView*, ui::IndexPath, int column) override;
    void fillCell(ui::MultiColumnTableView*, ui::View* cell, ui::IndexPath ip, int column) override;

private:
    void load();
    std::vector<std::string> header_;
    Rows rows_;
    std::vector<double> widths_;
};
