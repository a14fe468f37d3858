/*
 * Drives text fields and a text view by keys, clicks, pasteboard and input method, and checks the
 * text, the selection, the changes offered to the delegate and the pixels drawn. The fixture holds
 * two fields in one window and a recorder as delegate of the first; edit puts that field into a
 * known state and clears the record, after which the automation sends input to the view that has
 * the keyboard. Selections are a location and a length counted in characters. A typed or pasted
 * change passes the delegate before it reaches the text, and the record shows it even when it is
 * refused.
 */
#include "Platform/Host/Automation.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;
using gfx::Rect;

namespace {

// Records every change a field proposes; refuses those that contain the refused text.
struct ChangeRecorder : TextFieldDelegate {
    std::vector<std::string> changes;
    // A character that none of the steps enters, so nothing is refused by default. It must not be
    // empty, because find takes an empty string to be in every text and would refuse all changes.
    std::string refused = "\x01";
    bool shouldChangeCharactersInRange(TextField*, TextRange r, const std::string& s) override {
        changes.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        return s.find(refused) == std::string::npos;
    }
};

// Runs a list of steps: "type:" text, "compose:" unfinished input-method text,
// "commit:" the input method's final text, or a key combination.
void perform(host::Automation& automation, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        // rfind with position 0 can match only at the start, so this tests for a prefix; substr
        // then skips it, 5 characters for "type:". A step without a prefix goes on as a key, as
        // "shift+Left" does.
        if (step.rfind("type:", 0) == 0) automation.typeText(step.substr(5));
        else if (step.rfind("compose:", 0) == 0) automation.compose(step.substr(8));
        else if (step.rfind("commit:", 0) == 0) automation.commitComposition(step.substr(7));
        else automation.pressKey(step);
    }
}

// Counts the pixels inside the rectangle whose red, green and blue differ from the colour by less
// than 0.08 in total; alpha is not looked at. The rectangle is cut to the image and its right and
// bottom edges are left out. It must be in the image's own coordinates, taken as one unit to a
// pixel.
int pixelsNear(const gfx::Image& image, Rect r, gfx::Color c) {
    int n = 0;
    for (int y = std::max(0, int(r.minY())); y < std::min(image.pixelHeight(), int(r.maxY())); ++y)
        for (int x = std::max(0, int(r.minX())); x < std::min(image.pixelWidth(), int(r.maxX())); ++x) {
            gfx::Color p = image.pixelAt(x, y);
            if (std::abs(p.red - c.red) + std::abs(p.green - c.green) + std::abs(p.blue - c.blue) < 0.08) ++n;
        }
    return n;
}

const gfx::Color kCaret = gfx::Color::rgb255(66, 107, 242);
const gfx::Color kSelection = gfx::Color::rgb255(181, 213, 255);

} // namespace

class TextEditing : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<Window>();
        field = std::make_shared<TextField>(Rect{20, 40, 300, 32});
        field->setBorderStyle(TextField::BorderStyle::RoundedRect);
        field->setFont(gfx::Font::systemFontOfSize(18));
        other = std::make_shared<TextField>(Rect{20, 100, 300, 32});
        window->addSubview(field);
        window->addSubview(other);
        field->delegate = &recorder;
        automation = std::make_unique<host::Automation>(*window);
        Pasteboard::generalPasteboard().setString("clip");
    }
    void TearDown() override {
        automation.reset();
        window.reset();
        TestHome::TearDown();
    }
    // The field being edited, holding the text with the selection given.
    void edit(const std::string& text, TextRange selection) {
        field->setText(text);
        ASSERT_TRUE(field->becomeFirstResponder());
        field->setSelectedRange(selection);
        recorder.changes.clear();
    }
    std::unique_ptr<Window> window;
    std::shared_ptr<TextField> field, other;
    ChangeRecorder recorder;
    std::unique_ptr<host::Automation> automation;
};

TEST_F(TextEditing, KeysMoveTheCaretSelectAndEditThroughTheDelegate) {
    struct Case {
        const char* name;
        std::string text;
        TextRange selection;
        // Steps run in order from the selection above. For the word case, Ctrl+Left goes from 13
        // to 8, before "three", and Ctrl+BackSpace takes "two " at 4, so the text is "one three"
        // with the caret at 4.
        std::vector<std::string> steps;
        std::string expected;
        // Location and length do not say which end moves. In the case that starts at 1,
        // Shift+Right twice gives 1, 2 and Shift+Left gives 1, 1: the anchor stays at 1 and the
        // moving end comes back.
        TextRange expectedSelection;
        // Each proposal in the recorder's form, "location,length 'text'", with the range as it was
        // before the change: the cut is "1,2 ''", and its paste after End is "2,0 'bc'".
        // Unfinished input-method text is missing here, as only its commit is proposed.
        std::vector<std::string> changes;
    } cases[] = {
        {"typing goes in at the caret", "abc", {3, 0}, {"Left", "Left", "type:X"}, "aXbc", {2, 0}, {"1,0 'X'"}},
        {"Home and End", "abc", {1, 0}, {"Home", "type:<", "End", "type:>"}, "<abc>", {5, 0}, {"0,0 '<'", "4,0 '>'"}},
        {"Up and Down go to the ends of one line",
         "abc",
         {1, 0},
         {"Up", "type:^", "Down"},
         "^abc",
         {4, 0},
         {"0,0 '^'"}},
        {"Shift extends, typing replaces",
         "abcd",
         {4, 0},
         {"shift+Left", "shift+Left", "type:Z"},
         "abZ",
         {3, 0},
         {"2,2 'Z'"}},
        {"Shift+Home selects to the start", "abc def", {4, 0}, {"shift+Home"}, "abc def", {0, 4}, {}},
        {"Shift moves back over its own selection",
         "abcd",
         {1, 0},
         {"shift+Right", "shift+Right", "shift+Left"},
         "abcd",
         {1, 1},
         {}},
        {"an arrow collapses a selection to its side",
         "abcd",
         {1, 2},
         {"Left", "type:|"},
         "a|bcd",
         {2, 0},
         {"1,0 '|'"}},
        {"Right collapses to the selection's end", "abcd", {1, 2}, {"Right", "type:|"}, "abc|d", {4, 0}, {"3,0 '|'"}},
        {"Backspace at the start changes nothing", "abc", {0, 0}, {"BackSpace"}, "abc", {0, 0}, {}},
        {"Delete at the end changes nothing", "abc", {3, 0}, {"Delete"}, "abc", {3, 0}, {}},
        {"Delete takes the character after the caret", "abc", {1, 0}, {"Delete"}, "ac", {1, 0}, {"1,1 ''"}},
        {"Backspace takes the selection", "abcdef", {1, 3}, {"BackSpace"}, "aef", {1, 0}, {"1,3 ''"}},
        {"Ctrl+Left and Ctrl+BackSpace work by words",
         "one two three",
         {13, 0},
         {"ctrl+Left", "ctrl+BackSpace"},
         "one three",
         {4, 0},
         {"4,4 ''"}},
        {"ranges count characters, not bytes", "中文字", {3, 0}, {"Left", "BackSpace"}, "中字", {1, 0}, {"1,1 ''"}},
        {"accented letters are one character",
         "héllo",
         {0, 0},
         {"Right", "shift+Right", "type:e"},
         "hello",
         {2, 0},
         {"1,1 'e'"}},
        {"Ctrl+A then typing replaces everything", "old", {1, 0}, {"ctrl+a", "type:n"}, "n", {1, 0}, {"0,3 'n'"}},
        {"paste goes in at the caret", "ab", {1, 0}, {"ctrl+v"}, "aclipb", {5, 0}, {"1,0 'clip'"}},
        {"cut takes the selection to the pasteboard",
         "abcd",
         {1, 2},
         {"ctrl+x", "End", "ctrl+v"},
         "adbc",
         {4, 0},
         {"1,2 ''", "2,0 'bc'"}},
        {"copy leaves the text, paste replaces a selection",
         "abcd",
         {0, 2},
         {"ctrl+c", "shift+End", "ctrl+v"},
         "ab",
         {2, 0},
         {"0,4 'ab'"}},
        {"a refused paste leaves text and caret", "ab", {1, 0}, {"ctrl+v"}, "ab", {1, 0}, {"1,0 'clip'"}},
        {"unfinished input-method text is not a change",
         "ab",
         {2, 0},
         {"compose:zh", "compose:中", "commit:中文"},
         "ab中文",
         {4, 0},
         {"2,0 '中文'"}},
        {"keys are the input method's while it composes",
         "ab",
         {2, 0},
         {"compose:zh", "BackSpace", "Left"},
         "ab",
         {2, 0},
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name decides this: one with "refused" in it has the pasteboard's "clip"
        // turned down, so renaming a case can change what it tests.
        recorder.refused = std::string(c.name).find("refused") != std::string::npos ? "clip" : "\x01";
        Pasteboard::generalPasteboard().setString("clip");
        edit(c.text, c.selection);
        perform(*automation, c.steps);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->selectedRange(), c.expectedSelection);
        EXPECT_EQ(recorder.changes, c.changes);
        // The last case gives up the keyboard with "zh" still unfinished. The check after the loop
        // rests on that, so the case has to stay last.
        field->resignFirstResponder();
    }
    EXPECT_EQ(field->markedText(), ""); // giving up the keyboard drops unfinished text
}

TEST_F(TextEditing, PasteboardKeepsSecretsAndLinesOutOfOneLineFields) {
    edit("secret", {0, 6});
    // The selection made before still covers all six characters, so copy and cut have something to
    // take and are held back by the secure entry alone.
    field->setSecureTextEntry(true);
    automation->pressKey("ctrl+c");
    automation->pressKey("ctrl+x");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "clip");
    EXPECT_EQ(field->text(), "secret");
    // The carriage return and newline together become one space, and the lone newline another. The
    // paste lands on the whole selection, so nothing of "secret" is left.
    Pasteboard::generalPasteboard().setString("two\r\nlines\nhere");
    automation->pressKey("ctrl+v");
    EXPECT_EQ(field->text(), "two lines here");
}

TEST_F(TextEditing, TabEscapeAndUntakenKeysFollowTheResponderChain) {
    struct Screen : ViewController {
        std::vector<std::string> keys;
        bool keyDown(const KeyEvent& e) override {
            // Keys without a character are passed on unrecorded. Each character is recorded, but
            // just "s" is reported as taken, which is why pressKey gives true for ctrl+s and false
            // for ctrl+q.
            if (e.key != KeyEvent::Key::Character) return false;
            keys.push_back(e.character);
            return e.character == "s";
        }
    };
    auto screen = std::make_shared<Screen>();
    window->setRootViewController(screen);
    auto inScreen = std::make_shared<TextField>(Rect{20, 300, 200, 30});
    // At 200 this field lies between other at 100 and inScreen at 300, so Tab would stop here if
    // it were not disabled.
    auto disabled = std::make_shared<TextField>(Rect{20, 200, 200, 30});
    disabled->setEnabled(false);
    screen->view()->addSubview(inScreen);
    screen->view()->addSubview(disabled);
    automation->runPending();

    ASSERT_TRUE(field->becomeFirstResponder());
    // Reading order, skipping the disabled field, round to the first again.
    EXPECT_TRUE(automation->pressKey("Tab"));
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_TRUE(automation->pressKey("Tab"));
    EXPECT_TRUE(inScreen->isFirstResponder());
    EXPECT_TRUE(automation->pressKey("Tab"));
    EXPECT_TRUE(field->isFirstResponder());
    // Going back from the first field wraps to the last. That also puts the keyboard inside the
    // screen's view, which the two key checks after it need.
    EXPECT_TRUE(automation->pressKey("shift+Tab"));
    EXPECT_TRUE(inScreen->isFirstResponder());

    // What the field does not take goes up to the controller of the view it is in.
    EXPECT_TRUE(automation->pressKey("ctrl+s"));
    EXPECT_FALSE(automation->pressKey("ctrl+q"));
    EXPECT_EQ(screen->keys, (std::vector<std::string>{"s", "q"}));
    // The first Escape is taken by ending the editing; the second finds no first responder and is
    // not taken. An unknown key name is likewise just not taken.
    EXPECT_TRUE(automation->pressKey("Escape"));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(automation->pressKey("Escape"));
    EXPECT_FALSE(automation->pressKey("no+such+key"));
}

TEST_F(TextEditing, ClicksPlaceTheCaretAndDragsSelect) {
    field->setText("hello world");
    automation->runPending();
    auto at = [&](size_t index) { return field->convertPointToView(field->caretRect(index).center(), nullptr); };
    // The first click starts editing where it falls.
    automation->tapAt(at(2));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    // Without this pause the next tap could pair with the last one into a double click, as the two
    // taps at 7 do further down: they select "world", 6 to 11.
    automation->advance(1);
    automation->tapAt(at(8));
    EXPECT_EQ(field->selectedRange(), (TextRange{8, 0}));
    automation->advance(1);
    automation->drag(at(1), at(4));
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 3}));
    automation->advance(1);
    // A double click takes the word.
    automation->tapAt(at(7));
    automation->tapAt(at(7));
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 5}));
}

TEST_F(TextEditing, CaretBlinksSelectionAndUnfinishedTextAreDrawn) {
    edit("abc", {3, 0});
    auto shot = [&] { return snapshotView(*field); };
    Rect caret = field->caretRect(3);
    Rect around = caret.insetBy(-2, 0);
    EXPECT_TRUE(field->isCaretShown());
    EXPECT_GT(pixelsNear(shot(), around, kCaret), 20);
    // The caret changes about every half second: dark at 0.55, lit again at 1.05. The key falls at
    // 1.35, and without a restart the caret would be dark from 1.5, so finding it lit at 1.65
    // shows the blink began anew.
    advance(0.55);
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_EQ(pixelsNear(shot(), around, kCaret), 0);
    advance(0.5);
    EXPECT_TRUE(field->isCaretShown());
    advance(0.3);
    automation->pressKey("Left"); // any change lights the caret for a whole interval
    advance(0.3);
    EXPECT_TRUE(field->isCaretShown());

    automation->pressKey("shift+Home");
    gfx::Image selected = shot();
    Rect selection{field->caretRect(0).x(), caret.y(), field->caretRect(2).x() - field->caretRect(0).x(),
                   caret.height()};
    EXPECT_GT(pixelsNear(selected, selection, kSelection), int(selection.width() * selection.height() / 3));

    // Unfinished text shows at the caret, underlined, and moves the caret along.
    automation->pressKey("End");
    // Taken before composing, because the caret at 3 then moves past the unfinished text while the
    // field's text stays "abc".
    double before = field->caretRect(3).x();
    automation->compose("中文");
    EXPECT_GT(field->caretRect(3).x(), before + 20);
    EXPECT_EQ(field->text(), "abc");
    Rect composed{before, caret.y(), field->caretRect(3).x() - before, caret.height()};
    EXPECT_GT(pixelsNear(shot(), composed, gfx::Color::blackColor()), 20);

    field->resignFirstResponder();
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_EQ(fnd::RunLoop::main().nextFireTime(), -1); // no blinking left behind
}

TEST_F(TextEditing, LongTextScrollsToKeepTheCaretInSight) {
    edit("", {0, 0});
    automation->typeText(std::string(80, 'w'));
    Rect inside = field->textRect();
    // Caret places include the scroll, so with the end of the text in sight, character 0 lies left
    // of the field until Home brings it back.
    EXPECT_LE(field->caretRect(80).maxX(), inside.maxX() + 2);
    EXPECT_GE(field->caretRect(80).minX(), inside.minX());
    automation->pressKey("Home");
    EXPECT_NEAR(field->caretRect(0).minX(), inside.minX(), 1);
}

// A field that is not being edited shows its text from the start, however it got
// its text and wherever its caret was; a tap then puts the caret where it fell.
TEST_F(TextEditing, AFieldNotBeingEditedShowsItsTextFromTheStart) {
    const std::string longText = "1,138.00 " + std::string(60, 'w') + " end";
    Rect inside = field->textRect();
    field->setText(longText); // never edited
    EXPECT_NEAR(field->caretRect(0).minX(), inside.minX(), 1) << "a stored value";
    edit("", {0, 0});
    automation->typeText(longText); // typed to the end, then left
    EXPECT_LT(field->caretRect(0).minX(), inside.minX() - 10) << "scrolled while typing";
    ASSERT_TRUE(automation->tap(other.get()));
    EXPECT_FALSE(field->isEditing());
    EXPECT_NEAR(field->caretRect(0).minX(), inside.minX(), 1) << "after editing ended";
    // The first characters are drawn where the field starts.
    auto shot = automation->screenshot();
    Rect start = field->convertRectToView({inside.minX(), 0, 60, inside.height()}, nullptr);
    EXPECT_GT(pixelsNear(shot, start, gfx::Color::blackColor()), 20) << "the start of the text is shown";
    // A tap on the third character of the line as shown puts the caret there.
    Rect third = field->caretRect(2);
    // One point inside the third character may round to either side of it, so caret 2 and 3 both
    // pass. Had the tap met the line scrolled to its end, the location would be far higher.
    automation->tapAt(field->convertPointToView({third.minX() + 1, third.midY()}, nullptr));
    EXPECT_TRUE(field->isEditing());
    EXPECT_LE(field->selectedRange().location, 3u);
    EXPECT_GE(field->selectedRange().location, 2u);
    EXPECT_NEAR(field->caretRect(0).minX(), inside.minX(), 1) << "the line did not jump on the tap";

    // A right-aligned price wider than its field shows its first digits, "1,480.0",
    // not its last ones, "480.00", until it is tapped.
    auto price = std::make_shared<TextField>(Rect{20, 160, 60, 30});
    price->setTextAlignment(gfx::TextAlignment::Right);
    price->setFont(gfx::Font::systemFontOfSize(17));
    window->addSubview(price);
    price->setText("1,480.00");
    // Guards the check after it: if the text fitted, right alignment would put its start further
    // in and there would be nothing to scroll.
    ASSERT_GT(price->caretRect(8).minX() - price->caretRect(0).minX(), price->textRect().width());
    EXPECT_NEAR(price->caretRect(0).minX(), price->textRect().minX(), 1);
}

// Every road by which text enters a field gives valid UTF-8, each invalid byte
// replaced, so characters, caret and deleting agree with what is shown.
TEST_F(TextEditing, InvalidUtf8IsReplacedOnEveryRoadIntoTheField) {
    // The literal is split because a hex escape takes in every hex digit that follows, and a, b
    // and c are such digits. The stray byte 80 becomes the replacement character, three bytes
    // long, so the mended text has 4 characters in 6 bytes.
    const std::string bad = "\x80" "abc";
    const std::string mended = "\xEF\xBF\xBD" "abc";
    struct Case {
        const char* name;
        std::function<void()> enter;
    } cases[] = {
        {"paste", [&] { Pasteboard::generalPasteboard().setString(bad); automation->pressKey("ctrl+v"); }},
        {"typing", [&] { window->typeText(bad); }}, // one text event, as the window system sends it
        {"input method", [&] { automation->compose(bad); automation->commitComposition(bad); }},
        {"stored value", [&] { field->setText(bad); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit("", {0, 0});
        c.enter();
        EXPECT_EQ(field->text(), mended);
        EXPECT_EQ(characterCount(field->text()), 4u);
        EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
        if (std::string(c.name) != "stored value") {
            ASSERT_FALSE(recorder.changes.empty());
            EXPECT_EQ(recorder.changes.back(), "0,0 '" + mended + "'") << "the delegate sees what is kept";
        }
        // Delete at the end does nothing; Backspace takes the last character, then the replacement.
        automation->pressKey("Delete");
        EXPECT_EQ(field->text(), mended);
        automation->pressKey("BackSpace");
        EXPECT_EQ(field->text(), "\xEF\xBF\xBD" "ab");
        automation->pressKey("Home");
        automation->pressKey("Delete");
        EXPECT_EQ(field->text(), "ab");
    }
    // The decoder's table: well-formed text stays, each ill-formed byte is one replacement.
    const std::pair<std::string, std::string> table[] = {
        {"plain", "plain"},
        {"北京 café", "北京 café"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                 // outside the basic plane
        {"a\xC3", "a\xEF\xBF\xBD"},                                   // cut at the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xF4\x90\x80\x80", std::string(12, '?')},                  // past U+10FFFF: four replacements
        {"\xE4\xB8x", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
    };
    for (const auto& [in, out] : table) {
        std::string expected = out;
        // Twelve question marks are a marker for the bytes F4 90 80 80: each of the four becomes a
        // replacement of three bytes.
        if (expected == std::string(12, '?')) {
            expected.clear();
            for (int i = 0; i < 4; ++i) expected += "\xEF\xBF\xBD";
        }
        EXPECT_EQ(validUTF8(in), expected) << in;
        EXPECT_TRUE(isValidUTF8(validUTF8(in)));
    }
}

TEST_F(TextEditing, TextViewMovesBetweenLinesAndBreaksThem) {
    struct Recorder : TextViewDelegate {
        std::vector<std::string> changes;
        bool shouldChangeTextInRange(TextView*, TextRange r, const std::string& s) override {
            changes.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
            return true;
        }
    } recorder;
    auto view = std::make_shared<TextView>(Rect{400, 40, 300, 200});
    view->setFont(gfx::Font::systemFontOfSize(16));
    window->addSubview(view);
    view->setDelegate(&recorder);
    // The lines start at 0, 6 and 13 and begin with the same letters, so the third column is the
    // same place on each: Down goes from 2 to 8, and Shift+Down on to 15, a selection of 7 from 8.
    view->setText("abcde\nabcdef\nabcde");
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange({2, 0});
    automation->pressKey("Down");
    EXPECT_EQ(view->selectedRange().location, 8u); // "ab|cdef"
    automation->pressKey("shift+Down");
    EXPECT_EQ(view->selectedRange(), (TextRange{8, 7}));
    automation->pressKey("Up");
    automation->pressKey("Up");
    automation->pressKey("End");
    EXPECT_EQ(view->selectedRange(), (TextRange{5, 0}));
    automation->pressKey("Return");
    automation->typeText("中");
    automation->pressKey("ctrl+End");
    // Return and one character made the 18 characters 20, so the last one sits at 19. Counted in
    // bytes it would be at 21, since the Chinese character takes three.
    automation->pressKey("BackSpace");
    EXPECT_EQ(view->text(), "abcde\n中\nabcdef\nabcd");
    EXPECT_EQ(recorder.changes, (std::vector<std::string>{"5,0 '\n'", "6,0 '中'", "19,1 ''"}));
    // A delegate gone is never called.
    view->setDelegate(nullptr);
    {
        // Destroyed at the end of the block while still set as delegate. The typing after it must
        // work without reaching it.
        Recorder brief;
        view->setDelegate(&brief);
    }
    automation->typeText("e");
    EXPECT_EQ(view->text(), "abcde\n中\nabcdef\nabcde");
}

TEST_F(TextEditing, AFieldOutlivesItsDelegate) {
    {
        // The field's pointer goes null by itself when the object dies, so typing and Return then
        // run without a delegate.
        ChangeRecorder brief;
        other->delegate = &brief;
    }
    EXPECT_EQ(other->delegate, nullptr);
    ASSERT_TRUE(automation->type(other.get(), "ok"));
    automation->pressReturn();
    EXPECT_EQ(other->text(), "ok");
}
