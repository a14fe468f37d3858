#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Platform/UI/ViewController.h"

// The base of almost every screen: on the language-change list while its view
// exists, a one-time set-up hook, whether it is on view, and one hook for
// memory warnings.
class BaseViewController : public ui::ViewController, public LanguageManagerDelegate {
public:
    BaseViewController();
    ~BaseViewController() override;

    void viewDidLoad() override;
    // The one-time set-up: subclasses call the base first, and call it
    // themselves from their viewDidLoad while bViewHasLoad() is false.
    virtual void viewAfterFirstDidLoad();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Subclasses re-read their texts here.
    virtual void updateLanguage(BaseViewController* sender);
    void didReceiveMemoryWarning() override;
    // Subclasses free their views here under memory pressure.
    virtual void hightVersionViewDidUnload();
    void viewDidUnload() override;
    void notifiChangelanguage() override;

    bool bViewHasLoad() const { return bViewHasLoad_; }
    bool bViewAppear() const { return bViewAppear_; }

    // The system's memory pressure: 0 normal, 1 warning, 2 urgent, 3 critical.
    static int currentMemoryPressureLevel();

private:
    bool bViewHasLoad_ = false;
    bool bViewAppear_ = false;
};
