#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"

#include "tests/support/DesktopServices.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::string threePagePdf() {
    gfx::PdfWriter writer({1024, 1448});
    for (int i = 0; i < 3; ++i) writer.beginPage();
    return writer.finish();
}

class DesktopHandOff : public testsupport::TestHome {
protected:
    // Hands the mail over and waits (in real time: the mail program runs outside
    // the loop) until the answer is back on the main loop.
    fnd::MailComposer::Result send(const std::string& subject, const std::string& attachment, const std::string& name,
                                   const std::string& type) {
        std::optional<fnd::MailComposer::Result> answer;
        fnd::MailComposer::sendMail(subject, {}, attachment, name, type,
                                    [&](fnd::MailComposer::Result result) { answer = result; });
        EXPECT_FALSE(answer) << "answered within the call";
        fnd::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30);
        return answer.value_or(fnd::MailComposer::Result::Failed);
    }
};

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
    ASSERT_EQ(send("[Order-\xE5\xBC\xA0\xE4\xB8\x89]", threePagePdf(), "Order.pdf", fnd::MailComposer::kPdfType),
              fnd::MailComposer::Result::Handed);
    auto mails = handler.handedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("subject=%5BOrder-%E5%BC%A0%E4%B8%89%5D"), std::string::npos) << mails[0];
    ASSERT_EQ(handler.attachedFiles().size(), 1u);
    const std::string attached = handler.attachedFiles()[0];
    EXPECT_EQ(attached.rfind(fnd::AppPaths::tmp(), 0), 0u) << attached; // in the private tmp/ only
    EXPECT_EQ(fnd::FileManager::lastPathComponent(attached), "Order.pdf");
    std::string bytes;
    ASSERT_TRUE(fnd::FileManager::readFile(attached, bytes));
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(testsupport::TestMailHandler::mediaTypeOnDisk(attached), "application/pdf");

    // A name without the type's extension gets it, so the mail program reads the type.
    ASSERT_EQ(send("Report", threePagePdf(), "Report", fnd::MailComposer::kPdfType), fnd::MailComposer::Result::Handed);
    ASSERT_EQ(handler.attachedFiles().size(), 2u);
    const std::string renamed = handler.attachedFiles()[1];
    EXPECT_EQ(fnd::FileManager::lastPathComponent(renamed), "Report.pdf");
    EXPECT_EQ(testsupport::TestMailHandler::mediaTypeOnDisk(renamed), "application/pdf");

    // A name that is not one plain name, or a type that is no media type, is
    // refused before anything is written or started.
    EXPECT_EQ(send("x", "data", "../Order.pdf", fnd::MailComposer::kPdfType), fnd::MailComposer::Result::Failed);
    EXPECT_EQ(send("x", "data", "Order.pdf", "pdf"), fnd::MailComposer::Result::Failed);
    EXPECT_EQ(handler.handedMails().size(), 2u);
}

TEST(AttachmentNames, SayTheirMediaTypeOrAreRefused) {
    struct Case {
        const char* name;
        const char* type;
        const char* sent; // "" = refused
    };
    const Case cases[] = {
        {"Order.pdf", "application/pdf", "Order.pdf"},
        {"ORDER.PDF", "Application/PDF", "ORDER.PDF"},
        {"Order", "application/pdf", "Order.pdf"},
        {"notes.txt", "application/pdf", "notes.txt.pdf"},
        {"deck.pptx", fnd::MailComposer::kPowerPointOpenXmlType, "deck.pptx"},
        {"deck.ppt", fnd::MailComposer::kPowerPointType, "deck.ppt"},
        {"deck.odp", fnd::MailComposer::kOpenDocumentPresentationType, "deck.odp"},
        {"deck", fnd::MailComposer::kPowerPointType, "deck.ppt"},
        {"photo.png", "image/png", "photo.png"}, // read through the desktop's database
        {"photo", "image/png", ""},              // no extension known for it here
        {"Order.pdf", "pdf", ""},                // a bare kind is no media type
        {"Order.pdf", "ppt", ""},
        {"Order.pdf", "", ""},
        {"Order.pdf", "application/", ""},
        {"Order.pdf", "/pdf", ""},
        {"Order.pdf", "made-up/pdf", ""},
        {"Order.pdf", "application/pdf; name=x", ""}, // parameters are not part of the type
        {"Order.pdf", "application/pdf\r\nBcc: x", ""},
        {"../Order.pdf", "application/pdf", ""},
        {"", "application/pdf", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::MailComposer::attachmentFileName(c.name, c.type), c.sent) << c.name << " as " << c.type;
    }
    EXPECT_EQ(fnd::MailComposer::mediaTypeOfName("deck.PPTX"), fnd::MailComposer::kPowerPointOpenXmlType);
    EXPECT_EQ(fnd::MailComposer::mediaTypeOfName("deck.key"), "");
}

// The one argument xdg-email gets: every value escaped, so nothing in a subject
// or name ends a field, adds one, or reads as one of its options.
TEST(MailHandOff, TheMailProgramGetsOneAddressWithEveryValueEscaped) {
    struct Case {
        const char* subject;
        std::vector<std::string> to;
        const char* path;
        const char* address;
    } cases[] = {
        {"[Order]",
         {},
         "/home/u/tmp/mail-1/Order.pdf",
         "mailto:?subject=%5BOrder%5D&attach=/home/u/tmp/mail-1/Order.pdf"},
        {"--help", {}, "/t/--version.pdf", "mailto:?subject=--help&attach=/t/--version.pdf"},
        {"a&cc=boss@x.com", {}, "/t/a.pdf", "mailto:?subject=a%26cc%3Dboss@x.com&attach=/t/a.pdf"},
        {"what? #1 + 50%", {}, "/t/a b&c.pdf", "mailto:?subject=what%3F%20%231%20%2B%2050%25&attach=/t/a%20b%26c.pdf"},
        {"\xE4\xB8\xAD",
         {"a@x.com", "b?c@x.com"},
         "/t/a.pdf",
         "mailto:a@x.com,b%3Fc@x.com?subject=%E4%B8%AD&attach=/t/a.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::MailComposer::handOffAddress(c.subject, c.to, c.path), c.address) << c.subject;
    }
}

// xdg-email alone is no mail program: one is set up only where the desktop names
// an application for mail addresses, as the desktop's settings say now.
TEST_F(DesktopHandOff, AMailProgramIsSetUpOnlyWhereTheDesktopNamesOne) {
    {
        testsupport::NoMailProgram none;
        EXPECT_FALSE(fnd::MailComposer::canSendMail());
        EXPECT_EQ(send("[Order]", threePagePdf(), "Order.pdf", fnd::MailComposer::kPdfType),
                  fnd::MailComposer::Result::NoMailProgram);
        // Nothing was written for a mail that could not go.
        EXPECT_TRUE(fnd::FileManager::contentsOfDirectory(fnd::AppPaths::tmp()).empty());
    }
    testsupport::TestMailHandler handler;
    EXPECT_TRUE(fnd::MailComposer::canSendMail());
    EXPECT_EQ(send("[Order]", threePagePdf(), "Order.pdf", fnd::MailComposer::kPdfType),
              fnd::MailComposer::Result::Handed);
    EXPECT_EQ(handler.handedMails().size(), 1u);
}

} // namespace
