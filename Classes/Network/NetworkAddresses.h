#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The addresses and local paths the transport needs, formed from the server
// settings and the session's client id.
namespace NetworkAddresses {

struct MessageEndpoint {
    std::string host;
    std::int32_t port = 0;
    std::string path;
};

MessageEndpoint messageEndpoint();
// The download address of a file, or nothing for an absent name.
std::optional<std::string> downloadURL(const std::optional<std::string>& fileName, std::int32_t fileType);
// Where a downloaded file is kept.
std::string localPath(const std::string& fileName, std::int32_t fileType);

} // namespace NetworkAddresses
