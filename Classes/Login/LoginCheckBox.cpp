/*
 * Builds the login controls, fills them from the remembered logins and hands finished logins to
 * the delegate. A login starts either from the three fields or from a tile, whose password is
 * asked for asynchronously. Typing in the user or client field fills loginData, which feeds the
 * inline completion and also backs the drop-down table. The form is the delegate of its fields,
 * table and strip, so the callbacks tell them apart by pointer. Two pointers track editing:
 * activeField is the field being edited, and shouldActiveField is the one about to take over,
 * which decides whether a pending completion is kept.
 */
#include "Classes/Login/LoginCheckBox.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/RememberedLogins.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/TableViewCell.h"

#include <cmath>

namespace {

const gfx::Rect kUserField{350, 270, 328, 40};
const gfx::Rect kPasswordField{350, 322, 328, 40};
const gfx::Rect kClientField{350, 374, 328, 40};
// The background starts 10 points left of the text and ends level with it: 340 + 338 and 350 + 328
// both give 678. Move these together with the field rectangles above.
constexpr double kFieldBackgroundX = 340;
constexpr double kFieldBackgroundWidth = 338;
constexpr double kFieldBackgroundHeight = 39;
constexpr double kPageControlY = 720;
constexpr double kGlowDuration = 0.25;
constexpr double kStripMargin = 40; // taps higher than this above the strip end delete mode

gfx::Font fieldFont() { return gfx::Font::systemFontOfSize(18); }
gfx::Font linkFont() { return gfx::Font::fontWithName("Helvetica-Bold", 16); }
gfx::Font loginButtonFont() { return gfx::Font::boldSystemFontOfSize(20); }
gfx::Font trialButtonFont() { return gfx::Font::boldSystemFontOfSize(16); }

// Every login field looks the same: black system font 18, a clear button while
// editing, no correction or capitals.
template <class Field> std::shared_ptr<Field> makeField(gfx::Rect frame, ui::TextField::ReturnKeyType returnKey) {
    // A template so that the plain password field and the completing fields share one setup while
    // the caller still gets the concrete type back.
    auto field = std::make_shared<Field>(frame);
    field->setFont(fieldFont());
    field->setTextColor(gfx::Color::blackColor());
    field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    field->autocorrection = false;
    field->autocapitalization = false;
    field->returnKeyType = returnKey;
    return field;
}

// The glow behind a field's background: a shadow in the field's blue around it.
std::shared_ptr<ui::View> makeGlow(gfx::Rect backgroundFrame) {
    auto glow = std::make_shared<ui::View>(backgroundFrame);
    glow->setBackgroundColor(gfx::Color::clearColor());
    // The glow lies around the field and must not take touches meant for what is near it.
    glow->setUserInteractionEnabled(false);
    ui::Layer& layer = glow->layer();
    layer.setShadowColor(gfx::Color::rgb255(48, 121, 185));
    layer.setShadowOpacity(0.8);
    layer.setShadowOffset({0, 2});
    // In the glow's own coordinates. For a 338 by 39 background the path runs from -2 to 340
    // across and from -4 to 39 down; the shadow offset of 2 shifts it to -2 to 41, so the glow
    // shows 2 points on each side.
    layer.setShadowPath(gfx::Rect{-2, -4, backgroundFrame.width() + 4, backgroundFrame.height() + 4});
    // Invisible until textFieldDidBeginEditing() fades it in.
    glow->setAlpha(0);
    return glow;
}

// Takes only the vertical position from the field; the left edge, width and height are the same
// for the three rows.
gfx::Rect backgroundFrameFor(gfx::Rect field) {
    return {kFieldBackgroundX, field.y(), kFieldBackgroundWidth, kFieldBackgroundHeight};
}

// Background taps are taps on nothing a person can work: no control, text or list row.
bool isBackground(ui::View* touched, ui::View* form) {
    // Climbs from the touched view towards the form, because a touch may land on a child of a
    // control or of a row. The form itself is not tested, and a null touched view counts as
    // background.
    for (ui::View* v = touched; v && v != form; v = v->superview()) {
        if (dynamic_cast<ui::Control*>(v) || dynamic_cast<ui::Label*>(v) || dynamic_cast<ui::TableViewCell*>(v)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Uses the same helpers as the controls, so changing a helper changes both. A new font helper has
// to be added here by hand.
std::vector<gfx::Font> LoginCheckBox::fonts() {
    return {fieldFont(), linkFont(), loginButtonFont(), trialButtonFont()};
}

// The controls must exist first: the two calls after it dereference them without checking.
LoginCheckBox::LoginCheckBox(gfx::Rect frame) : ui::View(frame) {
    buildControls();
    addDefaultInfo();
    updateLanguage();
}

// The alert, table and strip are shared objects that may outlive the form, so their pointers back
// to it are cleared here. The alert is held weakly and may already be gone.
LoginCheckBox::~LoginCheckBox() {
    if (auto alert = replaceAlert_.lock()) alert->delegate = nullptr;
    loginTableView->setDataSource(nullptr);
    loginTableView->setDelegate(nullptr);
    loginItemList->setDelegate(nullptr);
}

void LoginCheckBox::buildControls() {
    setBackgroundColor(gfx::Color::clearColor());
    const gfx::Image fieldBackground = SkinManager::resourceImageNamed("login_input.png");

    userNameInputText = makeField<AutoInputTextField>(kUserField, ui::TextField::ReturnKeyType::Next);
    passWordInputText = makeField<ui::TextField>(kPasswordField, ui::TextField::ReturnKeyType::Next);
    passWordInputText->setSecureTextEntry(true);
    clientIDInputText = makeField<AutoInputTextField>(kClientField, ui::TextField::ReturnKeyType::Done);
    glowingUser = makeGlow(backgroundFrameFor(kUserField));
    glowingPassword = makeGlow(backgroundFrameFor(kPasswordField));
    glowingClient = makeGlow(backgroundFrameFor(kClientField));
    const std::pair<std::shared_ptr<ui::View>, std::shared_ptr<ui::TextField>> rows[] = {
        {glowingUser, userNameInputText}, {glowingPassword, passWordInputText}, {glowingClient, clientIDInputText}};
    // The order of adding is the stacking order: glow at the back, then the background image, then
    // the field on top.
    for (const auto& [glow, field] : rows) {
        addSubview(glow);
        auto background = std::make_shared<ui::ImageView>(backgroundFrameFor(field->frame()));
        background->setImage(fieldBackground);
        addSubview(background);
        field->delegate = this;
        addSubview(field);
    }

    loginTableView = std::make_shared<ui::TableView>(gfx::Rect{555, 295, 280, 100});
    // At 32 points a row, the 100 points of height show three rows and a sliver of the fourth;
    // longer lists scroll.
    loginTableView->rowHeight = 32;
    loginTableView->setDataSource(this);
    loginTableView->setDelegate(this);
    loginTableView->setBackgroundColor(gfx::Color::whiteColor());
    loginTableView->setHidden(true);

    btnAutologin = std::make_shared<ui::Button>(gfx::Rect{340, 428, 180, 35});
    btnAutologin->setImage(SkinManager::resourceImageNamed("checkbox-off.png"));
    btnAutologin->setImage(SkinManager::resourceImageNamed("checkbox-on.png"), ui::Control::Selected);
    // A ticked box that is being pressed is in both states at once, so that combination gets the
    // ticked image too.
    btnAutologin->setImage(SkinManager::resourceImageNamed("checkbox-on.png"),
                           ui::Control::Selected | ui::Control::Highlighted);
    btnAutologin->setTitleColor(gfx::Color::whiteColor());
    btnAutologin->titleLabel()->setFont(linkFont());
    // The box at the left edge, its title right after it.
    btnAutologin->setContentHorizontalAlignment(ui::Button::ContentHorizontalAlignment::Left);
    btnAutologin->setTitleEdgeInsets({0, 4, 0, 0});
    // A long title shrinks rather than run into the link beside it.
    btnAutologin->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    btnAutologin->titleLabel()->setMinimumFontSize(12);
    btnAutologin->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { setAutoLogin(); });
    addSubview(btnAutologin);

    forgotPasswordLink = std::make_shared<LinkLabel>(gfx::Rect{525, 427, 150, 35});
    forgotPasswordLink->setTextAlignment(gfx::TextAlignment::Right);
    forgotPasswordLink->setFont(linkFont());
    forgotPasswordLink->setTextColor(gfx::Color::whiteColor());
    forgotPasswordLink->setHighlightedTextColor(gfx::Color::blueColor());
    forgotPasswordLink->setNumberOfLines(1);
    // linkLabelTouche() ignores a label with another tag, so the link does nothing without this.
    forgotPasswordLink->setTag(kForgotPasswordTag);
    forgotPasswordLink->setDelegate(this);
    addSubview(forgotPasswordLink);

    loginBut = std::make_shared<ui::Button>(gfx::Rect{340, 475, 338, 36});
    loginBut->titleLabel()->setFont(loginButtonFont());
    loginBut->setBackgroundImage(SkinManager::resourceImageNamed("btn-login.png"));
    loginBut->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { loginButClick(); });
    addSubview(loginBut);

    btnFreeTrial = std::make_shared<ui::Button>(gfx::Rect{559, 530, 116, 35});
    btnFreeTrial->titleLabel()->setFont(trialButtonFont());
    btnFreeTrial->setBackgroundImage(SkinManager::resourceImageNamed("free_trial.png"));
    // The arrow of the image takes the right 25 points.
    btnFreeTrial->setContentEdgeInsets({0, 5, 0, 25});
    btnFreeTrial->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { openSignUpPage(); });
    addSubview(btnFreeTrial);

    loginItemList = std::make_shared<LoginItemList>(gfx::Rect{0, 628, 1024, 80});
    // Two separate roles: itemListDelegate brings tile taps and deletions, while the table
    // delegate set next brings scrolling. The drop-down has the same table delegate, which is why
    // the scroll callbacks check their sender.
    loginItemList->itemListDelegate = this;
    loginItemList->setDelegate(static_cast<ui::TableViewDelegate*>(this));
    addSubview(loginItemList);

    pageControl = std::make_shared<ui::PageControl>();
    pageControl->setHidesForSinglePage(true);
    pageControl->setCurrentPageIndicatorTintColor(gfx::Color::rgb255(53, 107, 168));
    pageControl->setPageIndicatorTintColor(gfx::Color::gray(0.83));
    pageControl->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { changePage(); });
    addSubview(pageControl);

    // Over everything else, so that its rows are not covered.
    addSubview(loginTableView);

    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& g) { backgroundTapped(g.locationInView(this)); });
    // The tap is only observed; the touched view still gets its touch.
    tap->cancelsTouchesInView = false;
    tap->shouldReceiveTouch = [this](ui::GestureRecognizer&, ui::View* touched) { return isBackground(touched, this); };
    addGestureRecognizer(tap);
}

void LoginCheckBox::addDefaultInfo() {
    nlohmann::json remembered = RememberedLogins::entries();
    // With nothing remembered both fields stay empty. Otherwise the first entry fills user and
    // client, a missing key giving an empty text; the password is left for the user to type.
    if (!remembered.empty()) {
        const auto& newest = remembered.front();
        userNameInputText->setText(newest.value(RememberedLogins::kUserID, ""));
        clientIDInputText->setText(newest.value(RememberedLogins::kClientID, ""));
    }
    // The strip gets its entries before page() is read, as the page count comes from what the
    // strip holds.
    loginItemList->setLoginArry(remembered);
    pageControl->setNumberOfPages(loginItemList->page());
    pageControl->setCurrentPage(0);
    placePageControl();
}

// Call this after each change of the page count, since the width follows the count. A control 60
// points wide in a form of 1024 is placed at x = 482.
void LoginCheckBox::placePageControl() {
    gfx::Size size = ui::PageControl::sizeForNumberOfPages(pageControl->numberOfPages());
    pageControl->setHidden(pageControl->numberOfPages() <= 1);
    pageControl->setFrame({(bounds().width() - size.width) / 2, kPageControlY, size.width, size.height});
}

// The controls get their texts here and not in buildControls(), so the same call serves both the
// first display and a later change of language.
void LoginCheckBox::updateLanguage() {
    userNameInputText->setPlaceholder(Language::text("USERNAMEINPUT"));
    passWordInputText->setPlaceholder(Language::text("PASSWORDINPUT"));
    clientIDInputText->setPlaceholder(Language::text("CLIENTIDINPUT"));
    btnAutologin->setTitle(Language::text("CREATELOGINSHORTCUT"));
    forgotPasswordLink->setText(Language::text("FORGOTPASSWORD"));
    loginBut->setTitle(Language::text("LOGINBUT"));
    btnFreeTrial->setTitle(Language::text("FREETRIAL"));
    setNeedsLayout();
}

// Ending the edit leads to textFieldDidEndEditing(), which may add a pending completion to the
// text and clears activeField. A second call then does nothing.
void LoginCheckBox::resignTextFirstResponder() {
    if (activeField) activeField->resignFirstResponder();
}

void LoginCheckBox::changeButState() { loginItemList->resetItemStatus(); }

// ---- logins ----

void LoginCheckBox::loginButClick() {
    loginItemList->stopSharking();
    // One empty field is enough to refuse the login: the delegate is not called, and the tiles are
    // unselected again.
    if (userNameInputText->text().empty() || passWordInputText->text().empty() || clientIDInputText->text().empty()) {
        auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("INPUTCANTNOTNULL"),
                                                     nullptr, Language::text("OK"));
        alert->show();
        changeButState();
        return;
    }
    // Must come before the fields are read below: ending the edit accepts a pending completion.
    // With "jo" typed and "hn" suggested, the login goes out for "john".
    resignTextFirstResponder();
    LoginInfo info;
    info.accountId = userNameInputText->text();
    info.passWord = passWordInputText->text();
    info.clientId = clientIDInputText->text();
    info.deviceId = PublicFunction::getDeviceId();
    if (delegate) delegate->login(info, true, isAutoLogin());
}

void LoginCheckBox::loginItemClick(LoginItem* item) {
    // A demo tile needs no password, so the delegate gets just the client id, and the fields and
    // shortcut box play no part.
    if (item->isDemo()) {
        if (delegate) delegate->login(item->clientId());
        return;
    }
    resignTextFirstResponder();
    // The remembered password is read only now, for this one login, off the main
    // thread: the keyring may first ask the person to unlock it. Only the last
    // tile tapped logs in.
    const int asked = ++passwordsAsked_;
    // Held weakly because the form may be closed before the answer comes. This needs the form to
    // be owned by a shared_ptr; otherwise the pointer is empty and the answer is dropped.
    std::weak_ptr<ui::View> self = weak_from_this();
    RememberedLogins::askPassword(
        item->clientId(), item->accountId(),
        [self, asked, clientId = item->clientId(), accountId = item->accountId()](std::optional<std::string> password) {
            auto form = std::static_pointer_cast<LoginCheckBox>(self.lock());
            // If tile A is tapped (1) and then tile B (2), A's answer finds 1 against a counter of
            // 2 and is ignored, whichever answer comes first.
            if (form && form->passwordsAsked_ == asked)
                form->loginWithRememberedPassword(clientId, accountId, password);
        });
}

void LoginCheckBox::loginWithRememberedPassword(const std::string& clientId, const std::string& accountId,
                                                const std::optional<std::string>& password) {
    // A missing password and an empty one are treated alike: the tile's ids go into the fields,
    // the cursor goes to the emptied password field and the tile is unselected.
    if (!password || password->empty()) {
        // Nothing to log in with: the user types the password.
        userNameInputText->setText(accountId);
        clientIDInputText->setText(clientId);
        passWordInputText->setText("");
        passWordInputText->becomeFirstResponder();
        changeButState();
        return;
    }
    // Built from the tile's ids, not from the fields, so whatever is typed there is neither used
    // nor changed. The shortcut box, however, is read now, when the answer arrives, and not when
    // the tile was tapped.
    LoginInfo info;
    info.accountId = accountId;
    info.passWord = *password;
    info.clientId = clientId;
    info.deviceId = PublicFunction::getDeviceId();
    if (delegate) delegate->login(info, true, isAutoLogin());
}

void LoginCheckBox::loginItemDelete(LoginItem* item) {
    // When the deleted tile is the login now in the fields, the box is unticked so that the next
    // login does not ask for its shortcut again. Other deletions leave the box alone.
    if (userNameInputText->text() == item->accountId() && clientIDInputText->text() == item->clientId()) {
        btnAutologin->setSelected(false);
    }
    // Removing a tile can empty a page, so the count is read again and the control centred anew.
    pageControl->setNumberOfPages(loginItemList->page());
    placePageControl();
}

// ---- shortcut box ----

bool LoginCheckBox::isExistCheck() const {
    // True needs the same client, a different user and a shortcut in use. If "ann" has the
    // shortcut of client "acme", typing "bob" with "acme" gives true and typing "ann" gives false.
    // The comparison is exact, case included, and an entry without the shortcut key counts as
    // having none.
    for (const auto& entry : RememberedLogins::entries()) {
        if (entry.value(RememberedLogins::kClientID, "") == clientIDInputText->text() &&
            entry.value(RememberedLogins::kUserID, "") != userNameInputText->text() &&
            entry.value(RememberedLogins::kUseShortcut, "") == "YES") {
            return true;
        }
    }
    return false;
}

void LoginCheckBox::setAutoLogin() {
    loginItemList->stopSharking();
    btnAutologin->setSelected(!btnAutologin->isSelected());
    // Unticking asks nothing, and ticking asks only when another user holds the client's shortcut.
    // The box is already ticked while the question is open.
    if (!btnAutologin->isSelected() || !isExistCheck()) return;
    const std::string& client = clientIDInputText->text();
    auto alert = std::make_shared<ui::AlertView>(Language::format("SHORTCUTEXISTS", {client}),
                                                 Language::format("SHORTCUTREPLACEALERT", {client}),
                                                 static_cast<ui::AlertViewDelegate*>(this), Language::text("REPLACE"),
                                                 std::vector<std::string>{Language::text("CANCEL")});
    alert->setTag(kReplaceShortcutAlertTag);
    // Kept weakly, just so that the destructor can detach an alert that is still open.
    replaceAlert_ = alert;
    alert->show();
}

// The buttons count in the order their titles were passed: "REPLACE" is 0 and "CANCEL" is 1.
// Nothing remembered is changed here, just the box.
void LoginCheckBox::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    // "REPLACE" keeps the box ticked: the next login hands the client's tile over.
    if (alert->tag() == kReplaceShortcutAlertTag && buttonIndex == 1) btnAutologin->setSelected(false);
}

// ---- links ----

void LoginCheckBox::linkLabelTouche(LinkLabel*, int touchesWtihTag) {
    if (touchesWtihTag != kForgotPasswordTag) return;
    loginItemList->stopSharking();
    std::string address = PublicFunction::forgetPassWordUrl();
    // An empty address or an unset hook leaves the tap without effect.
    if (!address.empty() && hooks.openURL) hooks.openURL(address);
}

void LoginCheckBox::openSignUpPage() {
    loginItemList->stopSharking();
    hooks.openSignUpPage();
}

// ---- fields and completion ----

AutoInputTextField* LoginCheckBox::completingField(ui::TextField* field) const {
    // Null means a field without completion: the password, or no field at all. Callers rely on
    // this to skip completion, and backgroundTapped() passes activeField even when it is null.
    if (field == userNameInputText.get()) return userNameInputText.get();
    if (field == clientIDInputText.get()) return clientIDInputText.get();
    return nullptr;
}

ui::View* LoginCheckBox::glowFor(const ui::TextField* field) const {
    if (field == userNameInputText.get()) return glowingUser.get();
    if (field == passWordInputText.get()) return glowingPassword.get();
    if (field == clientIDInputText.get()) return glowingClient.get();
    return nullptr;
}

std::vector<std::string> LoginCheckBox::rememberedValues(const ui::TextField* field) const {
    // Any field other than the user field is treated as the client field, so callers must first
    // rule out the password with completingField(). The values keep the order of the entries and
    // may contain duplicates, or empty texts where the key is missing.
    const char* key = field == userNameInputText.get() ? RememberedLogins::kUserID : RememberedLogins::kClientID;
    std::vector<std::string> values;
    for (const auto& entry : RememberedLogins::entries()) values.push_back(entry.value(key, ""));
    return values;
}

void LoginCheckBox::hideDropDown() { loginTableView->setHidden(true); }

void LoginCheckBox::acceptCompletion(AutoInputTextField* field) {
    // autoTextStr() holds just the missing tail: "jo" with the tail "hn" becomes "john". The tail
    // is then cleared, so a second call adds nothing.
    if (field->hasCompletion()) field->setText(field->text() + *field->autoTextStr());
    field->showAutoText(std::nullopt, 0);
}

bool LoginCheckBox::textFieldShouldBeginEditing(ui::TextField* field) {
    // Stays set until this field has begun editing. If the previous field ends its edit in
    // between, it can see that another field is taking over.
    shouldActiveField = field;
    return true;
}

void LoginCheckBox::textFieldDidBeginEditing(ui::TextField* field) {
    activeField = field;
    shouldActiveField = nullptr;
    if (ui::View* glow = glowFor(field)) ui::View::animate(kGlowDuration, [glow] { glow->setAlpha(1); });
    loginItemList->stopSharking();
}

void LoginCheckBox::textFieldDidEndEditing(ui::TextField* field) {
    activeField = nullptr;
    if (ui::View* glow = glowFor(field)) ui::View::animate(kGlowDuration, [glow] { glow->setAlpha(0); });
    // The suggestions belonged to the field being left, so the list and its data go with it. The
    // table is not reloaded here, which is why the row callbacks check their index.
    hideDropDown();
    loginData.clear();
    if (AutoInputTextField* completing = completingField(field)) {
        // Moving to another field by tapping it drops the completion; any other end accepts it.
        if (!shouldActiveField) acceptCompletion(completing);
        // Clears the suggestion in the case where it was not accepted; after an acceptance it is
        // already gone.
        completing->showAutoText(std::nullopt, 0);
    }
}

bool LoginCheckBox::shouldChangeCharactersInRange(ui::TextField* field, ui::TextRange range,
                                                  const std::string& replacement) {
    AutoInputTextField* completing = completingField(field);
    if (!completing) return true;
    // The field still holds its old text at this point, so the text after the edit is worked out
    // here and used for matching.
    const std::string newText = ui::replacingCharacters(field->text(), range, replacement);
    // A deletion shows no new suggestion; otherwise the characters just removed would come
    // straight back as a completion.
    if (replacement.empty() && PublicFunction::getDeviceVersion() >= 6) {
        completing->showAutoText(std::nullopt, 0);
        hideDropDown();
        loginData.clear();
        return true;
    }
    // First refreshes loginData for the new text, then takes the completion from that same list,
    // so the order matters.
    AutoInputTextField::updateCandidates(loginData, rememberedValues(field), newText, field == clientIDInputText.get());
    std::string completion = AutoInputTextField::completionFor(loginData, newText);
    // The suggestion is drawn where the typed text ends, so its offset is the width of that text
    // in the field's font. The huge width limit keeps the text on one line while it is measured.
    double x = newText.empty() ? 0 : gfx::sizeWithFont(newText, field->font(), {1e6, 20}).width;
    completing->showAutoText(completion, x);
    loginTableView->reloadData();
    // Typing shows just the inline completion. The list is opened by showMatchingClients() alone.
    hideDropDown();
    return true;
}

// The old suggestion must go along with the text, or ending the edit would append its tail to the
// emptied field. The password field has nothing to reset.
bool LoginCheckBox::textFieldShouldClear(ui::TextField* field) {
    if (AutoInputTextField* completing = completingField(field)) {
        loginData.clear();
        hideDropDown();
        loginTableView->reloadData();
        completing->showAutoText(std::nullopt, 0);
    }
    return true;
}

bool LoginCheckBox::textFieldShouldReturn(ui::TextField* field) {
    if (field == userNameInputText.get()) {
        // Accepted before the focus moves: the move sets shouldActiveField, and ending the edit
        // would then drop the completion.
        if (!shouldActiveField) acceptCompletion(userNameInputText.get());
        passWordInputText->becomeFirstResponder();
    } else if (field == passWordInputText.get()) {
        // The focus moves before the lookup, because ending the password edit empties loginData
        // and closes the list. A list opened earlier would be lost.
        clientIDInputText->becomeFirstResponder();
        autoLoadCompanyId();
    } else if (field == clientIDInputText.get()) {
        loginButClick();
    }
    // The key's work is done above, so the field is told not to handle it further.
    return false;
}

void LoginCheckBox::autoLoadCompanyId() {
    // The remembered passwords are compared off the main thread; the answer is
    // taken only while the form still holds the user and password it was for.
    const std::string user = userNameInputText->text(), typed = passWordInputText->text();
    std::weak_ptr<ui::View> self = weak_from_this();
    RememberedLogins::askClientIdsMatching(user, typed, [self, user, typed](std::vector<std::string> clients) {
        auto form = std::static_pointer_cast<LoginCheckBox>(self.lock());
        if (form && form->userNameInputText->text() == user && form->passWordInputText->text() == typed)
            form->showMatchingClients(clients);
    });
}

void LoginCheckBox::showMatchingClients(const std::vector<std::string>& clients) {
    loginData.clear();
    for (const auto& client : clients) {
        // The same client may be reported more than once. Two equal answers shrink to one, which
        // then fills the field directly instead of opening a list with one choice. The order of
        // first appearance is kept.
        if (std::find(loginData.begin(), loginData.end(), client) == loginData.end()) loginData.push_back(client);
    }
    loginTableView->reloadData();
    // One client is filled in at once, several open the list for a choice, and none leaves the
    // client field as it was.
    if (loginData.size() == 1) {
        clientIDInputText->setText(loginData.front());
    } else if (loginData.size() > 1) {
        loginTableView->setHidden(false);
        bringSubviewToFront(loginTableView.get());
    }
}

std::shared_ptr<ui::TableViewCell> LoginCheckBox::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kLoginCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kLoginCellIdentifier);
    // loginData can be emptied without a reload, so a row beyond its end gets a blank text instead
    // of reading past the vector.
    cell->textLabel()->setText(size_t(indexPath.row) < loginData.size() ? loginData[size_t(indexPath.row)] : "");
    return cell;
}

void LoginCheckBox::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    if (size_t(indexPath.row) >= loginData.size()) return;
    // The choice goes to the field being edited, or to the client field when no edit is active.
    ui::TextField* target = activeField ? activeField : clientIDInputText.get();
    target->setText(loginData[size_t(indexPath.row)]);
    hideDropDown();
    // Without this, ending the edit would append the old tail to the value just chosen.
    if (AutoInputTextField* completing = completingField(target)) completing->showAutoText(std::nullopt, 0);
}

void LoginCheckBox::backgroundTapped(gfx::Point inForm) {
    // Tapping outside takes the first candidate as the whole text, replacing what was typed. The
    // suggestion is dropped before the edit ends below; otherwise "john" would get the tail "hn"
    // once more and become "johnhn".
    AutoInputTextField* completing = completingField(activeField);
    if (completing && !loginData.empty()) {
        completing->showAutoText(std::nullopt, 0);
        completing->setText(loginData.front());
    }
    if (!loginTableView->isHidden()) {
        loginData.clear();
        loginTableView->reloadData();
        hideDropDown();
    }
    resignTextFirstResponder();
    // With the strip at 628 the limit is 588: a tap at y = 500 ends delete mode, while one at 600,
    // close to the tiles, does not.
    if (inForm.y < loginItemList->frame().minY() - kStripMargin) loginItemList->stopSharking();
}

// ---- strip and page control ----

void LoginCheckBox::changePage() {
    double width = loginItemList->frame().width();
    // Page 2 on a strip 1024 wide scrolls to x = 2048.
    loginItemList->setContentOffset({width * pageControl->currentPage(), 0}, true);
    // While the strip glides to its page, scrollViewDidScroll() must not set the page control, or
    // the dots would step back through the pages in between. The next drag by hand clears the
    // flag.
    pageControlUsed = true;
}

void LoginCheckBox::scrollViewWillBeginDragging(ui::ScrollView* scrollView) {
    // The drop-down reports its drags here as well, and those must not clear the flag.
    if (scrollView == loginItemList.get()) pageControlUsed = false;
}

void LoginCheckBox::scrollViewDidScroll(ui::ScrollView* scrollView) {
    if (scrollView != loginItemList.get() || pageControlUsed) return;
    double width = scrollView->frame().width();
    // Rounds to the page that fills more of the strip, switching at the half. With a width of
    // 1024, an offset of 500 gives floor(-0.01) + 1 = 0 and an offset of 600 gives floor(0.09) + 1
    // = 1.
    int page = int(std::floor((scrollView->contentOffset().x - width / 2) / width)) + 1;
    pageControl->setCurrentPage(page);
}
