#pragma once

#include <memory>
#include <string>

// Who is logged in, for which client: the part of the session that the helpers
// and requests below it read (per-client folders and addresses, request
// parameters, defaults keys). The session is one of these and makes itself the
// current identity when it is made; it is held weakly here. With no session,
// every text reads empty, as in a session that has not logged in.
class SessionIdentity {
public:
    std::string acountID; // as typed; "DEMO" in demo mode
    std::string password; // kept in memory only, for the silent logins of this session
    std::string clientID; // the server's form after an online login
    std::string deviceID;

    // The application's short version text as the application reports it, sent
    // with the login and the version check; the built-in version by default.
    virtual std::string applicationVersion() const;

    // The current identity, or an empty one while there is no session.
    static std::shared_ptr<const SessionIdentity> current();
    static void setCurrent(const std::shared_ptr<const SessionIdentity>& identity);

    SessionIdentity() = default;
    SessionIdentity(const SessionIdentity&) = delete;
    SessionIdentity& operator=(const SessionIdentity&) = delete;
    virtual ~SessionIdentity() = default;
};
