#pragma once

#include <string>

namespace ui {

// Modifier keys held during a key press; they combine.
enum KeyModifiers : unsigned {
    KeyModifierNone = 0,
    KeyModifierShift = 1,
    KeyModifierControl = 2,
    KeyModifierAlt = 4,
    KeyModifierMeta = 8,
};

// One press of a key. Typed text arrives separately (View::insertText), so a
// character key carries its character only for shortcuts such as Ctrl+C.
// The window hands it to the first responder, and along the responder chain
// (superviews, and a controller after its view) until one takes it.
struct KeyEvent {
    enum class Key {
        Other,
        Character, // a letter, digit or sign key; see character
        Backspace,
        Delete,
        Return,
        Tab,
        Escape,
        Left,
        Right,
        Up,
        Down,
        Home,
        End,
        PageUp,
        PageDown,
    };
    Key key = Key::Other;
    // For Key::Character: the key's character without Shift, lower case ("a", "1").
    std::string character;
    unsigned modifiers = KeyModifierNone;

    static KeyEvent named(Key key, unsigned modifiers = KeyModifierNone) { return {key, {}, modifiers}; }
    static KeyEvent shortcut(std::string character, unsigned modifiers) {
        return {Key::Character, std::move(character), modifiers};
    }
    bool shift() const { return modifiers & KeyModifierShift; }
    bool control() const { return modifiers & KeyModifierControl; }
    bool alt() const { return modifiers & KeyModifierAlt; }
    // A shortcut: the character with Ctrl held.
    bool isShortcut(const char* c) const { return key == Key::Character && control() && character == c; }
};

} // namespace ui
