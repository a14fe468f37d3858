/*
 * Keeps the reading state of one PDF as a dictionary of texts in a property list, and reads it
 * back when the same path is opened again. withDocumentFilePath tries the stored state first;
 * without a usable one it builds a new model from the file and stores it at once. Changes made
 * afterwards stay in memory until saveReaderDocument runs. Calling openPdfDocument before
 * updateProperties lets the page count come from the document opened with the password. The
 * password itself is never written out.
 */
#include "Classes/Library/ReaderDocument.h"

#include "Classes/Common/PropertyList.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
namespace fm = fnd::FileManager;

namespace {

// The archive's texts; an unset value is written as the empty text.
std::string numberText(const std::optional<double>& value) {
    if (!value) return {};
    std::ostringstream out;
    // Seventeen significant digits are enough for a double to read back as exactly the same value.
    out.precision(17);
    out << *value;
    return out.str();
}

// A stored number; text that is no finite number ("nan", "inf", junk) is missing.
std::optional<double> numberOf(const PropertyList::StringDictionary& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || it->second.empty()) return std::nullopt;
    double value;
    try {
        value = std::stod(it->second);
    } catch (...) {
        // std::stod throws both for text without a number and for one too large for a double, such
        // as "1e999".
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A stored whole number within [low, high]; anything else is missing, never cast.
template <typename T>
std::optional<T> wholeNumberOf(const PropertyList::StringDictionary& d, const char* key, T low, T high) {
    const auto value = numberOf(d, key);
    // The range is tested on the double because casting one that does not fit the target type is
    // undefined. With limits 1 and 2147483647, "0" and "3e9" both come back as missing.
    if (!value || *value < double(low) || *value > double(high)) return std::nullopt;
    return static_cast<T>(*value);
}

// The set is ordered, so pages 7 and 3 are written as "3,7"; no bookmarks give the empty text.
std::string bookmarksText(const std::set<int>& pages) {
    std::string out;
    for (int page : pages) out += (out.empty() ? "" : ",") + std::to_string(page);
    return out;
}

// Parts that std::stoi rejects are dropped one by one, so "3,,x,7" still yields 3 and 7. Page
// limits are not checked here; updateProperties removes bookmarks outside the document once the
// page count is known.
std::set<int> bookmarksOf(const std::string& text) {
    std::set<int> pages;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        try {
            pages.insert(std::stoi(part));
        } catch (...) {}
    }
    return pages;
}

std::string bareName(const std::string& path) { return fs::path(path).filename().string(); }

} // namespace

std::string ReaderDocument::applicationPath() { return fnd::AppPaths::home(); }

std::string ReaderDocument::applicationSupportPath() {
    const std::string folder = fnd::AppPaths::applicationSupport();
    fm::createDirectory(folder, true);
    return folder;
}

std::string ReaderDocument::GUID() {
    gchar* uuid = g_uuid_string_random();
    std::string text(uuid);
    // GLib allocated the string, so it is released with g_free, after the copy has been taken.
    g_free(uuid);
    for (char& c : text) c = static_cast<char>(g_ascii_toupper(c));
    return text;
}

std::string ReaderDocument::archiveFilePath(const std::string& relativePath) {
    // Named by the bare name without its last extension, and told apart by the
    // whole path below the home (which holds the client's folder), so one
    // client's document never takes another's reading state.
    const std::uint64_t key = std::hash<std::string>{}(relativePath);
    // The tag needs 18 bytes: the dash, 16 zero-padded hexadecimal digits and the closing zero.
    // "/Documents/a/Plan.pdf" thus becomes "Plan-", the 16 digits and ".plist". Saving and loading
    // must pass the same relative path to arrive at the same file.
    char tag[24];
    std::snprintf(tag, sizeof tag, "-%016llx", static_cast<unsigned long long>(key));
    return (fs::path(applicationSupportPath()) / fs::path(relativePath).stem()).string() + tag + ".plist";
}

bool ReaderDocument::isGUID(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !g_ascii_isxdigit(text[i])) return false;
    }
    return true;
}

// With the home "/home/me", "/home/me/Documents/a.pdf" becomes "/Documents/a.pdf"; a path that
// does not contain the home comes back unchanged. The result serves as archive key and stored
// name, and fileURL puts the home back in front.
std::string ReaderDocument::relativeFilePath(const std::string& fullPath) {
    const std::string home = applicationPath();
    const auto at = fullPath.find(home);
    return at == std::string::npos ? fullPath : fullPath.substr(0, at) + fullPath.substr(at + home.size());
}

bool ReaderDocument::isPDF(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char head[1024];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The search stops at a zero byte.
    const std::string_view text(head, strnlen(head, n));
    return text.find("%PDF") != std::string_view::npos;
}

std::shared_ptr<ReaderDocument> ReaderDocument::withDocumentFilePath(const std::string& path,
                                                                     const std::optional<std::string>& password) {
    // A stored state is returned without looking at the PDF, so its page count, size and date are
    // those of the last save until updateProperties runs.
    auto document = unarchiveFromFileName(path, password);
    if (document) {
        if (password) document->password_ = password;
        return document;
    }
    return initWithFilePath(path, password);
}

std::shared_ptr<ReaderDocument> ReaderDocument::unarchiveFromFileName(const std::string& path,
                                                                      const std::optional<std::string>& password) {
    const std::string relative = relativeFilePath(path);
    auto archive = PropertyList::readStringDictionary(archiveFilePath(relative));
    if (!archive) return nullptr;
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<ReaderDocument> document(new ReaderDocument());
    auto text = [&](const char* key) {
        auto it = archive->find(key);
        return it == archive->end() ? std::string() : it->second;
    };
    // A state kept for another path, or with a name that is no GUID, is not this document's.
    if (text("FileName") != relative) return nullptr;
    document->guid_ = isGUID(text("FileGUID")) ? text("FileGUID") : GUID();
    document->fileName_ = text("FileName");
    document->fileDate_ = numberOf(*archive, "FileDate");
    constexpr int kMostPages = std::numeric_limits<int>::max();
    document->pageCount_ = wholeNumberOf(*archive, "PageCount", 0, kMostPages);
    // Only the lower limit means something here: the page may still lie past the end of the file,
    // and updateProperties clamps it.
    document->pageNumber_ = wholeNumberOf(*archive, "PageNumber", 1, kMostPages).value_or(1);
    document->bookmarks_ = bookmarksOf(text("Bookmarks"));
    // Below 2^63: the largest double under 2^64 would still round past it.
    document->fileSize_ = wholeNumberOf<std::uint64_t>(*archive, "FileSize", 0, std::uint64_t(1) << 63);
    document->lastOpen_ = numberOf(*archive, "LastOpen").value_or(kReferenceDate);
    (void)password; // never archived; the caller's password is set by withDocumentFilePath
    return document;
}

std::shared_ptr<ReaderDocument> ReaderDocument::initWithFilePath(const std::string& path,
                                                                 const std::optional<std::string>& password) {
    if (!isPDF(path)) return nullptr;
    std::shared_ptr<ReaderDocument> document(new ReaderDocument());
    document->guid_ = GUID();
    document->password_ = password;
    // Must be set before the first fileURL call, which caches its result; called earlier, it would
    // keep a path built from an empty name. A PDF that does not open still gets a model, with no
    // page count.
    document->fileName_ = relativeFilePath(path);
    if (auto pdf = OpenPdfDocument(document->fileURL(), password)) document->pageCount_ = pdf->pageCount();
    document->lastOpen_ = kReferenceDate;
    document->readFileAttributes(path);
    document->saveReaderDocument();
    return document;
}

void ReaderDocument::readFileAttributes(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // Both values are cleared together, so a missing file or a folder never shows the size and
        // date of an earlier one.
        fileDate_.reset();
        fileSize_.reset();
        return;
    }
    fileSize_ = static_cast<std::uint64_t>(info.st_size);
    fileDate_ = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
}

std::string ReaderDocument::fileName() const { return bareName(fileName_); }

std::string ReaderDocument::fileURL() const {
    if (fileURL_.empty()) {
        // A document kept while it downloaded into tmp/ is read where it was moved to.
        std::string relative = fileName_;
        // "/tmp/a.pdf" is read as "/Documents/a.pdf". fileName_ keeps the old path, so the archive
        // is still found under the same key.
        if (relative.rfind("/tmp/", 0) == 0) relative = "/Documents/" + relative.substr(5);
        // The leading slash has to go, because joining an absolute path with operator/ would
        // discard the home folder.
        fileURL_ = (fs::path(applicationPath()) / fs::path(relative).relative_path()).string();
    }
    return fileURL_;
}

void ReaderDocument::saveReaderDocument() { archiveWithFileName(fileName_); }

// The argument only picks the archive file, while the FileName entry is always fileName_. A state
// written under a different path is therefore turned down by unarchiveFromFileName, which compares
// the two.
bool ReaderDocument::archiveWithFileName(const std::string& relativePath) const {
    PropertyList::StringDictionary archive = {
        {"FileGUID", guid_},
        {"FileName", fileName_},
        {"FileDate", numberText(fileDate_)},
        {"PageCount", pageCount_ ? std::to_string(*pageCount_) : std::string()},
        {"PageNumber", std::to_string(pageNumber_)},
        {"Bookmarks", bookmarksText(bookmarks_)},
        {"FileSize", fileSize_ ? std::to_string(*fileSize_) : std::string()},
        {"LastOpen", numberText(lastOpen_)},
    };
    return fm::writeFileAtomically(archiveFilePath(relativePath), PropertyList::writeStringDictionary(archive));
}

// Replaces the previous document, or leaves none on failure; holders of the old shared pointer
// keep it alive. The returned reference follows pdf_, so whoever needs this document beyond the
// next open or close must copy the pointer.
const std::shared_ptr<gfx::PdfDocument>& ReaderDocument::openPdfDocument() {
    pdf_ = OpenPdfDocument(fileURL(), password_, &pdfProblem_);
    return pdf_;
}

void ReaderDocument::updateProperties() {
    if (pdf_) pageCount_ = pdf_->pageCount();
    else if (auto pdf = gfx::PdfDocument::openFile(fileURL())) pageCount_ = pdf->pageCount();
    readFileAttributes(fileURL());
    // A file updated since the state was kept may have fewer pages now.
    if (pageCount_ && *pageCount_ > 0) {
        pageNumber_ = std::clamp(pageNumber_, 1, *pageCount_);
        std::erase_if(bookmarks_, [&](int page) { return page < 1 || page > *pageCount_; });
    }
}

std::shared_ptr<gfx::PdfDocument> OpenPdfDocument(const std::optional<std::string>& path,
                                                  const std::optional<std::string>& password,
                                                  gfx::PdfProblem* problem) {
    // Set first so that a call without a path also reports a problem.
    if (problem) *problem = gfx::PdfProblem::Unreadable;
    if (!path) return nullptr;
    std::string given = password.value_or("");
    // The unlock takes at most 125 bytes of text; a longer password leaves the document locked.
    if (given.size() > 125) given.clear();
    return gfx::PdfDocument::openFile(*path, given, problem);
}
