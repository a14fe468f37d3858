#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A stand-in for the sales back end, for tests and for people trying the program
// without the real service: a real HTTP server on 127.0.0.1 that speaks the
// message interface and the file download service from a folder of fixture data.
//
// Fixture folder:
//   users.json                    [{"accountId","password","clientId"}, ...] (password as typed)
//   <client id>/login.json        "content" of the login reply (the session id is added)
//   <client id>/config.json       260   runtime_config.json  261   version.json   263
//   <client id>/userinfo.json     264   products.json        513   icons.json     514
//   <client id>/files.json        515   customers.json       516
//   <client id>/device_status     the status of 262 as text (default "200")
//   <client id>/files/<folder>/<name>   served at /images/<client id>/<folder>/<name>,
//                                 with an ETag of its bytes and its Last-Modified;
//                                 a Range is honoured when If-Range (if any) names them
// The version check (263) also answers without a login, from the first client.
namespace testbackend {

struct RecordedRequest {
    int sequence = 0;
    std::string method;
    std::string target;                              // path and query as sent
    std::string path;                                // decoded path
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string body;
    // Read from the body of a message: its parameters, its command code and method.
    nlohmann::json parameters;
    int command = 0;     // 769 for a download, 0 when unknown
    int replyStatus = 0; // the HTTP status sent
    bool replyGzipped = false;

    std::string header(const std::string& name) const; // "" when absent
    bool hasHeader(const std::string& name) const;
};

struct Fault {
    enum Kind {
        Delay,       // wait delaySeconds, then answer normally
        Drop,        // cut the connection before the body
        Http500,     // answer HTTP 500 with an error page
        NotJson,     // answer HTTP 200 with a body that is not JSON
        Status,      // answer with this status in the envelope (content kept)
        Truncate,    // a download sends truncateAt bytes of the file, then cuts the connection
        IgnoreRange, // a download answers 200 with the whole file, whatever Range asked
        Http404Long, // a download answers 404 with a long error page
        NoLength,    // a download is sent without a Content-Length
        CutJson,     // a message answers 200 with its reply text cut after truncateAt bytes
        CutNoLength, // a download sends truncateAt bytes without any length, then closes as if done
        ErrorPage200, // a download answers 200 with an HTML error page
        ShortLength, // a download announces and sends only its first truncateAt bytes
        Junk,        // a download answers 200 with truncateAt bytes that are not the file
        Trickle,     // a reply is sent truncateAt bytes at a time, delaySeconds apart
        IgnoreIfRange, // a download continues a Range from the file as it is now, whatever If-Range says
        NoValidators,  // a download is sent without ETag or Last-Modified
        Padded,      // a message's reply carries a member of truncateAt spaces (gzipped, it shrinks a thousand times)
        FileReply,   // a message answers 200 with the bytes of replyFile, read as they are sent; a name
                     // ending in ".gz" (".deflate") is sent as gzip (deflate), to a client that accepts it
    };
    Kind kind = Delay;
    int command = 0;      // the command it applies to (769 downloads); 0: every request
    std::string fileName; // for downloads: only this file ("" any)
    int times = 1;        // how many requests it affects; -1 every one
    double delaySeconds = 0;
    std::string status; // for Status
    std::size_t truncateAt = 0;
    std::string replyFile; // for FileReply

    static Fault of(Kind kind, int command = 0, int times = 1) {
        Fault fault;
        fault.kind = kind;
        fault.command = command;
        fault.times = times;
        return fault;
    }
    Fault& file(std::string name) {
        fileName = std::move(name);
        return *this;
    }
    Fault& wait(double seconds) {
        delaySeconds = seconds;
        return *this;
    }
    Fault& answering(std::string code) {
        status = std::move(code);
        return *this;
    }
    Fault& cutAt(std::size_t bytes) {
        truncateAt = bytes;
        return *this;
    }
    Fault& replyingWith(std::string path) {
        replyFile = std::move(path);
        return *this;
    }
};

class TestBackend {
public:
    TestBackend();
    ~TestBackend();
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    // Serves the fixture folder on 127.0.0.1; port 0 takes a free one.
    bool start(const std::string& fixtureFolder, int port = 0);
    void stop();
    int port() const;
    std::string host() const { return "127.0.0.1"; }

    // Every request received, in order.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(int command) const;
    void clearRequests();

    void injectFault(const Fault& fault);
    void clearFaults();

    // The most requests it was handling at one time.
    int maxConcurrentRequests() const;

    // Uploads received (518, 520) in order, as their "syncData" texts.
    std::vector<std::string> uploads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes a small, consistent set of fixtures for one client ("ACME", user "rep",
// password "secret"), with `products` products and their images; large counts
// make a catalogue for benchmarks.
struct FixtureOptions {
    std::string clientId = "ACME";
    std::string accountId = "rep";
    std::string password = "secret";
    int products = 3;
    int categories = 2;
    int customers = 2;
    int libraryFiles = 2;
};
bool writeFixtures(const std::string& folder, const FixtureOptions& options = {});

// A PDF written object by object, with a cross-reference table whose offsets
// are right: object n is objects[n - 1], object 1 the catalogue. The trailer
// declares declaredSize objects when given, else as many as there are; the
// table's one subsection may be given too ("0 <objects + 1>" by default). A
// binary comment after the header line marks the file as binary, as writers do.
std::string pdfOfObjects(const std::vector<std::string>& objects,
                         std::optional<std::uint64_t> declaredSize = std::nullopt,
                         const std::string& subsection = "", bool binaryComment = false);

// A real one-page PDF of about `size` bytes, its bytes after the page varying with the seed.
std::string samplePdf(std::size_t size, unsigned seed = 1);

// The gzip form of a text (for replies and tests).
std::string gzip(const std::string& text);

} // namespace testbackend
