#pragma once

#include <functional>
#include <string>

namespace ui {

// The clipboard that cut, copy and paste share. It keeps its text in the
// process until a host connects it to the desktop's clipboard.
class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    std::string string() const;
    void setString(const std::string& text);

    // Where the text really lives; empty functions return to the in-process store.
    void connect(std::function<std::string()> read, std::function<void(const std::string&)> write);
    void disconnect() { connect({}, {}); }

private:
    std::string text_;
    std::function<std::string()> read_;
    std::function<void(const std::string&)> write_;
};

} // namespace ui
