#pragma once

#include "tools/test_backend/TestBackend.h"

#include <cstdint>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <optional>
#include <string>
#include <vector>

extern "C" char** environ;

namespace testsupport {

// A PDF written object by object, with a cross-reference table whose offsets
// are right: for shapes no PDF writer makes. Object n is objects[n - 1]; object
// 1 is the catalogue. The trailer declares declaredSize objects when given,
// else as many as there are; the table's one subsection may be given too
// ("0 4" by default).
inline std::string handMadePdf(const std::vector<std::string>& objects,
                               std::optional<std::uint64_t> declaredSize = std::nullopt,
                               const std::string& subsection = "") {
    return testbackend::pdfOfObjects(objects, declaredSize, subsection);
}

// A document of one page of the media box ("0 0 612 792"), or of no pages.
inline std::string handMadePages(const std::vector<std::string>& mediaBoxes,
                                 std::optional<std::uint64_t> declaredSize = std::nullopt,
                                 const std::string& subsection = "") {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (std::size_t i = 0; i < mediaBoxes.size(); ++i) {
        kids += std::to_string(i + 3) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBoxes[i] + "] >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(mediaBoxes.size()) + " >>";
    return handMadePdf(objects, declaredSize, subsection);
}

// Encrypts a PDF with qpdf (AES-256, the user password given); false when qpdf
// is not installed or fails.
inline bool encryptPdf(const std::string& in, const std::string& out, const std::string& userPassword) {
    std::vector<std::string> args = {"qpdf", "--encrypt", userPassword, "owner-secret", "256", "--", in, out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "qpdf", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
