/*
 * Runs the closing exchange as a chain: acknowledge() sends a request whose answer comes back
 * through the receiver to answered(), which sends the next one or reports the end. No position is
 * stored here; the table type in the answer alone tells which step was reached.
 */
#include "Classes/Sync/SyncAcknowledgements.h"

#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Sync/SyncModel.h"
#include "Classes/Sync/SyncReloadFlag.h"
#include "Platform/Foundation/UserDefaults.h"

#include <memory>

void SyncAcknowledgements::acknowledge(const std::string& tableType) {
    auto finish = std::make_shared<RequestSyncDataFinish>();
    finish->tableType = tableType;
    finish->receiveDelegete = &receiver_;
    NetworkModel::sharedInstance()->sendRequest(finish);
}

void SyncAcknowledgements::markSynced(const std::string& suffix) {
    fnd::UserDefaults::standard().setString(SyncModel::clientKey(suffix), "synced");
}

bool SyncAcknowledgements::answered(const SyncDataFinishRst& reply, const Parts& parts) {
    const std::string type = reply.tableType.value_or("");
    if (type == "product") {
        setSyncReloadFlag("Needreloadcatelog");
        acknowledge("file");
    } else if (type == "file") {
        if (parts.fileStored) markSynced("FileSynced");
        setSyncReloadFlag("Needreloadlibrary");
        if (!parts.customerOnShow) return true;
        acknowledge("customer");
    } else if (type == "customer") {
        if (parts.customerStored) markSynced("CustomerSynced");
        return true;
    }
    // A missing or unknown type also ends here: nothing is sent and the chain is not reported as
    // finished.
    return false;
}
