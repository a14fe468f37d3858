#include "Platform/Foundation/Printing.h"

#include <cups/cups.h>

#include <string>

namespace fnd::Printing {

namespace {
// The scheduler is looked up anew each time ($CUPS_SERVER or the client
// settings): libcups otherwise keeps the first one it found, and its
// connection, for the life of the thread.
void followCurrentScheduler() { cupsSetServer(nullptr); }
} // namespace

std::vector<Printer> printers() {
    followCurrentScheduler();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<Printer> found;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue; // instances are options of a queue, not queues
        found.push_back({dests[i].name, dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    return found;
}

bool isPrintingAvailable() { return !printers().empty(); }

JobResult printPdf(const std::string& pdfData, const std::string& title, const std::optional<std::string>& printer,
                   const JobOptions& options) {
    JobResult result;
    followCurrentScheduler();
    std::string queue;
    if (printer) {
        queue = *printer;
    } else {
        for (const auto& p : printers()) {
            if (p.isDefault || queue.empty()) queue = p.name;
        }
    }
    if (queue.empty()) {
        result.error = "no printer";
        return result;
    }
    // The scheduler's filters cut the range and repeat the copies.
    cups_option_t* jobOptions = nullptr;
    int optionCount = 0;
    if (options.copies > 1)
        optionCount = cupsAddOption("copies", std::to_string(options.copies).c_str(), optionCount, &jobOptions);
    if (options.firstPage > 0 && options.lastPage >= options.firstPage) {
        const std::string range = std::to_string(options.firstPage) + "-" + std::to_string(options.lastPage);
        optionCount = cupsAddOption("page-ranges", range.c_str(), optionCount, &jobOptions);
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), optionCount, jobOptions);
    cupsFreeOptions(optionCount, jobOptions);
    if (job <= 0) {
        result.error = cupsLastErrorString();
        return result;
    }
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdfData.data(), pdfData.size()) == HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        result.error = cupsLastErrorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        return result;
    }
    result.jobId = job;
    return result;
}

} // namespace fnd::Printing
