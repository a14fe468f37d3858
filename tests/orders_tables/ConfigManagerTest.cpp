/*
 * Checks how ConfigManager turns stored configuration rows into answers: which modules are shown,
 * which left panel is used and whether prices may be changed. Rows go in through syncConfigData
 * and come back through the manager's questions or directly through DataAccessManager, while two
 * user settings are kept in UserDefaults instead. The client id and account id in the shared
 * LoginMode choose the database and the key of the per-user setting, so tests switch user or
 * client by changing them. The manager keeps flags in memory, so the fixture frees it before and
 * after each test.
 */
#include "Classes/Common/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

namespace {

// A desc of nullopt makes a row that exists but has no value, which differs from an empty text.
// The client id stays "acme" even in tests that change the session's client.
std::shared_ptr<ConfigEntity> row(const std::string& type, const std::optional<std::string>& desc) {
    auto entity = std::make_shared<ConfigEntity>();
    entity->clientid = "acme";
    entity->configType = type;
    entity->desc = desc;
    entity->update_date = "03/02/2014 09:05:03";
    return entity;
}

class ConfigManagerTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        ConfigManager::freeInstance();
        auto session = LoginMode::sharedInstance();
        session->clientID = "acme";
        session->acountID = "anna";
    }
    void TearDown() override {
        ConfigManager::freeInstance();
        TestHome::TearDown();
    }
    std::shared_ptr<ConfigManager> manager() { return ConfigManager::sharedInstance(); }
    // Asks for indexes 0 to 7: the first seven are answered from the flag list, and 7 is the
    // settings entry.
    std::vector<bool> shown() {
        std::vector<bool> answers;
        for (int i = 0; i <= 7; ++i) answers.push_back(manager()->isOnShow(i));
        return answers;
    }
};

TEST_F(ConfigManagerTest, ModuleFlagsDecideWhatIsShownAndTheSettingsAlwaysAre) {
    // Flags go by position, so the zeros in third and sixth place hide modules 2 and 5. The eighth
    // answer has no flag behind it.
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1,0,1,1,0,1")});
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true, true, false, true, true}));
    EXPECT_EQ(*manager()->queryConfig()->desc, "1,1,0,1,1,0,1");
    EXPECT_EQ(*manager()->queryConfig()->clientid, "acme");
}

TEST_F(ConfigManagerTest, NothingButTheSettingsIsShownBeforeAConfigurationIsStored) {
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, false, false, false, true}));
    // A row of another type fills the table but does not count as a configuration, so the modules
    // stay hidden.
    manager()->syncConfigData(ConfigEntityList{row("left_panel", "normal")});
    EXPECT_FALSE(manager()->isOnShow(ConfigManager::Order));
    EXPECT_TRUE(manager()->isOnShow(ConfigManager::Settings));
    // A configuration row without a value shows nothing either.
    manager()->syncConfigData(ConfigEntityList{row("configuration", std::nullopt)});
    EXPECT_FALSE(manager()->modelDescArray().has_value());
    EXPECT_FALSE(manager()->isOnShow(ConfigManager::Home));
}

TEST_F(ConfigManagerTest, FlagTextsReadAsTruthValues) {
    struct Case {
        const char* text;
        bool shown;
    };
    // The cases fit one rule: leading blanks, a sign and leading zeros are skipped, then a digit
    // from 1 to 9 or a t or y in either case means true, and what follows is ignored. So "01abc"
    // is true through its 1, while "-0" and "000" run out of characters and are false.
    const Case cases[] = {
        {"1", true},   {"0", false}, {"true", true},  {"TRUE", true}, {"false", false}, {"yes", true},
        {"No", false}, {" 1", true}, {"  \t7", true}, {"0001", true}, {"000", false},   {"+1", true},
        {"-2", true},  {"", false},  {" ", false},    {"x", false},   {"01abc", true},  {"-0", false},
    };
    for (const auto& c : cases) {
        // Sets the list directly, without the database, so just the reading of the text is tested.
        manager()->setModelDescArray(std::vector<std::string>{c.text});
        EXPECT_EQ(manager()->isOnShow(0), c.shown) << '"' << c.text << '"';
    }
}

TEST_F(ConfigManagerTest, AShortFlagListHidesTheModulesItDoesNotName) {
    // Two flags cover indexes 0 and 1; 2 to 6 lie past the end of the list and read as hidden, and
    // 7 does not depend on it. Indexes outside 0 to 7 answer false.
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1")});
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false, false, false, true}));
    EXPECT_FALSE(manager()->isOnShow(-1));
    EXPECT_FALSE(manager()->isOnShow(8));
}

TEST_F(ConfigManagerTest, ASecondConfigurationRowReplacesTheFirstAtOnce) {
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1,1,1,1,1,1")});
    // Asked between the two syncs so that the first flag list has been used; a list kept past the
    // second sync would still answer true below.
    EXPECT_TRUE(manager()->isOnShow(ConfigManager::Customer));
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1,0,1,1,1,1")});
    EXPECT_FALSE(manager()->isOnShow(ConfigManager::Customer));

    // Counts the rows themselves, since the flags alone could not tell a replaced row from a
    // second one beside it.
    auto rows = SharedDatabase::sharedDataBase()->executeQuery(
        "select count(*) as n from Vantorel_component_config where cfg_type = 'configuration'");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.intForColumn("n"), 1);
}

TEST_F(ConfigManagerTest, StoringAnswersTheCommitAndRefusesAMissingList) {
    auto model = DataAccessManager::sharedDataModel();
    // A missing list is refused, while an empty one commits nothing and still succeeds.
    EXPECT_FALSE(model->syncConfigData(std::nullopt));
    EXPECT_TRUE(model->syncConfigData(ConfigEntityList{}));
    EXPECT_TRUE(model->syncConfigData(ConfigEntityList{row("date_format", "MM/dd/yy"), row("order_method", "mail")}));
    EXPECT_EQ(*model->queryConfig(std::string("order_method"))->desc, "mail");
    // No type at all answers a null pointer, but an unknown type answers a record without values.
    // Callers have to tell the two apart before they dereference.
    EXPECT_EQ(model->queryConfig(std::nullopt), nullptr);

    auto missing = model->queryConfig(std::string("no such kind"));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->desc.has_value());
    EXPECT_FALSE(missing->_id.has_value());
}

TEST_F(ConfigManagerTest, AConfigurationTypeIsBoundNeverPartOfTheStatement) {
    auto model = DataAccessManager::sharedDataModel();
    model->syncConfigData(ConfigEntityList{row("left_panel", "TAG"), row("x' OR '1'='1", "injected")});
    EXPECT_EQ(*model->queryConfig(std::string("x' OR '1'='1"))->desc, "injected");
    // Pasted between quotes, this text would turn the condition into one that is true for every
    // row. Bound, it is just a type that no row has.
    EXPECT_FALSE(model->queryConfig(std::string("' OR ''='"))->desc.has_value());
    EXPECT_EQ(*manager()->leftPanelType(), "TAG");
}

TEST_F(ConfigManagerTest, LeftPanelAndPriceEditingReadTheirRows) {
    EXPECT_FALSE(manager()->leftPanelType().has_value());
    EXPECT_FALSE(manager()->couldModifyPrice());
    struct Case {
        const char* desc;
        bool couldModify;
    };
    // Each pass replaces the row before it. Text after leading digits is ignored, so "12abc"
    // allows the change, while "abc" and the empty text do not.
    for (const Case& c :
         {Case{"0", false}, Case{"", false}, Case{"1", true}, Case{"12abc", true}, Case{"abc", false}}) {
        manager()->syncConfigData(ConfigEntityList{row("modify_price", c.desc)});
        EXPECT_EQ(manager()->couldModifyPrice(), c.couldModify) << c.desc;
    }
    manager()->syncConfigData(ConfigEntityList{row("left_panel", "normal")});
    EXPECT_EQ(*manager()->leftPanelType(), "normal");
}

TEST_F(ConfigManagerTest, WithoutADatabaseEveryRowReadsAsMissing) {
    // No database is opened for this client id, so the sync below has nowhere to store its row.
    LoginMode::sharedInstance()->clientID = "../outside";
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1,1,1,1,1,1")});
    EXPECT_FALSE(DataAccessManager::sharedDataModel()->hasModels());
    EXPECT_FALSE(manager()->isOnShow(ConfigManager::Home));
    EXPECT_TRUE(manager()->isOnShow(ConfigManager::Settings));
    EXPECT_FALSE(manager()->leftPanelType().has_value());
    EXPECT_FALSE(manager()->couldModifyPrice());
    // queryConfig() still answers a record here, so it can be dereferenced without a database.
    EXPECT_FALSE(manager()->queryConfig()->desc.has_value());
}

TEST_F(ConfigManagerTest, ShowAllCustomersIsPerUserAndClient) {
    // Without a stored value the answer is true, which is also why "bert" and the client "other"
    // below start with true: their keys were not written.
    EXPECT_TRUE(manager()->isShowAllCustomer());
    manager()->setIsShowAllCustomer(false);
    EXPECT_FALSE(manager()->isShowAllCustomer());
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("anna_acme_showAllCustomer"), false);

    LoginMode::sharedInstance()->acountID = "bert";
    EXPECT_TRUE(manager()->isShowAllCustomer());
    LoginMode::sharedInstance()->acountID = "anna";
    LoginMode::sharedInstance()->clientID = "other";
    EXPECT_TRUE(manager()->isShowAllCustomer());

    // Kept in the defaults file, not in memory.
    fnd::UserDefaults::resetStandard();
    LoginMode::sharedInstance()->clientID = "acme";
    EXPECT_FALSE(manager()->isShowAllCustomer());
}

TEST_F(ConfigManagerTest, DemoShortcutIsHiddenOnlyByExactlyNo) {
    auto& defaults = fnd::UserDefaults::standard();
    EXPECT_TRUE(manager()->isShowDemoShortcut());
    manager()->setIsShowDemoShortcut(false);
    EXPECT_EQ(defaults.stringForKey("MOD_SHORTCUT_SHOW"), "NO");
    EXPECT_FALSE(manager()->isShowDemoShortcut());
    // The comparison is exact, so lower case "no" and an empty text both leave the shortcut shown,
    // as a missing value does.
    defaults.setString("MOD_SHORTCUT_SHOW", "no");
    EXPECT_TRUE(manager()->isShowDemoShortcut());
    defaults.setString("MOD_SHORTCUT_SHOW", "");
    EXPECT_TRUE(manager()->isShowDemoShortcut());
    manager()->setIsShowDemoShortcut(true);
    EXPECT_EQ(defaults.stringForKey("MOD_SHORTCUT_SHOW"), "YES");
}

TEST_F(ConfigManagerTest, FlagsLiveWithTheManagerAndRowsWithTheDatabase) {
    manager()->flagDic()["Needreloadcustomer"] = "YES";
    manager()->syncConfigData(ConfigEntityList{row("configuration", "1,1,1,1,1,1,1")});
    ConfigManager::freeInstance();
    EXPECT_TRUE(manager()->flagDic().empty());
    // The new manager holds no flag list yet although the row is stored; queryConfig() below still
    // finds it in the database.
    EXPECT_FALSE(manager()->modelDescArray().has_value());
    EXPECT_EQ(*manager()->queryConfig()->desc, "1,1,1,1,1,1,1");
}

TEST_F(ConfigManagerTest, ResetUserDataOpensTheDatabaseOfTheClientHeldNow) {
    manager()->syncConfigData(ConfigEntityList{row("left_panel", "normal")});
    LoginMode::sharedInstance()->clientID = "beta";
    manager()->resetUserData();
    // The order of these checks matters: after the reset no database is open, the leftPanelType()
    // call opens the one for "beta", which has no such row, and then the path can be read.
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
    EXPECT_FALSE(manager()->leftPanelType().has_value());
    EXPECT_NE(SharedDatabase::sharedDataBase()->databasePath().find("/beta/"), std::string::npos);
}

} // namespace
