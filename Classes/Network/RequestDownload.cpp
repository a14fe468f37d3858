#include "Classes/Network/RequestDownload.h"

#include <mutex>

static std::int32_t nextDownloadId() {
    static std::mutex lock;
    static std::int32_t counter = 0;
    std::lock_guard<std::mutex> guard(lock);
    return ++counter;
}

RequestDownload::RequestDownload() : downloadId(nextDownloadId()) {
    requestType = FileDownload;
    cmdCode = kCmdCode;
}

std::optional<std::string> RequestDownload::RequestEncode() { return std::nullopt; }

std::shared_ptr<NetBaseRst> RequestDownload::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<DownloadRst>();
    DecodeResults(*reply, answer);
    // The transport's own statuses keep their texts: the user learns that the file
    // arrived damaged or too slowly, not only that it failed.
    if (!reply->isStatus("200") && !reply->isStatus("404") && !reply->isStatus("996") && !reply->isStatus("997"))
        reply->message = localisedText("DOWNLOADERROR");
    return reply;
}
