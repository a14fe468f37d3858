#pragma once

#include <string>

// The host every default address points at; a build may set another with
// -DVANTOREL_SERVER_HOST="...".
#ifndef VANTOREL_SERVER_HOST
#define VANTOREL_SERVER_HOST "saas.vantorel.com"
#endif

// The server endpoints as the user defaults hold them. One object for the whole
// process, refreshed by every PublicFunction::GetServer().
class ServerInfo {
public:
    static constexpr const char* kConfiguredServerHost = VANTOREL_SERVER_HOST;
    // The service's sign-up page. The string tables hold it as a key whose text is
    // the page to open in each language.
    static constexpr const char* kSignUpPageAddress = "http://www.vantorel.com/register";

    std::string strIP;              // message host
    int httpPort = 0;               // message port
    std::string websiteServer;      // message path, between the port and the request head
    std::string imageIP;            // download host; kept, but no address is built from it
    int imageHttpPort = 0;          // download port
    std::string imageWebsiteServer; // download path

    // The download base address without a scheme: the message host, ":port" unless
    // the download port is 80 or not positive, and "/path" unless it is empty.
    std::string imageUrlStr() const;
};
