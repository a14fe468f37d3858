#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"

#include "tests/support/DesktopServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

std::string threePagePdf() {
    gfx::PdfWriter writer({1024, 1448});
    for (int i = 0; i < 3; ++i) writer.beginPage();
    return writer.finish();
}

class DesktopHandOff : public testsupport::TestHome {};

TEST_F(DesktopHandOff, APdfPrintedThroughARealSchedulerComesOutWhole) {
    testsupport::PrivateCups cups;
    if (!cups.start()) GTEST_SKIP() << cups.error();
    auto printers = fnd::Printing::printers();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].name, cups.queue());
    EXPECT_TRUE(printers[0].isDefault);

    auto job = fnd::Printing::printPdf(threePagePdf(), "Order");
    ASSERT_TRUE(job.ok()) << job.error;
    const std::string printed = cups.waitForOutput();
    ASSERT_FALSE(printed.empty());
    auto document = gfx::PdfDocument::openData(printed);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 3);

    EXPECT_FALSE(fnd::Printing::printPdf(threePagePdf(), "Order", std::string("NoSuchQueue")).ok());
    cups.stop();
    EXPECT_FALSE(fnd::Printing::isPrintingAvailable());
}

TEST_F(DesktopHandOff, AMailWithItsAttachmentReachesTheMailProgram) {
    testsupport::TestMailHandler handler;
    if (!fnd::MailComposer::canSendMail()) GTEST_SKIP() << "xdg-email is not installed";
    ASSERT_EQ(fnd::MailComposer::sendMail("[Order-\xE5\xBC\xA0\xE4\xB8\x89]", {}, threePagePdf(), "Order.pdf"),
              fnd::MailComposer::Result::Handed);
    auto mails = handler.handedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("subject=%5BOrder-%E5%BC%A0%E4%B8%89%5D"), std::string::npos) << mails[0];
    const auto at = mails[0].find("attach=");
    ASSERT_NE(at, std::string::npos);
    const std::string attached = mails[0].substr(at + 7);
    EXPECT_EQ(attached.rfind(fnd::AppPaths::tmp(), 0), 0u) << attached; // in the private tmp/ only
    EXPECT_NE(attached.find("/Order.pdf"), std::string::npos);
    std::string bytes;
    ASSERT_TRUE(fnd::FileManager::readFile(attached, bytes));
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);

    // A name that is not one plain name is refused before anything is written.
    EXPECT_EQ(fnd::MailComposer::sendMail("x", {}, "data", "../Order.pdf"), fnd::MailComposer::Result::Failed);
}

} // namespace
