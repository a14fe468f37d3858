/*
 * Shows a caption and a drop-down button for each product attribute, in two columns, and keeps the
 * choices in its own copies of the entries. setAttributeAry rebuilds everything, so
 * setAttributeValues has to come after it. A tap runs cellClick, which fills currentArry_ and
 * unfolds the one table that the buttons share; picking a row stores the option in the attribute
 * named by currentTag_, and closeList folds the table again. A button's tag is kButtonTagBase plus
 * its attribute's index, which is the only link between the two.
 */
#include "Classes/Catalog/ProductAttributeView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace {
constexpr double kButtonWidth = 150, kButtonHeight = 28;
constexpr double kColumnGap = 50, kRowExtra = 53;
constexpr double kTitleMargin = 8;
// Parking place just right of a 1024-wide screen: the catcher is hidden by moving it here, not by
// removing it.
const gfx::Rect kOffScreen{1024, 0, 1024, 786};
} // namespace

ProductAttributeView::ProductAttributeView(gfx::Rect frame) : ui::ScrollView(frame) {
    bgImage_ = SkinManager::resourceImageNamed("select-bar.png");
    normalImage_ = SkinManager::resourceImageNamed("select-off.png");
    selectedImage_ = SkinManager::resourceImageNamed("select-on.png");

    // A screen-sized button under the list, so a tap beside the list closes it. The table is its
    // subview and moves on and off the screen with it.
    btnBG_ = std::make_shared<ui::Button>(kOffScreen);
    btnBG_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnBGClicked(); });
    attributeListView_ = std::make_shared<ui::TableView>(gfx::Rect{0, 0, kButtonWidth, 0});
    attributeListView_->separatorStyle = ui::TableView::SeparatorStyle::None;
    attributeListView_->setClipsToBounds(true);
    // Behind the rows, never over them.
    attributeListView_->setBackgroundView(
        std::make_shared<ui::ImageView>(SkinManager::skinFromImageName("dropdownviewbg.png")));
    attributeListView_->setDataSource(this);
    attributeListView_->setDelegate(this);
    btnBG_->addSubview(attributeListView_);
}

ProductAttributeView::~ProductAttributeView() {
    // The catcher hangs in the superview or the window, not in this view, and its handler holds a
    // raw this; left there, it would outlive the object it calls.
    if (btnBG_) btnBG_->removeFromSuperview();
}

gfx::Rect ProductAttributeView::captionFrame(int index) {
    // Index 3 is column 1, row 1: x = 200, h = 81, so the caption sits at y = 91 and its button,
    // 35 lower, at 126.
    double x = (index % 2) * (kColumnGap + kButtonWidth);
    double h = (index / 2) * (kRowExtra + kButtonHeight);
    return {x, h + 10, kButtonWidth, kButtonHeight};
}

gfx::Rect ProductAttributeView::buttonFrame(int index) {
    gfx::Rect caption = captionFrame(index);
    return {caption.x(), caption.y() + 35, kButtonWidth, kButtonHeight};
}

double ProductAttributeView::contentHeightFor(std::size_t count) {
    // An odd count still needs a full last row: 3 attributes give 2 rows, 162 high, and the last
    // button ends at 154.
    return std::ceil(double(count) / 2) * (kButtonHeight + kRowExtra);
}

// Null gives no options, but an empty string gives one empty option. Nothing is trimmed or
// dropped: "S,,L" yields "S", "" and "L".
std::vector<std::string> ProductAttributeView::splitOptions(const std::optional<std::string>& list) {
    std::vector<std::string> options;
    if (!list) return options;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list->find(',', start);
        options.push_back(list->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return options;
}

void ProductAttributeView::installCatcher() {
    // Without a superview there is nowhere to put the catcher yet; cellClick attaches it when a
    // list is opened.
    if (btnBG_->superview() == superview() || !superview()) return;
    btnBG_->setFrame(kOffScreen);
    superview()->addSubview(btnBG_);
}

void ProductAttributeView::setAttributeAry(const AttributeList& attributes) {
    installCatcher();
    attributeAry_.clear();
    for (const auto& cell : attributes) {
        // Copies, so that choosing an option leaves the caller's entries unchanged. Null entries
        // are skipped, and the indexes used from here on count only the kept ones.
        if (cell) attributeAry_.push_back(std::make_shared<product_attribute_cell_Entity>(*cell));
    }
    // Runs while the old buttons still exist, so that an open list does not stay over the new
    // ones.
    closeList();
    for (auto& view : choosers_) view->removeFromSuperview();
    choosers_.clear();

    for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
        const auto& cell = attributeAry_[i];
        const int index = int(i);
        auto caption = std::make_shared<ui::Label>(captionFrame(index));
        caption->setText(cell->fieldName.value_or(""));
        caption->setFont(gfx::Font::boldSystemFontOfSize(16));
        caption->setTextColor(gfx::Color::rgb255(70, 70, 70));
        addSubview(caption);
        choosers_.push_back(caption);

        auto button = std::make_shared<ui::Button>(buttonFrame(index));
        button->setTag(kButtonTagBase + index);
        button->setEnabled(!readOnly_);
        button->setBackgroundImage(bgImage_, ui::Control::Normal);
        button->setBackgroundImage(bgImage_, ui::Control::Highlighted);
        button->setImage(normalImage_, ui::Control::Normal);
        button->setImage(normalImage_, ui::Control::Highlighted);
        button->setImage(selectedImage_, ui::Control::Selected);
        // The arrow fills the room at the button's right end; the title keeps to the left of it.
        button->setContentHorizontalAlignment(ui::Button::ContentHorizontalAlignment::Left);
        button->setImageEdgeInsets({arrowOffsetY_, btnWidth_ - arrowWidth_, 0, 0});
        button->titleLabel()->setFont(attributeFont_);
        // The title is laid out after the image, so the negative left inset takes back the arrow's
        // width and leaves the margin; the right inset keeps long titles off the arrow.
        button->setTitleEdgeInsets({0, kTitleMargin - arrowWidth_, 0, arrowWidth_ + kTitleMargin / 2});
        button->addTarget(ui::Control::Event::TouchUpInside,
                          [this](ui::Control& c) { cellClick(static_cast<ui::Button*>(&c)); });
        addSubview(button);
        // Has to precede showValue below, which finds the button through choosers_.
        choosers_.push_back(button);

        std::vector<std::string> options = splitOptions(cell->attributeList);
        // A single option leaves nothing to choose, so it is taken at once. Several options, or a
        // null list, show the prompt instead.
        if (options.size() == 1) {
            cell->attributeValue = options.front();
            showValue(index);
        } else {
            button->setTitle(Language::text("PLEASESELECT"));
            button->setTitleColor(gfx::Color::grayColor());
        }
    }
    setContentSize({bounds().width(), contentHeightFor(attributeAry_.size())});
}

// Matches by fieldName, so the order may differ and each attribute with that name takes the value.
// Null entries and empty values leave the current choice alone, and a value is not checked against
// the options.
void ProductAttributeView::setAttributeValues(const AttributeList& values) {
    for (const auto& given : values) {
        if (!given || !given->attributeValue || given->attributeValue->empty()) continue;
        for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
            if (attributeAry_[i]->fieldName != given->fieldName) continue;
            attributeAry_[i]->attributeValue = given->attributeValue;
            showValue(int(i));
        }
    }
}

void ProductAttributeView::setReadOnly(bool readOnly) {
    // Remembered as well as applied, because setAttributeAry creates its buttons from this flag.
    readOnly_ = readOnly;
    for (auto& view : choosers_) {
        if (auto* button = dynamic_cast<ui::Button*>(view.get())) button->setEnabled(!readOnly);
    }
}

std::vector<std::string> ProductAttributeView::optionsOf(const product_attribute_cell_Entity& cell) {
    return splitOptions(cell.attributeList);
}

int ProductAttributeView::firstMissingChoice() const {
    for (std::size_t i = 0; i < attributeAry_.size(); ++i) {
        const auto& cell = *attributeAry_[i];
        // An attribute with a null or empty list offers nothing to pick, so it never counts as
        // missing. The result is an index into attributeAry_, or -1 when every choice is made.
        const bool hasOptions = cell.attributeList && !cell.attributeList->empty();
        if (hasOptions && (!cell.attributeValue || cell.attributeValue->empty())) return int(i);
    }
    return -1;
}

// Joins the chosen values as "Color:Red,Size:M". Attributes without a value are left out, and the
// comma is added only once there is text before it.
std::string ProductAttributeView::attributesText(const AttributeList& attributes) {
    std::string text;
    for (const auto& cell : attributes) {
        if (!cell || !cell->attributeValue || cell->attributeValue->empty()) continue;
        if (!text.empty()) text += ",";
        text += cell->fieldName.value_or("") + ":" + *cell->attributeValue;
    }
    return text;
}

std::string ProductAttributeView::attributes() const { return attributesText(attributeAry_); }

ui::Button* ProductAttributeView::buttonAtIndex(int index) const {
    if (index < 0) return nullptr;
    for (const auto& view : choosers_) {
        // choosers_ holds captions and buttons alternately; the cast passes over the captions.
        auto* button = dynamic_cast<ui::Button*>(view.get());
        if (button && button->tag() == kButtonTagBase + index) return button;
    }
    return nullptr;
}

void ProductAttributeView::showValue(int index) {
    ui::Button* button = buttonAtIndex(index);
    if (!button) return;
    button->setTitle(attributeAry_[std::size_t(index)]->attributeValue.value_or(""));
    button->setTitleColor(attributeColor_);
}

void ProductAttributeView::cellClick(ui::Button* button) {
    if (!button || !superview()) return;
    // An open list lies over everything, also past the edge of a popover that holds this view.
    ui::View* host = window() ? static_cast<ui::View*>(window()) : superview();
    if (btnBG_->superview() != host) {
        btnBG_->removeFromSuperview();
        host->addSubview(btnBG_);
    }
    // Brought to the origin before the button's position is converted below: measured against the
    // parked frame, the list's x would come out 1024 too small.
    btnBG_->setFrame({0, 0, 1024, 786});
    currentTag_ = button->tag();
    // Unsigned on purpose of the test below: a tag under kButtonTagBase wraps to a huge number and
    // fails the same bound check.
    const std::size_t index = std::size_t(currentTag_ - kButtonTagBase);
    if (index >= attributeAry_.size() || !attributeAry_[index]->attributeList) {
        // No list at all: nothing opens.
        showList_ = false;
        button->setSelected(false);
        btnBG_->setFrame(kOffScreen);
        return;
    }
    // Filled before reloadData, since the rows take their text from it.
    currentArry_ = splitOptions(attributeAry_[index]->attributeList);
    button->setSelected(true);
    attributeListView_->reloadData();
    host->bringSubviewToFront(btnBG_.get());
    btnBG_->bringSubviewToFront(attributeListView_.get());
    showList_ = true;
    const gfx::Point origin = button->convertPointToView({0, btnHeight_}, btnBG_.get());
    // Starts at height 0 right under the button and grows to tabheight_; the table clips its
    // content, so the rows appear to unfold.
    attributeListView_->setFrame({origin.x, origin.y, btnWidth_, 0});
    ui::View::animate(0.25, 0, ui::View::Curve::Linear, [&] {
        attributeListView_->setFrame({origin.x, origin.y, btnWidth_, tabheight_});
    });
}

std::shared_ptr<ui::TableViewCell> ProductAttributeView::cellForRowAtIndexPath(ui::TableView* table,
                                                                               ui::IndexPath indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "Cell");
        cell->setBackgroundColor(gfx::Color::clearColor());
        // Added only when a cell is created, so reused cells do not collect further lines.
        auto line = std::make_shared<ui::ImageView>(SkinManager::skinFromImageName("viewseparateline.png"));
        line->setFrame({0, 34.5, btnWidth_, 1});
        line->setBackgroundColor(gfx::Color::whiteColor());
        cell->addSubview(line);
    }
    cell->textLabel()->setFont(gfx::Font::systemFontOfSize(14));
    cell->textLabel()->setText(currentArry_[std::size_t(indexPath.row)]);
    return cell;
}

void ProductAttributeView::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    // currentTag_ still names the button that opened the list. The list closes even if the checks
    // below fail.
    const std::size_t index = std::size_t(currentTag_ - kButtonTagBase);
    if (index < attributeAry_.size() && std::size_t(indexPath.row) < currentArry_.size()) {
        attributeAry_[index]->attributeValue = currentArry_[std::size_t(indexPath.row)];
        showValue(int(index));
    }
    closeList();
}

void ProductAttributeView::btnBGClicked() { closeList(); }

// Also works with no list open. Position and width are kept and only the height goes to 0, ready
// for the next opening.
void ProductAttributeView::closeList() {
    btnBG_->setFrame(kOffScreen);
    if (ui::Button* button = buttonAtIndex(currentTag_ - kButtonTagBase)) button->setSelected(false);
    showList_ = false;
    gfx::Rect list = attributeListView_->frame();
    attributeListView_->setFrame({list.x(), list.y(), list.width(), 0});
}

// Fades a border in and out once around the given frame. The box stays in the parent at alpha 0
// afterwards, so the caller keeps the result and passes it as previous next time, which removes
// it.
std::shared_ptr<ui::View> flashAttributeBox(ui::View* parent, const std::shared_ptr<ui::View>& previous,
                                            gfx::Rect frame, gfx::Color color) {
    if (previous) previous->removeFromSuperview();
    auto box = std::make_shared<ui::View>(frame);
    // Touches go through to the controls under the box.
    box->setUserInteractionEnabled(false);
    box->layer().setBorderWidth(2);
    box->layer().setBorderColor(color);
    box->setAlpha(0);
    parent->addSubview(box);
    // The animation blocks hold the box weakly: if it is gone by the time one runs, the block does
    // nothing.
    std::weak_ptr<ui::View> weak = box;
    ui::View::animate(
        0.5, 1.0, ui::View::Curve::EaseIn,
        [weak] {
            if (auto b = weak.lock()) b->setAlpha(1);
        },
        [weak](bool) {
            // Started from the completion handler, so that the fade-out cannot begin before the
            // fade-in has ended.
            ui::View::animate(0.5, 0.5, ui::View::Curve::EaseOut, [weak] {
                if (auto b = weak.lock()) b->setAlpha(0);
            });
        });
    return box;
}
