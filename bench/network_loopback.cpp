// Round trips through the dispatcher and the transport to the test back end over
// loopback: a large catalogue reply (513) and a file download.
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/RequestDownload.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tools/test_backend/TestBackend.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Setup::send waits for the count to rise, and the benchmarks then read the status from the last
// reply, which stays null until one arrives.
class Counter : public NetworkRecDelegate {
public:
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        ++replies;
        last = reply;
        return 0;
    }
    int replies = 0;
    std::shared_ptr<NetBaseRst> last;
};

// A request made of a command code, a head and a list of parameters, so that login and catalogue
// sync need no classes of their own.
class Message : public RequestInterfaceBase {
public:
    Message(std::int32_t code, const char* head, std::vector<std::pair<std::string, std::string>> params)
        : parameters(std::move(params)) {
        // These two members are inherited, so they are assigned here and cannot stand in the
        // initializer list.
        cmdCode = code;
        requestHead = head;
    }
    std::optional<std::string> RequestEncode() override {
        RequestBody body(requestHead);
        // Parameters are added in the order given, and addElemValue takes the value before the
        // key, the reverse of the pair.
        for (auto& [key, value] : parameters) body.addElemValue(value, key);
        return body.requestStr();
    }
    std::vector<std::pair<std::string, std::string>> parameters;
};

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    // The high half of each byte comes first, so 0x3f becomes "3f" and the 16 bytes of an MD5
    // digest give 32 lowercase digits.
    for (unsigned i = 0; i < length; ++i)
        out += "0123456789abcdef"[digest[i] >> 4], out += "0123456789abcdef"[digest[i] & 15];
    return out;
}

// Holds what one benchmark call needs: a folder, a running back end and a logged-in client. It
// changes process-wide state (home, defaults, client ID), so two of these must not be alive at
// once.
struct Setup {
    std::string root =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-net-" + std::to_string(::getpid());
    testbackend::TestBackend backend;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();

    explicit Setup(int products) {
        // The folder name depends only on the process id, so successive setups in one process use
        // the same path and each starts by emptying it.
        fnd::FileManager::removeItem(root);
        fnd::AppPaths::setHome(root + "/home");
        fnd::AppPaths::ensureFolders();
        testbackend::FixtureOptions options;
        options.products = products;
        testbackend::writeFixtures(root + "/fixtures", options);
        // The back end is started before its port is read for the defaults, and both come before
        // the login, the first request sent to it.
        backend.start(root + "/fixtures");
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString("IP", "127.0.0.1");
        defaults.setInteger("Port", backend.port());
        defaults.setInteger("ImagePort", backend.port());
        LoginMode::sharedInstance()->clientID = "ACME";
        // Logging in here keeps that round trip out of the timed loops.
        send(std::make_shared<Message>(
            258, "Vendor?",
            std::vector<std::pair<std::string, std::string>>{
                {"methodName", "login"}, {"accountId", "rep"}, {"password", md5Hex("secret")}, {"clientId", "ACME"}}));
    }
    ~Setup() {
        // Requests are cancelled while the back end and the counter still exist; members are
        // destroyed only after this body ends.
        NetworkModel::sharedInstance()->cancelAllRequests();
        backend.stop();
        fnd::FileManager::removeItem(root);
    }
    // Returns true for a reply of whatever status, so callers check the status themselves.
    bool send(const std::shared_ptr<RequestInterfaceBase>& request) {
        request->receiveDelegete = counter;
        // The count is taken before sending, so a reply delivered during sendRequest itself still
        // ends the wait.
        int before = counter->replies;
        NetworkModel::sharedInstance()->sendRequest(request);
        return fnd::RunLoop::main().runUntil([&] { return counter->replies > before; }, 30);
    }
};

void BM_LargeCatalogueReply(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto sync =
            std::make_shared<Message>(513, "SyncServer;",
                                      std::vector<std::pair<std::string, std::string>>{
                                          {"methodName", "syncData"}, {"syncType", "product"}, {"isFull", "true"}});
        // The order matters: when send gives up without a reply, the status is not read, since
        // last would be null or left from an earlier request.
        if (!setup.send(sync) || !setup.counter->last->isStatus("200")) state.SkipWithError("no catalogue reply");
    }
}
BENCHMARK(BM_LargeCatalogueReply)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DocumentDownload(benchmark::State& state) {
    // The fixture has three products whatever the run, and the setup with its login is finished
    // before timing starts.
    Setup setup(3);
    for (auto _ : state) {
        auto request = std::make_shared<RequestDownload>();
        request->fileNameList = std::vector<std::string>{"doc1.pdf"};
        request->imgType = 5;
        request->progressType = 1;
        if (!setup.send(request) || !setup.counter->last->isStatus("200")) state.SkipWithError("no download");
    }
}
BENCHMARK(BM_DocumentDownload)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
