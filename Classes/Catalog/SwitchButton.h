#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>

class SwitchButton;

class SwitchButtonDelegate : public ui::Referable {
public:
    virtual void selectSwitchButton(SwitchButton*, int index) = 0;
};

// Two half-width buttons, left (0) and right (1); one is selected at a time.
class SwitchButton : public ui::View {
public:
    SwitchButton(gfx::Rect frame, const std::string& leftTitle, const std::string& rightTitle);

    std::shared_ptr<ui::Button> leftButton, rightButton;
    ui::WeakRef<SwitchButtonDelegate> delegate;
    int currentIndex() const { return currentIndex_; }
    // Selects that half as a touch on it would.
    void setCurrentIndex(int index);
    void setTitles(const std::string& left, const std::string& right);

private:
    int currentIndex_ = 0;
};
