/*
 * Sends requests through the shared NetworkModel to a test server on this machine and checks both
 * directions: the body the server received and the reply object the delegate was given. SetUp
 * starts the server, stores its address in the user defaults and fills the session that requests
 * draw on. Most tests go through exchange(), which sends one request, runs the main run loop until
 * a reply arrives and compares the two ends. Table syncs need a login first, while the download
 * test waits for its replies itself because one request yields several.
 */
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestCheckDeviceStatus.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Network/RequestConfig.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestDownloadFinish.h"
#include "Classes/Network/RequestGetUserinfo.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/RequestSyncFileTable.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"
#include "tools/test_backend/TestBackend.h"

#include <functional>
#include <map>

namespace {

// Collects every reply that reaches it.
class Requester : public NetworkRecDelegate {
public:
    // Replies stay in order of arrival. exchange() takes the newest, and the download test counts
    // them.
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        replies.push_back(reply);
        return 0;
    }
    std::vector<std::shared_ptr<NetBaseRst>> replies;
};

// The order in SetUp matters: the fixtures must exist before the server starts, and host and port
// are read once it is running. TearDown goes the other way round.
class MessagesOverLoopbackTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        fixtures = testsupport::makeScratchFolder("message-fixtures");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start; TearDown still runs.
        ASSERT_TRUE(testbackend::writeFixtures(fixtures));
        ASSERT_TRUE(backend.start(fixtures));
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString("IP", backend.host());
        defaults.setInteger("Port", backend.port());
        auto session = LoginMode::sharedInstance();
        // These values show up in the bodies the server receives, and the client also in the
        // download folder, so tests below spell them out again.
        session->acountID = "rep";
        session->password = "secret";
        session->clientID = "ACME";
        session->deviceID = "dev-1";
    }

    void TearDown() override {
        // NetworkModel is shared and outlives the fixture. Requests still under way are cancelled
        // before the server goes, so they cannot run on into the next test.
        NetworkModel::sharedInstance()->cancelAllRequests();
        backend.stop();
        TestHome::TearDown();
    }

    // Sends the request and waits for its reply; checks that the server received
    // exactly the body that a twin of the request builds.
    template <typename Reply, typename Request> std::shared_ptr<Reply>
    exchange(const std::shared_ptr<Request>& request, const std::function<void(Request&)>& fill = {}) {
        // The expected body comes from a second object because building can change a request: a
        // login replaces its password with the digest. The request that is sent thus goes out as a
        // caller would hand it over, and fill is applied to both so they stay equal.
        auto twin = std::make_shared<Request>();
        if (fill) {
            fill(*request);
            fill(*twin);
        }
        // Built before sending, since table syncs read the session at build time and should see
        // the same values in both objects.
        const auto expectedBody = twin->RequestEncode();
        request->receiveDelegete = requester;
        // Leaves only this exchange's traffic on the server, which the check for exactly one
        // request relies on.
        backend.clearRequests();
        // Earlier replies are kept, so a new one is recognised by the count: after a login it is
        // 1, and the wait ends at 2.
        const std::size_t before = requester->replies.size();
        NetworkModel::sharedInstance()->sendRequest(request);
        // The wait has to run the main loop, not block it, as the reply is awaited there. It gives
        // up after 10 seconds and then returns false.
        const bool answered = fnd::RunLoop::main().runUntil([&] { return requester->replies.size() > before; }, 10.0);
        EXPECT_TRUE(answered) << "no reply to " << request->cmdCode;
        if (!answered) return nullptr;
        const auto received = backend.requests();
        EXPECT_EQ(received.size(), 1u);
        // back() on an empty vector is undefined, and the EXPECT above does not stop the function.
        if (!received.empty()) {
            EXPECT_EQ(received.back().command, request->cmdCode);
            // A request without a body gives nullopt, which counts as empty text on the server's
            // side.
            EXPECT_EQ(received.back().body, expectedBody.value_or("")) << "command " << request->cmdCode;
        }
        // Gives null when the reply is of another type. The check below is an EXPECT because
        // ASSERT macros cannot be used in a function that returns a value, so callers assert on
        // the result themselves.
        auto reply = std::dynamic_pointer_cast<Reply>(requester->replies.back());
        EXPECT_NE(reply, nullptr);
        if (reply) {
            EXPECT_EQ(reply->cmdCode, request->cmdCode);
        }
        return reply;
    }

    std::shared_ptr<LoginRst> login() { return exchange<LoginRst>(std::make_shared<RequestLogin>()); }

    // GoogleTest makes a new fixture for each test, so the lists of received requests and uploads
    // start empty.
    testbackend::TestBackend backend;
    std::string fixtures;
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST_F(MessagesOverLoopbackTest, SessionMessagesReachTheServerAndDecode) {
    auto loggedIn = login();
    ASSERT_NE(loggedIn, nullptr);
    ASSERT_EQ(loggedIn->status, "200");
    EXPECT_FALSE(loggedIn->sessionId.value_or("").empty());

    // Request is named explicitly because a lambda cannot be used to deduce the type inside
    // std::function. Calls without a fill leave it to be deduced from the first argument.
    auto config = exchange<ConfigRst, RequestConfig>(std::make_shared<RequestConfig>(),
                                                     [](RequestConfig& r) { r.clientId = "ACME"; });
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->status, "200");
    // Fatal, as the next line indexes the first entry.
    ASSERT_FALSE(config->configTable.empty());
    EXPECT_EQ(config->configTable[0]->configType, "configuration");

    auto runtime = exchange<ConfigRst, RequestRuntimeConfig>(std::make_shared<RequestRuntimeConfig>(),
                                                             [](RequestRuntimeConfig& r) { r.clientId = "ACME"; });
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->configTable.size(), 2u);

    auto device = exchange<CheckDeviceRst>(std::make_shared<RequestCheckDeviceStatus>());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->status, "200");
    // exchange() only shows that the server got what a twin builds; this compares the received
    // bytes with written-out text. back() is still the device request, since the list is cleared
    // at the start of each exchange.
    EXPECT_EQ(
        backend.requests().back().body,
        R"({"root":{"parameters":{"methodName":"checkDeviceStatus","accountId":"rep","deviceId":"dev-1","clientId":"ACME"}}})");

    auto version = exchange<CheckAppVersionRst>(std::make_shared<RequestCheckVersion>());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->status, "200");

    auto user = exchange<GetUserinfoRst>(std::make_shared<RequestGetUserinfo>());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->email, "rep@example.com");
}

TEST_F(MessagesOverLoopbackTest, TableSyncsAndAcknowledgementsRideOnTheLoginCookie) {
    // Only the session this opens matters here; the syncs below pass nothing from it by hand.
    // Without it the server answers 101, as the next test shows.
    ASSERT_NE(login(), nullptr);

    auto products = exchange<SyncAllTableRst>(std::make_shared<RequestSyncAllTable>());
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->status, "200");
    // This count and those below mirror the server's test data and have to change along with it.
    EXPECT_EQ(products->productTable.size(), 3u);
    EXPECT_EQ(products->productPriceTable.size(), 3u);
    EXPECT_EQ(products->categoryTable.size(), 2u);
    EXPECT_EQ(products->imagesTable.size(), 3u);

    auto files = exchange<SyncFileTableRst, RequestSyncFileTable>(std::make_shared<RequestSyncFileTable>(),
                                                                  [](RequestSyncFileTable& r) { r.isFull = "false"; });
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->libFileTable.size(), 2u);
    EXPECT_EQ(files->libCategoryTable.size(), 1u);

    auto customers = exchange<SyncCustomerTableRst>(std::make_shared<RequestSyncCustomerTable>());
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->customerTable.size(), 2u);
    EXPECT_EQ(customers->customerContactTable.size(), 2u);
    // The total runs over more tables than the two checked above: 2 customers, 2 contacts and a
    // further 1 and 2 rows make 7.
    EXPECT_EQ(customers->resultCount(), 2u + 2u + 1u + 2u);

    auto finished = exchange<SyncDataFinishRst, RequestSyncDataFinish>(
        std::make_shared<RequestSyncDataFinish>(), [](RequestSyncDataFinish& r) { r.tableType = "customer"; });
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->status, "200");
    // The reply names the acknowledged table, here the one set through fill and not "product",
    // which the request starts with.
    EXPECT_EQ(finished->tableType, "customer");

    auto fileFinished = exchange<SyncDataFinishRst, RequestDownloadFinish>(
        std::make_shared<RequestDownloadFinish>(), [](RequestDownloadFinish& r) { r.setFileId(42); });
    ASSERT_NE(fileFinished, nullptr);
    EXPECT_EQ(fileFinished->status, "200");
    EXPECT_EQ(backend.requests().back().parameters["fileIds"], "42");
}

TEST_F(MessagesOverLoopbackTest, WithoutALoginTheServerRefusesASync) {
    // A refusal is still an ordinary reply of the expected type, with its own status and empty
    // tables, so exchange() succeeds.
    auto products = exchange<SyncAllTableRst>(std::make_shared<RequestSyncAllTable>());
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->status, "101");
    EXPECT_TRUE(products->productTable.empty());
}

TEST_F(MessagesOverLoopbackTest, UploadsCarryTheirTextAsOneString) {
    ASSERT_NE(login(), nullptr);
    const std::string orders = R"({"order":[{"order_id":"rep_260101120000","order_item":[{"sku":"SKU-1"}]}]})";
    auto quote = exchange<NetBaseRst, RequestUploadQuoteOrder>(
        std::make_shared<RequestUploadQuoteOrder>(), [&](RequestUploadQuoteOrder& r) { r.setSyncData(orders); });
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->status, "200");
    ASSERT_EQ(backend.uploads().size(), 1u);
    // The server's copy must equal the text byte for byte, so neither the escaping nor the parsing
    // may reorder or reformat it.
    EXPECT_EQ(backend.uploads()[0], orders);

    // A customer's own texts may hold the word "order"; it is still a customer upload.
    const std::string newCustomer =
        R"({"vantorel_customer":[{"customer_id":"-1","customer_name":"New"}],"vantorel_customer_address":[],)"
        R"("vantorel_customer_attribute":[],"vantorel_customer_contact":[{"contact_id":"-2","customer_id":"-1",)"
        R"("first_name":"Li","note":"order"}]})";
    auto customer = exchange<SubmitCustomerRst, RequestUploadCustomer>(
        std::make_shared<RequestUploadCustomer>(), [&](RequestUploadCustomer& r) { r.setSyncData(newCustomer); });
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->status, "200");
    ASSERT_EQ(customer->customerArry.size(), 1u);
    // New records go out with negative placeholder IDs, and the reply pairs each with the ID the
    // server gave. The customer sent as -1 comes back with pid -1 and a positive customer_id; the
    // contact sent as -2 now points to that new ID instead of -1.
    EXPECT_EQ(customer->customerArry[0]->pid, -1);
    EXPECT_GT(customer->customerArry[0]->customer_id, 0);
    ASSERT_EQ(customer->customerContacts.size(), 1u);
    EXPECT_EQ(customer->customerContacts[0]->pID, -2);
    EXPECT_EQ(customer->customerContacts[0]->customerID, customer->customerArry[0]->customer_id);
    EXPECT_EQ(customer->customerContacts[0]->first_name, "Li");
}

TEST_F(MessagesOverLoopbackTest, ADownloadOfTwoFilesOneMissingIsAnsweredOncePerFile) {
    // Downloads use a port setting of their own, so it has to be pointed at the test server too.
    fnd::UserDefaults::standard().setInteger("ImagePort", backend.port());
    auto download = std::make_shared<RequestDownload>();
    download->fileNameList = std::vector<std::string>{"p1.png", "missing.png"};
    download->imgType = 1;
    download->progressType = 2;
    download->receiveDelegete = requester;
    EXPECT_EQ(NetworkModel::sharedInstance()->sendRequest(download), download->downloadId);
    // Two files mean two replies, which is why exchange() does not fit here. The assertion also
    // guards the checks below against a partial result.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return requester->replies.size() >= 2; }, 15.0));

    // Keyed by name, so the order of arrival does not matter. Two replies for the same file would
    // collapse into one entry and fail the comparison.
    std::map<std::string, std::string> statusByName;
    for (const auto& reply : requester->replies) {
        auto rst = std::dynamic_pointer_cast<DownloadRst>(reply);
        ASSERT_NE(rst, nullptr);
        EXPECT_EQ(rst->cmdCode, 769);
        EXPECT_EQ(rst->downloadId, download->downloadId);
        EXPECT_EQ(rst->type, 1);
        statusByName[rst->fileName.value_or("?")] = rst->status.value_or("?");
    }
    EXPECT_EQ(statusByName, (std::map<std::string, std::string>{{"p1.png", "200"}, {"missing.png", "404"}}));
    // The folder carries the session's client "ACME" in lower case.
    const std::string folder = fnd::AppPaths::documents() + "/acme/ProductImages/";
    EXPECT_TRUE(fnd::FileManager::fileExists(folder + "p1.png"));
    // A file answered with 404 must leave nothing under its name, not even an empty file.
    EXPECT_FALSE(fnd::FileManager::fileExists(folder + "missing.png"));
}

} // namespace
