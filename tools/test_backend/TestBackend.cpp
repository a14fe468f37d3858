#include "tools/test_backend/TestBackend.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace testbackend {

namespace {

// handleMessage() compares this text exactly, spelling included, and answers 400 to a message with
// any other content type.
const char* const kContentType = "applicatioin/bin;charset=UTF-8";
// Not a type the HTTP library compresses by itself: the back end gzips on its own
// and records that it did.
const char* const kJsonType = "application/json;charset=UTF-8";

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may have.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool readText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// The false argument makes the parser return a discarded value instead of throwing. A file that is
// not JSON therefore looks the same as a missing one, and callers use their fallback.
std::optional<json> readJson(const fs::path& path) {
    std::string text;
    if (!readText(path, text)) return std::nullopt;
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Gives 32 lower-case digits. login() compares them with the client's text as they are, so a
// digest sent in capitals does not match.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The engine is shared by the server's threads and changes with each call, hence the lock. 16
// bytes give 32 digits; the byte 0xA7 becomes "A7".
std::string randomHex(std::size_t bytes) {
    static std::mt19937_64 engine{std::random_device{}()};
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        auto b = static_cast<unsigned>(engine() & 0xFF);
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// The service's own status is a string in results[0] and is separate from the HTTP status: a
// refusal such as "101" still travels in an HTTP 200 reply.
json envelope(const std::string& status, const json& content, const std::string& detail = "") {
    return json{
        {"results", json::array({json{{"status", status}, {"detail", detail}, {"message", "status " + status}}})},
        {"content", content}};
}

// A plain name that stays inside its folder.
bool plainName(const std::string& name) {
    // Used for client ids and for each part of a download path. An empty name is refused too, so a
    // path with a doubled slash finds nothing.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Which command a message is, from its head and its parameters.
int commandOf(const std::string& head, const json& parameters) {
    // A parameter that is missing or not a string reads as empty, matches no method and so ends as
    // command 0.
    auto text = [&](const char* key) {
        auto it = parameters.find(key);
        return (it != parameters.end() && it->is_string()) ? it->get<std::string>() : std::string();
    };
    const std::string method = text("methodName");
    // Both spellings are accepted because the question mark is not part of the parsed path;
    // handleMessage() puts it back only when the request target had one.
    if (head == "Vendor?" || head == "Vendor") {
        if (method == "login") return 258;
        if (method == "checkDeviceStatus") return 262;
        if (method == "getuserinfo") return 264;
    } else if (head == "Component?" || head == "Component") {
        if (method == "loadConfigurationData") return 260;
        if (method == "getRunTimeConfig") return 261;
    } else if (head == "SyncServer?" || head == "SyncServer") {
        if (method == "checkAppVersion") return 263;
    } else if (head == "SyncServer;") {
        if (method == "syncData") {
            const std::string type = text("syncType");
            if (type == "product") return 513;
            if (type == "icon") return 514;
            if (type == "file") return 515;
            if (type == "customer") return 516;
        }
        if (method == "syncDataFinished") return 517;
        if (method == "syncFileFinished") return 519;
    } else if (head == "SyncClient;") {
        // Both uploads share head and method; the upload text's own top-level key
        // tells quote orders ({"order": [...]}) from customers.
        if (method == "syncData") {
            // The upload is JSON text inside a JSON string, so it is parsed a second time. Text
            // that does not parse counts as command 520, and customerUpload() then answers it with
            // "115".
            auto upload = nlohmann::json::parse(text("syncData"), nullptr, false);
            return upload.is_object() && upload.contains("order") ? 518 : 520;
        }
    }
    return 0;
}

} // namespace

// record() stores the names in lower case, so lookup ignores case. An absent header and an empty
// one both give an empty string; hasHeader() tells them apart.
std::string RecordedRequest::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::hasHeader(const std::string& name) const { return headers.count(lower(name)) != 0; }

// Adding 16 to the window size of 15 makes zlib write a gzip wrapper instead of its own. The
// buffer is sized by deflateBound() so that a single Z_FINISH call can complete, and total_out
// then gives the real length. An empty result means that zlib could not start.
std::string gzip(const std::string& text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out;
    out.resize(deflateBound(&stream, static_cast<uLong>(text.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct TestBackend::Impl {
    httplib::Server server;
    std::thread thread;
    // Set in start() before the server thread exists and only read by the handlers afterwards, so
    // it is used without the lock.
    fs::path fixtures;
    int port = 0;

    // Guards the stop flag, the recorded requests, the faults, the uploads, the sessions and
    // nextServerId. It is not recursive: code that holds it must not call record(), noteReply(),
    // takeFault(), pause() or stopAsked().
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopRequested = false;
    std::vector<RecordedRequest> recorded;
    std::vector<Fault> faults;
    std::vector<std::string> uploads;
    // Entries are added by login() and not removed, so earlier sessions stay valid beside newer
    // ones for as long as this object lives.
    std::map<std::string, std::pair<std::string, std::string>> sessions; // id -> account, client
    // Counts on across uploads and is shared by the record kinds, so no two new records get the
    // same id, even a customer and an address.
    int nextServerId = 5000;

    // Takes the first fault that applies to this request, counting it down.
    std::optional<Fault> takeFault(int command, const std::string& fileName) {
        // Command 0 in a fault matches any request, and an empty file name any file. With times at
        // 2 it applies twice and is then removed; with 0 it stays until clearFaults(). Messages
        // pass an empty name, so a fault that names a file does not touch them.
        std::lock_guard<std::mutex> guard(mutex);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (it->command != 0 && it->command != command) continue;
            if (!it->fileName.empty() && it->fileName != fileName) continue;
            // Copied before the countdown, because erase() invalidates the iterator.
            Fault fault = *it;
            if (it->times > 0 && --it->times == 0) faults.erase(it);
            return fault;
        }
        return std::nullopt;
    }

    // Waits without holding up stop().
    void pause(double seconds) {
        // The wait releases the mutex, so other requests go on meanwhile. The condition keeps a
        // stray wake-up from ending the pause early, and returns at once if a stop was already
        // requested.
        std::unique_lock<std::mutex> guard(mutex);
        stopping.wait_for(guard, std::chrono::duration<double>(seconds), [&] { return stopRequested; });
    }

    // Returns the position in the list, which the handler passes to noteReply() once it knows its
    // answer. Requests are recorded before they are judged, so a test also sees those that are
    // refused.
    int record(const httplib::Request& req, int command, const json& parameters) {
        RecordedRequest r;
        r.method = req.method;
        r.target = req.target.empty() ? req.path : req.target;
        r.path = req.path;
        for (const auto& [name, value] : req.headers) r.headers.emplace(lower(name), value);
        r.body = req.body;
        r.parameters = parameters;
        r.command = command;
        std::lock_guard<std::mutex> guard(mutex);
        // Numbered under the lock, so the sequence is the order in the list, starting at 1. The
        // returned index is one less.
        r.sequence = static_cast<int>(recorded.size()) + 1;
        recorded.push_back(std::move(r));
        return static_cast<int>(recorded.size()) - 1;
    }

    void noteReply(int index, int status, bool gzipped) {
        std::lock_guard<std::mutex> guard(mutex);
        // The list may have been emptied by clearRequests() while the request was being answered;
        // an index beyond its end is then ignored.
        if (index >= 0 && index < static_cast<int>(recorded.size())) {
            recorded[index].replyStatus = status;
            recorded[index].replyGzipped = gzipped;
        }
    }

    void sendJson(const httplib::Request& req, httplib::Response& res, int index, const json& body, int status = 200) {
        std::string text = body.dump();
        bool gzipped = false;
        // Compression depends only on the client's Accept-Encoding. The outcome goes into the
        // record, so a test can check that a compressed reply was really used.
        if (req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
            text = gzip(text);
            res.set_header("Content-Encoding", "gzip");
            gzipped = true;
        }
        res.status = status;
        res.set_content(text, kJsonType);
        noteReply(index, status, gzipped);
    }

    static void dropConnection(httplib::Response& res) {
        // Promise a body and send none: the client sees the connection cut.
        res.status = 200;
        // The 64 bytes are only announced. The callback refuses on its first call, which makes the
        // library close the connection with the body still owed.
        res.set_content_provider(64, "application/octet-stream",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
    }

    // The faults messages and downloads share: a pause (after which the answer goes
    // on), a cut connection or an error page. Answers whether the reply is made.
    bool answerSharedFault(const Fault& fault, httplib::Response& res, int index) {
        switch (fault.kind) {
        // False lets the caller go on to its normal answer. The callers' own checks do not mention
        // Delay, so the reply then goes out unspoiled.
        case Fault::Delay: pause(fault.delaySeconds); return false;
        case Fault::Drop:
            dropConnection(res);
            noteReply(index, 200, false);
            return true;
        case Fault::Http500:
            res.status = 500;
            res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
            noteReply(index, 500, false);
            return true;
        default: return false;
        }
    }

    std::optional<std::pair<std::string, std::string>> sessionOf(const httplib::Request& req) {
        std::string cookies = req.get_header_value("Cookie");
        std::lock_guard<std::mutex> guard(mutex);
        std::size_t at = 0;
        // A client may send several cookies of this name. With "JSESSIONID=old; JSESSIONID=new"
        // the unknown first id is passed over and the second is tried; the 11 skipped characters
        // are the name and its equals sign.
        while ((at = cookies.find("JSESSIONID=", at)) != std::string::npos) {
            at += 11;
            std::size_t end = cookies.find(';', at);
            std::string id = cookies.substr(at, end == std::string::npos ? std::string::npos : end - at);
            auto found = sessions.find(id);
            if (found != sessions.end()) return found->second;
        }
        return std::nullopt;
    }

    fs::path clientFolder(const std::string& clientId) const {
        // Client folders match the id without regard to case.
        if (!plainName(clientId)) return {};
        // With an error code the iterator does not throw: a missing fixture folder reads as an
        // empty one, and the result is an empty path, which stands for no such client.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fixtures, error)) {
            if (entry.is_directory() && lower(entry.path().filename().string()) == lower(clientId)) return entry.path();
        }
        return {};
    }

    json contentOf(const fs::path& client, const char* file, json fallback) const {
        auto value = readJson(client / file);
        return value ? *value : fallback;
    }

    void handleMessage(const httplib::Request& req, httplib::Response& res) {
        std::string head = req.path.substr(req.path.rfind('/') + 1);
        // The library splits the query off the path, so "/Vendor?" arrives as "Vendor". The mark
        // is put back to give the head that commandOf() knows.
        if (req.target.find('?') != std::string::npos && head.find('?') == std::string::npos) head += "?";
        json body = json::parse(req.body, nullptr, false);
        json parameters = json::object();
        // Expects {"root": {"parameters": {...}}}. Any other shape leaves the parameters empty,
        // which leads to command 0 and the 400 below.
        if (!body.is_discarded() && body.is_object() && body.contains("root") && body["root"].is_object() &&
            body["root"].contains("parameters") && body["root"]["parameters"].is_object()) {
            parameters = body["root"]["parameters"];
        }
        const int command = commandOf(head, parameters);
        const int index = record(req, command, parameters);
        if (command == 0 || req.get_header_value("Content-Type") != kContentType) {
            res.status = 400;
            res.set_content("not a message of this service", "text/plain");
            noteReply(index, 400, false);
            return;
        }
        // Taken only after the message has been accepted, so a refused request does not use up a
        // fault.
        auto fault = takeFault(command, "");
        if (fault) {
            // Faults that return here or in the switch below come before answer(): an upload hit
            // by Drop, Http500, NotJson or FileReply is not stored. Those applied after answer()
            // spoil only the reply, and the upload counts as received.
            if (answerSharedFault(*fault, res, index)) return;
            switch (fault->kind) {
            case Fault::NotJson:
                res.status = 200;
                res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
                noteReply(index, 200, false);
                return;
            case Fault::FileReply: replyWithFile(req, res, index, fault->replyFile); return;
            default: break;
            }
        }
        json reply = answer(req, res, command, parameters);
        if (fault && fault->kind == Fault::Status) reply["results"][0]["status"] = fault->status;
        // Adds truncateAt spaces as an extra key, so the reply grows to a chosen size and stays
        // valid JSON.
        if (fault && fault->kind == Fault::Padded) reply["padding"] = std::string(fault->truncateAt, ' ');
        if (fault && fault->kind == Fault::Trickle) {
            std::string text = reply.dump();
            res.status = 200;
            // Noted before the sending starts, since the body goes out only after this method has
            // returned.
            noteReply(index, 200, false);
            trickle(res, std::make_shared<std::string>(std::move(text)), *fault, kContentType);
            return;
        }
        if (fault && fault->kind == Fault::CutJson) {
            std::string text = reply.dump();
            // The HTTP length matches the shortened text, so the transfer itself succeeds and only
            // the JSON is broken. The std::min matters because resize() would otherwise lengthen a
            // short reply with zero bytes.
            text.resize(std::min(text.size(), fault->truncateAt));
            res.status = 200;
            res.set_content(text, kContentType);
            noteReply(index, 200, false);
            return;
        }
        sendJson(req, res, index, reply);
    }

    static std::string param(const json& parameters, const char* key) {
        auto it = parameters.find(key);
        return (it != parameters.end() && it->is_string()) ? it->get<std::string>() : std::string();
    }

    json answer(const httplib::Request& req, httplib::Response& res, int command, const json& parameters) {
        // Login and the version check come before the session test, because a client has no cookie
        // yet when it sends them.
        if (command == 258) return login(res, parameters);
        if (command == 263) {
            // Answered before any login, from the first client folder.
            std::error_code error;
            // The order of a directory listing is not specified, so with several client folders
            // the version may come from any of them.
            for (const auto& entry : fs::directory_iterator(fixtures, error)) {
                if (entry.is_directory()) {
                    return envelope("200", contentOf(entry.path(), "version.json",
                                                     json{{"update_status", 0}, {"latest_version", "1.0.0"}}));
                }
            }
            return envelope("200", json{{"update_status", 0}, {"latest_version", "1.0.0"}});
        }
        auto session = sessionOf(req);
        // Reached by the remaining commands. The client folder then comes from the session and not
        // from the message, so a client gets the data it logged in for.
        if (!session) return envelope("101", "", "no session: log in first");
        fs::path client = clientFolder(session->second);
        switch (command) {
        case 260: return envelope("200", contentOf(client, "config.json", json::object()));
        case 261: return envelope("200", contentOf(client, "runtime_config.json", json::object()));
        case 262: {
            std::string status = "200";
            std::string text;
            // Read anew for each request, so a test can change the status while the server runs.
            // The whitespace is removed because the file ends in a newline: "200\n" must become
            // "200".
            if (readText(client / "device_status", text) && !text.empty()) {
                text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
                           text.end());
                status = text;
            }
            return envelope(status, "");
        }
        case 264: return envelope("200", contentOf(client, "userinfo.json", json::object()));
        case 513: return envelope("200", contentOf(client, "products.json", json::array()));
        case 514: return envelope("200", contentOf(client, "icons.json", json::array()));
        case 515: return envelope("200", contentOf(client, "files.json", json::array()));
        case 516: return envelope("200", contentOf(client, "customers.json", json::array()));
        case 517:
        case 519: return envelope("200", "");
        case 518: {
            // The text is kept exactly as it came, without parsing. The lock is taken here,
            // whereas command 520 takes it inside customerUpload(); taking it in both places would
            // deadlock.
            std::lock_guard<std::mutex> guard(mutex);
            uploads.push_back(param(parameters, "syncData"));
            return envelope("200", "");
        }
        case 520: return customerUpload(param(parameters, "syncData"));
        default: return envelope("115", "");
        }
    }

    json login(httplib::Response& res, const json& parameters) {
        const std::string account = param(parameters, "accountId");
        const std::string client = param(parameters, "clientId");
        const std::string digest = param(parameters, "password");
        auto users = readJson(fixtures / "users.json").value_or(json::array());
        for (const auto& user : users) {
            if (!user.is_object()) continue;
            // The account must match exactly, the client id in any case. The first entry that fits
            // both decides: a wrong password there ends the search with "201".
            if (user.value("accountId", "") != account || lower(user.value("clientId", "")) != lower(client)) continue;
            // The client sends the MD5 digest of the password, while users.json holds the password
            // itself, so the stored one is digested for the comparison.
            if (md5Hex(user.value("password", "")) != digest) return envelope("201", "", "wrong password");
            fs::path folder = clientFolder(client);
            json content = contentOf(folder, "login.json", json::object());
            std::string session = randomHex(16);
            {
                std::lock_guard<std::mutex> guard(mutex);
                // Keeps the client id as users.json spells it, whatever case the client typed.
                sessions[session] = {account, user.value("clientId", client)};
            }
            // The id goes out twice, in the content and as a cookie, but sessionOf() accepts only
            // the cookie.
            content["sessionId"] = session;
            res.set_header("Set-Cookie", "JSESSIONID=" + session + "; Path=/; HttpOnly");
            return envelope("200", content);
        }
        return envelope("202", "", "no such user");
    }

    // Gives every local (negative) id of the upload a server id and answers the mapping.
    json customerUpload(const std::string& syncData) {
        json upload = json::parse(syncData, nullptr, false);
        if (upload.is_discarded() || !upload.is_object()) return envelope("115", "", "syncData is not JSON");
        // Held to the end of the method, so the ids of one upload form an unbroken run even if
        // another upload arrives at the same time.
        std::lock_guard<std::mutex> guard(mutex);
        uploads.push_back(syncData);
        std::map<long long, long long> customerIds;
        // Only negative ids are replaced: -1 becomes 5000 and a following -2 becomes 5001, while
        // 12 stays 12. Each call uses up a number, so it must be called once per record.
        auto serverId = [&](long long local) { return local < 0 ? nextServerId++ : local; };
        // Ids may come as numbers or as text, so "-3" and -3 mean the same. A missing key or text
        // without a number gives 0, which serverId() leaves as it is.
        auto number = [](const json& o, const char* key) -> long long {
            auto it = o.find(key);
            if (it == o.end()) return 0;
            if (it->is_number()) return it->get<long long>();
            if (it->is_string()) return std::atoll(it->get<std::string>().c_str());
            return 0;
        };
        auto text = [](const json& o, const char* key) {
            auto it = o.find(key);
            return (it != o.end() && it->is_string()) ? it->get<std::string>() : std::string();
        };
        // Works only once the customers have been numbered, so their loop must come first. If
        // customer -1 became 5000, an address with customer_id -1 is answered with 5000; an id not
        // in this upload is passed through.
        auto customerOf = [&](long long local) {
            auto found = customerIds.find(local);
            return found == customerIds.end() ? local : found->second;
        };
        // The four lists are present in the answer even when the upload has none of a kind.
        json content = {{"vantorel_customer", json::array()},
                        {"vantorel_customer_address", json::array()},
                        {"vantorel_customer_attribute", json::array()},
                        {"vantorel_customer_contact", json::array()}};
        for (const auto& c : upload.value("vantorel_customer", json::array())) {
            if (!c.is_object()) continue;
            long long local = number(c, "customer_id");
            long long id = serverId(local);
            customerIds[local] = id;
            // preId returns the client's own id, so that it can find the record to which the new
            // id belongs.
            content["vantorel_customer"].push_back({{"customerId", id}, {"preId", local}});
        }
        for (const auto& a : upload.value("vantorel_customer_address", json::array())) {
            if (!a.is_object()) continue;
            long long local = number(a, "id");
            content["vantorel_customer_address"].push_back({{"preId", local},
                                                            {"customerId", customerOf(number(a, "customer_id"))},
                                                            {"id", serverId(local)},
                                                            {"address", text(a, "address")},
                                                            {"city", text(a, "city")},
                                                            {"state", text(a, "state")},
                                                            {"zip_code", text(a, "zip_code")}});
        }
        for (const auto& a : upload.value("vantorel_customer_attribute", json::array())) {
            if (!a.is_object()) continue;
            long long local = number(a, "attribute_id");
            // The answer gives the value as text: a string is passed on as it is, and other values
            // in their JSON form, so 5 becomes "5" and true becomes "true".
            json value = a.contains("attribute_value") ? a["attribute_value"] : json("");
            content["vantorel_customer_attribute"].push_back(
                {{"preId", local},
                 {"attributeId", serverId(local)},
                 {"customerId", customerOf(number(a, "customer_id"))},
                 {"attributeFieldsId", number(a, "attribute_fields_id")},
                 {"attributeValue", value.is_string() ? value.get<std::string>() : value.dump()}});
        }
        for (const auto& c : upload.value("vantorel_customer_contact", json::array())) {
            if (!c.is_object()) continue;
            long long local = number(c, "contact_id");
            content["vantorel_customer_contact"].push_back({{"preId", local},
                                                            {"customerId", customerOf(number(c, "customer_id"))},
                                                            {"contactId", serverId(local)},
                                                            {"firstName", text(c, "first_name")},
                                                            {"lastName", text(c, "last_name")},
                                                            {"jobTitle", text(c, "job_title")},
                                                            {"workPhone", text(c, "work_phone")},
                                                            {"mobilePhone", text(c, "mobile_phone")},
                                                            {"email", text(c, "email")},
                                                            {"im", text(c, "im")},
                                                            {"note", text(c, "note")}});
        }
        return envelope("200", content);
    }

    void handleDownload(const httplib::Request& req, httplib::Response& res, std::size_t imagesAt) {
        // .../images/<client id>/<folder...>/<name>
        const int index = record(req, 769, json::object());
        // Skips the 8 characters of "/images/". From "/x/images/acme/product/p1.png" the parts are
        // acme, product and p1.png, which leads to files/product/p1.png in the folder of acme.
        std::string rest = req.path.substr(imagesAt + 8);
        std::vector<std::string> parts;
        std::stringstream split(rest);
        for (std::string part; std::getline(split, part, '/');) parts.push_back(part);
        const std::string fileName = parts.empty() ? std::string() : parts.back();
        // The Range header is answered here, not by the HTTP library.
        const std::string range = req.get_header_value("Range");
        // The library has already parsed the header into this list and would apply it to the reply
        // on top of the range handled below. The request is const here, hence the cast.
        const_cast<httplib::Request&>(req).ranges.clear();

        auto notFound = [&] {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            noteReply(index, 404, false);
        };
        // At least a client id and a file name are needed. The parts are checked before any of
        // them is joined to a path.
        bool safe = parts.size() >= 2 && std::all_of(parts.begin(), parts.end(), plainName);
        fs::path client = safe ? clientFolder(parts.front()) : fs::path();
        if (client.empty()) return notFound();
        fs::path file = client / "files";
        for (std::size_t i = 1; i < parts.size(); ++i) file /= parts[i];
        std::string data;
        // A missing file is answered before a fault is taken, so the fault waits for a request
        // that finds its file.
        if (!fs::is_regular_file(file) || !readText(file, data)) return notFound();

        auto fault = takeFault(769, fileName);
        if (fault) {
            if (answerSharedFault(*fault, res, index)) return;
            switch (fault->kind) {
            case Fault::Http404Long:
                res.status = 404;
                res.set_content("<html><body>" + std::string(2000, '.') + "</body></html>", "text/html");
                noteReply(index, 404, false);
                return;
            case Fault::ErrorPage200:
                res.status = 200;
                res.set_content("<html><body><h1>Service temporarily unavailable</h1></body></html>", "text/html");
                noteReply(index, 200, false);
                return;
            case Fault::Junk:
                res.status = 200;
                // Has a correct length and a successful status, so a client can tell it is wrong
                // only by looking at the content.
                res.set_content(std::string(fault->truncateAt, 'j'), "application/octet-stream");
                noteReply(index, 200, false);
                return;
            case Fault::ShortLength:
                res.status = 200;
                // The announced length is that of the shortened data, so the transfer looks
                // complete. Truncate, further down, announces the full length and then breaks off.
                res.set_content(data.substr(0, std::min(fault->truncateAt, data.size())), "application/octet-stream");
                noteReply(index, 200, false);
                return;
            default: break;
            }
        }
        // Validators of the file as it is now: a partial begun on another version is not continued.
        const std::string etag = "\"" + md5Hex(data) + "\"";
        const std::string modified = httpDate(file);
        const bool validators = !(fault && fault->kind == Fault::NoValidators);
        if (validators) {
            res.set_header("ETag", etag);
            res.set_header("Last-Modified", modified);
        }
        const std::string ifRange = req.get_header_value("If-Range");
        // Without If-Range the range is honoured as it stands. With a tag or date that no longer
        // fits, the whole file is sent with status 200, which tells the client to start again.
        const bool sameFile = ifRange.empty() || ifRange == etag || ifRange == modified ||
                              (fault && fault->kind == Fault::IgnoreIfRange);
        std::size_t start = 0;
        bool partial = false;
        if (!range.empty() && sameFile && !(fault && fault->kind == Fault::IgnoreRange)) {
            // "bytes=S-" (and "bytes=S-E"): one range only.
            unsigned long long s = 0;
            if (std::sscanf(range.c_str(), "bytes=%llu-", &s) == 1) {
                if (s >= data.size()) {
                    res.status = 416;
                    res.set_header("Content-Range", "bytes */" + std::to_string(data.size()));
                    res.set_content("", "text/plain");
                    noteReply(index, 416, false);
                    return;
                }
                start = static_cast<std::size_t>(s);
                partial = true;
            }
        }
        // The callbacks below run after this method has returned, so they share ownership of the
        // body instead of referring to a local variable.
        auto body = std::make_shared<std::string>(data.substr(start));
        res.status = partial ? 206 : 200;
        if (partial) {
            // For a file of 1000 bytes and a start at 400 this reads "bytes 400-999/1000" and the
            // body is 600 bytes. The last position is inclusive, hence the minus one.
            res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(data.size() - 1) +
                                                "/" + std::to_string(data.size()));
        }
        res.set_header("Accept-Ranges", "bytes");
        noteReply(index, res.status, false);
        if (fault && fault->kind == Fault::CutNoLength) {
            // No length and no chunks: the end of the connection is the end of the body.
            const std::size_t cut = std::min(fault->truncateAt, body->size());
            res.set_content_provider("application/octet-stream", [body, cut](size_t offset, httplib::DataSink& sink) {
                // Ended by closing the connection at once, as a server that thinks
                // itself done does: left open, the client would wait for more.
                if (offset >= cut) return false;
                std::size_t n = std::min<std::size_t>(cut - offset, 16 * 1024);
                return sink.write(body->data() + offset, n);
            });
            return;
        }
        if (fault && fault->kind == Fault::Trickle) {
            trickle(res, body, *fault, "application/octet-stream");
            return;
        }
        if (fault && fault->kind == Fault::NoLength) {
            res.set_chunked_content_provider(
                "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // In a chunked reply the end must be stated: done() writes the closing chunk,
                    // without which the client would treat the body as unfinished.
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    std::size_t n = std::min<std::size_t>(body->size() - offset, 16 * 1024);
                    return sink.write(body->data() + offset, n);
                });
            return;
        }
        std::size_t cut =
            (fault && fault->kind == Fault::Truncate) ? std::min(fault->truncateAt, body->size()) : body->size();
        // The full length is announced even when cut is smaller, so the client can see that bytes
        // are missing. Pieces are held to 16 KB. Without a fault, cut equals the length and the
        // whole body is sent.
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset >= cut) return false; // cut the connection here
                                     std::size_t n = std::min(length, cut - offset);
                                     n = std::min<std::size_t>(n, 16 * 1024);
                                     return sink.write(body->data() + offset, n);
                                 });
    }

    // Sends the body a few bytes at a time with pauses between: never idle, never done.
    // A reply far larger than anything kept in memory: read from its file as it is sent.
    void replyWithFile(const httplib::Request& req, httplib::Response& res, int index, const std::string& path) {
        // The extension tells how the file is already compressed: ".gz" for gzip, ".deflate" for
        // deflate, anything else for plain. Its bytes are sent unchanged with the matching header.
        const std::string extension = fs::path(path).extension().string();
        const std::string encoding = extension == ".gz" ? "gzip" : extension == ".deflate" ? "deflate" : "";
        const bool gzipped = !encoding.empty();
        std::error_code error;
        const auto size = fs::file_size(path, error);
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        // A file that cannot be opened, or an encoding the client did not offer, gives a 500, so a
        // mistake in the test's setup shows instead of passing as a normal reply.
        if (error || !*file ||
            (gzipped && req.get_header_value("Accept-Encoding").find(encoding) == std::string::npos)) {
            res.status = 500;
            res.set_content("no such reply", "text/plain");
            noteReply(index, 500, false);
            return;
        }
        if (gzipped) res.set_header("Content-Encoding", encoding);
        res.status = 200;
        noteReply(index, 200, gzipped);
        // The stream is shared with the callback, which outlives this method, and is moved to the
        // requested offset on each call. Asking for the stop flag between pieces lets stop() end a
        // long transfer.
        res.set_content_provider(static_cast<size_t>(size), kJsonType,
                                 [this, file](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (stopAsked()) return false;
                                     char chunk[256 * 1024];
                                     file->seekg(static_cast<std::streamoff>(offset));
                                     file->read(chunk, static_cast<std::streamsize>(std::min(length, sizeof chunk)));
                                     const auto n = file->gcount();
                                     return n > 0 && sink.write(chunk, static_cast<size_t>(n));
                                 });
    }

    void trickle(httplib::Response& res, std::shared_ptr<std::string> body, const Fault& fault,
                 const char* contentType) {
        // truncateAt serves as the number of bytes per piece and is raised to at least 1, because
        // pieces of 0 bytes would make no progress. With 1000 bytes, pieces of 100 and a delay of
        // 0.5 seconds, the body takes about 5 seconds.
        const std::size_t step = std::max<std::size_t>(1, fault.truncateAt);
        const double pauseSeconds = fault.delaySeconds;
        res.set_content_provider(body->size(), contentType,
                                 [this, body, step, pauseSeconds](size_t offset, size_t, httplib::DataSink& sink) {
                                     // Pauses before the first piece as well. The stop flag is
                                     // checked afterwards because stop() cuts the pause short, and
                                     // the transfer must then end instead of sending on.
                                     pause(pauseSeconds);
                                     if (stopAsked()) return false;
                                     std::size_t n = std::min(step, body->size() - offset);
                                     return sink.write(body->data() + offset, n);
                                 });
    }

    bool stopAsked() {
        std::lock_guard<std::mutex> guard(mutex);
        return stopRequested;
    }

    static std::string httpDate(const fs::path& file) {
        std::error_code error;
        auto written = fs::last_write_time(file, error);
        if (error) return {};
        // The file clock may count from another epoch than the system clock, so the time is
        // converted before it is used as a time_t. Fractions of a second are dropped, as the HTTP
        // date has no place for them.
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::file_clock::to_sys(written).time_since_epoch())
                           .count();
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        return text;
    }

    std::atomic<int> inFlight{0};
    // The highest value inFlight has reached. It counts handlers at work, including one held by a
    // Delay fault, but not a body still being sent after its handler returned.
    std::atomic<int> maxInFlight{0};

    void route(const httplib::Request& req, httplib::Response& res) {
        int now = ++inFlight;
        int seen = maxInFlight.load();
        // A failed exchange loads the current peak into seen, so the loop ends as soon as another
        // thread has recorded a value at least as high.
        while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {}
        routeRequest(req, res);
        --inFlight;
    }

    void routeRequest(const httplib::Request& req, httplib::Response& res) {
        // Checked before the method, so a POST to such a path is a download too. A request that is
        // neither a download nor a POST is recorded as command 0 and gets 404.
        std::size_t imagesAt = req.path.find("/images/");
        if (imagesAt != std::string::npos) return handleDownload(req, res, imagesAt);
        if (req.method == "POST") return handleMessage(req, res);
        const int index = record(req, 0, json::object());
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        noteReply(index, 404, false);
    }
};

TestBackend::TestBackend() : impl_(std::make_unique<Impl>()) {}

// The thread must be joined before Impl goes away: its handlers use Impl, and destroying a running
// std::thread would end the program.
TestBackend::~TestBackend() { stop(); }

// Returns false if the server is already running or the port cannot be bound. Port 0 lets the
// system choose a free one, which port() then reports.
bool TestBackend::start(const std::string& fixtureFolder, int port) {
    if (impl_->thread.joinable()) return false;
    impl_->fixtures = fixtureFolder;
    auto& server = impl_->server;
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->route(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    // Workers keep an idle connection for one second only, so a client that leaves its connection
    // open does not hold a thread for long.
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    // Binding happens here and not in the thread, so that a failure can be returned and the port
    // is known when start() returns.
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    impl_->port = bound;
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        // Clears the flag of an earlier stop(); left set, pauses would end at once and slow or
        // file replies would break off.
        impl_->stopRequested = false;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    return true;
}

// The order matters: the flag and the wake-up come first, because join() would otherwise wait for
// handlers still in a pause. A second call finds no thread to join and does nothing more.
void TestBackend::stop() {
    {
        std::lock_guard<std::mutex> guard(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->stopping.notify_all();
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

int TestBackend::port() const { return impl_->port; }

std::vector<RecordedRequest> TestBackend::requests() const {
    // Returns a copy made under the lock, so the caller can read it while new requests arrive. It
    // does not show later changes, such as a reply status noted afterwards.
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->recorded;
}

std::vector<RecordedRequest> TestBackend::requestsFor(int command) const {
    std::vector<RecordedRequest> out;
    for (auto& r : requests()) {
        if (r.command == command) out.push_back(r);
    }
    return out;
}

void TestBackend::clearRequests() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    // Numbering starts again at 1 for the next request. Uploads, sessions, faults and the peak of
    // concurrent requests are kept.
    impl_->recorded.clear();
}

void TestBackend::injectFault(const Fault& fault) {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    // Goes to the end of the list, so when several faults fit a request, the one injected first is
    // used first.
    impl_->faults.push_back(fault);
}

void TestBackend::clearFaults() {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    // A request that has already taken its fault works on a copy and still carries it out.
    impl_->faults.clear();
}

int TestBackend::maxConcurrentRequests() const { return impl_->maxInFlight.load(); }

std::vector<std::string> TestBackend::uploads() const {
    // Holds the syncData texts of commands 518 and 520 together, in the order in which they were
    // stored.
    std::lock_guard<std::mutex> guard(impl_->mutex);
    return impl_->uploads;
}

} // namespace testbackend
