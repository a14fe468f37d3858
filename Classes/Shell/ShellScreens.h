#pragma once

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}
class UITabBarControllerExt;

// The screens the shell shows: the login screen and the roots of the main tabs,
// each made by the subsystem's factory that the program's set-up gives. The main
// tabs hand themselves to their roots' factories, so a screen gets what it asks
// of the tabs it lies in. An empty entry leaves its place a plain white screen.
struct ShellScreens {
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;
    using TabFactory = std::function<std::shared_ptr<ui::ViewController>(UITabBarControllerExt& tabs)>;
    Factory loginScreen; // the window's root before a login
    // The tab roots in tab order.
    TabFactory home;      // 0
    TabFactory catalog;   // 1
    TabFactory customer;  // 2
    TabFactory inventory; // 3
    TabFactory library;   // 4
    TabFactory orders;    // 5
    TabFactory sync;      // 6
};
