#pragma once

#include "Platform/Foundation/Printing.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The print sheet every PDF goes out through (the quote, the reader's
// documents, the slide decks): the scheduler's queues with the default one
// ticked, the number of copies, the pages from and to (empty for all), and a
// Print button. It only gathers the choice; the screen that opened it prints.
class PrintSheetController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kWidth = 200, kHeight = 400;
    static constexpr int kMaxCopies = 99;

    struct Choice {
        std::optional<std::string> printer; // none: the scheduler's default
        fnd::Printing::JobOptions options;
    };
    using PrintAction = std::function<void(const Choice&)>;

    // pageCount: the pages of the document, the bound of the page range.
    PrintSheetController(std::vector<fnd::Printing::Printer> printers, int pageCount, PrintAction onPrint);

    // Opens the sheet in a popover from the rect of the view; nullptr (after
    // telling the user) when the scheduler offers no queue.
    static std::shared_ptr<ui::PopoverController> present(int pageCount, const gfx::Rect& fromRect, ui::View* inView,
                                                          PrintAction onPrint);
    // The choice the sheet shows now; none (after telling the user what is
    // wrong) when its page range cannot be printed.
    std::optional<Choice> currentChoice();

    void viewDidLoad() override;
    int numberOfRowsInSection(ui::TableView*, int) override { return int(printers_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) override;
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) override;

    int copies() const { return copies_; }
    void setCopies(int copies);

    std::shared_ptr<ui::Label> titleLabel, copiesTitle, copiesLabel, pagesTitle, pagesDash;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Button> fewerButton, moreButton, printButton;
    std::shared_ptr<ui::TextField> fromField, toField;

private:
    void print();

    std::vector<fnd::Printing::Printer> printers_;
    int pageCount_ = 0;
    PrintAction onPrint_;
    int chosen_ = -1;
    int copies_ = 1;
};
