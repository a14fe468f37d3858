#pragma once

#include "Classes/Catalog/IconButton.h"
#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/KTTextField.h"
#include "Database/CatalogEntities.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

// The screen that opened the dialog; it adds the product to the order.
class AddToOrderControllerDelegate : public ui::Referable {
public:
    // The product carries the chosen count and attribute text.
    virtual void addProductToOrderWithProduct(const std::shared_ptr<vantorel_product_Entity>& product) = 0;
};

// The quantity-and-attribute chooser shown in a popover before a product with
// attribute choices goes into the quote order. OK checks the choices and the
// quantity and hands the product back; closing the popover is the opener's task.
class AddToOrderController : public BaseViewController {
public:
    static constexpr int kMaxQuantity = 1000000;

    AddToOrderController();

    ui::WeakRef<AddToOrderControllerDelegate> delegate;
    void setDelegate(AddToOrderControllerDelegate* d) { delegate = d; }
    // Set before the view loads; its count and attributes are written on a successful OK.
    void setProduct_Entity(std::shared_ptr<vantorel_product_Entity> product) { product_Entity = std::move(product); }
    std::shared_ptr<vantorel_product_Entity> product_Entity;

    std::shared_ptr<ProductAttributeView> attributeView;
    std::shared_ptr<KTTextField> countTextField;
    std::shared_ptr<ui::Button> deleteBtn, addBtn;
    std::shared_ptr<IconButton> addToOrderBtn;
    std::shared_ptr<ui::ImageView> line;
    // The box that flashes over the first attribute left without a choice.
    std::shared_ptr<ui::View> highlightBox;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;

    void deleteCount();
    void addCount();
    void addToOrderOKButtonClicked();

    // The whole number a quantity text stands for: the digits before any point;
    // none when the text is refused (not digits with an optional point and two
    // digits, or no whole piece: "0.50"); the digits after the point are cut
    // ("2.50" is two). A text above the maximum
    // answers its value; the caller caps it.
    static std::optional<long long> wholeQuantity(const std::string& text);

    static gfx::Color attributeColor() { return gfx::Color::rgb255(176, 48, 96); }

private:
    void loadAttributes();
    void flashBoxOverAttribute(int index);
    void showNotification(const std::string& key);
};
