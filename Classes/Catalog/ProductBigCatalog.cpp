/*
 * Lays out a table row with fixed frames once, in the constructor, and leaves the texts to its
 * users. setIsFirstLine only ever moves the row towards the bold look, so the way back to a plain
 * row runs through prepareForReuse.
 */
#include "Classes/Catalog/ProductBigCatalog.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"

ProductBigCatalog::ProductBigCatalog(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {
    selectionStyle = SelectionStyle::Gray;
    setBackgroundColor(gfx::Color::clearColor());
    lbTitle = std::make_shared<ui::Label>(gfx::Rect{15, 20, 160, 20});
    lbTitle->setTextColor(gfx::Color::whiteColor());
    lbTitle->setFont(gfx::Font::systemFontOfSize(16));
    contentView()->addSubview(lbTitle);
    // Right-aligned up to x = 180 + 45 = 225, where the arrow's frame starts, so a longer count
    // grows away from the arrow.
    lbcount = std::make_shared<ui::Label>(gfx::Rect{180, 20, 45, 20});
    lbcount->setTextColor(gfx::Color::whiteColor());
    lbcount->setTextAlignment(gfx::TextAlignment::Right);
    lbcount->setFont(gfx::Font::systemFontOfSize(16));
    contentView()->addSubview(lbcount);
    imgline = std::make_shared<ui::ImageView>(gfx::Rect{1, 60, 242, 2});
    imgline->setImage(SkinManager::skinFromImageName(std::string("line-h.png")));
    contentView()->addSubview(imgline);
    imgicon = std::make_shared<ui::ImageView>(gfx::Rect{225, 24, 15, 15});
    imgicon->setImage(SkinManager::resourceImageNamed("icon-arrowrgt.png"));
    imgicon->setHidden(true);
    contentView()->addSubview(imgicon);
    auto selected = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 240, 58});
    selected->setImage(SkinManager::skinFromImageName(std::string("navon-bg.png")));
    setSelectedBackgroundView(selected);
}

// Passing false changes nothing; it does not turn a bold row back into a plain one.
void ProductBigCatalog::setIsFirstLine(bool first) {
    if (!first) return;
    lbTitle->setText(Language::text("ALL"));
    lbTitle->setFont(gfx::Font::boldSystemFontOfSize(16));
    lbcount->setFont(gfx::Font::boldSystemFontOfSize(16));
}

// Resets what the setters can change: texts, fonts and the arrow. The frames and colours are the
// same for each row and stay.
void ProductBigCatalog::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    lbTitle->setText("");
    lbTitle->setFont(gfx::Font::systemFontOfSize(16));
    lbcount->setText("");
    lbcount->setFont(gfx::Font::systemFontOfSize(16));
    imgicon->setHidden(true);
}

// A count of 12 shows as "(12)", and zero as "(0)" rather than as an empty label.
void ProductBigCatalog::setCount(int count) { lbcount->setText("(" + std::to_string(count) + ")"); }
