#include "ClientContext.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Text.h"

namespace {
const char* const kDatabaseFileName = "vantorel_lite.sqlite";
} // namespace

std::string ClientContext::folderNameFor(const std::string& clientID) {
    std::string name = fnd::lowercased(clientID);
    // The client id comes from the login form or the server and becomes a folder
    // name: only one plain name may pass.
    return fnd::FileManager::isPlainName(name) ? name : std::string();
}

ClientContext ClientContext::forClient(const std::string& clientID, const std::string& acountID, int vendorId) {
    ClientContext context{clientID, acountID, vendorId, {}};
    std::string name = folderNameFor(clientID);
    if (!name.empty())
        context.clientFolder = fnd::FileManager::appendingPathComponent(fnd::AppPaths::documents(), name);
    return context;
}

std::string ClientContext::dataFilePath() const {
    return clientFolder.empty() ? std::string()
                                : fnd::FileManager::appendingPathComponent(clientFolder, kDatabaseFileName);
}
