#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fnd::DocumentConverter {

// Whether an office suite that turns documents into PDF is installed.
bool isAvailable();

// Turns the document (an absolute path) into a PDF in the output folder, with
// LibreOffice in headless mode and a profile folder of its own, started without
// a shell. Runs on a thread of its own; the callback gets the PDF's path, or
// none when the conversion failed or ran past the time-out, on the main loop.
void convertToPdf(const std::string& documentPath, const std::string& outputFolder, double timeoutSeconds,
                  std::function<void(std::optional<std::string> pdfPath)> done);

} // namespace fnd::DocumentConverter
