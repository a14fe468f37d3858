/*
 * Reads a comma-separated file, splits it into rows and shows them in a table with fixed column
 * widths. viewDidLoad builds the title bar and calls load, which parses the file, takes the first
 * row as the header, measures the columns and only then gives the table its data source. The table
 * then asks for cells, which are built empty and filled in a separate step. fileName and filePath
 * must be set before the view loads, as both are read there.
 */
#include "Classes/Library/TableFileViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/NavigationController.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr double kPadding = 10, kMinWidth = 70, kMaxWidth = 380;

gfx::Font cellFont() { return gfx::Font::systemFontOfSize(15); }
gfx::Font headerFont() { return gfx::Font::boldSystemFontOfSize(15); }

double textWidth(const std::string& text, const gfx::Font& font) {
    gfx::TextStyle style;
    style.font = font;
    style.numberOfLines = 1;
    return text.empty() ? 0 : gfx::TextLayout(text, style, {0, 0}).size().width;
}

std::shared_ptr<ui::Label> cellLabel(const gfx::Font& font) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setTextColor(gfx::Color::blackColor());
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    return label;
}
} // namespace

// Goes through the text once, one byte at a time, with quoted telling whether commas and line
// breaks are data. For example, the line a,"b,""c""" gives two fields: a and b,"c". A quote opens
// a quoted field only at the field's start, so 5" stays as written.
TableFileViewController::Rows TableFileViewController::parse(const std::string& text) {
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    // fieldStarted stays true after a closing quote, so text that follows it joins the same field
    // and a further quote does not open a new one.
    bool quoted = false, fieldStarted = false;
    std::size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    auto endField = [&] {
        row.push_back(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no row.
        if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
        row.clear();
    };
    // kMaxRows counts the header row but not blank lines, so at most 19999 data rows are kept.
    for (; i < text.size() && rows.size() < kMaxRows; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted && field.empty()) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            // A carriage return followed by a line feed is one line end; the second character is
            // skipped here.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Takes in a last line that has no line break. A text ending in "a," still gives two fields,
    // the second empty, because row already holds the first. After a stop at kMaxRows all three
    // are clear and nothing is added.
    if (!field.empty() || !row.empty() || fieldStarted) endRow();
    return rows;
}

void TableFileViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    topBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    topBar->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    root->addSubview(topBar);
    titleLabel = std::make_shared<ui::Label>(gfx::Rect{80, 7, 864, 30});
    titleLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    titleLabel->setTextColor(gfx::Color::whiteColor());
    titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel->setBackgroundColor(gfx::Color::clearColor());
    titleLabel->setText(fileName);
    root->addSubview(titleLabel);
    backButton = std::make_shared<ui::Button>(gfx::Rect{8, 5, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(backButton.get());
    backButton->setTitle(Language::text("BACK"));
    backButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnBackClick(); });
    root->addSubview(backButton);
    load();
}

// A file that cannot be read and a file without any row end the same way: the message is shown and
// no table is made.
void TableFileViewController::load() {
    std::string text;
    Rows all;
    if (fnd::FileManager::readFile(filePath, text)) all = parse(text);
    if (all.empty()) {
        messageLabel = std::make_shared<ui::Label>(gfx::Rect{0, 340, 1024, 40});
        messageLabel->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel->setTextColor(gfx::Color::darkGrayColor());
        messageLabel->setBackgroundColor(gfx::Color::clearColor());
        messageLabel->setText(Language::text("THEFILEISCORRUPTED"));
        view()->addSubview(messageLabel);
        return;
    }
    header_ = all.front();
    rows_.assign(std::make_move_iterator(all.begin() + 1), std::make_move_iterator(all.end()));
    // The widest row sets the number of columns. The header is padded to it, so
    // headerCellForColumn can index any column; shorter data rows are left as they are, and
    // fillCell allows for them.
    std::size_t columns = header_.size();
    for (const auto& row : rows_) columns = std::max(columns, row.size());
    header_.resize(columns);
    // Each column as wide as its widest text (measured over the first rows), within bounds.
    widths_.assign(columns, kMinWidth);
    for (std::size_t c = 0; c < columns; ++c)
        widths_[c] = std::max(widths_[c], textWidth(header_[c], headerFont()) + 2 * kPadding);
    // Measuring stops after 200 rows to bound the work on long files. Wider text further down is
    // cut with an ellipsis by the label.
    for (std::size_t r = 0; r < rows_.size() && r < 200; ++r)
        for (std::size_t c = 0; c < rows_[r].size(); ++c)
            widths_[c] = std::max(widths_[c], textWidth(rows_[r][c], cellFont()) + 2 * kPadding);
    // A widest text of 100 gives a column of 120 with its padding, one of 400 is held to 380, and
    // a column of empty texts keeps 70.
    for (auto& w : widths_) w = std::min(std::ceil(w), kMaxWidth);
    const gfx::Rect area = view()->bounds();
    table = std::make_shared<ui::MultiColumnTableView>(gfx::Rect{0, 44, area.width(), area.height() - 44});
    table->sectionHeaderEnabled = false;
    table->setDataSource(this);
    view()->addSubview(table);
    table->reloadData();
}

std::shared_ptr<ui::View> TableFileViewController::headerCellForColumn(ui::MultiColumnTableView*, int column) {
    auto label = cellLabel(headerFont());
    label->setText(header_[std::size_t(column)]);
    // Takes off the padding that load added to the measured text, so a column of 120 leaves its
    // label 100.
    label->setFrame({kPadding, 0, widths_[std::size_t(column)] - 2 * kPadding, 40});
    auto cell = std::make_shared<ui::View>(gfx::Rect{0, 0, widths_[std::size_t(column)], 40});
    cell->addSubview(label);
    return cell;
}

// The label must stay the cell's first subview, because fillCell looks for it there.
std::shared_ptr<ui::View> TableFileViewController::newCellForColumn(ui::MultiColumnTableView*, ui::IndexPath,
                                                                    int column) {
    auto cell = std::make_shared<ui::View>(gfx::Rect{0, 0, widths_[std::size_t(column)], 36});
    auto label = cellLabel(cellFont());
    label->setFrame({kPadding, 0, widths_[std::size_t(column)] - 2 * kPadding, 36});
    cell->addSubview(label);
    return cell;
}

void TableFileViewController::fillCell(ui::MultiColumnTableView*, ui::View* cell, ui::IndexPath ip, int column) {
    auto* label = cell->subviews().empty() ? nullptr : dynamic_cast<ui::Label*>(cell->subviews().front().get());
    if (!label) return;
    const auto& row = rows_[std::size_t(ip.row)];
    // A row shorter than the table gets an empty text, which also clears what the cell showed
    // before.
    label->setText(std::size_t(column) < row.size() ? row[std::size_t(column)] : "");
}

void TableFileViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // The button does not exist until the view has loaded, and the language may change before
    // that.
    if (backButton) backButton->setTitle(Language::text("BACK"));
}

void TableFileViewController::btnBackClick() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
