#pragma once

#include "Classes/Network/RequestInfoBase.h"
#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HttpNetworkCtrl;

// The one request dispatcher between the requesters and the transport. It keeps
// each request pending under the tag of each of its transfers, decodes every
// answer with the request that caused it and hands the reply to the request's
// receiveDelegete, except for the lock status "114", which goes to the lock
// handling instead.
class NetworkModel : public HTTP_REC_RESPOND, public std::enable_shared_from_this<NetworkModel> {
public:
    // The application's lock handling: the status and its localised message.
    using LockHandler = std::function<void(const std::string& status, const std::optional<std::string>& message)>;

    static std::shared_ptr<NetworkModel> sharedInstance();
    ~NetworkModel() override;

    // A message answers its transfer's tag, a file download its download id, any
    // other request -1.
    std::int32_t sendRequest(const std::shared_ptr<RequestInterfaceBase>& request);
    // Cancels every transfer and forgets every pending request, telling nobody.
    void cancelAllRequests();
    // The same, but every other requester whose message (an upload, a login)
    // was waiting hears it ended with the transport failure "999"; downloads and
    // the canceller's own requests end without a word.
    void cancelAllRequests(const NetworkRecDelegate* canceller);
    // Cancels the download of that file and forgets its pending entry.
    void cancelDownloadReuest(const std::string& fileName);

    std::int32_t ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) override;

    // Filled by the application delegate; requesters that act on "207" and the
    // device check hand their statuses to it as well.
    void setLockHandler(LockHandler handler) { lockHandler_ = std::move(handler); }
    void logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message);

    // How many transfers are pending (tests and diagnostics).
    std::size_t pendingCount() const;
    bool isPending(std::int32_t tag) const;

private:
    NetworkModel() = default;
    // Sends one record of the request, answered to this model, and keeps the
    // request under the record's tag until its answer; the tag.
    std::int32_t send(HttpNetworkCtrl& transport, const std::shared_ptr<RequestInfoBase>& record,
                      const std::shared_ptr<RequestInterfaceBase>& request);

    std::map<std::int32_t, std::shared_ptr<RequestInterfaceBase>> dicRequestList_;
    mutable std::mutex lock_;
    LockHandler lockHandler_;
};
