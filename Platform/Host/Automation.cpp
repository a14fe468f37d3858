/*
 * Plays a person's input into a window: lookups walk the view tree, gestures become touch calls on
 * the window, and keys become pressKey or typeText calls. Actions on a view settle first, so that
 * its place comes from a finished layout, then check that it can be acted on. The shared settle()
 * step also follows the input, so that the next lookup or gesture sees its effects.
 */
#include "Platform/Host/Automation.h"

#include "Platform/Graphics/PictureLoader.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Host/Headless.h"
#include "Platform/UI/TextEditing.h"

#include <cctype>
#include <functional>
#include <sstream>

namespace host {

namespace {

// Visits a view before its subviews. The list is copied with its shared pointers, so a visit may
// change the tree without invalidating the loop or freeing a child still to be walked.
void walk(ui::View* v, const std::function<void(ui::View*)>& visit) {
    visit(v);
    for (auto& child : std::vector<std::shared_ptr<ui::View>>(v->subviews())) walk(child.get(), visit);
}

} // namespace

ui::View* Automation::viewWithTag(int tag) const { return window_.viewWithTag(tag); }

std::vector<ui::View*> Automation::viewsOfClass(const std::string& className) const {
    std::vector<ui::View*> found;
    walk(&window_, [&](ui::View* v) {
        if (v->className() == className) found.push_back(v);
    });
    return found;
}

ui::View* Automation::viewOfClass(const std::string& className) const {
    auto all = viewsOfClass(className);
    return all.empty() ? nullptr : all.front();
}

std::vector<ui::View*> Automation::viewsWithText(const std::string& text) const {
    std::vector<ui::View*> found;
    walk(&window_, [&](ui::View* v) {
        // An empty text finds nothing; otherwise it would match views that have no text.
        if (!text.empty() && v->accessibilityText() == text) found.push_back(v);
    });
    return found;
}

ui::View* Automation::viewWithText(const std::string& text) const {
    // The one a person would see: the last shown match.
    ui::View* best = nullptr;
    for (ui::View* v : viewsWithText(text)) {
        // A shown match replaces whatever was held, a hidden one only fills an empty slot. Hidden
        // A, shown B, shown C, hidden D gives C; if all are hidden, the first is returned, so a
        // result need not be shown.
        if (isShown(v) || !best) best = v;
    }
    return best;
}

bool Automation::isShown(const ui::View* view) const {
    if (!view || view->window() != &window_) return false;
    for (const ui::View* v = view; v; v = v->superview()) {
        // Alpha is judged view by view, not multiplied: two nested views at 0.05 each still count
        // as shown.
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return true;
}

bool Automation::isWithinReach(const ui::View* view) const {
    if (!isShown(view)) return false;
    return !view->convertRectToView(view->bounds(), nullptr).intersection(window_.bounds()).isEmpty();
}

gfx::Point Automation::centerOf(const ui::View* view) const {
    // The middle of the visible part, so that a tap lands in the window: in a window 320 wide, a
    // view from x 280 to 360 gives 300, not 320. A view wholly outside falls back to its own
    // middle.
    gfx::Rect r = view->convertRectToView(view->bounds(), nullptr).intersection(window_.bounds());
    if (r.isEmpty()) r = view->convertRectToView(view->bounds(), nullptr);
    return r.center();
}

// Delivering a picture can start further loads, hence the loop; it ends once no decoding was
// waited for or the main loop had nothing to run. Layout comes last because the work before it may
// change views.
void Automation::settle() {
    fnd::RunLoop::main().runPending();
    // Pictures decoded on a worker reach the window through the main loop: what
    // a person sees once they have arrived.
    while (gfx::PictureLoader::waitUntilDecoded() && fnd::RunLoop::main().runPending() > 0) {
    }
    window_.layoutIfNeeded();
}

void Automation::runPending() { settle(); }

void Automation::advance(double seconds) {
    // Only a manual clock can be moved by hand; with any other the time really has to pass.
    if (std::dynamic_pointer_cast<fnd::ManualClock>(fnd::Clock::installed())) fnd::RunLoop::main().advance(seconds);
    else fnd::RunLoop::main().runFor(seconds);
    settle();
}

void Automation::tapAt(gfx::Point p) {
    settle();
    window_.touchDown(p);
    window_.touchUp(p);
    settle();
}

bool Automation::tap(ui::View* view) {
    settle();
    if (!isWithinReach(view)) return false;
    tapAt(centerOf(view));
    return true;
}

bool Automation::longPress(ui::View* view, double seconds) {
    settle();
    if (!isWithinReach(view)) return false;
    // Taken before the press, because what runs during the hold may move or remove the view; it is
    // not touched again afterwards.
    gfx::Point p = centerOf(view);
    window_.touchDown(p);
    advance(seconds);
    window_.touchUp(p);
    settle();
    return true;
}

void Automation::drag(gfx::Point from, gfx::Point to, int steps, double seconds) {
    settle();
    // At least one step, as the count divides both time and distance below.
    steps = std::max(1, steps);
    window_.touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        // From x 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100, so the last one is
        // already at the release point.
        window_.touchMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    window_.touchUp(to);
    settle();
}

bool Automation::swipe(ui::View* view, int direction, double distance) {
    settle();
    if (!isWithinReach(view)) return false;
    gfx::Point c = centerOf(view);
    // Directions are bits: Right with Down makes a diagonal, and Left overrides Right if both are
    // set.
    double dx = 0, dy = 0;
    if (direction & ui::SwipeGestureRecognizer::Right) dx = distance;
    if (direction & ui::SwipeGestureRecognizer::Left) dx = -distance;
    if (direction & ui::SwipeGestureRecognizer::Down) dy = distance;
    if (direction & ui::SwipeGestureRecognizer::Up) dy = -distance;
    // The path is centred on the view: a distance of 120 to the right about x 160 runs from 100 to
    // 220.
    gfx::Point from{c.x - dx / 2, c.y - dy / 2}, to{c.x + dx / 2, c.y + dy / 2};
    drag(from, to, 4, 0.1);
    return true;
}

bool Automation::type(ui::View* view, const std::string& text) {
    settle();
    if (!isShown(view)) return false;
    // A view already being edited keeps its caret where it is; only a fresh tap is followed by the
    // move to the end.
    if (!view->isFirstResponder()) {
        tap(view);
        if (!view->isFirstResponder()) return false;
        pressKey("ctrl+End");
    }
    typeText(text);
    return true;
}

void Automation::typeText(const std::string& text) {
    for (auto& c : ui::splitCharacters(text)) {
        window_.typeText(c);
        settle();
    }
}

void Automation::pressReturn() {
    window_.pressReturn();
    settle();
}

void Automation::pressBackspace() {
    window_.pressBackspace();
    settle();
}

// Splits at "+": the last part is the key, those before it are modifiers, and an unknown modifier
// voids the whole combination.
ui::KeyEvent Automation::keyEventFor(const std::string& combination) {
    using Key = ui::KeyEvent::Key;
    static const std::pair<const char*, Key> names[] = {
        {"BackSpace", Key::Backspace},
        {"Backspace", Key::Backspace},
        {"Delete", Key::Delete},
        {"Return", Key::Return},
        {"Tab", Key::Tab},
        {"Escape", Key::Escape},
        {"Left", Key::Left},
        {"Right", Key::Right},
        {"Up", Key::Up},
        {"Down", Key::Down},
        {"Home", Key::Home},
        {"End", Key::End},
        {"Page_Up", Key::PageUp},
        {"Page_Down", Key::PageDown},
    };
    ui::KeyEvent event;
    std::stringstream parts(combination);
    std::string part;
    std::vector<std::string> all;
    while (std::getline(parts, part, '+')) all.push_back(part);
    if (all.empty()) return event;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i] == "shift") event.modifiers |= ui::KeyModifierShift;
        else if (all[i] == "ctrl") event.modifiers |= ui::KeyModifierControl;
        else if (all[i] == "alt") event.modifiers |= ui::KeyModifierAlt;
        else if (all[i] == "super") event.modifiers |= ui::KeyModifierMeta;
        else return {};
    }
    const std::string& key = all.back();
    for (auto& [name, k] : names) {
        if (key == name) event.key = k;
    }
    // Only a single printable character not named above counts, lowercased: "ctrl+C" gives "c"
    // with Control and adds no Shift. The casts keep bytes above 127 from reaching the ctype calls
    // as negative values.
    if (event.key == Key::Other && key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
        event.key = Key::Character;
        event.character = std::string(1, char(std::tolower(static_cast<unsigned char>(key[0]))));
    }
    return event;
}

bool Automation::pressKey(const ui::KeyEvent& event) {
    settle();
    // An unknown key never reaches the window and reports false.
    bool taken = event.key != ui::KeyEvent::Key::Other && window_.pressKey(event);
    settle();
    return taken;
}

bool Automation::pressKey(const std::string& combination) { return pressKey(keyEventFor(combination)); }

void Automation::compose(const std::string& markedText) {
    // Puts the caret after the unfinished text, counted in characters, not bytes.
    window_.setMarkedText(markedText, ui::characterCount(markedText));
    settle();
}

void Automation::commitComposition(const std::string& text) {
    window_.typeText(text);
    settle();
}

gfx::Image Automation::screenshot() const { return renderWindow(window_); }

// Qualified because the member's own name hides the free function.
bool Automation::saveScreenshot(const std::string& path) const { return host::saveScreenshot(window_, path); }

} // namespace host
