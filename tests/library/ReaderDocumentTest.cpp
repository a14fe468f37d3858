/*
 * Checks how a reader document model is built from a PDF on disk and how its reading state
 * survives in an archive file. The tests write small files below the test's own home, ask
 * ReaderDocument for a model, then change the file or the archive and ask again. Two sources
 * therefore meet in each model: page count and file size can be read from the PDF, while page
 * number, bookmarks, last opening and GUID come back from the archive. Changes to a model reach
 * the archive through saveReaderDocument, and updateProperties brings a loaded model in line with
 * the file as it is now.
 */
#include "Classes/Common/PropertyList.h"
#include "Classes/Library/ReaderDocument.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/PdfWriter.h"

#include "tests/support/HandMadePdf.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

namespace fm = fnd::FileManager;

class ReaderDocumentTest : public testsupport::TestHome {
protected:
    std::string pdfFolder() const { return fnd::AppPaths::documents() + "/acme/Pdf"; }

    // Writes a PDF of blank 200 by 300 pages and returns its full path. A second call with the
    // same name replaces the file but leaves its archive alone, which is how later tests imitate
    // an updated document.
    std::string writePdf(const std::string& name, int pages) {
        gfx::PdfWriter writer({200, 300});
        for (int i = 0; i < pages; ++i) writer.beginPage();
        fm::createDirectory(pdfFolder(), true);
        const std::string path = pdfFolder() + "/" + name;
        EXPECT_TRUE(writer.finishToFile(path));
        return path;
    }
    // Writes raw bytes under a PDF name, for content that PdfWriter would not produce.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        fm::createDirectory(pdfFolder(), true);
        const std::string path = pdfFolder() + "/" + name;
        EXPECT_TRUE(fm::writeFileAtomically(path, bytes));
        return path;
    }
};

TEST_F(ReaderDocumentTest, OnlyFilesWithTheSignatureBeforeAnyZeroByteArePdfs) {
    // The length 11 is passed for the zero byte case because a plain literal would end at that
    // byte and leave just "ab". In the last case the signature starts at offset 1100, so a search
    // of the first 1024 bytes does not reach it.
    const struct {
        std::string bytes;
        bool pdf;
    } cases[] = {
        {"%PDF-1.4 rest", true},
        {"junk %PDF-1.4", true},
        {std::string("ab\0%PDF-1.4", 11), false}, // a zero byte hides it
        {"", false},
        {std::string(1100, 'x') + "%PDF", false}, // past the first 1024 bytes
    };
    // Numbered names give each case its own path, so no case meets the file or archive of an
    // earlier one.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = writeFile("case" + std::to_string(n++) + ".pdf", c.bytes);
        EXPECT_EQ(ReaderDocument::isPDF(path), c.pdf) << path;
        EXPECT_EQ(ReaderDocument::withDocumentFilePath(path, std::nullopt) != nullptr, c.pdf) << path;
    }
    EXPECT_FALSE(ReaderDocument::isPDF(pdfFolder() + "/missing.pdf"));
}

TEST_F(ReaderDocumentTest, ANewModelReadsTheFileAndTheArchiveKeepsTheReadingState) {
    // The name has two dots on purpose: cut at the first dot it would be "report", the same as for
    // report.pdf further down.
    const std::string path = writePdf("report.final.pdf", 3);
    auto first = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pageCount(), 3);
    EXPECT_EQ(first->pageNumber(), 1);
    EXPECT_EQ(first->lastOpen(), ReaderDocument::kReferenceDate);
    EXPECT_EQ(first->fileSize(), static_cast<std::uint64_t>(fm::fileSize(path)));
    EXPECT_EQ(first->relativePath(), "/Documents/acme/Pdf/report.final.pdf");
    EXPECT_EQ(first->fileName(), "report.final.pdf");
    EXPECT_EQ(first->fileURL(), path);
    EXPECT_EQ(first->guid().size(), 36u);
    // The archive is there as soon as the model is made, before saveReaderDocument is called here.
    EXPECT_TRUE(fm::fileExists(ReaderDocument::archiveFilePath("/Documents/acme/Pdf/report.final.pdf")));
    EXPECT_TRUE(ReaderDocument::isGUID(first->guid()));

    first->setPageNumber(2);
    // bookmarks() hands out the model's own set, so this assignment changes the model; it is kept
    // on disk only after the save below.
    first->bookmarks() = {1, 3};
    first->setLastOpen(1.7e9);
    first->saveReaderDocument();

    // The first model was made without a password, so the "pw" seen below comes from this call and
    // not from the archive.
    auto again = ReaderDocument::withDocumentFilePath(path, std::string("pw"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->guid(), first->guid());
    EXPECT_EQ(again->pageNumber(), 2);
    EXPECT_EQ(again->bookmarks(), (std::set<int>{1, 3}));
    EXPECT_EQ(again->lastOpen(), 1.7e9);
    EXPECT_EQ(again->password(), "pw");

    // Files whose names differ only after their first dot keep separate archives.
    auto other = ReaderDocument::withDocumentFilePath(writePdf("report.pdf", 1), std::nullopt);
    ASSERT_TRUE(other);
    EXPECT_NE(other->guid(), first->guid());
    EXPECT_TRUE(fm::fileExists(ReaderDocument::archiveFilePath("/Documents/acme/Pdf/report.pdf")));

    // Another client's document of the same name keeps a state of its own.
    fm::createDirectory(fnd::AppPaths::documents() + "/other/Pdf", true);
    gfx::PdfWriter writer({200, 300});
    writer.beginPage();
    const std::string elsewhere = fnd::AppPaths::documents() + "/other/Pdf/report.final.pdf";
    ASSERT_TRUE(writer.finishToFile(elsewhere));
    // The file name equals the first one and only the folder differs, so the archive has to be
    // chosen by the relative path. If it were chosen by name, page 2 would come back here instead
    // of 1.
    auto theirs = ReaderDocument::withDocumentFilePath(elsewhere, std::nullopt);
    ASSERT_TRUE(theirs);
    EXPECT_NE(theirs->guid(), first->guid());
    EXPECT_EQ(theirs->pageNumber(), 1);
    EXPECT_EQ(theirs->fileURL(), elsewhere);
}

TEST_F(ReaderDocumentTest, AStoredStateIsCheckedAndBroughtInsideTheFile) {
    const std::string path = writePdf("guide.pdf", 5);
    auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(document);
    document->setPageNumber(5);
    document->bookmarks() = {2, 3, 5};
    document->saveReaderDocument();
    writePdf("guide.pdf", 3); // the file was updated and has fewer pages
    auto again = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(again);
    // The archive still says page 5 with bookmarks 2, 3 and 5. Against the new count of 3 the page
    // is lowered to 3, and bookmark 5 is dropped because it lies past the end.
    again->updateProperties();
    EXPECT_EQ(again->pageCount(), 3);
    EXPECT_EQ(again->pageNumber(), 3);
    EXPECT_EQ(again->bookmarks(), (std::set<int>{2, 3})); // the new last page keeps its bookmark

    // A kept name that is no GUID is replaced by a new one.
    const std::string archive = ReaderDocument::archiveFilePath(again->relativePath());
    // The archive is edited as text: the GUID is found and overwritten in place, leaving the other
    // entries untouched. The corrected model was not saved, so the stored page is still 5, and
    // loading alone does not lower it.
    std::string text;
    ASSERT_TRUE(fm::readFile(archive, text));
    const auto at = text.find(again->guid());
    ASSERT_NE(at, std::string::npos);
    text.replace(at, again->guid().size(), "../../not-a-guid");
    ASSERT_TRUE(fm::writeFileAtomically(archive, text));
    auto checked = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(ReaderDocument::isGUID(checked->guid()));
    EXPECT_EQ(checked->pageNumber(), 5); // the rest of the state is kept
}

// The state file is outside input: a number that is not finite, or outside
// what its field holds, is never cast; it reads as missing.
TEST_F(ReaderDocumentTest, StoredNumbersOutsideTheirRangeReadAsMissing) {
    const std::string path = writePdf("state.pdf", 4);
    auto first = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(first);
    const std::string archive = ReaderDocument::archiveFilePath(first->relativePath());
    auto stored = PropertyList::readStringDictionary(archive);
    ASSERT_TRUE(stored);
    // Expected results when one text is stored in all three fields. A missing page number reads as
    // 1, the others as empty. "3e9" is too large for an int but fits the 64-bit size, and "0" is a
    // valid count and size while the page still becomes 1.
    const struct {
        const char* text;
        std::optional<int> pageCount;
        int pageNumber;
        std::optional<std::uint64_t> fileSize;
    } cases[] = {
        {"nan", std::nullopt, 1, std::nullopt},
        {"-nan", std::nullopt, 1, std::nullopt},
        {"inf", std::nullopt, 1, std::nullopt},
        {"-inf", std::nullopt, 1, std::nullopt},
        {"1e300", std::nullopt, 1, std::nullopt},
        {"-1e300", std::nullopt, 1, std::nullopt},
        {"3e9", std::nullopt, 1, std::uint64_t(3000000000)},
        {"-1", std::nullopt, 1, std::nullopt},
        {"2e19", std::nullopt, 1, std::nullopt}, // past 64 bits
        {"0", 0, 1, std::uint64_t(0)},
        {"3", 3, 3, std::uint64_t(3)},
        {"2147483647", 2147483647, 2147483647, std::uint64_t(2147483647)},
        {"2147483648", std::nullopt, 1, std::uint64_t(2147483648)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a fresh copy of the good dictionary, so the GUID stays valid.
        auto archived = *stored;
        archived["PageCount"] = archived["PageNumber"] = archived["FileSize"] = c.text;
        ASSERT_TRUE(fm::writeFileAtomically(archive, PropertyList::writeStringDictionary(archived)));
        // Reads the archive without a refresh from the file, which is why a page number of
        // 2147483647 is expected although the PDF has 4 pages.
        auto document = ReaderDocument::unarchiveFromFileName(path, std::nullopt);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageCount(), c.pageCount);
        EXPECT_EQ(document->pageNumber(), c.pageNumber);
        EXPECT_EQ(document->fileSize(), c.fileSize);
        EXPECT_EQ(document->guid(), first->guid()); // the rest of the state is kept
    }
}

TEST_F(ReaderDocumentTest, ADamagedBodyGivesAModelWithoutPagesAndARefreshReadsTheFileAgain) {
    // The signature is enough to get a model; the unreadable body only leaves the page count
    // empty.
    const std::string path = writeFile("broken.pdf", "%PDF-1.4\nnot a document");
    auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), std::nullopt);

    writePdf("broken.pdf", 2); // the download finished
    document->updateProperties();
    EXPECT_EQ(document->pageCount(), 2);
    // With the file gone, the two values part: the size is cleared, while the last known page
    // count stays.
    fm::removeItem(path);
    document->updateProperties();
    EXPECT_EQ(document->fileSize(), std::nullopt);
    EXPECT_EQ(document->pageCount(), 2); // kept when the file cannot be opened
}

TEST_F(ReaderDocumentTest, AStoredPathBelowTmpIsReadBelowDocumentsAndNothingElseChanges) {
    // The home folder of a test lives under /tmp itself: only the stored path's own folder moves.
    fm::createDirectory(fnd::AppPaths::tmp(), true);
    const std::string kept = fnd::AppPaths::tmp() + "/x.pdf";
    gfx::PdfWriter writer({100, 100});
    writer.beginPage();
    ASSERT_TRUE(writer.finishToFile(kept));
    auto document = ReaderDocument::withDocumentFilePath(kept, std::nullopt);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->relativePath(), "/tmp/x.pdf");
    // The stored relative path keeps its /tmp prefix; the move to the documents folder happens
    // when the URL is formed. No file was put there, so the URL is no proof that one exists.
    EXPECT_EQ(document->fileURL(), fnd::AppPaths::documents() + "/x.pdf");
}

TEST_F(ReaderDocumentTest, EncryptedDocumentsOpenWithTheEmptyPasswordFirstThenTheOneGiven) {
    const std::string plain = writePdf("plain.pdf", 2);
    const std::string open = pdfFolder() + "/open.pdf", locked = pdfFolder() + "/locked.pdf";
    if (!testsupport::encryptPdf(plain, open, "") || !testsupport::encryptPdf(plain, locked, "pw")) GTEST_SKIP() << "qpdf is not installed";

    auto opened = ReaderDocument::withDocumentFilePath(open, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->pageCount(), 2); // the empty password unlocks it

    // A locked file behaves like a damaged one here: the model exists and its page count is empty.
    auto stays = ReaderDocument::withDocumentFilePath(locked, std::nullopt);
    ASSERT_TRUE(stays); // a model, without pages
    EXPECT_EQ(stays->pageCount(), std::nullopt);
    auto unlocked = OpenPdfDocument(locked, std::string("pw"));
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->pageCount(), 2);
    // Opening directly is stricter than making a model: a wrong password gives no document at all.
    EXPECT_FALSE(OpenPdfDocument(locked, std::string("wrong")));
    EXPECT_FALSE(OpenPdfDocument(locked, std::string(200, 'p'))); // past what the unlock takes
}

} // namespace
