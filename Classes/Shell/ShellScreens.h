#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// Where the shell gets the screens that other subsystems build. Each subsystem
// fills its own entry once at start-up (one line in the program's set-up); an
// empty entry leaves its place empty.
struct ShellScreens {
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;
    Factory loginScreen; // the window's root before a login
    // The tab roots in tab order.
    Factory home;      // 0
    Factory catalog;   // 1
    Factory customer;  // 2
    Factory inventory; // 3
    Factory library;   // 4
    Factory orders;    // 5
    Factory sync;      // 6

    static ShellScreens& shared();
};
