// Every reply decoder over any text the server might send: none may crash,
// hang or leak, whatever the nesting, types or sizes.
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
#include "Classes/Network/RequestSyncIconTable.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"
#include "fuzz/FuzzHome.h"
#include "Platform/Foundation/HttpClient.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// Gives one input, as text, first to the Content-Range parser and then to each request type in the
// list. A broken rule ends in an abort, which the fuzzer reports as it would a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzhome::home();
    // Static, so the list is built on the first input only. It holds functions that make requests,
    // not requests: each input is decoded by new objects, and nothing one of them kept from an
    // earlier input can change a later result.
    static const std::vector<std::function<std::shared_ptr<RequestInterfaceBase>()>> makers = {
        [] { return std::make_shared<RequestLogin>(); },
        [] { return std::make_shared<RequestConfig>(); },
        [] { return std::make_shared<RequestRuntimeConfig>(); },
        [] { return std::make_shared<RequestCheckVersion>(); },
        [] { return std::make_shared<RequestCheckDeviceStatus>(); },
        [] { return std::make_shared<RequestGetUserinfo>(); },
        [] { return std::make_shared<RequestSyncAllTable>(); },
        [] { return std::make_shared<RequestSyncCustomerTable>(); },
        [] { return std::make_shared<RequestSyncFileTable>(); },
        [] { return std::make_shared<RequestSyncIconTable>(); },
        [] { return std::make_shared<RequestSyncDataFinish>(); },
        [] { return std::make_shared<RequestUploadCustomer>(); },
        [] { return std::make_shared<RequestUploadQuoteOrder>(); },
        [] { return std::make_shared<RequestDownload>(); },
        [] { return std::make_shared<RequestDownloadFinish>(); },
    };
    const std::string text = fuzzhome::text(data, size);
    // The same text as the Content-Range header of a resumed download.
    if (auto range = fnd::parseContentRange(text)) {
        // Both offsets are inclusive and count from 0, so last must stay below the total: of 100
        // bytes the highest last is 99. A negative total switches that comparison off, and only
        // the order of first and last is checked.
        if (range->first < 0 || range->last < range->first || (range->total >= 0 && range->last >= range->total))
            std::abort();
    }
    for (const auto& make : makers) {
        // The pointer make() returns is a temporary that ends with this statement, while the reply
        // is read after it.
        auto reply = make()->RequestDecodeText(text);
        // Every reply has a status, "115" for what cannot be read.
        if (!reply || !reply->status) std::abort();
    }
    return 0;
}
