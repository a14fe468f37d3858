/*
 * Routes clipboard text through the connected functions; without a read function, reads return the
 * in-process copy, which setString updates even while connected.
 */
#include "Platform/UI/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

std::string Pasteboard::string() const { return read_ ? read_() : text_; }

void Pasteboard::setString(const std::string& text) {
    text_ = text;
    if (write_) write_(text);
}

void Pasteboard::connect(std::function<std::string()> read, std::function<void(const std::string&)> write) {
    read_ = std::move(read);
    write_ = std::move(write);
}

} // namespace ui
