/*
 * Puts the base screen class and the small input widgets into a live window and checks what
 * follows from a person's or the system's action: a view loading and unloading, an amount being
 * validated, a paste, a tap on a link. A refused text goes from the field to its validator and
 * ends in an alert, whose button click is reported to the field's target. The same amount rule is
 * also asked statically by a field delegate before a change is let in. The language manager, the
 * log sink and the current alert are shared by the whole process, so they are put back between
 * tests.
 */
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/KTTextField.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>

// Gives each test a visible key window and a fresh language manager. The manager is reset on both
// sides of a test, so the list of language listeners starts without entries from an earlier one.
class BaseScreen : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        LanguageManager::resetSharedInstance();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window goes first: it holds the screens and views a test has shown, and they are let
        // go before the language manager is replaced.
        window.reset();
        LanguageManager::resetSharedInstance();
        // A test may install a sink that writes into one of its own local variables. That variable
        // is gone by now, so the sink must not stay for later log lines.
        fnd::setLogSink({});
        TestHome::TearDown();
    }
    std::unique_ptr<ui::Window> window;
};

namespace {
// Counts how often the base class reaches each hook, so that a test can tell a first load from a
// later one.
struct TestScreen : BaseViewController {
    int setUps = 0, unloads = 0, languageUpdates = 0;
    BaseViewController* sender = nullptr;
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        // On a first load the flag is still false after the base viewDidLoad, so the one-time
        // set-up runs. After an unload and a second load it is already true and the set-up is
        // skipped.
        if (!bViewHasLoad()) viewAfterFirstDidLoad();
    }
    void viewAfterFirstDidLoad() override {
        // The base call comes along with the count: an override that left it out would cut off the
        // base class's own first-load work.
        BaseViewController::viewAfterFirstDidLoad();
        ++setUps;
    }
    void hightVersionViewDidUnload() override { ++unloads; }
    void updateLanguage(BaseViewController* s) override {
        ++languageUpdates;
        sender = s;
    }
};

// Counts by address and never follows the pointer, so it may also be asked about a screen that no
// longer exists.
size_t entriesOf(LanguageManagerDelegate* d) {
    auto& list = LanguageManager::sharedInstance().languageNotifications();
    return size_t(std::count(list.begin(), list.end(), d));
}
} // namespace

TEST_F(BaseScreen, FlagsLanguageListAndMemoryWarnings) {
    std::vector<std::string> log;
    fnd::setLogSink([&](const std::string& line) { log.push_back(line); });
    auto screen = std::make_shared<TestScreen>();
    EXPECT_FALSE(screen->bViewHasLoad());
    EXPECT_FALSE(screen->bViewAppear());
    EXPECT_EQ(entriesOf(screen.get()), 0u);
    // Becoming the root controller loads the view, makes it appear and enters the screen once in
    // the language list; creating the screen did none of these.
    window->setRootViewController(screen);
    EXPECT_TRUE(screen->bViewHasLoad());
    EXPECT_TRUE(screen->bViewAppear());
    EXPECT_EQ(entriesOf(screen.get()), 1u);

    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(screen->languageUpdates, 1);
    // A screen on the window is handed itself as the sender of the language change.
    EXPECT_EQ(screen->sender, screen.get());

    // Off screen, two warnings unload the view and call the hook twice; the
    // one-time set-up does not run again when the view comes back.
    window->setRootViewController(nullptr);
    EXPECT_FALSE(screen->bViewAppear());
    screen->sendMemoryWarning();
    screen->sendMemoryWarning();
    EXPECT_EQ(screen->unloads, 2);
    EXPECT_FALSE(screen->isViewLoaded());
    // Each warning writes one line. The check stops the test on another count, because the next
    // line reads log[0].
    ASSERT_EQ(log.size(), 2u);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the line begins with that text.
    EXPECT_EQ(log[0].rfind("~~~~~~~~~~~~~~level~~~~~~~~~~~~~~~ ", 0), 0u);
    window->setRootViewController(screen);
    // The view was unloaded and loaded again, yet the set-up count stays at 1 and the screen is
    // not listed a second time.
    EXPECT_EQ(screen->setUps, 1);
    EXPECT_EQ(entriesOf(screen.get()), 1u);

    // The window shares ownership of its root controller. It has to let go first, or the reset
    // below would not destroy the screen.
    window->setRootViewController(nullptr);
    // Converted to the listener type while the screen is alive; afterwards the pointer serves only
    // as an address to look for.
    LanguageManagerDelegate* gone = screen.get();
    screen.reset();
    EXPECT_EQ(entriesOf(gone), 0u);
}

// An amount is a run of plain digits, alone or followed by a point and exactly two decimals: "12"
// and "12.50" pass, "1.5" and "1.555" do not. Leading zeros are allowed; signs, grouping commas,
// blanks and full-width digits are not. The whole text has to fit, so a good line next to a bad
// one, as in "12\nabc", is refused.
TEST_F(BaseScreen, NumericValidatorAcceptsWholeAmountsOnly) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"0", true},    {"12", true},       {"007", true},      {"12.50", true}, {"1000000", true}, {"", false},
        {"1.5", false}, {"1.555", false},   {"-1", false},      {".5", false},   {"12.", false},    {"1,000", false},
        {"+3", false},  {"12\nabc", false}, {"abc\n12", false}, {" 12", false},  {"12 ", false},    {"１２", false},
    };
    NumericInputValidator validator;
    ui::TextField field;
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        field.setText(c.text);
        // A new error for each case, so that values filled in by an earlier refusal cannot satisfy
        // the checks below.
        InputValidationError error;
        EXPECT_EQ(validator.validateInput(&field, &error), c.valid);
        // The static check and the validator object must agree, since fields use the one and
        // delegates the other.
        EXPECT_EQ(NumericInputValidator::isValidAmount(c.text), c.valid);
        if (!c.valid) {
            EXPECT_EQ(error.domain, "InputValidationErrorDomain");
            EXPECT_EQ(error.code, 1001);
            EXPECT_EQ(error.localizedDescription, Language::text("INPUTVALIDATIONFAILED"));
            EXPECT_EQ(error.localizedFailureReason, Language::text("PLEASEINPUTAPOSITIVENUMBER"));
        }
    }
    field.setText("1.5");
    EXPECT_FALSE(validator.validateInput(&field, nullptr)); // no error place: still refused
}

namespace {
// Keeps the alert's tag next to the button index, which shows which alert a click came from.
struct AlertTarget : ui::AlertViewDelegate {
    std::vector<std::pair<int, int>> clicks;
    void clickedButtonAtIndex(ui::AlertView* a, int i) override { clicks.push_back({a->tag(), i}); }
};
} // namespace

TEST_F(BaseScreen, RefusedTextShowsTheNotificationAlertWithTag999) {
    // Were the text missing, the title check further down could pass by comparing two empty
    // strings.
    ASSERT_FALSE(Language::text("NOTIFICATION").empty());
    auto field = std::make_shared<KTTextField>(gfx::Rect{10, 10, 200, 30});
    window->addSubview(field);
    AlertTarget target;
    field->setTraget(&target);
    // The field takes over ownership of the validator.
    field->setInputValidator(std::make_unique<NumericInputValidator>());
    field->setText("12.50");
    EXPECT_TRUE(field->validate());
    EXPECT_EQ(ui::AlertView::currentAlert(), nullptr);
    // One decimal is too few, so this is refused where "12.50" was not.
    field->setText("12.5");
    EXPECT_FALSE(field->validate());
    ui::AlertView* alert = ui::AlertView::currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 999);
    EXPECT_EQ(alert->title(), Language::text("NOTIFICATION"));
    EXPECT_EQ(alert->message(), Language::text("PLEASEINPUTAPOSITIVENUMBER"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), Language::text("OK"));
    host::Automation automation(*window);
    ASSERT_TRUE(automation.tap(automation.viewWithText(Language::text("OK"))));
    // One click arrives, carrying the alert's tag 999 and index 0 of its only button.
    EXPECT_EQ(target.clicks, (std::vector<std::pair<int, int>>{{999, 0}}));

    // Without a validator every text is refused, with an empty message.
    auto bare = std::make_shared<KTTextField>();
    bare->setText("12");
    EXPECT_FALSE(bare->validate());
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::currentAlert()->message(), "");
    // The current alert belongs to the process, not to this test, so it is closed before the next
    // test looks for one.
    ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
}

namespace {
// Lets a change through only when the text it makes is still an amount, as the order screens check theirs.
struct AmountGuard : ui::TextFieldDelegate {
    // Judges the text as it would be after the change, not the inserted piece: putting "5" over
    // the last two characters of "1.25" makes "1.5", which is refused although "5" alone is an
    // amount. An empty result is let through even though the validator refuses it, because
    // otherwise a field could not be cleared.
    bool shouldChangeCharactersInRange(ui::TextField* f, ui::TextRange r, const std::string& s) override {
        std::string next = ui::replacingCharacters(f->text(), r, s);
        return next.empty() || NumericInputValidator::isValidAmount(next);
    }
};
} // namespace

// Each case gives the starting text, the selected place and length, the pasted text and the
// outcome. Pasting "9.99" at place 1 of "9" makes "99.99" and is kept; "abc" at the end of "12"
// would make "12abc" and leaves the text as it was.
TEST_F(BaseScreen, TheValidatorDecidesWhatAPasteMayMake) {
    struct Case {
        std::string text;
        ui::TextRange selection;
        std::string pasted;
        std::string expected;
    } cases[] = {
        {"", {0, 0}, "12.50", "12.50"}, {"12", {2, 0}, "abc", "12"},    {"12", {0, 2}, "7", "7"},
        {"1.25", {2, 2}, "5", "1.25"},  {"12", {0, 0}, "\uff11", "12"}, {"12.50", {2, 3}, "", "12"},
        {"9", {1, 0}, "9.99", "99.99"},
    };
    auto field = std::make_shared<KTTextField>(gfx::Rect{10, 10, 200, 30});
    window->addSubview(field);
    field->setInputValidator(std::make_unique<NumericInputValidator>());
    AmountGuard guard;
    field->delegate = &guard;
    host::Automation automation(*window);
    for (auto& c : cases) {
        SCOPED_TRACE(c.text + " <- " + c.pasted);
        field->setText(c.text);
        ASSERT_TRUE(field->becomeFirstResponder());
        // The range counts places in the text just set and the key press acts on the focused
        // field, so text and focus come first.
        field->setSelectedRange(c.selection);
        ui::Pasteboard::generalPasteboard().setString(c.pasted);
        // An empty paste stands for deletion: Backspace over the three selected characters of
        // "12.50" leaves "12".
        automation.pressKey(c.pasted.empty() ? "BackSpace" : "ctrl+v");
        EXPECT_EQ(field->text(), c.expected);
        if (c.expected == c.text) {
            EXPECT_EQ(field->selectedRange(), c.selection); // refused: nothing moved
        }
        // Whether the change was taken or refused, the field is left with a valid amount, so no
        // alert may come up in the whole loop.
        EXPECT_TRUE(field->validate());
    }
    EXPECT_EQ(ui::AlertView::currentAlert(), nullptr);
}

namespace {
struct LinkWatcher : LinkLabelDelegate {
    std::vector<int> tags;
    void linkLabelTouche(LinkLabel*, int tag) override { tags.push_back(tag); }
};
} // namespace

TEST_F(BaseScreen, LinkLabelUnderlinesItsTextAndReportsTaps) {
    auto link = std::make_shared<LinkLabel>(gfx::Rect{100, 100, 400, 35});
    link->setText("Forgotten password?");
    link->setTag(1001);
    link->setTextColor(gfx::Color::whiteColor());
    link->setTextAlignment(gfx::TextAlignment::Right);
    window->addSubview(link);
    double width = gfx::sizeWithFont("Forgotten password?", link->font()).width;
    // The text must be narrower than the label, or the underline's start could not be told from
    // the label's left edge.
    ASSERT_LT(width, 400);
    gfx::Rect line = link->underlineRect();
    // The underline is as wide as the text and follows its alignment: right-aligned in a label 400
    // wide, it runs from 400 minus the text width to 400.
    EXPECT_NEAR(line.minX(), 400 - width, 1);
    EXPECT_EQ(line.maxX(), 400);
    EXPECT_EQ(line.midY(), 35 - 10);
    // The drawn line: white pixels along y 25 from the text's start to the right edge.
    link->setBackgroundColor(gfx::Color::blackColor());
    gfx::Image shot = ui::snapshotView(*link);
    int y = 25;
    // A pixel counts as lit when its colours add up to more than half of white's 3, or when the
    // pixel just above is bright, so the line may land in either row.
    auto lit = [&](int x) {
        gfx::Color c = shot.pixelAt(x, y);
        return c.red + c.green + c.blue > 1.5 || shot.pixelAt(x, y - 1).red > 0.5;
    };
    EXPECT_TRUE(lit(398));
    // Two pixels inside the computed start must be lit and four pixels before it must be dark,
    // which pins the start without depending on exact edge pixels.
    EXPECT_TRUE(lit(int(400 - width) + 2));
    EXPECT_FALSE(lit(int(400 - width) - 4));
    link->setTextAlignment(gfx::TextAlignment::Left);
    EXPECT_EQ(link->underlineRect().minX(), 0);

    LinkWatcher watcher;
    link->setDelegate(&watcher);
    // Without a target view the point is converted to window coordinates, which the window's touch
    // calls take.
    gfx::Point p = link->convertPointToView(link->bounds().center(), nullptr);
    window->touchDown(p);
    EXPECT_TRUE(link->isHighlighted());
    window->touchUp(p);
    EXPECT_FALSE(link->isHighlighted());
    // A cancelled touch still reports the tap.
    window->touchDown(p);
    window->touchCancel();
    EXPECT_EQ(watcher.tags, (std::vector<int>{1001, 1001}));
    EXPECT_EQ(link->font().fontName(), "Verdana-Italic");
    EXPECT_EQ(link->numberOfLines(), 0);
}

TEST_F(BaseScreen, AGoneLinkDelegateOrRefusalTargetIsNotCalled) {
    auto link = std::make_shared<LinkLabel>(gfx::Rect{100, 100, 400, 35});
    link->setText("Forgotten password?");
    window->addSubview(link);
    auto field = std::make_shared<KTTextField>(gfx::Rect{10, 10, 200, 30});
    field->setInputValidator(std::make_unique<NumericInputValidator>());
    window->addSubview(field);
    {
        LinkWatcher watcher;
        AlertTarget target;
        link->setDelegate(&watcher);
        field->setTraget(&target);
        field->setText("12.5");
        EXPECT_FALSE(field->validate()); // the refusal shows while its target is still there
    }
    // Both widgets must have forgotten their listeners by themselves, as nothing here sets them
    // back to null.
    EXPECT_EQ(link->delegate(), nullptr);
    EXPECT_EQ(field->traget(), nullptr);
    host::Automation automation(*window);
    // The alert was opened while the target existed; its button must still close it with nobody
    // left to tell.
    ASSERT_TRUE(automation.tap(automation.viewWithText(Language::text("OK"))));
    EXPECT_EQ(ui::AlertView::currentAlert(), nullptr);
    EXPECT_TRUE(automation.tap(link.get()));
}
