/*
 * On destruction, passes the receiver's own address to the dispatcher and then the transport.
 */
#include "Classes/Network/NetworkRecDelegate.h"

#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Network/NetworkModel.h"

DownloadProgressDelegate::~DownloadProgressDelegate() {
    NetworkModel::delegateWillGo(this);
    HttpNetworkCtrl::progressReceiverWillGo(this);
}
