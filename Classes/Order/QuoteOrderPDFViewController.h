#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Order/QuoteLineThumbnails.h"
#include "Database/QuoteOrderEntity.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/ScrollView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The quote order as a paged document of 1024 by 1448 point pages: logo,
// customer block, order block, one row per line, totals and a box for the
// customer's signature. It is shown in a scroll view, and made into a PDF in
// memory at each print (on a CUPS queue chosen in a small sheet) or mail.
class QuoteOrderPDFViewController : public BaseViewController, public ui::AlertViewDelegate {
public:
    static constexpr double kPageWidth = 1024;
    static constexpr double kPageHeight = 1448;
    static constexpr double kLeft = 60;
    static constexpr double kRight = 964;
    // The column unit: the framed width over 90.
    static constexpr double kUnit = 904.0 / 90.0;

    QuoteOrderPDFViewController() = default;

    const std::shared_ptr<QuoteOrderEntity>& order() const { return order_; }
    // Set before the view loads, with the thumbnails of its lines as the editor
    // read them; without them they are read here, once, for the document.
    void setOrder(std::shared_ptr<QuoteOrderEntity> order, std::shared_ptr<const QuoteLineThumbnails> thumbnails = nullptr);

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewDidUnload() override;
    void updateLanguage(BaseViewController* sender) override;

    void btnBackClick();
    void btnPrintPdfClick();
    void btnEmailClick();
    // The whole PDF, one page per entry of viewsPageArray.
    std::string createPDFData() const;
    void signatureTapped();
    // Puts a signature into the box; it stays with the screen, also across a
    // reload of its view.
    void setSignature(const gfx::Image& image);
    const gfx::Image& signature() const { return signature_; }
    // Sends the PDF to the queue (the default one when none is named); a refusal is told by an alert.
    bool printToPrinter(const std::optional<std::string>& printer, const fnd::Printing::JobOptions& options = {});

    // ---- The document ----
    ui::View* contentView() const { return contentView_.get(); }
    ui::ScrollView* containerView() const { return containerView_.get(); }
    int currentPage() const { return currentPage_; }
    double currentContentHeight() const { return currentContentHeight_; }
    void setCurrentContentHeight(double height) { currentContentHeight_ = height; }
    const std::vector<std::vector<std::shared_ptr<ui::View>>>& viewsPageArray() const { return viewsPageArray_; }
    bool showPageNumber = false;

    std::shared_ptr<ui::Label> labelForText(const std::string& text, const gfx::Font& font, gfx::Rect frame,
                                            gfx::TextAlignment alignment) const;
    void addSubviewForPdf(const std::shared_ptr<ui::View>& view);
    void addLineFromPoint(gfx::Point from, gfx::Point to, int width);
    bool needToChangePageForHeight(double height);
    void addPageNumber();
    void addLogoImageView();
    void addCustomerInfoLabels();
    void addOrderLabels();
    void addOneOrderItemLabels(const QuoteOrderItemEntity& line, int index, bool firstLine);
    void addOneDiscountLineWithLeftString(const std::string& left, const std::string& right, bool firstLine, int index);
    void addSignatureLabels();

    // Labels a language change retitles, by field name ("customerTitleLabel", ...).
    ui::Label* keptLabel(const std::string& name) const;
    ui::ImageView* signatureValue() const { return signatureValue_.get(); }
    ui::Button* btnBack() const { return btnBack_.get(); }
    ui::Button* btnPrintPdf() const { return btnPrintPdf_.get(); }
    ui::Button* btnEmail() const { return btnEmail_.get(); }

    static constexpr int kPrintSheetTag = 8100;

private:
    void buildDocument();
    // The line table's header; repeated at the top of every later page.
    void addColumnHeader(bool repeated);
    // The fitted thumbnail of the product, centred in the line's image cell.
    void placeThumbnail(ui::ImageView* cell, const QuoteOrderItemEntity& line);
    void drawViewInPage(gfx::DrawingContext& context, int page) const;
    void showAlert(const std::string& title, const std::string& message);
    void mailHandedOff(fnd::MailComposer::Result result);
    void relabel();
    std::shared_ptr<ui::Label> keep(const std::string& name, std::shared_ptr<ui::Label> label);

    std::shared_ptr<QuoteOrderEntity> order_;
    std::shared_ptr<ui::ImageView> imgViewTitleBar_;
    std::shared_ptr<ui::Button> btnBack_, btnPrintPdf_, btnEmail_;
    std::shared_ptr<ui::ScrollView> containerView_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ImageView> signatureValue_;
    std::shared_ptr<ui::PopoverController> printSheet_;
    gfx::Image signature_;
    double currentContentHeight_ = 0;
    int currentPage_ = 0;
    std::vector<std::vector<std::shared_ptr<ui::View>>> viewsPageArray_;
    std::map<std::string, std::string> customerAddress_;
    std::map<std::string, std::shared_ptr<ui::Label>> kept_;
    std::shared_ptr<const QuoteLineThumbnails> lineThumbnails_;
    // The fitted pictures made for this document, by product.
    std::map<int, std::pair<gfx::Image, gfx::Rect>> thumbnails_;
    gfx::Image lineImage_;
};
