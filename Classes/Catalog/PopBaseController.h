#pragma once

#include "Classes/Catalog/CatalogScreens.h"
#include "Classes/Common/BaseViewController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

// The base of the catalogue's full-screen pop-ups: a 1024 x 44 title bar with a
// centred title and a close button that asks the delegate to close the screen.
class PopBaseController : public BaseViewController {
public:
    void viewDidLoad() override;
    // The close button's action.
    virtual void close();
    // Re-reads the close button's title.
    void updateLanguage(BaseViewController* sender) override;

    ui::WeakRef<PopControllerDelegate> delegate;
    void setDelegate(PopControllerDelegate* d) { delegate = d; }

    ui::ImageView* titlebar() const { return titlebar_.get(); }
    ui::Label* lblTittle() const { return lblTittle_.get(); }
    ui::Button* btnClose() const { return btnClose_.get(); }

protected:
    // Closes the screen and asks its opener to show product `index` of the list.
    // Entries the catalogue no longer shows (null) are left out and the index follows.
    void closeAndShowProduct(const RecordList<vantorel_product_Entity>& products, int index);

    std::shared_ptr<ui::ImageView> titlebar_;
    std::shared_ptr<ui::Label> lblTittle_;
    std::shared_ptr<ui::Button> btnClose_;
};
