// What storing a large reply costs in memory: a product-table reply (513) of
// 150 MB and of 500 MB, sent as it is and gzipped, goes from the test back end
// over loopback through the transport, the dispatcher and the reply's reader to
// a store that takes every record, in a new process of this program each time;
// that process reports how far its resident memory rose above where it stood
// when it sent the request. Beside it, a gzip bomb (about 1 MB inflating past
// the 1 GB bound), which must be refused without ever taking room for what it
// would inflate to.
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "bench/ChildProcess.h"
#include "tools/test_backend/TestBackend.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kPeakGoalRatio = 1.2;  // of the reply's size
constexpr double kFixedOverheadMB = 32; // threads, buffers, the parts on their way to the store
constexpr double kBoundMB = 1024;       // what a reply may inflate to by default
constexpr int kRuns = 5;

std::string benchRoot() {
    static const std::string root =
        std::filesystem::temp_directory_path().string() + "/vantorel-bench-replies-" + std::to_string(::getpid());
    return root;
}

// ---- The child: one request, its peak memory ----

// A kilobyte figure of /proc/self/status, in MB.
double statusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return std::atof(line.c_str() + length) / 1024;
    }
    return 0;
}

// The peak resident size starts again from the resident size now.
bool resetPeak() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
}

// Takes every record as the sync's store does, and keeps none: what is measured
// is the road from the socket to the store.
class CountingStore : public TablePartStore<SyncAllTableRst> {
public:
    bool storePart(SyncAllTableRst& reply) override {
        take(reply);
        return true;
    }
    bool storeRest(SyncAllTableRst& reply) override {
        take(reply);
        return true;
    }
    void discard() override { products = 0; }
    bool couldNotBegin() const override { return false; }
    bool commit() override { return true; }
    long products = 0;

private:
    // The records go; the reply's status stays for its receiver.
    void take(SyncAllTableRst& reply) {
        products += static_cast<long>(reply.productTable.size());
        auto drop = [](auto& list) { std::decay_t<decltype(list)>().swap(list); };
        drop(reply.productTable);
        drop(reply.productAttributeTable);
        drop(reply.fieldsAttributeTable);
        drop(reply.productRelatedFilesTable);
        drop(reply.productCategoryXrefTable);
        drop(reply.productPriceTable);
        drop(reply.productRelatedTable);
        drop(reply.imagesTable);
        drop(reply.categoryTable);
        drop(reply.productTagTable);
        drop(reply.productRelateTagTable);
    }
};

class Receiver : public NetworkRecDelegate {
public:
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        status = reply->status.value_or("");
        answered = true;
        return 0;
    }
    bool answered = false;
    std::string status;
};

int runChild(int port, const std::string& home) {
    fnd::AppPaths::setHome(home);
    fnd::AppPaths::ensureFolders();
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "127.0.0.1");
    defaults.setInteger("Port", port);
    LoginMode::sharedInstance()->clientID = "ACME";
    auto model = NetworkModel::sharedInstance();
    Receiver receiver;
    auto store = std::make_shared<CountingStore>();
    auto request = std::make_shared<RequestSyncAllTable>();
    request->partStore = store;
    request->receiveDelegete = &receiver;
    const bool reset = resetPeak();
    const double before = statusMB("VmRSS:");
    model->sendRequest(request);
    request.reset();
    const bool answered = fnd::RunLoop::main().runUntil([&] { return receiver.answered; }, 600);
    // Without the reset the peak is the process's own, which in a new process
    // that did nothing before stands about where its resident size stood.
    const double peak = statusMB("VmHWM:");
    std::fprintf(stderr, "%s", reset ? "" : "the peak could not be reset\n");
    std::printf("answered %d status %s products %ld peak_growth %.3f\n", answered ? 1 : 0,
                receiver.status.empty() ? "-" : receiver.status.c_str(), store->products, peak - before);
    std::fflush(stdout);
    _exit(0);
}

// ---- The replies ----

// A product-table reply of about `megabytes` MB: products with their attributes,
// images and categories, their texts drawn from a small vocabulary so that it
// gzips about as far as a client's real tables.
struct Reply {
    std::string path;
    std::string gzipPath;
    double megabytes = 0;
    double gzipMegabytes = 0;
    long products = 0;
};

double fileMB(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

bool gzipFile(const std::string& from, const std::string& to, int level) {
    std::ifstream in(from, std::ios::binary);
    gzFile out = gzopen(to.c_str(), ("wb" + std::to_string(level)).c_str());
    if (!in || !out) {
        if (out) gzclose(out);
        return false;
    }
    std::vector<char> chunk(1 << 20);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto n = in.gcount();
        if (n > 0 && gzwrite(out, chunk.data(), static_cast<unsigned>(n)) != n) {
            gzclose(out);
            return false;
        }
    }
    return gzclose(out) == Z_OK;
}

const Reply& productReply(int megabytes) {
    static std::map<int, Reply> made;
    auto found = made.find(megabytes);
    if (found != made.end()) return found->second;
    Reply reply;
    reply.path = benchRoot() + "/products-" + std::to_string(megabytes) + ".json";
    reply.gzipPath = reply.path + ".gz";
    static const char* const words[] = {
        "lamp",   "brass",  "linen",   "shade",  "table",  "floor",  "ceiling", "warm",   "white",  "glass",  "oak",
        "walnut", "matte",  "bronze",  "pendant", "wall",  "reading", "desk",   "modern", "classic", "dimmable", "bulb",
        "socket", "cable",  "fabric",  "round",  "square", "tall",   "small",   "large",  "black",  "green",  "tea",
        "jasmine", "oolong", "leaf",   "tin",    "gift",   "box",    "spring",  "harvest", "smoky", "floral", "roasted"};
    constexpr std::size_t kWords = sizeof words / sizeof words[0];
    std::mt19937 draw(7);
    auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i) text += ' ';
            text += words[draw() % kWords];
        }
        return text;
    };
    std::ofstream out(reply.path, std::ios::binary | std::ios::trunc);
    out << R"({"results":[{"status":"200","detail":"","message":"ok"}],"content":[[)";
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    std::size_t written = 0;
    for (long id = 1; written < target; ++id) {
        std::string product = std::string(id > 1 ? "," : "") + R"({"productID":)" + std::to_string(id) +
                              R"(,"productName":")" + sentence(3) + R"(","productSKU":"SKU-)" + std::to_string(id) +
                              R"(","productDesc":")" + sentence(60) + R"(","productShortDesc":")" + sentence(12) +
                              R"(","productStock":)" + std::to_string(draw() % 500) + R"(,"publish":1,"priceID":)" +
                              std::to_string(id) + R"(,"price":)" + std::to_string(draw() % 9000) + R"(.5,"currency":"USD")" +
                              R"(,"productParentList":[)" + std::to_string(1 + draw() % 40) + R"(],"attributes":[)";
        for (int a = 0; a < 4; ++a) {
            product += std::string(a ? "," : "") + R"({"attributeId":)" + std::to_string(id * 4 + a) +
                       R"(,"attributeFieldsId":)" + std::to_string(a + 1) + R"(,"attributeValue":")" + sentence(2) +
                       R"("})";
        }
        product += R"(],"images":[{"imageID":)" + std::to_string(id) + R"(,"productID":)" + std::to_string(id) +
                   R"(,"imageName":"p)" + std::to_string(id) + R"(.jpg","ordering":1}]})";
        out << product;
        written += product.size();
        reply.products = id;
    }
    out << "],[],[],[],[],[]]}";
    out.close();
    reply.megabytes = fileMB(reply.path);
    if (!gzipFile(reply.path, reply.gzipPath, 6)) reply.gzipPath.clear();
    reply.gzipMegabytes = reply.gzipPath.empty() ? 0 : fileMB(reply.gzipPath);
    return made.emplace(megabytes, std::move(reply)).first->second;
}

// About 1.1 GB of spaces inside a JSON text, gzipped as far as it goes: some 1 MB.
const std::string& bombReply() {
    static std::string path;
    if (!path.empty()) return path;
    path = benchRoot() + "/bomb.json.gz";
    gzFile out = gzopen(path.c_str(), "wb9");
    if (!out) return path;
    gzputs(out, R"({"results":[{"status":"200"}],"content":[[],[],[],[],[],[]],"padding":")");
    const std::string spaces(1 << 20, ' ');
    for (int i = 0; i < 1100; ++i) gzwrite(out, spaces.data(), static_cast<unsigned>(spaces.size()));
    gzputs(out, R"("})");
    gzclose(out);
    return path;
}

// ---- The parent: the back end, the children, the figures ----

struct Run {
    bool answered = false;
    std::string status;
    long products = -1;
    double peakGrowthMB = -1;
    std::string said; // what the child printed
};

struct Server {
    testbackend::TestBackend backend;
    Server() {
        testbackend::writeFixtures(benchRoot() + "/fixtures");
        backend.start(benchRoot() + "/fixtures");
    }
};

Server& server() {
    static Server instance;
    return instance;
}

// Serves the file once as the reply of 513 and has a new process of this program ask for it.
Run runChild(const std::string& replyFile) {
    auto& backend = server().backend;
    backend.clearFaults();
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::FileReply, 513).replyingWith(replyFile));
    const std::string port = std::to_string(backend.port());
    const std::string home = benchRoot() + "/home";
    Run run;
    const auto said = benchchild::runSelf({"--reply-child", port, home});
    if (!said) return run;
    const std::string& text = *said;
    run.said = text;
    int answered = 0;
    char status[32] = {};
    const auto at = text.find("answered ");
    if (at != std::string::npos &&
        std::sscanf(text.c_str() + at, "answered %d status %31s products %ld peak_growth %lf", &answered, status,
                    &run.products, &run.peakGrowthMB) == 4) {
        run.answered = answered != 0;
        run.status = status;
    }
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// state.range(0): the reply's size in MB; state.range(1): 1 for gzip.
void BM_LargeReplyPeakMemory(benchmark::State& state) {
    const Reply& reply = productReply(static_cast<int>(state.range(0)));
    const bool gzipped = state.range(1) != 0;
    if (gzipped && reply.gzipPath.empty()) {
        state.SkipWithError("the reply could not be gzipped");
        return;
    }
    std::vector<double> growth;
    for (auto _ : state) {
        const Run run = runChild(gzipped ? reply.gzipPath : reply.path);
        if (!run.answered || run.status != "200" || run.products != reply.products) {
            state.SkipWithError(("the reply was not stored whole: " + run.said).c_str());
            break;
        }
        growth.push_back(run.peakGrowthMB);
    }
    const double goal = kPeakGoalRatio * reply.megabytes + kFixedOverheadMB;
    state.counters["reply_MB"] = reply.megabytes;
    state.counters["wire_MB"] = gzipped ? reply.gzipMegabytes : reply.megabytes;
    state.counters["peak_best_MB"] = best(growth);
    state.counters["peak_median_MB"] = median(growth);
    state.counters["peak_goal_MB"] = goal;
    state.counters["ratio_median"] = median(growth) / reply.megabytes;
    state.counters["ratio_goal"] = kPeakGoalRatio;
    std::printf("%s reply %.0f MB (%.1f MB on the wire): peak growth best %.1f MB, median %.1f MB; goal %.1f MB "
                "(%.1fx the reply + %.0f MB)\n",
                gzipped ? "gzip" : "plain", reply.megabytes, gzipped ? reply.gzipMegabytes : reply.megabytes,
                best(growth), median(growth), goal, kPeakGoalRatio, kFixedOverheadMB);
}
BENCHMARK(BM_LargeReplyPeakMemory)
    ->ArgsProduct({{150, 500}, {0, 1}})
    ->ArgNames({"MB", "gzip"})
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);

void BM_GzipBombIsRefusedWithinItsBound(benchmark::State& state) {
    const std::string& bomb = bombReply();
    const double wire = fileMB(bomb);
    std::vector<double> growth;
    for (auto _ : state) {
        const Run run = runChild(bomb);
        if (!run.answered || run.status != "998") {
            state.SkipWithError(("the bomb was not refused: " + run.said).c_str());
            break;
        }
        growth.push_back(run.peakGrowthMB);
    }
    const double goal = kPeakGoalRatio * wire + kFixedOverheadMB;
    state.counters["wire_MB"] = wire;
    state.counters["bound_MB"] = kBoundMB;
    state.counters["peak_best_MB"] = best(growth);
    state.counters["peak_median_MB"] = median(growth);
    state.counters["peak_goal_MB"] = goal;
    std::printf("gzip bomb %.2f MB inflating past %.0f MB: refused; peak growth best %.1f MB, median %.1f MB; goal "
                "%.1f MB (%.1fx the wire + %.0f MB), bound %.0f MB\n",
                wire, kBoundMB, best(growth), median(growth), goal, kPeakGoalRatio, kFixedOverheadMB, kBoundMB);
}
BENCHMARK(BM_GzipBombIsRefusedWithinItsBound)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--reply-child") == 0) return runChild(std::atoi(argv[2]), argv[3]);
    fnd::FileManager::removeItem(benchRoot());
    fnd::FileManager::createDirectory(benchRoot(), true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().backend.stop();
    fnd::FileManager::removeItem(benchRoot());
    return 0;
}
