#pragma once

#include "Database/CatalogEntities.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>

class ProductInfoViewDelegate : public ui::Referable {
public:
    virtual void productInfoViewClose() {}
};

// The product information box at the lower right of the image pager: name,
// SKU, price, discount price and short description. A tap fades it out.
class ProductInfoView : public ui::Control {
public:
    explicit ProductInfoView(gfx::Rect frame = {0, 0, 1024, 768});

    void setProductEntity(const std::shared_ptr<vantorel_product_Entity>& product);
    const std::shared_ptr<vantorel_product_Entity>& productEntity() const { return productEntity_; }
    // The price text, and the discount text ("" when none) that strikes the price through.
    void setLabelPrice(const std::string& price, const std::string& discountPrice);
    void updateLanguage();
    // Fades out and leaves the view, then tells the delegate.
    void productInfoViewClose();

    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::Label* skuLabel() const { return skuLabel_.get(); }
    ui::Label* priceLabel() const { return priceLabel_.get(); }
    ui::Label* discountPriceLabel() const { return discountPriceLabel_.get(); }
    ui::TextView* descriptionView() const { return descView_.get(); }

    ui::WeakRef<ProductInfoViewDelegate> delegate;
    void setDelegate(ProductInfoViewDelegate* d) { delegate = d; }

private:
    void showDescription();
    std::shared_ptr<vantorel_product_Entity> productEntity_;
    std::shared_ptr<ui::ImageView> background_, divider_;
    std::shared_ptr<ui::Label> nameLabel_, skuLabel_, priceLabel_, discountPriceLabel_;
    std::shared_ptr<ui::TextView> descView_;
};
