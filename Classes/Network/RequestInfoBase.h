#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class RequestInfoBase;
class DownloadProgressDelegate;

// The dispatcher's side of the transport: every outcome of a transfer, success or
// failure, arrives here on the main loop as a record carrying a JSON answer.
class HTTP_REC_RESPOND {
public:
    virtual ~HTTP_REC_RESPOND() = default;
    // The value returned is not read by anybody.
    virtual std::int32_t ReciveHttpRespond(const std::shared_ptr<RequestInfoBase>& record) = 0;
};

// The transfer record exchanged between the dispatcher and the transport.
class RequestInfoBase {
public:
    virtual ~RequestInfoBase() = default;

    std::int32_t requestType = -1; // 0 message, 1 upload (reserved), 2 file download
    std::int32_t cmdCode = -1;
    std::int32_t requestCode = 0;         // the transfer's tag
    std::int32_t httpRsp = 0;             // failure kind, 0 for a finished transfer
    std::weak_ptr<HTTP_REC_RESPOND> delegate; // the dispatcher, not owned
    std::optional<std::string> requestUrlBody;
    std::string postData; // UTF-8 bytes of requestUrlBody
    std::string recData;  // the answer
    std::optional<std::string> requestHeader;
};

// A file download's record; also the argument of ReciveDownloadPercent.
class DownLoadRequestInfo : public RequestInfoBase {
public:
    std::int32_t fileId = 0;
    std::int32_t downloadId = 0;
    std::int32_t imgType = -1;
    std::int32_t progressType = -1; // 2 batch; 1 single with reports; other: single without reports
    std::optional<std::string> fileName;
    std::weak_ptr<DownloadProgressDelegate> downloadProgressDelegate; // the requester, not owned
    float downloadPercent = 0;
};
