#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Order/AwaitedCustomerUpload.h"
#include "Classes/Order/OrderScreenLinks.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

// One stored order in the quote history.
class QuoteOrderHistoryTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "historyOrdersTableViewCell";

    QuoteOrderHistoryTableViewCell();

    std::shared_ptr<ui::Label> lblOrderNum_, lblCustomer_, lblPrice_, lblOrderTime_, lblNote_;
    std::shared_ptr<ui::Button> btnSubmit;

    std::string oderNumber() const { return lblOrderNum_->text(); }
    void setOderNumber(const std::string& text) { lblOrderNum_->setText(text); }
    std::string customer() const { return lblCustomer_->text(); }
    // The submit button is enabled only for a named customer.
    void setCustomer(const std::string& text);
    std::string strPrice() const { return lblPrice_->text(); }
    void setStrPrice(const std::string& text) { lblPrice_->setText(text); }
    std::string strOrderTime() const { return lblOrderTime_->text(); }
    // A stored time ("MM/dd/yyyy HH:mm:ss") as "HH:mm " and the short date of the interface language.
    void setStrOrderTime(const std::string& storedTime);
    std::string note() const { return lblNote_->text(); }
    void setNote(const std::string& text) { lblNote_->setText(text); }

    void layoutSubviews() override;
};

// The root of the orders tab: the stored quote orders, all, submitted or not,
// filtered by a search text; opens them, starts new ones, deletes them and
// submits one or all (their local customers uploaded first).
class QuoteOrderHistoryController : public BaseViewController,
                                    public QuoteOrderStoreDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::AlertViewDelegate {
public:
    static constexpr int kRowTag = 4500;
    static constexpr int kSubmitLocalAlertTag = 1000;
    static constexpr int kSubmitAllAlertTag = 1001;
    static constexpr int kDemoAlertTag = 1002;
    static constexpr int kLogoutAlertTag = 1003;

    explicit QuoteOrderHistoryController(OrderScreenLinks links = {}) : links(std::move(links)) {}
    ~QuoteOrderHistoryController() override;

    // What the order screens open of other screens; each editor opened here gets them too.
    OrderScreenLinks links;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    std::vector<std::shared_ptr<QuoteOrderEntity>> fetchSelectOrders();
    void refreshData();
    void btnNewOrderClick();
    void Selectbutton();
    void btnSubmitClick(int buttonTag);
    void btnSubmitAllClick();
    // The answer to the customers sent before the order or orders to submit.
    void uploadCustomerFinish(bool accepted);

    int currentShowType() const { return currentShowType_; }
    const std::vector<std::shared_ptr<QuoteOrderEntity>>& selectOrders() const { return selectOrders_; }
    ui::TableView* historyOrderTable() const { return historyOrderTable_.get(); }
    ui::SegmentedControl* sortSegmentedCtrl() const { return sortSegmentedCtrl_.get(); }
    ui::SearchBar* searchBar() const { return searchBar_.get(); }
    ui::Button* btnSubmitAll() const { return btnSubmitAll_.get(); }
    ui::Button* btnNewOrder() const { return btnNewOrder_.get(); }

    // QuoteOrderStoreDelegate
    void finishedUploadQuoteOrders(const std::string& status, const std::string& message) override;
    // Table
    int numberOfRowsInSection(ui::TableView*, int) override { return int(selectOrders_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView*, EditingStyle style, ui::IndexPath indexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    // The row's submit button makes room for the delete button while it shows.
    void willBeginEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didEndEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    // Search
    void textDidChange(ui::SearchBar*, const std::string&) override { refreshData(); }
    void searchBarSearchButtonClicked(ui::SearchBar* bar) override;
    // Alerts
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

private:
    // Shows the demo's sign-up alert and answers true in a demo login.
    bool refusedInDemo();
    bool isSubmittable(const QuoteOrderEntity& order) const;
    void pushEditor(int state, std::shared_ptr<QuoteOrderEntity> order, bool changed);
    void showAlert(const std::string& message, int tag, const std::string& cancel,
                   const std::vector<std::string>& others);
    void deleteOrderAtRow(int row);
    void relabel();

    int currentShowType_ = 0;
    std::vector<std::shared_ptr<QuoteOrderEntity>> selectOrders_;
    std::shared_ptr<QuoteOrderEntity> curQuoteOrder_;
    AwaitedCustomerUpload customerUpload_;
    bool isSubmitAll_ = false;

    std::shared_ptr<ui::ImageView> imgViewTitleBar_, imgViewTitleBg_, tableHeader_;
    std::shared_ptr<ui::Label> lblControllerTitle_, lblOrderNumberTitle_, lblCustomerTitle_, lblPriceTitle_,
        lblOrderTimeTitle_, lblNoteTitle_;
    std::shared_ptr<ui::Button> btnNewOrder_, btnSubmitAll_;
    std::shared_ptr<ui::SegmentedControl> sortSegmentedCtrl_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> historyOrderTable_;
};
