#pragma once

#include "Platform/UI/WeakRef.h"

namespace ui {
class View;
}

// What the sales library answers when its tab is selected or left: its panes lie
// on the main controller's view, above the tab content.
class LibraryTabDelegate : public ui::Referable {
public:
    virtual void addLibraryView() {}
    virtual void removeLibraryView() {}
};

// What the sales library asks of the main tabs it lies in; handed to it by the
// place that builds both.
class LibraryTabHost : public ui::Referable {
public:
    // The screen is told of its tab's selection and leaving from now on.
    virtual void setLibraryDelegate(LibraryTabDelegate* screen) = 0;
    virtual bool isLibraryTabSelected() const = 0;
    // The view the panes lie on, made when asked for.
    virtual ui::View* tabsView() = 0;
    // The same, or null while it is not made.
    virtual ui::View* loadedTabsView() = 0;
    // The bar's buttons beside the category pane, or along the bar without it.
    virtual void moveTabButtons(bool withoutPanel) = 0;
    // The tabs' view begins below the status bar, this many points down the screen.
    static constexpr double kStatusBarHeight = 20;
};
