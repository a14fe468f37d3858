#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A CUPS scheduler of the test's own: its own folder, a local socket,
// $CUPS_SERVER pointing at it while it runs, and one queue that prints PDF
// into a file of that folder.
class PrivateCups {
public:
    PrivateCups() = default;
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the scheduler and adds the queue; false (with the reason in
    // error()) when cupsd is not installed or does not come up.
    bool start(const std::string& queue = "TestPDF");
    void stop();

    const std::string& queue() const { return queue_; }
    const std::string& error() const { return error_; }
    // What the queue has printed so far, once every job ended; empty when it did not.
    std::string waitForOutput(double seconds = 20) const;

private:
    std::string folder_, queue_, error_, oldServer_;
    bool hadServer_ = false;
    int pid_ = 0;
};

// Stands in for the desktop's mail program: the mailto handler of a private
// set of desktop settings is a script that writes down what it was handed.
class TestMailHandler {
public:
    // A handler that takes that long before it has the mail (a slow mail program).
    explicit TestMailHandler(double delaySeconds = 0);
    ~TestMailHandler();
    TestMailHandler(const TestMailHandler&) = delete;
    TestMailHandler& operator=(const TestMailHandler&) = delete;

    // The mailto addresses handed over so far, one a line.
    std::vector<std::string> handedMails() const;
    // The attached file of each mail handed over ("" for a mail without one).
    std::vector<std::string> attachedFiles() const;
    // The media type the desktop reads for a file on disk, from its name and bytes.
    static std::string mediaTypeOnDisk(const std::string& path);

private:
    std::string folder_;
    std::vector<std::pair<std::string, std::string>> saved_; // environment to restore
    std::vector<std::string> unset_;
};

// A private set of desktop settings that names no mail program (and no other
// application): as on a machine where none is installed.
class NoMailProgram {
public:
    NoMailProgram();
    ~NoMailProgram();
    NoMailProgram(const NoMailProgram&) = delete;
    NoMailProgram& operator=(const NoMailProgram&) = delete;

private:
    std::string folder_;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::vector<std::string> unset_;
};

} // namespace testsupport
