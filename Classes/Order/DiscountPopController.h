/*
 * Declares the discount popover and the delegate that receives its rate. The controller acts as
 * the delegate of its own text field, so the end of editing leads to discountRatChanged.
 */
#pragma once

#include "Classes/Common/KTTextField.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

#include <memory>

class DiscountPopControllerDelegate : public ui::Referable {
public:
    // The rate is a percentage: 80 means that 80 percent of the total is charged, not 0.8.
    virtual void discountRatChanged(double /*rate*/) {}
};

// The popover in which the order's discount rate is typed.
class DiscountPopController : public ui::ViewController, public ui::TextFieldDelegate, public ui::AlertViewDelegate {
public:
    DiscountPopController();

    KTTextField* txtDiscountRat();
    // A weak reference, so the popover does not keep its receiver alive; it is tested before use.
    ui::WeakRef<DiscountPopControllerDelegate> delegate;
    void setDelegate(DiscountPopControllerDelegate* d) { delegate = d; }

    void viewDidLoad() override;
    void textFieldDidBeginEditing(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    bool textFieldShouldReturn(ui::TextField* field) override;

private:
    // Null until viewDidLoad has run; txtDiscountRat() sees to that.
    std::shared_ptr<KTTextField> txtDiscountRat_;
    std::shared_ptr<ui::Label> percent_;
};
