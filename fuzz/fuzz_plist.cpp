// String tables read from property lists: whatever the text, a dictionary that
// is read writes back and reads again as the same dictionary. The reader's
// state file is one: read as a document's state, every number in it is inside
// what its field holds.
#include "Classes/Common/PropertyList.h"
#include "Classes/Library/ReaderDocument.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>

namespace {

// The state of /Documents/acme/Pdf/state.pdf, as the reader keeps it.
void readAsReaderState(const std::string& text) {
    const std::string path = fuzzhome::home() + "/Documents/acme/Pdf/state.pdf";
    const std::string archive = ReaderDocument::archiveFilePath(ReaderDocument::relativeFilePath(path));
    if (!fnd::FileManager::writeFileAtomically(archive, text)) std::abort();
    auto document = ReaderDocument::unarchiveFromFileName(path, std::nullopt);
    if (!document) return;
    if (document->pageCount() && *document->pageCount() < 0) std::abort();
    if (document->pageNumber() < 1) std::abort();
    for (int page : document->bookmarks()) (void)page;
    document->saveReaderDocument();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzhome::text(data, size);
    auto read = PropertyList::parseStringDictionary(text);
    if (!read) return 0;
    auto again = PropertyList::parseStringDictionary(PropertyList::writeStringDictionary(*read));
    if (!again || *again != *read) std::abort();
    readAsReaderState(text);
    return 0;
}
