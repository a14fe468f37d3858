#pragma once

// A test against the test back end over real loopback HTTP: its own home, a
// fresh fixture folder, a back end on an ephemeral port of 127.0.0.1 and the
// server settings pointing at it.
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/RequestInterfaceBase.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/ServerSettings.h"
#include "tests/support/TestHome.h"
#include "tools/test_backend/TestBackend.h"

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

namespace nettest {

// Hears everything a requester can hear.
class Recorder : public NetworkRecDelegate {
public:
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        replies.push_back(reply);
        return 0;
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override { percents.push_back(info); }
    void setProgress(float fraction) override { progress.push_back(fraction); }

    std::shared_ptr<DownloadRst> download(std::size_t i) const {
        return std::dynamic_pointer_cast<DownloadRst>(replies.at(i));
    }

    std::vector<std::shared_ptr<NetBaseRst>> replies;
    std::vector<std::shared_ptr<DownLoadRequestInfo>> percents;
    std::vector<float> progress;
};

// A message of the interface, built the way every request builds its body.
class Probe : public RequestInterfaceBase {
public:
    Probe(std::int32_t code, std::string head, std::string method) {
        cmdCode = code;
        requestHead = std::move(head);
        methodName = std::move(method);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> parameters;

    std::optional<std::string> RequestEncode() override {
        RequestBody body(requestHead);
        body.addElemValue(methodName, "methodName");
        for (auto& [key, value] : parameters) body.addElemValue(value, key);
        return body.requestStr();
    }
};

inline std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (unsigned i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

class LoopbackTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        fixtures = testsupport::makeScratchFolder("backend-fixtures");
        ASSERT_TRUE(testbackend::writeFixtures(fixtures));
        ASSERT_TRUE(backend.start(fixtures, 0));
        testsupport::pointServerSettingsAt(backend.port());
        auto session = LoginMode::sharedInstance();
        session->clientID = "ACME";
        session->acountID = "rep";
        transport = HttpNetworkCtrl::sharedInstance();
        model = NetworkModel::sharedInstance();
        model->cancelAllRequests();
        fnd::HttpQueue::clearCookies();
        model->setLockHandler(
            [this](const std::string& status, const std::optional<std::string>&) { lockStatuses.push_back(status); });
        transport->messageTimeout = 1.0;
        transport->downloadTimeout = 1.0;
        transport->percentSampling = 40;
    }

    void TearDown() override {
        model->cancelAllRequests();
        model->setLockHandler(nullptr);
        // Let the cancelled transfers report (to nobody) before the next test.
        fnd::RunLoop::main().runUntil([&] { return idle(); }, 5);
        transport->messageTimeout = 15;
        transport->downloadTimeout = 20;
        transport->percentSampling = 40;
        backend.stop();
        TestHome::TearDown();
    }

    bool idle() const { return testsupport::transfersIdle(); }

    static bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return fnd::RunLoop::main().runUntil(done, seconds);
    }

    std::shared_ptr<Probe> loginProbe(const std::string& password = "secret") {
        auto probe = std::make_shared<Probe>(258, "Vendor?", "login");
        probe->parameters = {{"version", "1.0.0"},           {"accountId", "rep"}, {"deviceId", "dev-1"},
                             {"password", md5Hex(password)}, {"clientId", "ACME"}, {"firstLogin", "YES"}};
        return probe;
    }

    std::shared_ptr<Probe> userInfoProbe() {
        auto probe = std::make_shared<Probe>(264, "Vendor?", "getuserinfo");
        probe->parameters = {{"accountId", "rep"}, {"clientId", "ACME"}};
        return probe;
    }

    // Sends a request from the recorder and waits for its one reply.
    // Waits for the request's one reply; a reply of megabytes under the
    // sanitizers on a busy machine is given longer than the default.
    std::shared_ptr<NetBaseRst> roundTrip(const std::shared_ptr<RequestInterfaceBase>& request, Recorder& recorder,
                                          double seconds = 10) {
        request->receiveDelegete = &recorder;
        std::size_t before = recorder.replies.size();
        model->sendRequest(request);
        if (!waitFor([&] { return recorder.replies.size() > before; }, seconds)) return nullptr;
        return recorder.replies.back();
    }

    std::string fixtures;
    testbackend::TestBackend backend;
    std::shared_ptr<HttpNetworkCtrl> transport;
    std::shared_ptr<NetworkModel> model;
    std::vector<std::string> lockStatuses;
};

} // namespace nettest
