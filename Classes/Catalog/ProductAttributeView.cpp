#include "Classes/Catalog/ProductAttributeView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"

namespace {
constexpr int kButtonTagBase = 100;

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}
} // namespace

ProductAttributeView::ProductAttributeView(gfx::Rect frame) : ui::ScrollView(frame) {
    setBackgroundColor(gfx::Color::clearColor());
}

std::vector<std::string> ProductAttributeView::optionsOf(const product_attribute_cell_Entity& cell) {
    if (!cell.attributeList) return {};
    return splitAtCommas(*cell.attributeList);
}

void ProductAttributeView::setAttributeAry(const RecordList<product_attribute_cell_Entity>& cells) {
    for (auto& c : captions_) c->removeFromSuperview();
    for (auto& b : buttons_) b->removeFromSuperview();
    captions_.clear();
    buttons_.clear();
    attributeAry_.clear();
    // A copy: choices made here never change the caller's records.
    for (const auto& cell : cells) attributeAry_.push_back(std::make_shared<product_attribute_cell_Entity>(*cell));

    const gfx::Image background = SkinManager::resourceImageNamed("select-bar.png");
    for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
        const double x = double(i % 2) * 200;
        const double y = double(i / 2) * 81 + 10;
        auto caption = std::make_shared<ui::Label>(gfx::Rect{x, y, kBtnWidth, kBtnHeight});
        caption->setText(attributeAry_[i]->fieldName.value_or(""));
        caption->setFont(font_);
        addSubview(caption);
        captions_.push_back(caption);

        auto button = std::make_shared<ui::Button>(gfx::Rect{x, y + 35, kBtnWidth, kBtnHeight});
        button->setTag(kButtonTagBase + int(i));
        button->setBackgroundImage(background);
        button->titleLabel()->setFont(font_);
        button->setContentHorizontalAlignment(ui::Button::ContentHorizontalAlignment::Left);
        button->setTitleEdgeInsets({0, 6, 0, 24});
        button->setEnabled(!readOnly_);
        const int index = int(i);
        button->addTarget(ui::Control::Event::TouchUpInside, [this, index](ui::Control&) { cellClick(index); });
        addSubview(button);
        buttons_.push_back(button);

        auto options = optionsOf(*attributeAry_[i]);
        if (options.size() == 1) attributeAry_[i]->attributeValue = options.front();
        showValue(index);
    }
    setContentSize({bounds().width(), double((attributeAry_.size() + 1) / 2) * 81 + 10});
}

void ProductAttributeView::setAttributeValues(const RecordList<product_attribute_cell_Entity>& values) {
    for (const auto& value : values) {
        if (!value->attributeValue || value->attributeValue->empty()) continue;
        for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
            if (attributeAry_[i]->fieldName == value->fieldName) {
                attributeAry_[i]->attributeValue = value->attributeValue;
                showValue(int(i));
            }
        }
    }
}

void ProductAttributeView::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    for (auto& b : buttons_) b->setEnabled(!readOnly);
}

void ProductAttributeView::setAttributeFont(const gfx::Font& font) {
    font_ = font;
    for (auto& c : captions_) c->setFont(font);
    for (auto& b : buttons_) b->titleLabel()->setFont(font);
}

void ProductAttributeView::setAttributeColor(const gfx::Color& color) {
    attributeColor_ = color;
    for (std::size_t i = 0; i < buttons_.size(); ++i) showValue(int(i));
}

void ProductAttributeView::showValue(int index) {
    if (index < 0 || index >= int(buttons_.size())) return;
    const auto& cell = *attributeAry_[std::size_t(index)];
    auto& button = buttons_[std::size_t(index)];
    if (cell.attributeValue) {
        button->setTitle(*cell.attributeValue);
        button->setTitleColor(attributeColor_);
    } else {
        button->setTitle(Language::text("PLEASESELECT"));
        button->setTitleColor(gfx::Color::grayColor());
    }
}

std::string ProductAttributeView::attributesText(const RecordList<product_attribute_cell_Entity>& cells) {
    std::string text;
    for (const auto& cell : cells) {
        if (!cell->attributeValue || cell->attributeValue->empty()) continue;
        if (!text.empty()) text += ",";
        text += cell->fieldName.value_or("") + ":" + *cell->attributeValue;
    }
    return text;
}

int ProductAttributeView::firstMissingChoice() const {
    for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
        if (!attributeAry_[i]->attributeValue && !optionsOf(*attributeAry_[i]).empty()) return int(i);
    }
    return -1;
}

ui::Button* ProductAttributeView::buttonAt(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)].get() : nullptr;
}

void ProductAttributeView::cellClick(int index) {
    if (readOnly_ || index < 0 || index >= int(attributeAry_.size())) return;
    auto options = optionsOf(*attributeAry_[std::size_t(index)]);
    if (options.empty()) return; // no list: nothing to choose
    currentTag_ = index;
    list_ = std::make_shared<ui::ActionSheet>("", this, "", "", options);
    ui::Button* button = buttons_[std::size_t(index)].get();
    list_->showFromRect(button->frame(), this, true);
}

void ProductAttributeView::clickedButtonAtIndex(ui::ActionSheet* sheet, int buttonIndex) {
    if (currentTag_ < 0 || currentTag_ >= int(attributeAry_.size())) return;
    if (buttonIndex < 0 || buttonIndex == sheet->cancelButtonIndex()) return;
    attributeAry_[std::size_t(currentTag_)]->attributeValue = sheet->buttonTitleAtIndex(buttonIndex);
    showValue(currentTag_);
}
