/*
 * Joins the download address: host "h", port 8081 and path "web" give "h:8081/web".
 */
#include "Classes/Common/ServerInfo.h"

std::string ServerInfo::imageUrlStr() const {
    std::string url = strIP;
    if (imageHttpPort > 0 && imageHttpPort != 80) url += ":" + std::to_string(imageHttpPort);
    if (!imageWebsiteServer.empty()) url += "/" + imageWebsiteServer;
    return url;
}
