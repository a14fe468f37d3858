#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

// A white panel under a skinned title bar with a centred title.
class SyncItemView : public ui::View {
public:
    explicit SyncItemView(gfx::Rect frame);

    std::string title() const { return titleLabel_->text(); }
    void setTitle(const std::string& title) { titleLabel_->setText(title); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }

private:
    std::shared_ptr<ui::ImageView> titleBar_;
    std::shared_ptr<ui::Label> titleLabel_;
};
