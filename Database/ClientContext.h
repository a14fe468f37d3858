#pragma once

#include <memory>
#include <string>

// Who the data store serves: the client and account of the session that opened it,
// with the client folder worked out once. The data store holds its own copy, so
// nothing below the session reads the session's fields, and a worker handed one
// never has to.
struct ClientContext {
    std::string clientID;
    std::string acountID;
    int vendorId = 0;
    // Documents/<client id in lower case>; empty when the client id cannot name a folder.
    std::string clientFolder;

    // The context of a client, its folder under the application's documents folder.
    static ClientContext forClient(const std::string& clientID, const std::string& acountID, int vendorId);
    // The client's folder name: the id in lower case, or empty when it is no plain name.
    static std::string folderNameFor(const std::string& clientID);

    // clientFolder/vantorel_lite.sqlite, or empty without a client folder.
    std::string dataFilePath() const;
};

// The part of a table model that depends on the client it serves (the SKU
// placeholder, the order number, the vendor of an upload). The data store hands
// every such model its context when it opens.
class ClientScopedModel {
public:
    explicit ClientScopedModel(std::shared_ptr<const ClientContext> client) : client_(std::move(client)) {}

protected:
    const ClientContext& client() const { return *client_; }

private:
    std::shared_ptr<const ClientContext> client_;
};
