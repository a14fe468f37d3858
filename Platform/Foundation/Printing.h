#pragma once

#include <optional>
#include <string>
#include <vector>

// Printing through the desktop's CUPS scheduler (the server CUPS itself finds,
// or $CUPS_SERVER).
namespace fnd::Printing {

struct Printer {
    std::string name;
    bool isDefault = false;
};

// The print queues the scheduler offers; empty when it cannot be reached.
std::vector<Printer> printers();
// Whether there is anywhere to print: a scheduler with at least one queue.
bool isPrintingAvailable();

struct JobResult {
    int jobId = 0;     // 0 when the job was refused
    std::string error; // the scheduler's reason when refused
    bool ok() const { return jobId > 0; }
};

struct JobOptions {
    int copies = 1;
    // The pages to print, from 1; 0 and 0 for the whole document.
    int firstPage = 0, lastPage = 0;
};

// Sends a PDF as one job to the queue (the default queue when none is named).
JobResult printPdf(const std::string& pdfData, const std::string& title,
                   const std::optional<std::string>& printer = std::nullopt, const JobOptions& options = {});

} // namespace fnd::Printing
