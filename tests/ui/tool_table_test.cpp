// The menu tools as one table: their names, captions and places, the dispatch by name, and
// their states on each tab, before and after a calculation and during a Net to Gross run.

#include "ui/tool_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::Tab;

// Each row names a tool, the caption it must carry, the band (menu) it sits in and its place
// counted from 0 within that band; the test also checks the table's size, the Definitions submenu
// and the order of the menu bar.
TEST(ToolTable, EveryToolHasItsNameCaptionAndPlace) {
    struct Row {
        const char* name;
        const char* caption;
        Band band;
        int position;
    };
    // Captions are compared letter for letter, so the leading space of " Payslip Info..." and the
    // "&" in "C&opy" are part of what is checked.
    const Row rows[] = {
        {"xNew", "New", Band::File, 0},
        {"xNext", "Next", Band::File, 1},
        {"xNet2Gross", "Net 2 Gross", Band::File, 2},
        {"xRecall", "Recall...", Band::File, 3},
        {"xStore", "Store", Band::File, 4},
        {"xStoreas", "Store as", Band::File, 5},
        {"xRemove", "Remove", Band::File, 6},
        {"xPrint", "Print", Band::File, 7},
        {"xExit", "Exit", Band::File, 8},
        {"xPayslipInfo", " Payslip Info...", Band::Edit, 0},
        {"miCopy", "C&opy", Band::Edit, 1},
        {"xOptions", "Options", Band::Edit, 2},
        {"xDefanitions", "Definitions", Band::Edit, 3},
        {"xPayments", "Payments", Band::Definitions, 0},
        {"xDeductions", "Deductions", Band::Definitions, 1},
        {"xContents", "Help Content", Band::Help, 0},
        {"xAbout", "About Corvellan", Band::Help, 1},
        {"Check_Payslips", "Check Payslips", Band::Help, 2},
        {"xP11", "P11 Values", Band::View, 0},
        {"xPayslipValues", "Payslip Values", Band::View, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT_NE ends the whole test when a name is not found, so the lines below never
        // dereference a null tool.
        const Tool* tool = findTool(qs(row.name));
        ASSERT_NE(tool, nullptr);
        EXPECT_STREQ(tool->caption, row.caption);
        EXPECT_EQ(tool->band, row.band);
        EXPECT_EQ(tool->position, row.position);
    }
    // Every one of these distinct names was found, and the counts agree, so the table holds no
    // tool that is missing from this list.
    EXPECT_EQ(tools().size(), std::size(rows));
    // Definitions is the tool that opens the Definitions band, which holds Payments and Deductions
    // at places 0 and 1.
    EXPECT_EQ(findTool(qs("xDefanitions"))->opens, Band::Definitions);
    EXPECT_STREQ(findTool(qs("miCopy"))->description, "Copy current selection to clipboard");
    EXPECT_STREQ(findTool(qs("Check_Payslips"))->description,
                 "This will run threw all your payslips and check for corruptions.");

    // The bar's captions keep their "&" mnemonic markers and must come back in exactly this order.
    const std::vector<std::string> bar = {"&File", "&Edit", "&View", "&Help"};
    std::vector<std::string> shown;
    for (const Menu& menu : menus()) shown.emplace_back(menu.caption);
    EXPECT_EQ(shown, bar);
}

// Tools are found by their names, never by their captions, letter case and all.
TEST(ToolTable, NamesAreComparedExactly) {
    // Each near miss is refused in turn: the caption instead of the name, a change of letter case,
    // and a trailing space.
    EXPECT_EQ(findTool(qs("Exit")), nullptr);
    EXPECT_EQ(findTool(qs("XEXIT")), nullptr);
    EXPECT_EQ(findTool(qs("xExit ")), nullptr);
    EXPECT_NE(findTool(qs("xExit")), nullptr);
}

// What the window was asked to do, in order.
class RecordingActions final : public ToolActions {
  public:
    // Each override records one distinct word, so a test can see both which actions a dispatch
    // reached and their order.
    void exitProgram() override { done.push_back("exit"); }
    void editDeductionCodes() override { done.push_back("deduction codes"); }
    void editPaymentCodes() override { done.push_back("payment codes"); }
    void openOptions() override { done.push_back("options"); }
    void openAbout() override { done.push_back("about"); }
    void nextPeriod() override { done.push_back("next period"); }
    void openHelp() override { done.push_back("help"); }
    void copy() override { done.push_back("copy"); }
    void openP11() override { done.push_back("P11"); }
    void openPayslipValues() override { done.push_back("payslip values"); }
    void netToGross() override { done.push_back("net to gross"); }
    void storePayslip() override { done.push_back("store"); }
    void storePayslipAs() override { done.push_back("store as"); }
    void openPayslipInfo() override { done.push_back("payslip info"); }
    void openRecallList() override { done.push_back("recall list"); }
    void checkPayslips() override { done.push_back("check payslips"); }
    void printPayslip() override { done.push_back("print"); }
    void validatePayslip() override { done.push_back("validate"); }
    // Filled in call order by the overrides above and compared whole against the expected list.
    std::vector<std::string> done;
};

// Dispatching a name calls at most one action and then validates the payslip; Exit is the one tool
// that does not validate afterwards.
TEST(ToolTable, EachToolStartsItsActionThenValidatesThePayslip) {
    using Done = std::vector<std::string>;
    // A std::map visits its cases in name order, not in the order written here; that does not
    // matter, because each case gets its own recorder.
    const std::map<std::string, Done> cases = {
        {"xExit", {"exit"}},
        {"xDeductions", {"deduction codes", "validate"}},
        {"xPayments", {"payment codes", "validate"}},
        {"xOptions", {"options", "validate"}},
        {"xAbout", {"about", "validate"}},
        {"xNext", {"next period", "validate"}},
        {"xContents", {"help", "validate"}},
        {"miCopy", {"copy", "validate"}},
        {"xP11", {"P11", "validate"}},
        {"xPayslipValues", {"payslip values", "validate"}},
        {"xNet2Gross", {"net to gross", "validate"}},
        {"xPayslipInfo", {"payslip info", "validate"}},
        {"xStore", {"store", "validate"}},
        {"xStoreas", {"store as", "validate"}},
        // Recall and Remove open the same list of stored payslips.
        {"xRecall", {"recall list", "validate"}},
        {"xRemove", {"recall list", "validate"}},
        {"Check_Payslips", {"check payslips", "validate"}},
        {"xPrint", {"print", "validate"}},
        // New has no action of its own.
        {"xNew", {"validate"}},
        // Any other name only validates.
        {"xexit", {"validate"}},
        {"", {"validate"}},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        // A fresh recorder for each case keeps one dispatch's calls out of the next case's list.
        RecordingActions actions;
        // The empty name and "xexit" take the same path as any unknown name, so they record only
        // "validate".
        dispatchTool(qs(name.c_str()), actions);
        EXPECT_EQ(actions.done, expected);
    }
}

// The states of every tool on each tab, worked out from a real payslip before and after a
// calculation, and during a Net to Gross run in which a calculation has just been made.
class ToolStates : public ::testing::Test {
  protected:
    // Builds a context from the tab, the payslip's toolEnabled data and whether a Net to Gross run
    // is under way; running defaults to false.
    ToolContext context(Tab tab, bool running = false) const {
        return {tab, h.payslip.data().toolEnabled, running};
    }
    // "shown, usable" as one word each: S shown, H hidden; + usable, - not.
    static std::string word(const ToolState& state) {
        // For example, a tool that is visible but disabled gives "S-", and one that is hidden but
        // enabled gives "H+".
        return std::string(state.visible ? "S" : "H") + (state.enabled ? "+" : "-");
    }
    void calculate() {
        // Sets a period of 1 and an amount of 2000 in the first payments row, so that Calculate
        // has enough input to succeed.
        h.payslip.setText(Field::Period, qs("1"));
        h.payslip.editAmount(Grid::Payments, 0, qs("2000"));
        ASSERT_TRUE(h.payslip.Calculate());
    }

    payslip::PayslipHarness h;
};

TEST_F(ToolStates, FollowTheTabTheCalculationAndANetToGrossRun) {
    // The payslip must be started before any context is taken, so that toolEnabled holds the state
    // a new payslip begins with.
    h.payslip.start();
    const ToolContext payslipBefore = context(Tab::Payslip);
    const ToolContext p45Before = context(Tab::P45Calculator);
    calculate();
    const ToolContext payslipAfter = context(Tab::Payslip);
    const ToolContext p45After = context(Tab::P45Calculator);
    // The run is checked on the payslip tab with a calculation already made, as the class comment
    // describes.
    const ToolContext running = context(Tab::Payslip, true);

    struct Row {
        const char* name;
        // The payslip tab before and after Calc, the P45 tab before and after, during a run.
        const char* states[5];
    };
    // Reading one row across: xNext is shown but unusable before Calc, becomes usable after it, is
    // hidden on the P45 tab and is shown but unusable during a run. xExit is the only tool that
    // stays usable during a run.
    const Row rows[] = {
        {"xNew", {"H+", "H+", "S+", "S+", "H-"}},
        {"xNext", {"S-", "S+", "H-", "H+", "S-"}},
        {"xNet2Gross", {"S+", "S+", "H+", "H+", "S-"}},
        {"xRecall", {"S+", "S+", "H+", "H+", "S-"}},
        {"xStore", {"S-", "S+", "H-", "H+", "S-"}},
        {"xStoreas", {"S-", "S+", "H-", "H+", "S-"}},
        {"xRemove", {"S+", "S+", "H+", "H+", "S-"}},
        {"xPrint", {"S-", "S+", "H-", "H+", "S-"}},
        {"xExit", {"S+", "S+", "S+", "S+", "S+"}},
        {"xPayslipInfo", {"S+", "S+", "H+", "H+", "S-"}},
        {"miCopy", {"S+", "S+", "S+", "S+", "S-"}},
        {"xOptions", {"S+", "S+", "S+", "S+", "S-"}},
        {"xDefanitions", {"S+", "S+", "H+", "H+", "S-"}},
        {"xPayments", {"S+", "S+", "S+", "S+", "S-"}},
        {"xDeductions", {"S+", "S+", "S+", "S+", "S-"}},
        {"xContents", {"S+", "S+", "S+", "S+", "S-"}},
        {"xAbout", {"S+", "S+", "S+", "S+", "S-"}},
        {"Check_Payslips", {"H+", "H+", "H+", "H+", "H-"}},
        {"xP11", {"S+", "S+", "S-", "S-", "S-"}},
        {"xPayslipValues", {"S+", "S+", "H+", "H+", "S-"}},
    };
    // These two arrays line up with the five state columns, so index c names the same situation in
    // each.
    const ToolContext* contexts[] = {&payslipBefore, &payslipAfter, &p45Before, &p45After,
                                     &running};
    const char* const situations[] = {"payslip tab before Calc", "payslip tab after Calc",
                                      "P45 tab before Calc", "P45 tab after Calc",
                                      "Net to Gross run"};
    std::set<std::string> covered;
    for (const Row& row : rows) {
        const Tool* tool = findTool(qs(row.name));
        ASSERT_NE(tool, nullptr) << row.name;
        covered.insert(row.name);
        // The bound of 5 matches the sizes of states, contexts and situations.
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(word(toolState(*tool, *contexts[c])), row.states[c])
                << row.name << ", " << situations[c];
        }
    }
    // Each name in the rows was found, so equal sizes mean every tool in the table has a row of
    // expected states.
    EXPECT_EQ(covered.size(), tools().size());
}

}  // namespace
}  // namespace levyline::ui
