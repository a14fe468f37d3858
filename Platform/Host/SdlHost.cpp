#include "Platform/Host/SdlHost.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Host/Headless.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/ScrollView.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace host {

namespace {

unsigned modifiersFrom(Uint16 mod) {
    unsigned m = ui::KeyModifierNone;
    if (mod & KMOD_SHIFT) m |= ui::KeyModifierShift;
    if (mod & KMOD_CTRL) m |= ui::KeyModifierControl;
    if (mod & KMOD_ALT) m |= ui::KeyModifierAlt;
    if (mod & KMOD_GUI) m |= ui::KeyModifierMeta;
    return m;
}

// The key press an SDL key stands for; Key::Other for keys nothing here uses.
ui::KeyEvent keyEventFrom(const SDL_Keysym& keysym) {
    using Key = ui::KeyEvent::Key;
    unsigned mods = modifiersFrom(keysym.mod);
    switch (keysym.sym) {
    case SDLK_BACKSPACE: return ui::KeyEvent::named(Key::Backspace, mods);
    case SDLK_DELETE: return ui::KeyEvent::named(Key::Delete, mods);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ui::KeyEvent::named(Key::Return, mods);
    case SDLK_TAB: return ui::KeyEvent::named(Key::Tab, mods);
    case SDLK_ESCAPE: return ui::KeyEvent::named(Key::Escape, mods);
    case SDLK_LEFT: return ui::KeyEvent::named(Key::Left, mods);
    case SDLK_RIGHT: return ui::KeyEvent::named(Key::Right, mods);
    case SDLK_UP: return ui::KeyEvent::named(Key::Up, mods);
    case SDLK_DOWN: return ui::KeyEvent::named(Key::Down, mods);
    case SDLK_HOME: return ui::KeyEvent::named(Key::Home, mods);
    case SDLK_END: return ui::KeyEvent::named(Key::End, mods);
    case SDLK_PAGEUP: return ui::KeyEvent::named(Key::PageUp, mods);
    case SDLK_PAGEDOWN: return ui::KeyEvent::named(Key::PageDown, mods);
    default: break;
    }
    // Printable keys matter only as shortcuts; their text comes as text input.
    if (keysym.sym > 32 && keysym.sym < 127) {
        return ui::KeyEvent::shortcut(std::string(1, char(keysym.sym)), mods);
    }
    // On a layout without Latin letters the shortcuts keep their keys' places.
    if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
        return ui::KeyEvent::shortcut(std::string(1, char('a' + (keysym.scancode - SDL_SCANCODE_A))), mods);
    }
    return {};
}

} // namespace

SdlHost::SdlHost(ui::Window& window, std::string title) : root_(window), title_(std::move(title)) {}

namespace {
// The pace of frames while something animates.
constexpr double kFrameInterval = 1.0 / 60;

double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

SdlHost::~SdlHost() {
    if (wakeEvent_) fnd::RunLoop::main().setWakeHandler(nullptr);
    if (textInput_) SDL_StopTextInput();
    if (window_) ui::Pasteboard::generalPasteboard().disconnect();
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlHost::start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        fnd::Log("SdlHost: SDL does not start: %s", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

bool SdlHost::open() {
    if (drawnOnce_ && window_) return true;
    if (!openWindow()) return false;
    drawnOnce_ = true;
    root_.addDirtyRect(root_.bounds()); // a new picture starts blank
    draw();
    return true;
}

bool SdlHost::openWindow() {
    if (window_) return true;
    // Our frames are drawn by cairo in memory: the window's own framebuffer
    // (shared memory on X) takes them as they are. Left to itself SDL would
    // put a texture renderer behind that framebuffer, which on a display
    // without a GPU is OpenGL in software: a copy more per frame, and the
    // driver's memory. A person with a GPU may still ask for it through
    // SDL_FRAMEBUFFER_ACCELERATION in the environment, which wins over this.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fnd::Log("SdlHost: no display: %s", SDL_GetError());
        return false;
    }
    int w = int(root_.bounds().width()), h = int(root_.bounds().height());
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        fnd::Log("SdlHost: cannot make the window: %s", SDL_GetError());
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    frame_ = gfx::Image::blank(root_.bounds().size);
    quit_ = false;
    ui::Pasteboard::generalPasteboard().connect(
        [] {
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    // SDL starts with text input on; it follows the first responder from here.
    SDL_StopTextInput();
    textInput_ = false;
    // Work posted from other threads wakes the wait for events.
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ != std::uint32_t(-1)) {
        fnd::RunLoop::main().setWakeHandler([this] {
            if (wakeQueued_.exchange(true)) return;
            SDL_Event wake{};
            wake.type = wakeEvent_;
            SDL_PushEvent(&wake);
        });
    } else {
        wakeEvent_ = 0;
    }
    return true;
}

bool SdlHost::handleKeyboard(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: {
        ui::KeyEvent key = keyEventFrom(e.key.keysym);
        if (key.key != ui::KeyEvent::Key::Other) root_.pressKey(key);
        return true;
    }
    case SDL_TEXTINPUT: root_.typeText(e.text.text); return true;
    case SDL_TEXTEDITING:
        // The input method's unfinished text; its start is the caret within it.
        root_.setMarkedText(e.edit.text, size_t(std::max(0, int(e.edit.start))));
        return true;
    default: return false;
    }
}

void SdlHost::updateTextInput() {
    // The keyboard is up while something is being edited.
    ui::View* editing = root_.firstResponder();
    if ((editing != nullptr) != textInput_) {
        textInput_ = editing != nullptr;
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    if (!editing) {
        textInputView_ = nullptr;
        return;
    }
    gfx::Rect r = editing->convertRectToView(editing->textInputRect(), nullptr);
    if (editing == textInputView_ && r == textInputRect_) return;
    textInputView_ = editing;
    textInputRect_ = r;
    SDL_Rect rect{int(r.x()), int(r.y()), std::max(1, int(r.width())), std::max(1, int(r.height()))};
    SDL_SetTextInputRect(&rect);
}

void SdlHost::handle(const SDL_Event& e) {
    if (handleKeyboard(e)) return;
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            minimised_ = true;
        } else if (minimised_ &&
                   (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)) {
            minimised_ = false;
            if (onEnterForeground) onEnterForeground();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            root_.touchDown({double(e.button.x), double(e.button.y)});
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) root_.touchMove({double(e.motion.x), double(e.motion.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            root_.touchUp({double(e.button.x), double(e.button.y)});
        }
        break;
    case SDL_MOUSEWHEEL: {
        // The wheel scrolls the innermost scroll view under the pointer; with
        // Ctrl held it zooms the innermost one that zooms, in place of a pinch.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        bool zoom = (SDL_GetModState() & KMOD_CTRL) != 0;
        root_.layoutIfNeeded();
        for (ui::View* v = root_.hitTest({double(x), double(y)}); v; v = v->superview()) {
            auto* scroll = dynamic_cast<ui::ScrollView*>(v);
            if (!scroll) continue;
            if (zoom && scroll->maximumZoomScale > scroll->minimumZoomScale) {
                gfx::Point at = scroll->convertPointFromView({double(x), double(y)}, nullptr);
                at = {at.x - scroll->contentOffset().x, at.y - scroll->contentOffset().y};
                scroll->zoomAboutPoint(scroll->zoomScale() * (e.wheel.y > 0 ? 1.1 : 1 / 1.1), at);
                break;
            }
            if (!zoom && scroll->scrollEnabled) {
                scroll->scrollBy({-e.wheel.x * 40.0, -e.wheel.y * 40.0});
                break;
            }
        }
        break;
    }
    default: break;
    }
}

// Only the areas that changed are drawn and copied to the window's
// framebuffer, and only those are sent to the display; the framebuffer keeps
// the rest of the picture from earlier frames.
void SdlHost::draw() {
    lastFrameTime_ = realSeconds();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // A new framebuffer (the first, or one SDL made again) holds nothing yet.
    const bool fresh = surface != surface_;
    surface_ = surface;
    const bool drew = root_.drawChanges(frame_);
    if (fresh) {
        copyToSurface(root_.bounds());
        presentAll();
        return;
    }
    if (!drew) {
        if (exposed_) presentAll();
        return;
    }
    std::vector<SDL_Rect> areas;
    for (const gfx::Rect& r : root_.lastDrawnRects()) {
        SDL_Rect area = copyToSurface(r);
        if (area.w > 0 && area.h > 0) areas.push_back(area);
    }
    if (exposed_) {
        presentAll();
        return;
    }
    if (!areas.empty()) SDL_UpdateWindowSurfaceRects(window_, areas.data(), int(areas.size()));
}

SDL_Rect SdlHost::copyToSurface(const gfx::Rect& r) {
    SDL_Surface* surface = surface_;
    int x0 = std::max(0, int(std::floor(r.x()))), y0 = std::max(0, int(std::floor(r.y())));
    int x1 = std::min(std::min(surface->w, frame_.pixelWidth()), int(std::ceil(r.maxX())));
    int y1 = std::min(std::min(surface->h, frame_.pixelHeight()), int(std::ceil(r.maxY())));
    SDL_Rect area{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (area.w == 0 || area.h == 0) return area;
    cairo_surface_t* s = frame_.cairoSurface();
    cairo_surface_flush(s);
    const unsigned char* pixels = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* target = static_cast<unsigned char*>(surface->pixels);
    const unsigned char* from = pixels + size_t(area.y) * size_t(stride) + size_t(area.x) * 4;
    unsigned char* to = target + size_t(area.y) * size_t(surface->pitch) +
                        size_t(area.x) * size_t(surface->format->BytesPerPixel);
    // Cairo's ARGB32 lays the pixels out as SDL's ARGB8888 (and, with the
    // opaque window's alpha ignored, as RGB888); any other framebuffer converts.
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888) {
        for (int row = 0; row < area.h; ++row)
            std::memcpy(to + size_t(row) * size_t(surface->pitch), from + size_t(row) * size_t(stride),
                        size_t(area.w) * 4);
    } else {
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_ARGB8888, from, stride, surface->format->format, to,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return area;
}

void SdlHost::presentAll() {
    exposed_ = false;
    SDL_UpdateWindowSurface(window_);
}

bool SdlHost::runFrame() {
    if (!window_ || quit_) return false;
    wakeQueued_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) exposed_ = true;
        handle(e);
    }
    fnd::RunLoop::main().runPending();
    updateTextInput();
    draw();
    return !quit_;
}

void SdlHost::waitForWork(double maxSeconds) {
    if (!window_ || quit_) return;
    double wait = maxSeconds;
    if (root_.needsFrame()) wait = std::min(wait, lastFrameTime_ + kFrameInterval - realSeconds());
    double work = fnd::RunLoop::main().secondsUntilWork();
    if (work >= 0) wait = std::min(wait, work);
    if (wait <= 0) return;
    // The event stays queued for the next turn to handle.
    SDL_WaitEventTimeout(nullptr, std::max(1, int(std::ceil(wait * 1000))));
}

// An idle window sleeps until something happens; once a second at the most it
// looks again, in case a clock that is not the system's is installed.
void SdlHost::run() {
    while (runFrame()) waitForWork(1.0);
}

void SdlHost::runFor(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (runFrame()) {
        double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        waitForWork(std::min(left, 1.0));
    }
}

gfx::Image SdlHost::readScreen() const {
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || surface != surface_) return {};
    gfx::Image image = gfx::Image::blank(root_.bounds().size);
    cairo_surface_t* s = image.cairoSurface();
    cairo_surface_flush(s);
    const int w = std::min(surface->w, image.pixelWidth()), h = std::min(surface->h, image.pixelHeight());
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    int failed = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                   SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(s),
                                   cairo_image_surface_get_stride(s));
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (failed != 0) return {};
    // The window is opaque: a framebuffer without alpha reads as full alpha.
    if (!surface->format->Amask) {
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
        }
    }
    cairo_surface_mark_dirty(s);
    return image;
}

} // namespace host
