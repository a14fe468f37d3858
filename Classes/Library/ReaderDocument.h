#pragma once

#include "Platform/Graphics/PdfDocument.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The model of one PDF file for the reader: its page count, size and date, and,
// kept across runs in a file of its own under Application Support, the page
// last shown and the bookmarked pages. Main thread.
class ReaderDocument {
public:
    // The archived model of the file, else a new one (archived at once); none
    // when the file is no PDF.
    static std::shared_ptr<ReaderDocument> withDocumentFilePath(const std::string& path,
                                                                const std::optional<std::string>& password);
    // The archived model of the path's bare name, or none.
    static std::shared_ptr<ReaderDocument> unarchiveFromFileName(const std::string& path,
                                                                 const std::optional<std::string>& password);
    // <Application Support>/<name without its last extension>-<key of the path>.plist,
    // for the document's path below the home folder.
    static std::string archiveFilePath(const std::string& relativePath);
    // 36 characters: hexadecimal groups of 8-4-4-4-12 joined by "-".
    static bool isGUID(const std::string& text);
    // The path below the home folder, starting with "/".
    static std::string relativeFilePath(const std::string& fullPath);
    static std::string applicationPath();
    static std::string applicationSupportPath();
    static std::string GUID();
    // "%PDF" among the first 1024 bytes, before any zero byte.
    static bool isPDF(const std::string& path);

    // A new model of the file, or none when it is no PDF.
    static std::shared_ptr<ReaderDocument> initWithFilePath(const std::string& path,
                                                            const std::optional<std::string>& password);

    void saveReaderDocument();
    bool archiveWithFileName(const std::string& relativePath) const;
    // Reads page count, date and size from the file again (from the open
    // document when there is one).
    void updateProperties();

    // The one open document that the reader's pages and thumbnails share while
    // the reader shows the file: opened afresh (with the password) by
    // openPdfDocument(), none before or when it does not open; the problem says
    // why. Main thread; workers are handed the document itself.
    const std::shared_ptr<gfx::PdfDocument>& openPdfDocument();
    const std::shared_ptr<gfx::PdfDocument>& pdfDocument() const { return pdf_; }
    gfx::PdfProblem pdfProblem() const { return pdfProblem_; }
    void closePdfDocument() { pdf_.reset(); }

    const std::string& guid() const { return guid_; }
    std::optional<double> fileDate() const { return fileDate_; } // seconds since 1970
    double lastOpen() const { return lastOpen_; }
    void setLastOpen(double when) { lastOpen_ = when; }
    std::optional<std::uint64_t> fileSize() const { return fileSize_; }
    std::optional<int> pageCount() const { return pageCount_; }
    int pageNumber() const { return pageNumber_; }
    void setPageNumber(int page) { pageNumber_ = page; }
    std::set<int>& bookmarks() { return bookmarks_; }
    const std::set<int>& bookmarks() const { return bookmarks_; }
    // The bare file name.
    std::string fileName() const;
    const std::string& relativePath() const { return fileName_; }
    const std::optional<std::string>& password() const { return password_; }
    // The file's full path: the home folder joined with the stored path, a
    // stored path below /tmp read below /Documents.
    std::string fileURL() const;

    // The moment the reader has never shown the document: 2001-01-01 00:00 UTC.
    static constexpr double kReferenceDate = 978307200;

private:
    ReaderDocument() = default;
    void readFileAttributes(const std::string& path);

    std::string guid_;
    std::optional<double> fileDate_;
    double lastOpen_ = kReferenceDate;
    std::optional<std::uint64_t> fileSize_;
    std::optional<int> pageCount_;
    int pageNumber_ = 1;
    std::set<int> bookmarks_;
    std::string fileName_; // the stored relative path
    std::optional<std::string> password_;
    mutable std::string fileURL_;
    std::shared_ptr<gfx::PdfDocument> pdf_;
    gfx::PdfProblem pdfProblem_ = gfx::PdfProblem::None;
};

// Opens and unlocks a PDF: the empty password first, then the one given (at
// most 125 bytes of UTF-8); none when it cannot be opened or stays locked, the
// problem (when asked for) saying why.
std::shared_ptr<gfx::PdfDocument> OpenPdfDocument(const std::optional<std::string>& path,
                                                  const std::optional<std::string>& password,
                                                  gfx::PdfProblem* problem = nullptr);
