#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>

// A row of the panel's category and tag lists: a title, "(count)", the divider
// and, for a category with children, an arrow.
class ProductBigCatalog : public ui::TableViewCell {
public:
    explicit ProductBigCatalog(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> lbTitle, lbcount;
    std::shared_ptr<ui::ImageView> imgline, imgicon;

    // The "ALL" row: the localised title, title and count in bold 16.
    void setIsFirstLine(bool first);
    void setCount(int count);
    void setArrowShown(bool shown) { imgicon->setHidden(!shown); }
    // A row taken from the pool shows a plain row again (its images stay loaded).
    void prepareForReuse() override;
};
