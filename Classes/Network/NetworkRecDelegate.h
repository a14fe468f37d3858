#pragma once

#include <cstdint>
#include <memory>

class NetBaseRst;
class DownLoadRequestInfo;

// What a download's progress receiver hears: percentages of one file, or, for a
// batch, the overall progress of the batch queue (0 to 1).
// A receiver is held without ownership; it leaves the transport and the
// dispatcher when it is destroyed, so nothing calls it afterwards.
class DownloadProgressDelegate {
public:
    DownloadProgressDelegate() = default;
    DownloadProgressDelegate(const DownloadProgressDelegate&) = delete;
    DownloadProgressDelegate& operator=(const DownloadProgressDelegate&) = delete;
    virtual ~DownloadProgressDelegate();

    virtual void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& /*info*/) {}
    virtual void setProgress(float /*fraction*/) {}
};

// The requester's side of a request: every reply arrives here on the main loop.
class NetworkRecDelegate : public DownloadProgressDelegate {
public:
    // The value returned is not read by anybody.
    virtual std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& /*reply*/) { return 0; }
};
