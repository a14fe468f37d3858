/*
 * Table-driven checks of the layout and wording rules behind the login and sync screens. Each
 * table is walked case by case under a trace that names the case, and static functions are
 * compared with worked-out values, so most rules are tried without building a screen. The
 * completion tables carry one candidate list from step to step. The last test also builds a panel
 * to see what its label keeps.
 */
#include "Classes/Login/AutoInputTextField.h"
#include "Classes/Login/LoginItemList.h"
#include "Classes/Sync/ResourceUpdateView.h"
#include "Classes/Common/Language.h"
#include "Classes/Sync/SyncViewController.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TileCase {
    int count;
    int index;
    double x;
    int pages;
};

TEST(TileStrip, LaysTilesOutInPagesOfUpToFour) {
    const double gap5 = 100.0 / 7; // (1024 - 4 * 231) / 7
    // A page of n tiles shares its spare width among n + 3 gaps: one between neighbours, two at
    // either edge. Two tiles give (1024 - 462) / 5 = 112.4, so the first stands at 224.8. A lone
    // tile on a later page keeps the four-tile gap: tile 4 of 5 is at 1024 + 2 * 100 / 7, not
    // centred.
    const TileCase cases[] = {
        {0, 0, 0, 1},
        {1, 0, (1024 - 231) / 4.0 * 2, 1},
        {2, 0, 224.8, 1},
        {2, 1, 224.8 + 231 + 112.4, 1},
        {4, 3, (231 + gap5) * 3 + 2 * gap5, 1},
        {5, 0, 2 * gap5, 2},
        {5, 4, 1024 + 2 * gap5, 2},
        {8, 7, 1024 + 2 * gap5 + 3 * (231 + gap5), 2},
        {9, 8, 2048 + 2 * gap5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tile " + std::to_string(c.index) + " of " + std::to_string(c.count));
        EXPECT_EQ(LoginItemList::pagesForItems(c.count), c.pages);
        // An empty strip still counts as one page but has no tile to ask about.
        if (c.count == 0) continue;
        gfx::Rect frame = LoginItemList::frameForItem(c.index, c.count);
        EXPECT_NEAR(frame.x(), c.x, 1e-9);
        EXPECT_EQ(frame.y(), 10);
        EXPECT_EQ(frame.width(), 231);
        EXPECT_EQ(frame.height(), 60);
    }
}

struct CompletionStep {
    std::string typed;
    std::vector<std::string> candidates; // after the step
    std::string completion;
};

void runSteps(const std::vector<std::string>& remembered, bool ignoreCase, const std::vector<CompletionStep>& steps) {
    // The list outlives each step, so a candidate left over from shorter text would show up as a
    // mismatch.
    std::vector<std::string> loginData;
    for (const auto& step : steps) {
        SCOPED_TRACE("typed \"" + step.typed + "\"");
        AutoInputTextField::updateCandidates(loginData, remembered, step.typed, ignoreCase);
        EXPECT_EQ(loginData, step.candidates);
        EXPECT_EQ(AutoInputTextField::completionFor(loginData, step.typed), step.completion);
    }
}

// Chinese ids: what is typed and what is offered are counted in characters.
TEST(LoginCompletion, ChineseIdsCompleteByCharacters) {
    runSteps({"王小明", "王大伟", "李四"}, false,
             {{"王", {"王小明", "王大伟"}, "小明"},
              {"王小", {"王小明"}, "明"},
              {"王小明", {}, ""},
              {"李", {"李四"}, "四"}});
}

TEST(LoginCompletion, OffersTheRestOfTheFirstRememberedValueThatExtendsTheText) {
    // Only a strictly longer value is offered, and case counts here: "alina" typed in full and
    // "Ali" both leave nothing. Empty text offers nothing either.
    runSteps({"alice", "alina", "bob"}, false,
             {{"ali", {"alice", "alina"}, "ce"},
              {"alin", {"alina"}, "a"},
              {"alina", {}, ""},
              {"Ali", {}, ""},
              {"", {}, ""},
              {"b", {"bob"}, "ob"}});
    // Client ids ignore case; the rest keeps the stored spelling.
    runSteps({"acme", "ACME-2"}, true, {{"AC", {"acme", "ACME-2"}, "me"}, {"acme", {"ACME-2"}, "-2"}});
    // Characters, not bytes.
    runSteps({"张三丰"}, false, {{"张", {"张三丰"}, "三丰"}});
    // One remembered value twice (two clients of one user) is offered once.
    runSteps({"rep", "rep"}, false, {{"r", {"rep"}, "ep"}});
}

struct ProgressCase {
    float progress;
    int stage;
    int row;
    double value;
    std::string text;
};

TEST(SyncRows, ShowEachStagesProgressOnItsRow) {
    // Stage 1 fills row 0 directly, capped at 1. Stages 3 and 4 share row 1: 3 fills the first
    // fifth (0.5 * 0.2 = 0.1), 4 the rest (0.2 + 0.5 * 0.8 = 0.6). A bar at 1 has no text, and
    // stage 2 has no row, hence -1.
    const ProgressCase cases[] = {
        {0.5f, 1, 0, 0.5, "50 %"}, {0.0f, 1, 0, 0, "0 %"},   {1.0f, 1, 0, 1, ""},      {1.5f, 1, 0, 1, ""},
        {0.5f, 3, 1, 0.1, "10%"},  {1.0f, 3, 1, 0.2, "20%"}, {0.5f, 4, 1, 0.6, "60%"}, {0.25f, 4, 1, 0.4, "40%"},
        {1.0f, 4, 1, 1, ""},       {0.5f, 2, -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " at " + std::to_string(c.progress));
        auto shown = SyncViewController::rowProgressFor(c.progress, c.stage);
        EXPECT_EQ(shown.row, c.row);
        EXPECT_NEAR(shown.value, c.value, 1e-6);
        EXPECT_EQ(shown.text, c.text);
    }
}

class RemainingTime : public testsupport::TestHome {};

TEST_F(RemainingTime, CountsWholeMinutesUpAndShowsNothingBeyondAThousand) {
    auto minutes = [](int m) { return Language::format("TIMEREMAININGXXMINUTES", {std::to_string(m)}); };
    // Minutes round up, so 61 seconds already read as 2. 60000 is exactly 1000 minutes, the last
    // value with a text. INT_MAX would overflow if rounding added to the seconds first.
    const std::pair<int, std::optional<std::string>> cases[] = {
        {0, Language::text("TIMEREMAININGLESSAMINUTE")},
        {60, Language::text("TIMEREMAININGLESSAMINUTE")},
        {-5, Language::text("TIMEREMAININGLESSAMINUTE")},
        {61, minutes(2)},
        {120, minutes(2)},
        {121, minutes(3)},
        {60000, minutes(1000)},
        {60001, std::nullopt},
        {INT_MAX, std::nullopt},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        EXPECT_EQ(ResourceUpdateView::remainingTimeText(seconds), text);
    }
    // A time too far off keeps the text shown before.
    ResourceUpdateView panel;
    panel.setRemainTime(61);
    panel.setRemainTime(INT_MAX);
    EXPECT_EQ(panel.remainTimeLabel->text(), minutes(2));
}

} // namespace
