// Library documents (PDF) from the server: opened from memory, every page's
// size, links and a small rendering read.
#include "Platform/Graphics/PdfDocument.h"
#include "fuzz/FuzzHome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = gfx::PdfDocument::openData(fuzzhome::text(data, size));
    if (!document) return 0;
    document->title();
    const int pages = document->pageCount();
    for (int page = 1; page <= pages && page <= 4; ++page) {
        document->pageSize(page);
        document->links(page);
        document->renderPage(page, {32, 32});
    }
    return 0;
}
