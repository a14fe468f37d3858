/*
 * Shows a popover in which the user picks a printer, a number of copies and a page range, and
 * hands the choice to a callback. present() gets the printers and opens the sheet; viewDidLoad()
 * builds the controls, whose taps change chosen_ and copies_. The page fields are read only when
 * the choice is asked for: print() calls currentChoice(), which checks the range and either
 * returns the choice or shows a message.
 */
#include "Classes/Common/PrintSheetController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/UI/AlertView.h"

#include <algorithm>
#include <cctype>

namespace {

void inform(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, nullptr, Language::text("OK"));
    alert->show();
}

// A page number typed into a field: 0 for an empty field, -1 for anything but digits.
int pageNumber(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // At most six digits are taken, so the value stays within 999999 and std::stoi cannot
        // overflow; a seventh gives -1. Blanks are skipped wherever they stand, so "1 2" reads as
        // 12.
        if (!std::isdigit(static_cast<unsigned char>(c)) || digits.size() >= 6) return -1;
        digits += c;
    }
    return digits.empty() ? 0 : std::stoi(digits);
}

std::shared_ptr<ui::Label> plainLabel(const gfx::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFontOfSize(14));
    label->setTextColor(gfx::Color::blackColor());
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

std::shared_ptr<ui::TextField> pageField(const gfx::Rect& frame, int placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->setTextAlignment(gfx::TextAlignment::Center);
    field->setFont(gfx::Font::systemFontOfSize(14));
    field->setPlaceholder(std::to_string(placeholder));
    field->keyboardType = ui::TextField::KeyboardType::NumberPad;
    field->autocorrection = false;
    return field;
}

} // namespace

// At least one page is assumed, so the range 1 to pageCount_ that currentChoice() checks against
// is never empty.
PrintSheetController::PrintSheetController(std::vector<fnd::Printing::Printer> printers, int pageCount,
                                           PrintAction onPrint)
    : printers_(std::move(printers)), pageCount_(std::max(1, pageCount)), onPrint_(std::move(onPrint)) {
    // With several printers marked as default the last one wins; with none the first in the list
    // is taken. chosen_ can stay below 0 only when the list is empty.
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        if (printers_[i].isDefault) chosen_ = int(i);
    }
    if (chosen_ < 0 && !printers_.empty()) chosen_ = 0;
    contentSizeForViewInPopover = {kWidth, kHeight};
}

std::shared_ptr<ui::PopoverController> PrintSheetController::present(int pageCount, const gfx::Rect& fromRect,
                                                                     ui::View* inView, PrintAction onPrint) {
    auto printers = fnd::Printing::printers();
    // Without a printer no sheet is made; the caller gets null and the user a message.
    if (printers.empty()) {
        inform(Language::text("NOPRINTER"));
        return nullptr;
    }
    auto sheet = std::make_shared<PrintSheetController>(std::move(printers), pageCount, std::move(onPrint));
    auto popover = std::make_shared<ui::PopoverController>(sheet);
    popover->setPopoverContentSize({kWidth, kHeight});
    popover->presentPopoverFromRect(fromRect, inView, ui::PopoverController::Any, true);
    return popover;
}

void PrintSheetController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::whiteColor());
    titleLabel = plainLabel({10, 5, 180, 30}, Language::text("CHOOSEPRINTER"));
    titleLabel->setFont(gfx::Font::boldSystemFontOfSize(15));
    view()->addSubview(titleLabel);
    table = std::make_shared<ui::TableView>(gfx::Rect(0, 40, kWidth, 230));
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);

    copiesTitle = plainLabel({10, 278, 80, 30}, Language::text("COPIES"));
    view()->addSubview(copiesTitle);
    // Minus button, count and plus button adjoin: 96 to 126, 126 to 162 and 162 to 192, the same
    // span as the page fields below.
    fewerButton = std::make_shared<ui::Button>(gfx::Rect(96, 278, 30, 30));
    moreButton = std::make_shared<ui::Button>(gfx::Rect(162, 278, 30, 30));
    PublicFunction::initializeToButtonHeight30(fewerButton.get());
    PublicFunction::initializeToButtonHeight30(moreButton.get());
    view()->addSubview(fewerButton);
    view()->addSubview(moreButton);
    fewerButton->setTitle("-");
    moreButton->setTitle("+");
    fewerButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { setCopies(copies_ - 1); });
    moreButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { setCopies(copies_ + 1); });
    copiesLabel = plainLabel({126, 278, 36, 30}, std::to_string(copies_));
    copiesLabel->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(copiesLabel);
    // Called for the enabled state of the two buttons, which depends on the count and has not been
    // set yet.
    setCopies(copies_);

    pagesTitle = plainLabel({10, 316, 80, 30}, Language::text("PRINTPAGES"));
    view()->addSubview(pagesTitle);
    // The placeholders show what an empty field stands for in currentChoice(): page 1 and the last
    // page.
    fromField = pageField({96, 316, 44, 30}, 1);
    toField = pageField({148, 316, 44, 30}, pageCount_);
    pagesDash = plainLabel({140, 316, 8, 30}, "-");
    pagesDash->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(fromField);
    view()->addSubview(pagesDash);
    view()->addSubview(toField);

    printButton = std::make_shared<ui::Button>(gfx::Rect(60, 358, 80, 34));
    PublicFunction::initializeToButtonHeight34(printButton.get());
    printButton->setTitle(Language::text("PRINT"));
    printButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { print(); });
    view()->addSubview(printButton);
}

std::shared_ptr<ui::TableViewCell> PrintSheetController::cellForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) {
    auto cell = t->dequeueReusableCellWithIdentifier("Printer");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "Printer");
    cell->textLabel()->setText(printers_[std::size_t(ip.row)].name);
    cell->accessoryType =
        ip.row == chosen_ ? ui::TableViewCell::AccessoryType::Checkmark : ui::TableViewCell::AccessoryType::None;
    return cell;
}

void PrintSheetController::didSelectRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) {
    chosen_ = ip.row;
    t->reloadData();
}

void PrintSheetController::setCopies(int copies) {
    // Held between 1 and kMaxCopies whatever is passed; at either limit the button leading past it
    // is disabled. The checks for null let this run before viewDidLoad() has made the controls.
    copies_ = std::clamp(copies, 1, kMaxCopies);
    if (copiesLabel) copiesLabel->setText(std::to_string(copies_));
    if (fewerButton) fewerButton->setEnabled(copies_ > 1);
    if (moreButton) moreButton->setEnabled(copies_ < kMaxCopies);
}

std::optional<PrintSheetController::Choice> PrintSheetController::currentChoice() {
    Choice choice;
    if (chosen_ >= 0) choice.printer = printers_[std::size_t(chosen_)].name;
    choice.options.copies = copies_;
    // Before the view is loaded there are no fields; both ends then count as empty and give the
    // whole document.
    const int from = fromField ? pageNumber(fromField->text()) : 0;
    const int to = toField ? pageNumber(toField->text()) : 0;
    const int first = from == 0 ? 1 : from, last = to == 0 ? pageCount_ : to;
    // In a document of 10 pages, an empty first field and 4 give 1 to 4, and 3 with an empty
    // second field gives 3 to 10; 8 to 3, 2 to 11 and letters are refused with a message.
    if (from < 0 || to < 0 || first < 1 || last > pageCount_ || first > last) {
        inform(Language::text("BADPAGERANGE") + " 1-" + std::to_string(pageCount_));
        return std::nullopt;
    }
    // The whole document asks for no range at all.
    if (first != 1 || last != pageCount_) {
        choice.options.firstPage = first;
        choice.options.lastPage = last;
    }
    return choice;
}

void PrintSheetController::print() {
    // Nothing here closes the sheet: after a refused range the fields can be corrected, and after
    // an accepted one the callback starts with the sheet still open.
    if (auto choice = currentChoice(); choice && onPrint_) onPrint_(*choice);
}
