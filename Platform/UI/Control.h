#pragma once

#include "Platform/UI/View.h"

#include <functional>
#include <vector>

namespace ui {

// A view that turns touches into events sent to its targets.
class Control : public View {
public:
    enum class Event {
        TouchDown,
        TouchUpInside,
        TouchUpOutside,
        TouchCancel,
        ValueChanged,
        EditingDidBegin,
        EditingChanged,
        EditingDidEnd,
        EditingDidEndOnExit,
    };
    // The state a look is chosen by. Highlighted, Selected and Disabled may combine
    // with each other; a look for a combination falls back to Normal.
    enum State : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    using Action = std::function<void(Control&)>;

    using View::View;

    void addTarget(Event event, Action action);
    void removeTargets(Event event);
    void sendActionsForControlEvents(Event event);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    unsigned state() const;

    View* hitTest(gfx::Point p) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    virtual void stateDidChange() {}

private:
    struct Target {
        Event event;
        Action action;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui
