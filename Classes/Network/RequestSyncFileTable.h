#pragma once

#include "Classes/Network/NetView.h"
#include "Classes/Network/RequestInterfaceBase.h"
#include "Database/Entities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The reply of the library-table sync (515).
class SyncFileTableRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<vantorel_library_files_Entity>> libFileTable;
    std::vector<std::shared_ptr<vantorel_library_category_Entity>> libCategoryTable;
    // Ids of the files changed on the server, as texts exactly as sent.
    std::vector<std::string> libFileUpdateTable;
};

// The library-table sync (515).
class RequestSyncFileTable : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 515 };

    RequestSyncFileTable();

    std::string syncType = "file";
    std::optional<std::string> isFull = std::string("true");

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
    // Reads the tables record by record from the text, never holding its whole document.
    std::shared_ptr<NetBaseRst> RequestDecodeText(std::string text) override;

    static std::shared_ptr<vantorel_library_files_Entity> getLibraryFilesEntity(const NetView& object);
    static std::shared_ptr<vantorel_library_category_Entity> getLibraryCategoryEntity(const NetView& object);
    // The "keyIDS" text split at every ",", each piece unchanged (an empty text
    // gives one empty piece).
    static std::vector<std::string> splitKeyIds(const std::string& keyIds);
};
