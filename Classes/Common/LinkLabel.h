#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

class LinkLabel;

class LinkLabelDelegate : public ui::Referable {
public:
    virtual ~LinkLabelDelegate() = default;
    virtual void linkLabelTouche(LinkLabel* label, int touchesWtihTag) = 0;
};

// An underlined label that reports taps, used for web links.
class LinkLabel : public ui::Label {
public:
    explicit LinkLabel(gfx::Rect frame = {});

    void setText(const std::string& text) override;
    LinkLabelDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(LinkLabelDelegate* delegate) { delegate_ = delegate; }

    // Where the underline is drawn: 1 point high, 10 points above the bottom edge.
    gfx::Rect underlineRect() const;

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch&) override {}
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

private:
    void touchFinished();
    ui::WeakRef<LinkLabelDelegate> delegate_; // not owned; reads null once it is gone
};
