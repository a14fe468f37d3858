// Text that enters an editor from outside: a paste, an input method's text,
// typed text, a stored value. Whatever the bytes, the editor holds valid UTF-8,
// its character count is that of its text, and the caret and the selection stay
// inside it through every edit.
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/TextEditing.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(const ui::TextEditor& editor) {
    const std::string& text = editor.text();
    if (!ui::isValidUTF8(text) || !ui::isValidUTF8(editor.markedText())) std::abort();
    if (editor.length() != ui::characterCount(text)) std::abort();
    if (editor.caret() > editor.length() || editor.anchor() > editor.length()) std::abort();
    if (ui::byteOffsetOfCharacter(text, editor.length()) != text.size()) std::abort();
    if (editor.markedCaret() > ui::characterCount(editor.markedText())) std::abort();
    const std::string shown = editor.shownText(text);
    if (!ui::isValidUTF8(shown) || editor.shownCaret() > ui::characterCount(shown)) std::abort();
}

} // namespace

// The first byte chooses each step, the next gives its length; the bytes after
// it are the step's text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ui::TextEditor editor;
    editor.singleLine = (size > 0 && (data[0] & 1));
    std::size_t at = size > 0 ? 1 : 0;
    while (at + 2 <= size) {
        const std::uint8_t step = data[at], length = data[at + 1];
        at += 2;
        const std::size_t n = std::min<std::size_t>(length, size - at);
        const std::string text(reinterpret_cast<const char*>(data + at), n);
        at += n;
        switch (step % 8) {
        case 0: editor.setText(text); break;
        case 1: editor.insertText(text); break;
        case 2:
            ui::Pasteboard::generalPasteboard().setString(text);
            editor.paste();
            break;
        case 3: editor.setMarkedText(text, length % 7); break;
        case 4: editor.setSelectedRange({std::size_t(length % 11), std::size_t(step / 8 % 5)}); break;
        case 5: editor.deleteBackward(step & 0x80); break;
        case 6: editor.deleteForward(step & 0x80); break;
        case 7: editor.replace({std::size_t(length % 13), std::size_t(step / 8 % 4)}, text); break;
        }
        check(editor);
    }
    check(editor);
    return 0;
}
