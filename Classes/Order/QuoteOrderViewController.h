#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/KTTextField.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Classes/Order/AwaitedCustomerUpload.h"
#include "Classes/Order/DiscountPopController.h"
#include "Classes/Order/OrderScreenLinks.h"
#include "Classes/Order/QuoteLineThumbnails.h"
#include "Classes/Order/QuoteOrderEditModel.h"
#include "Classes/Order/QuoteOrderItemsTableViewCell.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TableView.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The quote editor: one order with its time, customer and address, note, the
// lines, the list and discounted totals and the order discount; saving, editing
// a stored order again, submitting (a local customer first), deleting lines,
// a line's product and the order as a PDF.
class QuoteOrderViewController : public BaseViewController,
                                 public QuoteOrderStoreDelegate,
                                 public QuoteOrderItemDelegate,
                                 public SearchResultTableDelegate,
                                 public DiscountPopControllerDelegate,
                                 public QuoteLineEditor,
                                 public ui::TextFieldDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    enum State { NewOrder = 0, UploadedOrder = 1, StoredOrder = 2 };
    // Tags of the typed fields, for finding them on the screen.
    enum Tag {
        kDiscountTotalTag = 1002,
        kCustomerTag = 1003,
        kNoteTag = 1004,
    };

    QuoteOrderViewController();
    ~QuoteOrderViewController() override;

    // What this screen opens of other screens, handed on by the history that opens it.
    OrderScreenLinks links;

    int state = NewOrder;
    void setState(int value) { state = value; }
    const std::shared_ptr<QuoteOrderEntity>& quoteOrder() const { return quoteOrder_; }
    void setQuoteOrder(std::shared_ptr<QuoteOrderEntity> order);
    // The order's rules; the screen shows their results and their refusals.
    QuoteOrderEditModel& model() { return model_; }
    bool isOrderChanged = false;
    void setIsOrderChanged(bool changed) { isOrderChanged = changed; }
    bool isCustomerOnShow = true;
    bool couldModifyPrice = false;
    int orderItemsNumber = 0;
    const std::map<std::string, std::string>& customerAddress() const { return customerAddress_; }

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    void loadByConfig();
    void updateTotal();
    void setButtonsEnable(bool enable);
    void setButtonsHidden(bool hidden);
    void clearValues();
    std::string getAddressValue() const;
    bool fillCurrentQuoteOrder();

    // Commands.
    void btnHistoryClick();
    void btnSaveClick();
    void btnSubmitClick();
    void btnViewAsPDFClick();
    void btnDiscountRatClick();
    void tapNewProduct();
    void popSelf();

    // Views.
    ui::TableView* tableView() const { return table_.get(); }
    KTTextField* customerField() const { return txtCustomer_.get(); }
    ui::TextField* noteField() const { return txtNote_.get(); }
    ui::TextField* addressField() const { return txtAddress_.get(); }
    KTTextField* discountTotalField() const { return txtDiscountTotal_.get(); }
    ui::Label* totalValueLabel() const { return lblTotalValue_.get(); }
    ui::Label* currencyLabel() const { return lblCurrency_.get(); }
    ui::Label* orderTimeLabel() const { return lblOrderTime_.get(); }
    ui::Button* saveButton() const { return btnSave_.get(); }
    ui::Button* submitButton() const { return btnSubmit_.get(); }
    ui::Button* pdfButton() const { return btnPdf_.get(); }
    ui::Button* discountButton() const { return btnDiscount_.get(); }
    ui::Button* historyButton() const { return btnHistory_.get(); }
    ui::View* footerBar() const { return footerBar_.get(); }
    ui::View* addressTitle() const { return lblAddressTitle_.get(); }
    ui::PopoverController* customerPopover() const { return popResult_.get(); }
    SearchResultTableView* customerResults() const { return tableResult_.get(); }
    ui::PopoverController* discountPopover() const { return popDiscountRat_.get(); }
    DiscountPopController* discountController() const { return discountController_.get(); }

    // QuoteOrderStoreDelegate
    void finishedUploadQuoteOrders(const std::string& status, const std::string& message) override;
    void popSelfView() override { popSelf(); }
    // QuoteOrderItemDelegate
    void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell* row) override;
    void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell* row) override;
    void tapImage(QuoteOrderItemsTableViewCell* row) override;
    // SearchResultTableDelegate
    void didSelectCell(const std::shared_ptr<PersonInfo>& person) override;
    // DiscountPopControllerDelegate
    void discountRatChanged(double rate) override;
    // QuoteLineEditor
    void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& product, int index) override;
    // Leaves the product screen of a line.
    void back();
    void btnBackClick() { back(); }
    // Text fields
    void textFieldDidBeginEditing(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    bool shouldChangeCharactersInRange(ui::TextField* field, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField* field) override;
    // Table
    int numberOfRowsInSection(ui::TableView*, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 100.0; }
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return state != UploadedOrder; }
    void commitEditingStyle(ui::TableView*, EditingStyle style, ui::IndexPath indexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    // The answer to the customer sent before the order.
    void uploadCustomerFinish(bool accepted);

private:
    std::shared_ptr<ui::Label> makeTitle(gfx::Rect frame, ui::View* parent,
                                         gfx::TextAlignment alignment = gfx::TextAlignment::Left);
    std::shared_ptr<ui::Button> makeButton(gfx::Rect frame, ui::View* parent,
                                           void (QuoteOrderViewController::*action)());
    void showOrder();
    // Reads the thumbnails of the order's lines for the rows and the document;
    // afresh, or only those of products not read before.
    void readLineThumbnails(bool afresh);
    void setCustomerAddressFor(int customerId);
    void updateSubmitEnabled();
    // Where the line stands in the order; none once it has left it.
    std::optional<std::size_t> indexOfLine(const std::shared_ptr<QuoteOrderItemEntity>& line) const;
    void askDeleteLine(const std::shared_ptr<QuoteOrderItemEntity>& line);
    void deleteLine(const std::shared_ptr<QuoteOrderItemEntity>& line);
    void restoreZeroQuantity(const std::shared_ptr<QuoteOrderItemEntity>& line);
    // After the order was saved or its upload answered: the editor lets go of it and closes.
    void closeOrder(int buttonIndex);
    void answerSaveChanges(int buttonIndex);
    void answerSubmitLocalCustomer(int buttonIndex);
    void saveAndUpload();
    // Ends the editing of whichever field is being typed in (a line's figures
    // too); false when its value was refused or corrected with an alert.
    bool endAllEditing();
    void setTableFrame(const gfx::Rect& frame, bool animated);
    void restoreTableFrame();
    // What the editor does with the button tapped on one of its alerts.
    using AlertAnswer = std::function<void(QuoteOrderViewController&, int buttonIndex)>;
    // Shows an alert with its own answer, which reaches the editor only while it lives.
    void showAlert(const std::string& message, const std::string& cancel, const std::vector<std::string>& others,
                   AlertAnswer answer = {});
    void relabel();

    std::shared_ptr<QuoteOrderEntity> quoteOrder_;
    std::map<std::string, std::string> customerAddress_;
    std::weak_ptr<ui::View> currentEditingField_;
    QuoteOrderEditModel model_;
    // Shared with the quote document opened from the editor.
    std::shared_ptr<QuoteLineThumbnails> lineThumbnails_ = std::make_shared<QuoteLineThumbnails>();

    std::shared_ptr<ui::ImageView> titleBar_, headerBg_, columnHeader_;
    std::shared_ptr<ui::ImageView> footerBar_;
    std::shared_ptr<ui::Label> lblTitle_, lblOrderTimeTitle_, lblOrderTime_, lblNoteTitle_, lblCustomerTitle_,
        lblAddressTitle_;
    std::vector<std::pair<std::shared_ptr<ui::Label>, const char*>> columnTitles_;
    std::shared_ptr<ui::Label> lblTotalTitle_, lblTotalValue_, lblDiscountTotalTitle_, lblCurrency_;
    std::shared_ptr<KTTextField> txtNote_, txtCustomer_, txtDiscountTotal_;
    std::shared_ptr<ui::TextField> txtAddress_;
    std::shared_ptr<ui::Button> btnHistory_, btnDiscount_, btnSave_, btnSubmit_, btnPdf_, btnAddProducts_;
    std::shared_ptr<ui::View> tableFooter_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<SearchResultTableView> tableResult_;
    // The product screen of a line now shown over this one.
    std::weak_ptr<ui::ViewController> lineScreen_;
    std::shared_ptr<ui::PopoverController> popResult_;
    std::shared_ptr<DiscountPopController> discountController_;
    std::shared_ptr<ui::PopoverController> popDiscountRat_;
    AwaitedCustomerUpload customerUpload_;
    bool observing_ = false;
    // A stored order shown read-only: the save button offers its editing.
    bool saveButtonEdits_ = false;
};
