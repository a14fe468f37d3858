#pragma once

#include <optional>
#include <string>

// The body the four table-sync requests share: the method, the session's
// account, client and device, the part of the data wanted and whether all of it
// is wanted or only what changed since the last acknowledged sync.
std::string syncTableBody(const std::string& requestHead, const std::string& methodName, const std::string& syncType,
                          const std::optional<std::string>& isFull);

// The body the two uploads (quote orders, customers) share: the method, the
// session's account and client, and the upload text as one JSON string.
std::string syncUploadBody(const std::string& requestHead, const std::string& methodName,
                           const std::optional<std::string>& syncData);
