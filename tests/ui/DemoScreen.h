/*
 * Provides a screen that tests can operate and then question about what happened. viewDidLoad
 * builds the views and registers the screen as the table's data source and delegate, and a tap on
 * the button leads through sayHello to an alert that reports back to the same object. Selected
 * rows, tapped alert buttons and requests for cells are recorded in public members.
 */
#pragma once

#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A small screen made only of the layer's parts: a title, a field, a button
// that opens an alert, and a table of fruit.
class DemoScreen : public ui::ViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::AlertViewDelegate {
public:
    // The four views are empty pointers until viewDidLoad has run, so the view must be loaded
    // before they are used.
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TableView> table;
    // Both the row count and the cell texts come from this list, which keeps the row index in
    // range. After a change the table has to be reloaded, or it may ask for rows that are gone.
    std::vector<std::string> rows{"Apple",  "Banana",   "Cherry", "Damson",   "Elderberry", "Fig",
                                  "Grape",  "Hawthorn", "Kiwi",   "Lemon",    "Mango",      "Nectarine",
                                  "Orange", "Peach",    "Quince", "Raspberry"};
    // Indices in the order of the taps, with repeats kept.
    std::vector<int> tappedButtons;
    std::vector<int> selectedRows;
    // Counts every request for a cell, whether a new one is made or an old one reused.
    int cellsAsked = 0;

    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 236));
        title = std::make_shared<ui::Label>(gfx::Rect{40, 30, 600, 40});
        title->setText("Demonstration");
        title->setFont(gfx::Font::fontWithName("Helvetica-Bold", 30));
        title->setTextColor(gfx::Color::rgb255(30, 40, 90));
        view()->addSubview(title);

        field = std::make_shared<ui::TextField>(gfx::Rect{40, 100, 328, 40});
        field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
        field->setPlaceholder("Your name");
        field->setFont(gfx::Font::systemFontOfSize(18));
        field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
        view()->addSubview(field);

        button = std::make_shared<ui::Button>(gfx::Rect{40, 170, 200, 44});
        button->setTitle("Say hello");
        button->setBackgroundColor(gfx::Color::rgb255(53, 107, 168));
        button->layer().setCornerRadius(6);
        button->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(20));
        // The closure holds a plain this. An owning pointer would make a ring of screen, button
        // and closure that is never freed.
        button->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { sayHello(); });
        view()->addSubview(button);

        table = std::make_shared<ui::TableView>(gfx::Rect{500, 100, 480, 600});
        table->setDataSource(this);
        table->setDelegate(this);
        table->layer().setBorderWidth(1);
        table->layer().setBorderColor(gfx::Color::gray(0.6));
        view()->addSubview(table);
    }

    void sayHello() {
        // An untouched field greets "Hello, nobody!", so the message never has a gap where the
        // name belongs.
        std::string name = field->text().empty() ? "nobody" : field->text();
        auto alert = std::make_shared<ui::AlertView>("Hello", "Hello, " + name + "!", this, "Cancel",
                                                     std::vector<std::string>{"OK"});
        alert->setTag(42);
        alert->show();
    }

    int numberOfRowsInSection(ui::TableView*, int) override { return int(rows.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* t, ui::IndexPath ip) override {
        ++cellsAsked;
        auto cell = t->dequeueReusableCellWithIdentifier("Fruit");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Value1, "Fruit");
        // A reused cell still shows its former row, so both texts are set every time.
        cell->textLabel()->setText(rows[size_t(ip.row)]);
        // Rows count from 0 but are shown from 1: Apple, row 0, gets "1" and Raspberry, row 15,
        // gets "16".
        cell->detailTextLabel()->setText(std::to_string(ip.row + 1));
        cell->accessoryType = ui::TableViewCell::AccessoryType::DisclosureIndicator;
        return cell;
    }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath ip) override { selectedRows.push_back(ip.row); }
    void clickedButtonAtIndex(ui::AlertView*, int index) override { tappedButtons.push_back(index); }
};
