/*
 * Tracks whether a screen is set up and on view, and turns language changes and memory warnings
 * into hooks for subclasses. viewDidLoad() registers the screen for language changes, and
 * notifiChangelanguage() passes each one to updateLanguage(). The hooks do nothing here.
 */
#include "Classes/Common/BaseViewController.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <cstdio>

BaseViewController::BaseViewController() = default;

// Leaving the language-change list is done by LanguageManagerDelegate's destructor.
BaseViewController::~BaseViewController() = default;

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

// Nothing sets the flag back, so a subclass that tests it first runs its set-up once per object.
void BaseViewController::viewAfterFirstDidLoad() { bViewHasLoad_ = true; }

void BaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    bViewAppear_ = true;
}

void BaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    bViewAppear_ = false;
}

void BaseViewController::updateLanguage(BaseViewController*) {}

void BaseViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    fnd::Log("~~~~~~~~~~~~~~level~~~~~~~~~~~~~~~ %d", currentMemoryPressureLevel());
    // Called on every warning; the pressure level is only logged and does not decide anything.
    hightVersionViewDidUnload();
}

void BaseViewController::hightVersionViewDidUnload() {}

void BaseViewController::viewDidUnload() { ui::ViewController::viewDidUnload(); }

void BaseViewController::notifiChangelanguage() { updateLanguage(this); }

// From the kernel's pressure stall figures: the share of the last ten seconds
// in which some task waited for memory.
int BaseViewController::currentMemoryPressureLevel() {
    std::string text;
    // A system without this file counts as normal, level 0.
    if (!fnd::FileManager::readFile("/proc/pressure/memory", text)) return 0;
    double avg10 = 0;
    if (std::sscanf(text.c_str(), "some avg10=%lf", &avg10) != 1) return 0;
    // The highest limit is tested first: a line starting "some avg10=35.00" fails 60, passes 30
    // and gives level 2.
    if (avg10 >= 60) return 3;
    if (avg10 >= 30) return 2;
    if (avg10 >= 10) return 1;
    return 0;
}
