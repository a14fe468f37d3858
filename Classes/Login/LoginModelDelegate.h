#pragma once

// What the session model tells the screen that started a login. The calls are
// added with the login flow; every one has a no-op default so a delegate answers
// only what it cares about.
class LoginModelDelegate {
public:
    virtual ~LoginModelDelegate() = default;
};
