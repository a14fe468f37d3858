#pragma once

#include <cstdint>
#include <memory>

class NetBaseRst;
class DownLoadRequestInfo;

// What a download's progress receiver hears: percentages of one file, or, for a
// batch, the overall progress of the batch queue (0 to 1).
// A receiver is owned through a shared_ptr by whoever made it; the dispatcher
// and the transport refer to it only through a weak_ptr, so a receiver that is
// gone is never called and has nothing to clear on its way out.
class DownloadProgressDelegate {
public:
    DownloadProgressDelegate() = default;
    DownloadProgressDelegate(const DownloadProgressDelegate&) = delete;
    DownloadProgressDelegate& operator=(const DownloadProgressDelegate&) = delete;
    virtual ~DownloadProgressDelegate() = default;

    virtual void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& /*info*/) {}
    virtual void setProgress(float /*fraction*/) {}
};

// The requester's side of a request: every reply arrives here on the main loop.
class NetworkRecDelegate : public DownloadProgressDelegate {
public:
    // The value returned is not read by anybody.
    virtual std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& /*reply*/) { return 0; }
};
