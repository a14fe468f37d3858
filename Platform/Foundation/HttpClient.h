#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small HTTP client over libcurl: transfers run on one worker thread, grouped
// into queues that each run a bounded number at a time; every callback reaches
// the main run loop. Cookies set by a server are kept for the whole client and
// sent back to the same host.
namespace fnd {

// A "Content-Range: bytes first-last/total" reply header; total is -1 for "*".
struct ContentRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t total = -1;
};
// Nothing when the header cannot be read or a number does not fit.
std::optional<ContentRange> parseContentRange(const std::string& value);

enum class HttpFailure {
    None,
    Connection,     // no connection, connection lost, truncated reply
    TimedOut,       // no data moved for the inactivity time-out
    Authentication, // the server asked for credentials
    Cancelled,
    BadRequest, // the request could not be built (bad address)
    Other,      // a file that could not be written or moved, anything else
    TooSlow,    // less than the low-speed limit moved for its whole time
    TooLarge,   // a reply beyond its bound, or inflating beyond its ratio
    Refused,    // a download that arrived whole but failed its check (size, content)
};

class HttpQueue;
struct HttpQueueState;

// One attempt of one request. Settings are made before the transfer is added to
// a queue; results are read in the callbacks, on the main loop.
class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
public:
    // Settings.
    std::string url;
    std::string method = "POST";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool acceptCompressed = true;  // ask for gzip and inflate the reply
    double inactivityTimeout = 15; // seconds without any data moving
    std::int64_t tag = 0;
    // A file download when destinationPath is set: the reply goes into
    // temporaryPath and is moved to destinationPath once it completed with 200 or 206.
    std::string destinationPath;
    std::string temporaryPath;
    // Continue a temporary file that exists with a Range request. What the first
    // response said of the whole file (its length, ETag and Last-Modified) is kept
    // beside it (partialRecordPath); a partial without that record, or whose
    // server no longer sends the same file, starts over from the first byte.
    bool allowResume = false;
    // Checks the whole file that arrived, at the path given, before it replaces
    // anything (on the client's thread); false refuses it (HttpFailure::Refused)
    // and drops the temporary file.
    std::function<bool(const std::string& path)> acceptFile;
    // A transfer moving fewer than lowSpeedBytes a second for lowSpeedSeconds
    // fails (HttpFailure::TooSlow): a trickle that keeps the inactivity time-out
    // away must end too. 0 seconds: no such limit.
    long lowSpeedBytes = 0;
    double lowSpeedSeconds = 0;
    // A message's reply body, inflated, may hold at most maxReplyBytes, and grow
    // to at most maxInflation times what came over the wire once past 1 MB
    // (0: no ratio bound); beyond either it fails (HttpFailure::TooLarge).
    std::int64_t maxReplyBytes = std::int64_t{1} << 30;
    double maxInflation = 0;
    std::any userInfo; // for the owner of the transfer

    // Main-loop callbacks. A detached transfer calls none of them any more.
    std::function<void(HttpTransfer&, std::size_t bytes)> onData; // each received chunk of a download
    std::function<void(HttpTransfer&)> onFinished;                // a reply came, whatever its status
    std::function<void(HttpTransfer&, HttpFailure)> onFailed;

    // A new transfer with the same settings, callbacks and owner's info.
    std::shared_ptr<HttpTransfer> copy() const;

    // Stops the transfer. A transfer that is not detached is then reported as
    // failed with HttpFailure::Cancelled.
    void cancel();
    // Drops the callbacks (main loop only).
    void detach();
    bool isDetached() const { return detached_; }
    bool isCancelled() const { return cancelRequested_.load(); }

    // Results.
    long statusCode() const { return statusCode_.load(); }
    // The reply's Content-Length, -1 when it sent none.
    std::int64_t contentLength() const { return contentLength_.load(); }
    // Bytes the temporary file held when this attempt resumed; 0 for a fresh start.
    std::int64_t resumedFrom() const { return resumedFrom_.load(); }
    // Body bytes received by this attempt.
    std::int64_t receivedBytes() const { return receivedBytes_.load(); }
    // Request body bytes this attempt handed to the connection: once any went out,
    // the server may have acted on the request even though no reply came.
    std::int64_t sentBytes() const { return sentBytes_.load(); }
    // The reply body of a message, or the first bytes of a download's error reply.
    const std::string& responseBody() const { return responseBody_; }
    // Hands the reply body over, leaving none (main loop, once the transfer ended).
    std::string takeResponseBody() { return std::exchange(responseBody_, std::string()); }
    // Reply headers with lower-case names (the last value of a repeated header).
    const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
    bool sentRangeRequest() const { return rangeRequested_; }

    // Where the record of a partial file lies.
    static std::string partialRecordPath(const std::string& temporaryPath);
    // Removes a partial file and its record.
    static void removePartial(const std::string& temporaryPath);

private:
    friend class HttpClient;
    friend class HttpQueue;

    // Whether a message's reply may take `bytes` more (worker side).
    bool fitsReply(std::size_t bytes);
    // Whether a reply inflating to `total` bytes stays within both bounds.
    bool withinBounds(std::int64_t total) const;
    // Takes bytes of a message's reply as they came; a compressed one is kept as
    // it came until it is whole (inflateReply).
    bool takeReplyBytes(const char* data, std::size_t bytes);
    // Inflates a whole compressed reply into the reply body, in room made once
    // for its inflated size; false, with tooLarge_ or writeFailed_ set, when it
    // cannot (worker side, once the transfer ended).
    bool inflateReply();
    // Inflates the compressed reply whole: into `into` when given, else only
    // counting; with dropRead each piece of it goes once inflated. Answers the
    // inflated size, or -1 (tooLarge_ or writeFailed_ set).
    std::int64_t inflateWire(std::vector<std::string>& wire, std::string* into, bool dropRead);

    // Worker-side state.
    enum class State { Waiting, Running, Done };
    State state_ = State::Waiting;
    std::weak_ptr<HttpQueueState> queue_;
    void* easy_ = nullptr;
    std::FILE* file_ = nullptr;
    bool fileDecided_ = false;
    bool writesToFile_ = false;
    bool rangeRequested_ = false;
    bool timedOut_ = false;
    bool writeFailed_ = false;
    double lastActivity_ = 0;
    std::int64_t progressNow_ = 0;
    void* headerList_ = nullptr;
    HttpFailure failure_ = HttpFailure::None;
    bool rangeMismatch_ = false;
    bool tooLarge_ = false;
    bool tooSlow_ = false;
    bool compressedReply_ = false; // a gzip or deflate reply, kept in wireBody_ until whole
    bool plainReply_ = false;
    std::vector<std::string> wireBody_; // a compressed reply as it came, in pieces of about a megabyte
    double speedWindowStart_ = 0;
    std::int64_t speedWindowBytes_ = 0;
    std::int64_t wholeLength_ = -1; // of a download: the length of the whole file, -1 unknown
    std::int64_t wireBytes_ = 0;    // of a message: the bytes received before inflating

    std::atomic<bool> cancelRequested_{false};
    bool detached_ = false; // main loop only
    std::atomic<long> statusCode_{0};
    std::atomic<std::int64_t> contentLength_{-1};
    std::atomic<std::int64_t> resumedFrom_{0};
    std::atomic<std::int64_t> receivedBytes_{0};
    std::atomic<std::int64_t> sentBytes_{0};
    std::string responseBody_;
    std::map<std::string, std::string> responseHeaders_;
};

// A queue of transfers running at most maxConcurrent at a time. It is made
// suspended; go() starts it. One failing transfer does not touch the others.
class HttpQueue {
public:
    explicit HttpQueue(int maxConcurrent = 3);
    ~HttpQueue();
    HttpQueue(const HttpQueue&) = delete;
    HttpQueue& operator=(const HttpQueue&) = delete;

    void setMaxConcurrentOperationCount(int count);
    void addOperation(const std::shared_ptr<HttpTransfer>& transfer);
    void go();
    // Transfers held: added and not yet reported. A transfer leaves the count
    // just before its finish or failure callback.
    int operationCount() const;
    // A snapshot of the transfers held, in the order they were added.
    std::vector<std::shared_ptr<HttpTransfer>> operations() const;
    // Cancels every transfer held; those not detached are reported as cancelled.
    void cancelAllOperations();
    // Cancels one transfer and forgets it at once, without any further callback.
    void cancelAndForget(const std::shared_ptr<HttpTransfer>& transfer);

    // Forgets every cookie the servers set (a test begins with an empty jar).
    static void clearCookies();

    // Overall download progress of the queue, 0 to 1, never falling while the
    // queue holds transfers (main loop). The end of a run, when the last transfer
    // has been reported, is the owner's to announce.
    std::function<void(float)> onProgress;

private:
    friend class HttpClient;
    void deliver(const std::shared_ptr<HttpTransfer>& transfer, bool finished, HttpFailure failure);
    void chunkArrived(const std::shared_ptr<HttpTransfer>& transfer, std::size_t bytes);
    void reportProgress();

    std::shared_ptr<HttpQueueState> state_;
    // Progress bookkeeping (main loop).
    int epochTotal_ = 0;
    int epochDone_ = 0;
    float lastProgress_ = 0;
};

} // namespace fnd
