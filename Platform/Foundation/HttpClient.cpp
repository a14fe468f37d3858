#include "Platform/Foundation/HttpClient.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace fnd {

namespace {

// Error replies of downloads are kept only this far: enough to tell a short
// "not found" page from a long one.
constexpr std::size_t kErrorBodyLimit = 64 * 1024;

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Reads the digits at text[i...] into value; false when there are none or they do not fit.
bool readCount(const std::string& text, std::size_t& i, std::int64_t& value) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    value = 0;
    std::size_t begin = i;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Checked before multiplying: twenty digits would wrap.
        if (value > (kMax - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return i > begin;
}

} // namespace

std::optional<ContentRange> parseContentRange(const std::string& header) {
    const std::string v = lowercase(trim(header));
    if (v.rfind("bytes", 0) != 0) return std::nullopt;
    std::size_t i = 5;
    while (i < v.size() && (v[i] == ' ' || v[i] == '=')) ++i;
    ContentRange range;
    if (!readCount(v, i, range.first) || i >= v.size() || v[i++] != '-') return std::nullopt;
    if (!readCount(v, i, range.last) || i >= v.size() || v[i++] != '/') return std::nullopt;
    if (i < v.size() && v[i] == '*' && i + 1 == v.size()) {
        range.total = -1;
    } else if (!readCount(v, i, range.total) || i != v.size()) {
        return std::nullopt;
    }
    if (range.last < range.first || (range.total >= 0 && range.last >= range.total)) return std::nullopt;
    return range;
}

namespace {

// What the first response said of the whole file, kept beside its partial:
// three lines, the length (-1 unknown), the ETag and the Last-Modified ("" none).
struct PartialRecord {
    std::int64_t length = -1;
    std::string etag;
    std::string lastModified;
};

std::optional<PartialRecord> readPartialRecord(const std::string& temporaryPath) {
    std::string text;
    if (!FileManager::readFile(HttpTransfer::partialRecordPath(temporaryPath), text)) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (lines.size() != 3) return std::nullopt;
    PartialRecord record;
    std::size_t i = 0;
    if (lines[0] == "-1") record.length = -1;
    else if (!readCount(lines[0], i, record.length) || i != lines[0].size()) return std::nullopt;
    record.etag = lines[1];
    record.lastModified = lines[2];
    return record;
}

bool writePartialRecord(const std::string& temporaryPath, const PartialRecord& record) {
    // Header values never hold a line break (the reader trims them), so lines suffice.
    return FileManager::writeFileAtomically(HttpTransfer::partialRecordPath(temporaryPath),
                                            std::to_string(record.length) + "\n" + record.etag + "\n" +
                                                record.lastModified + "\n");
}

std::string headerOf(const std::map<std::string, std::string>& headers, const char* name) {
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

} // namespace

std::string HttpTransfer::partialRecordPath(const std::string& temporaryPath) { return temporaryPath + ".whole"; }

void HttpTransfer::removePartial(const std::string& temporaryPath) {
    if (temporaryPath.empty()) return;
    FileManager::removeItem(temporaryPath);
    FileManager::removeItem(partialRecordPath(temporaryPath));
}

struct HttpQueueState {
    std::shared_ptr<class HttpClient> client;
    HttpQueue* owner = nullptr;                     // main loop only; cleared when the queue goes
    std::deque<std::shared_ptr<HttpTransfer>> held; // guarded by the client's mutex
    int maxConcurrent = 3;
    int running = 0;
    bool started = false;
};

// The worker: one thread driving one curl multi handle for every queue.
class HttpClient {
public:
    static std::shared_ptr<HttpClient> shared() {
        static std::shared_ptr<HttpClient> instance = std::make_shared<HttpClient>();
        return instance;
    }

    HttpClient() {
        RunLoop::main(); // the main loop must outlive the worker that posts to it
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        worker_ = std::thread([this] { run(); });
    }

    ~HttpClient() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
        for (auto& transfer : active_) releaseHandle(*transfer);
        active_.clear();
        curl_multi_cleanup(multi_);
        curl_share_cleanup(share_);
    }

    void addQueue(const std::shared_ptr<HttpQueueState>& queue) {
        std::lock_guard<std::mutex> guard(mutex);
        queues_.push_back(queue);
    }

    void removeQueue(const HttpQueueState* queue) {
        std::lock_guard<std::mutex> guard(mutex);
        queues_.erase(std::remove_if(queues_.begin(), queues_.end(),
                                     [&](const std::weak_ptr<HttpQueueState>& q) {
                                         auto locked = q.lock();
                                         return !locked || locked.get() == queue;
                                     }),
                      queues_.end());
    }

    void wake() { curl_multi_wakeup(multi_); }

    // The jar is touched by the worker only; the caller waits until it is empty.
    void clearCookies() {
        std::unique_lock<std::mutex> guard(mutex);
        clearCookiesRequested_ = true;
        wake();
        cookiesCleared_.wait(guard, [&] { return !clearCookiesRequested_ || stop_; });
    }

    std::mutex mutex; // guards the queues' transfer lists and states

private:
    void run() {
        while (true) {
            std::vector<std::shared_ptr<HttpTransfer>> starting;
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (stop_) return;
                if (clearCookiesRequested_) {
                    if (CURL* easy = curl_easy_init()) {
                        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
                        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
                        curl_easy_cleanup(easy);
                    }
                    clearCookiesRequested_ = false;
                    cookiesCleared_.notify_all();
                }
                starting = takeStartableTransfers();
            }
            for (auto& transfer : starting) begin(transfer);
            abortCancelledOrIdle();
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                HttpTransfer* raw = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                CURLcode result = msg->data.result;
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [&](const std::shared_ptr<HttpTransfer>& t) { return t.get() == raw; });
                if (it == active_.end()) continue;
                auto transfer = *it;
                active_.erase(it);
                complete(transfer, result);
            }
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
    }

    // Under the mutex: picks what each started queue has room for; reports
    // waiting transfers that were cancelled before they began.
    std::vector<std::shared_ptr<HttpTransfer>> takeStartableTransfers() {
        std::vector<std::shared_ptr<HttpTransfer>> starting;
        for (auto& weak : queues_) {
            auto queue = weak.lock();
            if (!queue) continue;
            for (auto& transfer : queue->held) {
                if (transfer->state_ != HttpTransfer::State::Waiting) continue;
                if (transfer->cancelRequested_) {
                    transfer->state_ = HttpTransfer::State::Done;
                    transfer->failure_ = HttpFailure::Cancelled;
                    post(queue, transfer, false, HttpFailure::Cancelled);
                    continue;
                }
                if (!queue->started || queue->running >= queue->maxConcurrent) continue;
                transfer->state_ = HttpTransfer::State::Running;
                ++queue->running;
                starting.push_back(transfer);
            }
        }
        return starting;
    }

    void abortCancelledOrIdle() {
        double now = steadyNow();
        std::vector<std::shared_ptr<HttpTransfer>> ended;
        for (auto& transfer : active_) {
            HttpTransfer& t = *transfer;
            if (t.cancelRequested_) {
                t.failure_ = HttpFailure::Cancelled;
                ended.push_back(transfer);
            } else if (now - t.lastActivity_ > t.inactivityTimeout) {
                t.timedOut_ = true;
                ended.push_back(transfer);
            } else if (t.lowSpeedSeconds > 0 && now - t.speedWindowStart_ >= t.lowSpeedSeconds) {
                // Each window must move its share; a trickle fails at the end of its first short one.
                const double moved = static_cast<double>(t.progressNow_ - t.speedWindowBytes_);
                if (moved < static_cast<double>(t.lowSpeedBytes) * (now - t.speedWindowStart_)) {
                    t.tooSlow_ = true;
                    ended.push_back(transfer);
                } else {
                    t.speedWindowStart_ = now;
                    t.speedWindowBytes_ = t.progressNow_;
                }
            }
        }
        for (auto& transfer : ended) {
            active_.erase(std::find(active_.begin(), active_.end(), transfer));
            complete(transfer, CURLE_ABORTED_BY_CALLBACK);
        }
    }

    void begin(const std::shared_ptr<HttpTransfer>& transfer) {
        HttpTransfer& t = *transfer;
        t.lastActivity_ = steadyNow();
        t.speedWindowStart_ = t.lastActivity_;
        t.speedWindowBytes_ = 0;
        CURL* easy = curl_easy_init();
        t.easy_ = easy;
        active_.push_back(transfer);
        if (!easy) {
            active_.pop_back();
            complete(transfer, CURLE_FAILED_INIT);
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on, no file
        curl_easy_setopt(easy, CURLOPT_USERAGENT, ("Vantorel/" + AppPaths::appVersion()).c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        long connectMs = static_cast<long>(std::max(1.0, t.inactivityTimeout * 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        if (t.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
        } else if (t.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        const bool download = !t.destinationPath.empty();
        if (t.acceptCompressed && !download) {
            // Inflated here, not by curl: once whole, into room made once for it, and
            // measured against the reply's bounds.
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
            curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        }

        curl_slist* list = nullptr;
        for (const auto& [name, value] : t.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
        list = curl_slist_append(list, "Expect:");
        t.rangeRequested_ = false;
        t.resumedFrom_ = 0;
        t.wholeLength_ = -1;
        if (download && t.allowResume) {
            const std::int64_t have = FileManager::fileSize(t.temporaryPath);
            const auto record = have > 0 ? readPartialRecord(t.temporaryPath) : std::nullopt;
            if (record && record->length > have) {
                t.rangeRequested_ = true;
                t.resumedFrom_ = have;
                t.wholeLength_ = record->length;
                list = curl_slist_append(list, ("Range: bytes=" + std::to_string(have) + "-").c_str());
                // The rest only of the same file; another version comes whole.
                const std::string& validator = !record->etag.empty() ? record->etag : record->lastModified;
                if (!validator.empty()) list = curl_slist_append(list, ("If-Range: " + validator).c_str());
            } else if (have >= 0) {
                // Left by an earlier run, a refused file or an unknown length: nothing
                // tells that the server's file is still the one it began.
                HttpTransfer::removePartial(t.temporaryPath);
            }
        }
        t.headerList_ = list;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpClient::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            active_.pop_back();
            complete(transfer, CURLE_FAILED_INIT);
        }
    }

    static size_t onHeader(char* buffer, size_t size, size_t count, void* data) {
        auto* t = static_cast<HttpTransfer*>(data);
        size_t bytes = size * count;
        t->lastActivity_ = steadyNow();
        std::string line(buffer, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new reply begins (after an interim one): forget what came before.
            t->responseHeaders_.clear();
            t->contentLength_ = -1;
            std::size_t space = line.find(' ');
            if (space != std::string::npos) t->statusCode_ = std::strtol(line.c_str() + space + 1, nullptr, 10);
            return bytes;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) return bytes;
        std::string name = lowercase(trim(line.substr(0, colon)));
        std::string value = trim(line.substr(colon + 1));
        t->responseHeaders_[name] = value;
        if (name == "content-length") {
            char* end = nullptr;
            long long length = std::strtoll(value.c_str(), &end, 10);
            if (end != value.c_str() && length >= 0) t->contentLength_ = length;
        }
        return bytes;
    }

    // Chooses where a download's body goes, once its status is known.
    static bool decideFile(HttpTransfer& t, long status) {
        t.fileDecided_ = true;
        t.statusCode_ = status;
        if (status == 206 && t.rangeRequested_) {
            // The rest of the very file begun: from where the partial ends, of the length first announced.
            auto range = parseContentRange(headerOf(t.responseHeaders_, "content-range"));
            if (!range || range->first != t.resumedFrom_ || range->total != t.wholeLength_) {
                t.rangeMismatch_ = true;
                return false;
            }
            t.file_ = std::fopen(t.temporaryPath.c_str(), "ab");
        } else if (status == 200 || status == 206) {
            // Whole file (also when the server ignored the Range request or sent
            // another version): start anew, and note what the response says of it.
            t.resumedFrom_ = 0;
            t.wholeLength_ = -1;
            if (status == 200) {
                t.wholeLength_ = t.contentLength_;
            } else if (auto range = parseContentRange(headerOf(t.responseHeaders_, "content-range"));
                       range && range->first == 0) {
                t.wholeLength_ = range->total;
            }
            FileManager::createDirectory(FileManager::deletingLastPathComponent(t.temporaryPath), true);
            if (t.allowResume) {
                PartialRecord record{t.wholeLength_, headerOf(t.responseHeaders_, "etag"),
                                     headerOf(t.responseHeaders_, "last-modified")};
                if (!writePartialRecord(t.temporaryPath, record)) FileManager::removeItem(
                        HttpTransfer::partialRecordPath(t.temporaryPath));
            }
            t.file_ = std::fopen(t.temporaryPath.c_str(), "wb");
            // A download is this user's only, whatever the umask says.
            if (t.file_) FileManager::makePrivate(t.temporaryPath);
        } else {
            t.writesToFile_ = false;
            return true;
        }
        if (!t.file_) {
            t.writeFailed_ = true;
            return false;
        }
        t.writesToFile_ = true;
        return true;
    }

    static size_t onWrite(char* buffer, size_t size, size_t count, void* data) {
        auto* t = static_cast<HttpTransfer*>(data);
        size_t bytes = size * count;
        t->lastActivity_ = steadyNow();
        const bool download = !t->destinationPath.empty();
        if (!download) return t->takeReplyBytes(buffer, bytes) ? bytes : 0;
        if (!t->fileDecided_) {
            long status = 0;
            curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_RESPONSE_CODE, &status);
            if (!decideFile(*t, status)) return 0;
        }
        t->receivedBytes_ += static_cast<std::int64_t>(bytes);
        if (!t->writesToFile_) {
            if (t->responseBody_.size() < kErrorBodyLimit) {
                t->responseBody_.append(buffer, std::min(bytes, kErrorBodyLimit - t->responseBody_.size()));
            }
            return bytes;
        }
        if (std::fwrite(buffer, 1, bytes, t->file_) != bytes) {
            t->writeFailed_ = true;
            return 0;
        }
        if (auto queue = t->queue_.lock()) {
            RunLoop::main().post([queue, self = t->shared_from_this(), bytes] {
                if (queue->owner) queue->owner->chunkArrived(self, bytes);
            });
        }
        return bytes;
    }

    static int onProgress(void* data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
        (void)dltotal;
        (void)ultotal;
        auto* t = static_cast<HttpTransfer*>(data);
        if (ulnow > t->sentBytes_) t->sentBytes_ = static_cast<std::int64_t>(ulnow);
        std::int64_t moved = static_cast<std::int64_t>(dlnow) + static_cast<std::int64_t>(ulnow);
        double now = steadyNow();
        if (moved != t->progressNow_) {
            t->progressNow_ = moved;
            t->lastActivity_ = now;
        }
        if (t->cancelRequested_) return 1;
        if (now - t->lastActivity_ > t->inactivityTimeout) {
            t->timedOut_ = true;
            return 1;
        }
        return 0;
    }

    void releaseHandle(HttpTransfer& t) {
        if (t.easy_) {
            curl_multi_remove_handle(multi_, static_cast<CURL*>(t.easy_));
            curl_easy_cleanup(static_cast<CURL*>(t.easy_));
            t.easy_ = nullptr;
        }
        if (t.headerList_) {
            curl_slist_free_all(static_cast<curl_slist*>(t.headerList_));
            t.headerList_ = nullptr;
        }
        if (t.file_) {
            std::fclose(t.file_);
            t.file_ = nullptr;
        }
    }

    static HttpFailure failureOf(CURLcode result) {
        switch (result) {
        case CURLE_OK: return HttpFailure::None;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_PARTIAL_FILE:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return HttpFailure::Connection;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
        case CURLE_LOGIN_DENIED:
        case CURLE_REMOTE_ACCESS_DENIED: return HttpFailure::Authentication;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpFailure::BadRequest;
        default: return HttpFailure::Other;
        }
    }

    // Ends one running transfer on the worker: closes its file, moves a finished
    // download into place, and hands the outcome to the main loop.
    void complete(const std::shared_ptr<HttpTransfer>& transfer, CURLcode result) {
        HttpTransfer& t = *transfer;
        long status = 0;
        curl_off_t sent = 0;
        if (t.easy_) {
            curl_easy_getinfo(static_cast<CURL*>(t.easy_), CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(static_cast<CURL*>(t.easy_), CURLINFO_SIZE_UPLOAD_T, &sent);
        }
        if (status) t.statusCode_ = status;
        if (sent > t.sentBytes_) t.sentBytes_ = static_cast<std::int64_t>(sent);
        releaseHandle(t);
        const bool download = !t.destinationPath.empty();
        // A compressed reply is inflated once it is whole.
        if (!download && result == CURLE_OK && !t.cancelRequested_) t.inflateReply();

        HttpFailure failure = failureOf(result);
        if (t.cancelRequested_) failure = HttpFailure::Cancelled;
        else if (t.timedOut_) failure = HttpFailure::TimedOut;
        else if (t.tooSlow_) failure = HttpFailure::TooSlow;
        else if (t.tooLarge_) failure = HttpFailure::TooLarge;
        else if (t.rangeMismatch_ || t.writeFailed_) failure = HttpFailure::Other;

        if (failure == HttpFailure::None && (t.statusCode_ == 401 || t.statusCode_ == 407)) {
            failure = HttpFailure::Authentication;
        }
        if (download) {
            const long code = t.statusCode_;
            const bool whole = code == 200 || code == 206;
            if (t.rangeMismatch_ || (t.rangeRequested_ && failure == HttpFailure::None && !whole)) {
                // The server would not continue this file: the next attempt starts over.
                HttpTransfer::removePartial(t.temporaryPath);
            }
            if (failure == HttpFailure::None && whole) {
                if (!t.fileDecided_) {
                    // An empty body: nothing was written, yet the (rest of the) file is complete.
                    if (!decideFile(t, code)) failure = HttpFailure::Other;
                    if (t.file_) {
                        std::fclose(t.file_);
                        t.file_ = nullptr;
                    }
                }
                if (failure == HttpFailure::None && !arrivedWhole(t)) {
                    // Nothing of it is worth continuing either.
                    HttpTransfer::removePartial(t.temporaryPath);
                    failure = HttpFailure::Refused;
                }
                if (failure == HttpFailure::None && !moveIntoPlace(t)) failure = HttpFailure::Other;
                if (failure == HttpFailure::None) FileManager::removeItem(HttpTransfer::partialRecordPath(t.temporaryPath));
            }
        }
        t.failure_ = failure;
        auto queue = t.queue_.lock();
        std::lock_guard<std::mutex> guard(mutex);
        t.state_ = HttpTransfer::State::Done;
        if (queue) {
            --queue->running;
            post(queue, transfer, failure == HttpFailure::None, failure);
        }
    }

    // The file holds as many bytes as the server announced of the whole, and its owner accepts it.
    static bool arrivedWhole(HttpTransfer& t) {
        const std::int64_t size = FileManager::fileSize(t.temporaryPath);
        if (size < 0 || (t.wholeLength_ >= 0 && size != t.wholeLength_)) return false;
        return !t.acceptFile || t.acceptFile(t.temporaryPath);
    }

    static bool moveIntoPlace(HttpTransfer& t) {
        FileManager::createDirectory(FileManager::deletingLastPathComponent(t.destinationPath), true);
        // A rename replaces an older version at once: readers see the old file or the new one.
        if (std::rename(t.temporaryPath.c_str(), t.destinationPath.c_str()) == 0) return true;
        if (FileManager::fileExists(t.destinationPath) && !FileManager::removeItem(t.destinationPath)) return false;
        if (FileManager::moveItem(t.temporaryPath, t.destinationPath)) return true;
        // Different file systems: copy, then drop the temporary file.
        if (!FileManager::copyItem(t.temporaryPath, t.destinationPath)) return false;
        FileManager::removeItem(t.temporaryPath);
        return true;
    }

    static void post(const std::shared_ptr<HttpQueueState>& queue, const std::shared_ptr<HttpTransfer>& transfer,
                     bool finished, HttpFailure failure) {
        RunLoop::main().post([queue, transfer, finished, failure] {
            if (queue->owner) queue->owner->deliver(transfer, finished, failure);
        });
    }

    CURLM* multi_ = nullptr;
    CURLSH* share_ = nullptr;
    std::thread worker_;
    bool stop_ = false;
    bool clearCookiesRequested_ = false;
    std::condition_variable cookiesCleared_;
    std::vector<std::weak_ptr<HttpQueueState>> queues_;
    std::vector<std::shared_ptr<HttpTransfer>> active_; // worker only
};

// HttpTransfer

std::shared_ptr<HttpTransfer> HttpTransfer::copy() const {
    auto other = std::make_shared<HttpTransfer>();
    other->url = url;
    other->method = method;
    other->headers = headers;
    other->body = body;
    other->acceptCompressed = acceptCompressed;
    other->inactivityTimeout = inactivityTimeout;
    other->tag = tag;
    other->destinationPath = destinationPath;
    other->temporaryPath = temporaryPath;
    other->allowResume = allowResume;
    other->acceptFile = acceptFile;
    other->lowSpeedBytes = lowSpeedBytes;
    other->lowSpeedSeconds = lowSpeedSeconds;
    other->maxReplyBytes = maxReplyBytes;
    other->maxInflation = maxInflation;
    other->userInfo = userInfo;
    other->onData = onData;
    other->onFinished = onFinished;
    other->onFailed = onFailed;
    return other;
}

bool HttpTransfer::takeReplyBytes(const char* data, std::size_t bytes) {
    wireBytes_ += static_cast<std::int64_t>(bytes);
    receivedBytes_ += static_cast<std::int64_t>(bytes);
    if (!compressedReply_ && !plainReply_) {
        const std::string encoding = lowercase(headerOf(responseHeaders_, "content-encoding"));
        compressedReply_ = encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
        plainReply_ = !compressedReply_;
    }
    if (compressedReply_) {
        // Kept as it came: inflated as it arrives, the body would grow by doubling
        // and hold up to three times its size while it grows. What it inflates to
        // is known once it is whole, and takes its room then, once; the pieces go
        // as they are inflated, so that the two are never held whole together.
        if (wireBytes_ > maxReplyBytes) {
            tooLarge_ = true;
            return false;
        }
        constexpr std::size_t kWirePiece = std::size_t{1} << 20;
        if (wireBody_.empty() || wireBody_.back().size() >= kWirePiece) {
            wireBody_.emplace_back();
            wireBody_.back().reserve(kWirePiece);
        }
        wireBody_.back().append(data, bytes);
        return true;
    }
    if (!fitsReply(bytes)) {
        tooLarge_ = true;
        return false;
    }
    responseBody_.append(data, bytes);
    return true;
}

bool HttpTransfer::withinBounds(std::int64_t total) const {
    if (total > maxReplyBytes) return false;
    // Past a megabyte, a reply may grow only so many times what came over the wire:
    // a small body that inflates without end is refused long before it is whole.
    constexpr std::int64_t kRatioFloor = std::int64_t{1} << 20;
    return !(maxInflation > 0 && total > kRatioFloor &&
             static_cast<double>(total) > maxInflation * static_cast<double>(std::max<std::int64_t>(wireBytes_, 1)));
}

bool HttpTransfer::fitsReply(std::size_t bytes) {
    if (!withinBounds(static_cast<std::int64_t>(responseBody_.size() + bytes))) return false;
    if (responseBody_.empty() && bytes > 0) {
        // A body that comes as it is, of an announced length, takes its room once:
        // grown by doubling, it would hold up to three times its size while it grows.
        const std::int64_t length = contentLength_.load();
        if (length > 0 && headerOf(responseHeaders_, "content-encoding").empty())
            responseBody_.reserve(static_cast<std::size_t>(std::min(length, maxReplyBytes)));
    }
    return true;
}

std::int64_t HttpTransfer::inflateWire(std::vector<std::string>& wire, std::string* into, bool dropRead) {
    z_stream stream{};
    // 32: a gzip or a zlib header, whichever the reply has.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        writeFailed_ = true;
        return -1;
    }
    std::size_t next = 0; // the piece to feed next
    std::int64_t total = 0;
    char out[64 * 1024];
    bool failed = false;
    for (;;) {
        if (stream.avail_in == 0) {
            if (dropRead && next > 0) std::string().swap(wire[next - 1]); // inflated: no longer needed
            if (next < wire.size()) {
                stream.next_in = reinterpret_cast<Bytef*>(wire[next].data());
                stream.avail_in = static_cast<uInt>(wire[next].size());
                ++next;
            }
        }
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof out - stream.avail_out;
        total += static_cast<std::int64_t>(produced);
        if (!withinBounds(total)) {
            tooLarge_ = true;
            failed = true;
            break;
        }
        if (into && produced > 0) into->append(out, produced);
        if (result == Z_STREAM_END) break; // anything after the stream is not part of the reply
        if (result != Z_OK && result != Z_BUF_ERROR) {
            writeFailed_ = true; // not the gzip it says it is
            failed = true;
            break;
        }
        if (result == Z_BUF_ERROR && produced == 0 && stream.avail_in == 0 && next >= wire.size()) break; // cut short
    }
    inflateEnd(&stream);
    if (dropRead) wire.clear();
    return failed ? -1 : total;
}

bool HttpTransfer::inflateReply() {
    if (!compressedReply_) return true;
    std::vector<std::string> wire;
    wire.swap(wireBody_);
    // The first and the last bytes of the reply as it came, across its pieces.
    auto edge = [&](bool last, std::size_t count) {
        std::string bytes;
        if (last) {
            for (auto piece = wire.rbegin(); piece != wire.rend() && bytes.size() < count; ++piece)
                bytes.insert(0, piece->substr(piece->size() - std::min(piece->size(), count - bytes.size())));
        } else {
            for (auto piece = wire.begin(); piece != wire.end() && bytes.size() < count; ++piece)
                bytes += piece->substr(0, count - bytes.size());
        }
        return bytes;
    };
    // A gzip stream ends with its inflated size (modulo 4 GB); a size within the
    // bounds makes the room at once. Any other (a zlib stream, a size that does
    // not hold) is counted by inflating once without keeping anything, which also
    // refuses a reply beyond a bound before any room is taken for it.
    std::int64_t size = -1;
    const std::string head = edge(false, 2);
    const std::string tail = edge(true, 4);
    if (wireBytes_ >= 18 && head == "\x1f\x8b" && tail.size() == 4) {
        const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
        const std::int64_t stated =
            std::int64_t{t[0]} | std::int64_t{t[1]} << 8 | std::int64_t{t[2]} << 16 | std::int64_t{t[3]} << 24;
        if (withinBounds(stated)) size = stated;
    }
    if (size < 0) size = inflateWire(wire, nullptr, false);
    if (size < 0) return false;
    responseBody_.clear();
    responseBody_.reserve(static_cast<std::size_t>(size));
    // A stated size that was short of the truth still inflates whole, growing as it must.
    if (inflateWire(wire, &responseBody_, true) < 0) {
        std::string().swap(responseBody_);
        return false;
    }
    return true;
}

void HttpTransfer::cancel() {
    cancelRequested_ = true;
    if (auto queue = queue_.lock()) queue->client->wake();
}

void HttpTransfer::detach() {
    detached_ = true;
    onData = nullptr;
    onFinished = nullptr;
    onFailed = nullptr;
}

// HttpQueue

HttpQueue::HttpQueue(int maxConcurrent) : state_(std::make_shared<HttpQueueState>()) {
    state_->client = HttpClient::shared();
    state_->owner = this;
    state_->maxConcurrent = std::max(1, maxConcurrent);
    state_->client->addQueue(state_);
}

HttpQueue::~HttpQueue() {
    state_->owner = nullptr;
    for (auto& transfer : operations()) {
        transfer->detach();
        transfer->cancel();
    }
    state_->client->removeQueue(state_.get());
}

void HttpQueue::clearCookies() { HttpClient::shared()->clearCookies(); }

void HttpQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard<std::mutex> guard(state_->client->mutex);
    state_->maxConcurrent = std::max(1, count);
}

void HttpQueue::addOperation(const std::shared_ptr<HttpTransfer>& transfer) {
    if (!transfer) return;
    {
        std::lock_guard<std::mutex> guard(state_->client->mutex);
        transfer->queue_ = state_;
        transfer->state_ = HttpTransfer::State::Waiting;
        state_->held.push_back(transfer);
    }
    ++epochTotal_;
    state_->client->wake();
}

void HttpQueue::go() {
    {
        std::lock_guard<std::mutex> guard(state_->client->mutex);
        state_->started = true;
    }
    state_->client->wake();
}

int HttpQueue::operationCount() const {
    std::lock_guard<std::mutex> guard(state_->client->mutex);
    return static_cast<int>(state_->held.size());
}

std::vector<std::shared_ptr<HttpTransfer>> HttpQueue::operations() const {
    std::lock_guard<std::mutex> guard(state_->client->mutex);
    return {state_->held.begin(), state_->held.end()};
}

void HttpQueue::cancelAllOperations() {
    for (auto& transfer : operations()) transfer->cancel();
}

void HttpQueue::cancelAndForget(const std::shared_ptr<HttpTransfer>& transfer) {
    if (!transfer) return;
    transfer->detach();
    bool wasHeld = false;
    {
        std::lock_guard<std::mutex> guard(state_->client->mutex);
        auto it = std::find(state_->held.begin(), state_->held.end(), transfer);
        if (it != state_->held.end()) {
            state_->held.erase(it);
            wasHeld = true;
        }
    }
    transfer->cancel();
    if (wasHeld) ++epochDone_;
    if (operationCount() == 0) epochTotal_ = epochDone_ = 0, lastProgress_ = 0;
}

void HttpQueue::deliver(const std::shared_ptr<HttpTransfer>& transfer, bool finished, HttpFailure failure) {
    {
        std::lock_guard<std::mutex> guard(state_->client->mutex);
        auto it = std::find(state_->held.begin(), state_->held.end(), transfer);
        if (it == state_->held.end()) return; // forgotten by cancelAndForget
        state_->held.erase(it);
    }
    ++epochDone_;
    if (!transfer->detached_) {
        // Copies: a callback may detach its own transfer.
        auto onFinished = transfer->onFinished;
        auto onFailed = transfer->onFailed;
        if (finished) {
            if (onFinished) onFinished(*transfer);
        } else if (onFailed) {
            onFailed(*transfer, failure);
        }
    }
    if (operationCount() == 0) {
        epochTotal_ = epochDone_ = 0, lastProgress_ = 0;
    } else {
        reportProgress();
    }
}

void HttpQueue::chunkArrived(const std::shared_ptr<HttpTransfer>& transfer, std::size_t bytes) {
    if (transfer->detached_) return;
    auto onData = transfer->onData;
    if (onData) onData(*transfer, bytes);
    reportProgress();
}

void HttpQueue::reportProgress() {
    if (!onProgress || epochTotal_ <= 0) return;
    double sum = epochDone_;
    for (auto& transfer : operations()) {
        std::int64_t length = transfer->contentLength();
        if (length <= 0) continue;
        std::int64_t resumed = transfer->resumedFrom();
        double part = static_cast<double>(transfer->receivedBytes() + resumed) / static_cast<double>(length + resumed);
        sum += std::clamp(part, 0.0, 1.0);
    }
    // Whole only once every transfer has been reported: the last bytes in are not
    // yet the last file in place.
    float fraction = static_cast<float>(std::clamp(sum / epochTotal_, 0.0, 0.999));
    if (fraction < lastProgress_ + 0.01f && fraction < 1.0f) return;
    if (fraction <= lastProgress_) return;
    lastProgress_ = fraction;
    auto callback = onProgress;
    callback(fraction);
}

} // namespace fnd
