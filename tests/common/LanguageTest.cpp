/*
 * Checks the two string tables, the property list reader behind them, and the switching of the
 * interface language. Language answers texts from the table of the current language, and
 * LanguageManager holds that language, stores it in the user defaults and tells the registered
 * screens when it changes. The traffic runs both ways: a switch writes the defaults, and a change
 * of the defaults from elsewhere switches the language. Many tests therefore turn on order, such
 * as storing and dropping cached texts before a screen is told. The codes used are 1 for English,
 * 2 for Chinese and 0 to follow the system.
 */
#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PropertyList.h"
#include "Classes/Common/ServerInfo.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Every key the program looks up, the reply statuses included.
const char* const kLookedUpKeys[] = {
    "101",
    "114",
    "11411",
    "115",
    "200",
    "201",
    "202",
    "206",
    "207",
    "210",
    "404",
    "996",
    "997",
    "998",
    "999",
    "ABOUT",
    "ACCOUNTMANAGEMENT",
    "ACTIVE",
    "ADDADDRESS",
    "ADDCONTACTS",
    "ADDPRODUCTS",
    "ADDRESS",
    "ADDSIGNATURE",
    "ADDTOORDER",
    "ADDTOORDERSUCCESS",
    "ALL",
    "ALTERNATEADDRESS",
    "ALTERNATECONTACT",
    "AREYOUSUREDELETEORDER",
    "AREYOUSUREWANTTODELETE",
    "BACK",
    "BANKACCOUNT",
    "BASEINFO",
    "BYCONTACT",
    "BYDATE",
    "BYDEFAULT",
    "BYNAME",
    "BYPRICE",
    "BYSKU",
    "BYSTATE",
    "BYTITLE",
    "BYTYPE",
    "CANCEL",
    "CANCELUPDATEMSG",
    "CATALOG",
    "CATALOGSEARCHHOLD",
    "CATALOG_",
    "CATEGORY",
    "CHANGE",
    "CHECKING",
    "CHECKVERSION",
    "CHOOSEATTRIBUTE",
    "CITY",
    "CLIENTIDINPUT",
    "CLOSE",
    "COMPANYNAME",
    "COMPANYNAMEINFO",
    "COMPANYRIGHTS",
    "COMPLETED",
    "CONFIGRATIONINFOERROR",
    "CREATELOGINSHORTCUT",
    "CUSTOMER",
    "CUSTOMERDETAIL",
    "CUSTOMERINFO",
    "CUSTOMERNOTEXIST",
    "CUSTOMERPOINT",
    "CUSTOMERSEARCHHOLD",
    "CUSTOMERSUBMIT",
    "DATEUPDATES",
    "DELETE",
    "DELETEDEMOSHORTCUT",
    "DELETENORMALSHORTCUT",
    "DELETESHORTCUT",
    "DELETE_PRODUCT_FROM_ORDER",
    "DEMOMODELOGIN",
    "DESCRIPTION",
    "DETAILS",
    "DISCOUNT",
    "DISCOUNTEDPRICE",
    "DISCOUNTEDTOTAL",
    "DOINGSUBMITTEDTRYLATER",
    "DONE",
    "DONOTSHOWMYCOLLECTION",
    "DONTSAVE",
    "DOWNLOAD",
    "DOWNLOADERROR",
    "DOWNLOADING",
    "EDIT",
    "EMAIL",
    "EMAILCONTACT",
    "FAILED",
    "FAVORITES",
    "FILEHAVSBEENEMAILED",
    "FILETOOLARGEALERT",
    "FILEWOULDRUNPROGRAM",
    "FIRSTLOGINNETWORKERRO",
    "FIRSTNAME",
    "FIRSTPRODUCTREACHED",
    "FOCUSUPDATE",
    "FORGOTPASSWORD",
    "FREETRIAL",
    "FULLSYNC",
    "FULLSYNCSTOPPED",
    "GETUPDATES",
    "GOBACKTOLOGIN",
    "HASUPDATE",
    "HAVENOTCREATECOMPARISONS",
    "HAVENOTCREATEFAVORITES",
    "HAVEUPDATE",
    "HELP",
    "HIDE",
    "HOME",
    "IM",
    "IMAGE",
    "INITEALIZINGDATA",
    "INPUTCANTNOTNULL",
    "INPUTVALIDATIONFAILED",
    "INVENTORY",
    "INVENTORY_",
    "ISEE",
    "ITEMIZEDTOTAL",
    "ITEMPRICE",
    "JOBTITLE",
    "LASTNAME",
    "LASTPRODUCTREACHED",
    "LASTSYNC",
    "LATER",
    "LATESTVERSIONMSG",
    "LIBRARYSEARCHHOLD",
    "LOCAL",
    "LOGINBUT",
    "LOGINSUCCESSANDBOUND",
    "LOGINWAITING",
    "LOGOUTSETTINGS",
    "MAILFAILED",
    "MAILHANDEDOVER",
    "MOBILEPHONE",
    "MYCOLLECTION",
    "MYLIBRARY",
    "NAME",
    "NEEDINPUTCONTACTNAME",
    "NEEDINPUTNAME",
    "NETWORKPOOR",
    "NEW",
    "NEWCUSTOMER",
    "NEWORDER",
    "NEWUPDATE",
    "NEWVERSIONFOUND",
    "NOCMSACCESS",
    "NOCMSACCESSNOTE",
    "NODESCRIPTION",
    "NOEMAILCONFIG",
    "NORECORD",
    "NORESULT",
    "NOTAMEMBER",
    "NOTE",
    "NOTEPLACEHOLDER",
    "NOTEUPDATECUSTOMER",
    "NOTIFICATION",
    "NOTSAVE",
    "NOTTHESAMEMONEYCY",
    "NUMBER",
    "OK",
    "OPEN",
    "OPENCMS",
    "OPENINOTHERAPP",
    "ORDER",
    "ORDERFORM",
    "ORDERLIST",
    "ORDERNUMBER",
    "ORDEROVERMAX",
    "ORDERSEARCHPLACEHOLDER",
    "ORDERTIME",
    "ORIGINALTOTAL",
    "PASSWORDINPUT",
    "PAUSED",
    "PERFORMFULLSYNC",
    "PHONE",
    "PLAY",
    "PLEASEDOWNLOADKEYNOTE",
    "PLEASEDOWNLOADREADER",
    "PLEASEGOTOSETTINGS",
    "PLEASEINPUTAPOSITIVENUMBER",
    "PLEASESELECT",
    "PRICE",
    "PRIMARYADDRESS",
    "PRIMARYCONTACT",
    "PRINT",
    "PRODUCT",
    "PRODUCTADDEDTOCOMSUCCESS",
    "PRODUCTADDEDTOFAVSUCCESS",
    "PRODUCTCOMPARISON",
    "PRODUCTNAME",
    "PRODUCTREMOVEDFROMCOMPARSION",
    "PRODUCTREMOVEDFROMFAVORITE",
    "QTY",
    "QUANTITY",
    "QUOTEORDER",
    "RELATEDMATERIALS",
    "RELATEDPRODUCTS",
    "REMOVEALL",
    "REPLACE",
    "RESIGSTERHERE",
    "RESTORESHORTCUT",
    "RESTORESUCESS",
    "SALESLIBRARY",
    "SAVE",
    "SAVECHANGES",
    "SAVEDSUCCESS",
    "SAVEMATERIAL",
    "SAVEORDER",
    "SETTINGS",
    "SETTINGSTITLE",
    "SHORTCUTEXISTS",
    "SHORTCUTREPLACEALERT",
    "SHOWALLCUSTOMER",
    "SIGNATUREOFCUSTOMER",
    "SIGNUPNOW",
    "SKU",
    "STATE",
    "STAYOFFLINEORLOGIN",
    "STREETADDRESS",
    "SUBMIT",
    "SUBMITALL",
    "SUBMITALLORDERALERT",
    "SUBMITINGORDER",
    "SUBMITORDERALERT",
    "SUBMITTED",
    "SUCCESSFULLYSUBMIT",
    "SURE",
    "SURELOGOUT",
    "SWITCHLANGUAGES",
    "SYNC",
    "SYNC_",
    "SYNCRUNNINGFULLSYNCLATER",
    "SYNUSERCONFIG",
    "TAG",
    "THEFILEHASNOPAGES",
    "THEFILEISCORRUPTED",
    "THEFILEISPROTECTED",
    "THEPAGECANNOTBESHOWN",
    "TIMEREMAININGLESSAMINUTE",
    "TIMEREMAININGXXMINUTES",
    "TOTAL",
    "UNCATEGORIZED",
    "UNSENTWORKNOTRESTORED",
    "UNSUBMITTED",
    "UPDATE",
    "UPDATENOW",
    "UPDATE_NOTNOW",
    "UPDATE_YES",
    "UPLOADCUSTOMER",
    "USERNAME",
    "USERNAMEINPUT",
    "USINGOFFLINE",
    "VERSION",
    "VIDEOS",
    "VIEWFILE",
    "VIEWINPDF",
    "WORKPHONE",
    "YES",
    "ZIPCODE",
    // The quote screens' refusals and the print sheet.
    "CHOOSEPRINTER",
    "COPIES",
    "PRINTPAGES",
    "BADPAGERANGE",
    "DOCUMENTPRINTFAILED",
    "AMOUNTTOOLARGE",
    "CUSTOMERDELETED",
    "CUSTOMERNOTUPLOADED",
    "DISCOUNTOVERTOTAL",
    "DISCOUNTRATERANGE",
    "NOPRINTER",
    "PRINTFAILED",
    "CUSTOMERHASORDERS",
    "CUSTOMERREKEYFAILED",
};

// Counts "%@" and "%d" alike, so two texts match when they take the same number of arguments,
// whatever their order.
int placeholders(const std::string& text) {
    int n = 0;
    // Written as i + 1 < size and not i < size - 1, because the size is unsigned and an empty text
    // would wrap round to a huge limit.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == '@' || text[i + 1] == 'd')) ++n;
    }
    return n;
}

// A table that cannot be read marks the test as failed but still gives an empty dictionary, so
// callers can go on without touching an empty optional.
PropertyList::StringDictionary table(const char* name) {
    auto t = PropertyList::readStringDictionary(fnd::AppPaths::resourcePath(name, "plist"));
    EXPECT_TRUE(t.has_value()) << name;
    return t.value_or(PropertyList::StringDictionary());
}

// Three checks work together: the tables have equal key sets, each required key is present with a
// text, and the final count leaves no room for a key that nobody requires. A new text therefore
// needs an entry in the list above and in both tables. A key listed twice would break the count as
// well.
TEST(StringTables, BothHoldTheSameKeysAndEveryKeyLookedUp) {
    auto en = table("language_en");
    auto cn = table("language_cn");
    std::set<std::string> enKeys, cnKeys;
    for (const auto& [k, v] : en) enKeys.insert(k);
    for (const auto& [k, v] : cn) cnKeys.insert(k);
    EXPECT_EQ(enKeys, cnKeys);
    std::vector<std::string> required(std::begin(kLookedUpKeys), std::end(kLookedUpKeys));
    // This key is a constant of ServerInfo, so it is taken from there and not repeated in the
    // list.
    required.push_back(ServerInfo::kSignUpPageAddress);
    for (const std::string& key : required) {
        SCOPED_TRACE(key);
        // These must be ASSERTs and must come first: the [] used below inserts a missing key,
        // which would change the size compared at the end.
        ASSERT_TRUE(en.count(key));
        ASSERT_TRUE(cn.count(key));
        EXPECT_FALSE(en[key].empty());
        EXPECT_FALSE(cn[key].empty());
        // A text that is formatted takes its arguments in both languages.
        EXPECT_EQ(placeholders(en[key]), placeholders(cn[key]));
    }
    EXPECT_EQ(en.size(), required.size());
}

TEST(StringTables, ChineseTableIsChinese) {
    auto cn = table("language_cn");
    EXPECT_EQ(cn["CANCEL"], "\u53D6\u6D88");
    // Catches an English table saved under the Chinese name, which the comparison of keys alone
    // would let pass.
    EXPECT_NE(cn["OK"], table("language_en")["OK"]);
}

TEST(PropertyLists, ReadEntitiesAndRefuseOtherShapes) {
    // Covers the named entities and both numeric forms: hexadecimal 4E2D and decimal 25991, which
    // is 6587 in hexadecimal. The comment before the dictionary is skipped, and the self-closing
    // string counts as an empty text, not as a missing value.
    auto d = PropertyList::parseStringDictionary(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\"><!-- c --><dict>"
        "<key>A&amp;B</key><string>&lt;x&gt; &#x4E2D;&#25991;</string><key>E</key><string/></dict></plist>\n");
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["A&B"], "<x> \u4E2D\u6587");
    EXPECT_EQ((*d)["E"], "");
    // In order: no text at all, a value that is not a string, a key without a value, a cut-off
    // file, a root that is no dictionary, text after the end, and an unknown entity. One fault
    // refuses the whole table; no partial result is given.
    for (const char* bad :
         {"", "<plist><dict><key>a</key><integer>1</integer></dict></plist>",
          "<plist><dict><key>a</key></dict></plist>", "<plist><dict><key>a</key><string>b", "<plist><array/></plist>",
          "<plist><dict/></plist>trailing", "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>"}) {
        EXPECT_FALSE(PropertyList::parseStringDictionary(bad)) << bad;
    }
    // The key and the value both hold characters that XML reserves, so the writer has to escape
    // both or its own output could not be read back.
    PropertyList::StringDictionary original{{"K<&>", "v & \u4E2D \"q\""}, {"empty", ""}};
    EXPECT_EQ(PropertyList::parseStringDictionary(PropertyList::writeStringDictionary(original)), original);
}

// A screen that re-reads one text when told, and may act on being told.
class Screen : public LanguageManagerDelegate {
public:
    // The text is read inside the call, so seen shows what a lookup answered at that very moment.
    // The extra action runs last, which lets a screen leave the list and still have its count and
    // text recorded.
    void notifiChangelanguage() override {
        ++calls;
        seen = Language::text("CANCEL");
        // Most screens here have no action, and calling an empty std::function would throw.
        if (onChange) onChange(*this);
    }
    int calls = 0;
    std::string seen;
    std::function<void(Screen&)> onChange;
};

// Gives each test a known system language. The three variables are saved by position, so the two
// lists of names must stay in the same order.
class Localisation : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // LC_ALL overrides LC_MESSAGES, and that overrides LANG. All of them are cleared so that
        // the LANG set by a test is the one that counts.
        for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(n);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(n);
        }
        setenv("LANG", "en_US.UTF-8", 1);
        // The new instance must come after the variables are set, so that nothing resolved from
        // the old environment lives on.
        LanguageManager::resetSharedInstance();
    }
    void TearDown() override {
        LanguageManager::resetSharedInstance();
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (std::size_t i = 0; i < 3; ++i) {
            // A variable that was not set before is removed again, because an empty value is not
            // the same as none.
            if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
        TestHome::TearDown();
    }
    // Asks for the instance on each call, since some tests replace it halfway through.
    LanguageManager& manager() { return LanguageManager::sharedInstance(); }
    long long stored() { return fnd::UserDefaults::standard().integerForKey("language"); }
    std::vector<std::optional<std::string>> saved_;
};

// Passing 0 asks the manager to resolve the language itself. A stored list of preferred languages
// wins over LANG, as the case with zh_CN and "en-US" shows, and a language without a table ends as
// English.
TEST_F(Localisation, FirstStartFollowsTheSystemLanguage) {
    const struct {
        const char* lang;
        const char* preferred; // stored list, or none
        int expected;
    } cases[] = {
        {"en_US.UTF-8", "zh-Hans", 2},
        {"zh_CN.UTF-8", nullptr, 2},
        {"zh_SG.UTF-8", nullptr, 2},
        {"en_US.UTF-8", nullptr, 1},
        {"de_DE.UTF-8", nullptr, 1},
        {"zh_CN.UTF-8", "en-US", 1},
        // Traditional Chinese has no table of its own: English.
        {"en_US.UTF-8", "zh-Hant", 1},
        {"zh_CN.UTF-8", "zh-Hant", 1},
        {"zh_TW.UTF-8", nullptr, 1},
        {"zh_HK.UTF-8", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Clears what the round before stored, including its preferred languages; otherwise a case
        // without a list would inherit one.
        fnd::UserDefaults::standard().removeAll();
        LanguageManager::resetSharedInstance();
        setenv("LANG", c.lang, 1);
        if (c.preferred)
            fnd::UserDefaults::standard().setObject("AppleLanguages", nlohmann::json::array({c.preferred}));
        // Lives for one round only and is registered before the language is resolved. Its count
        // must stay 0, because the first choice at a start is not a switch.
        Screen screen;
        manager().registerLanugageNotification(&screen);
        manager().setCurrentLanguage(0);
        EXPECT_EQ(manager().currentLanguage(), c.expected);
        EXPECT_EQ(stored(), c.expected);
        EXPECT_FALSE(manager().isSettingByCode());
        EXPECT_EQ(screen.calls, 0);
        EXPECT_EQ(Language::text("CANCEL"), c.expected == 2 ? "\u53D6\u6D88" : "Cancel");
        EXPECT_EQ(manager().curStringLanguage(), c.expected == 2 ? "zh" : "en");
    }
}

// The second screen takes itself off the list in the middle of the round. Walking the live list
// would then risk a dead iterator or passing over the third screen, so the count of 1 for each of
// them is the point.
TEST_F(Localisation, SwitchTellsEveryScreenEvenWhenOneLeavesWhileTold) {
    manager().setCurrentLanguage(1);
    EXPECT_EQ(Language::text("CANCEL"), "Cancel");
    Screen first, second, third;
    second.onChange = [](Screen& self) { LanguageManager::sharedInstance().unRegisterLanugageNotification(&self); };
    for (Screen* s : {&first, &second, &third}) manager().registerLanugageNotification(s);

    manager().setCurrentLanguage(2);

    for (Screen* s : {&first, &second, &third}) {
        EXPECT_EQ(s->calls, 1);
        EXPECT_EQ(s->seen, "\u53D6\u6D88"); // the cache was dropped before anyone was told
    }
    EXPECT_EQ(stored(), 2);
    // The removal made during the round holds: three were registered and two are left.
    EXPECT_EQ(manager().languageNotifications().size(), 2u);

    manager().setCurrentLanguage(2); // the same language again: nobody is told
    EXPECT_EQ(first.calls, 1);
}

// The counterpart of the test above. Telling a copy of the list is not enough, because a screen
// taken off during the round may be destroyed by the time its turn comes; the manager has to look
// again before each call. The first screen must be registered first for this to be tried.
TEST_F(Localisation, ScreenRemovedByAnotherWhileToldIsNotCalled) {
    manager().setCurrentLanguage(1);
    Screen first, second;
    first.onChange = [&second](Screen&) { LanguageManager::sharedInstance().unRegisterLanugageNotification(&second); };
    manager().registerLanugageNotification(&first);
    manager().registerLanugageNotification(&second);
    manager().setCurrentLanguage(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

// Writing any default sends the change notice that the manager itself follows. If the old language
// were still stored when the screen writes, the manager would read 1 and switch back. The single
// call shows that the nested notice starts no second round.
TEST_F(Localisation, ADefaultsWriteByAScreenDoesNotSwitchBack) {
    manager().setCurrentLanguage(1);
    Screen screen;
    screen.onChange = [](Screen&) { fnd::UserDefaults::standard().setString("lastScreen", "catalog"); };
    manager().registerLanugageNotification(&screen);
    manager().setCurrentLanguage(2);
    EXPECT_EQ(manager().currentLanguage(), 2);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(screen.calls, 1);
    EXPECT_EQ(Language::text("CANCEL"), "\u53D6\u6D88");
}

TEST_F(Localisation, ListHoldsEachScreenOnceAndForgetsDestroyedOnes) {
    Screen kept;
    manager().registerLanugageNotification(&kept);
    manager().registerLanugageNotification(&kept);
    manager().registerLanugageNotification(nullptr);
    // Three registrations give one entry: the repeated screen is not added again, and the null one
    // is ignored.
    EXPECT_EQ(manager().languageNotifications().size(), 1u);
    {
        // Nothing unregisters this screen. It has to leave the list when it is destroyed, or the
        // next switch would call into a dead object.
        Screen gone;
        manager().registerLanugageNotification(&gone);
        EXPECT_EQ(manager().languageNotifications().size(), 2u);
    }
    EXPECT_EQ(manager().languageNotifications().size(), 1u);
    manager().unRegisterLanugageNotification(&kept);
    manager().unRegisterLanugageNotification(nullptr);
    EXPECT_TRUE(manager().languageNotifications().empty());
    manager().registerLanugageNotification(&kept);
    manager().removeAllLanugageNotification();
    EXPECT_TRUE(manager().languageNotifications().empty());
}

TEST_F(Localisation, StoredLanguageIsFollowedAndAClearedStoreResolvesTheSystemAgain) {
    manager().setCurrentLanguage(1);
    Screen screen;
    manager().registerLanugageNotification(&screen);
    // Written straight to the defaults and not through the manager, so the switch can only come
    // from its watching them.
    fnd::UserDefaults::standard().setInteger("language", 2);
    EXPECT_EQ(manager().currentLanguage(), 2);
    EXPECT_EQ(screen.calls, 1);

    // The wipe of a locked device: the system language (English here) comes back,
    // and the screens and texts follow it.
    fnd::UserDefaults::standard().removeAll();
    EXPECT_EQ(manager().currentLanguage(), 1);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(screen.calls, 2);
    EXPECT_EQ(screen.seen, "Cancel");
}

// A start reads the stored language back and writes nothing; a change is stored.
TEST_F(Localisation, TheLanguageReadAtStartIsNotWrittenAgain) {
    // Stored before the reset and before the observer is added, so this write is not counted and
    // the new instance finds the value in place.
    fnd::UserDefaults::standard().setInteger("language", 2);
    LanguageManager::resetSharedInstance();
    int writes = 0;
    // Only the address of this variable matters: it identifies the registration when it is
    // removed.
    const int observer = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(&observer, fnd::UserDefaults::DidChangeNotification,
                                                         [&](const fnd::Notification&) { ++writes; });
    manager().setCurrentLanguage(int(stored()));
    EXPECT_EQ(manager().currentLanguage(), 2);
    EXPECT_EQ(writes, 0);
    manager().setCurrentLanguage(1);
    // Changing the language costs exactly one write, so observers of the defaults are not woken
    // more than once.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(Language::text("CANCEL"), "Cancel");
    // The callback refers to local variables, so it must be gone before the test returns.
    fnd::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// The lookups differ on a missing key: stringWithName gives no value, so a caller can notice it,
// while text gives an empty string that can be shown as it is.
TEST_F(Localisation, LookupsAnswerNothingForMissingKeysAndFormatArguments) {
    manager().setCurrentLanguage(1);
    EXPECT_EQ(Language::stringWithName("NO_SUCH_KEY"), std::nullopt);
    EXPECT_EQ(Language::text("NO_SUCH_KEY"), "");
    EXPECT_EQ(Language::format("DELETESHORTCUT", {"acme"}), "Delete the shortcut of acme?");
    EXPECT_EQ(Language::format("TIMEREMAININGXXMINUTES", {"5"}), "About 5 minutes remaining");
    // The text of this entry in the English table is the key itself.
    EXPECT_EQ(Language::stringWithName(ServerInfo::kSignUpPageAddress), ServerInfo::kSignUpPageAddress);
}

// A failed read is remembered like a good one. Restoring the folder does not help until a change
// of language drops the remembered result, which is why the language goes from 1 to 2 at the end.
TEST_F(Localisation, UnreadableTableAnswersNothingUntilTheNextChange) {
    const std::string empty = testsupport::makeScratchFolder("no-tables");
    const std::string saved = fnd::AppPaths::resources();
    fnd::AppPaths::setResources(empty);
    // Comes after the folder is swapped, so that the English table is looked for where there is
    // none.
    manager().setCurrentLanguage(1);
    EXPECT_EQ(Language::stringWithName("CANCEL"), std::nullopt);
    fnd::AppPaths::setResources(saved);
    EXPECT_EQ(Language::stringWithName("CANCEL"), std::nullopt);
    manager().setCurrentLanguage(2);
    EXPECT_EQ(Language::stringWithName("CANCEL"), "\u53D6\u6D88");
    fnd::FileManager::removeItem(empty);
}

} // namespace
