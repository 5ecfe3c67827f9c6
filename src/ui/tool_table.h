#pragma once

#include <array>
#include <optional>
#include <span>

#include <QString>
#include <QStringView>

#include "payslip/payslip.h"

namespace levyline::ui {

// The menus of the menu bar, with the Definitions submenu of the Edit menu.
enum class Band { File, Edit, Definitions, Help, View };

// Which tab the tab switch shows a tool on.
enum class TabRule {
    Untouched,            // the tab switch leaves the tool as it is
    PayslipTab,           // shown on the payslip tab, hidden on the P45 calculator tab
    P45Tab,               // shown on the P45 calculator tab, hidden on the payslip tab
    EnabledOnPayslipTab,  // listed on both tabs, usable only on the payslip tab
};

// The window's actions that the menu tools start.
class ToolActions {
  public:
    virtual ~ToolActions() = default;
    virtual void exitProgram() = 0;
    virtual void editDeductionCodes() = 0;
    virtual void editPaymentCodes() = 0;
    virtual void openOptions() = 0;
    virtual void openAbout() = 0;
    virtual void nextPeriod() = 0;
    virtual void openHelp() = 0;
    virtual void copy() = 0;
    virtual void openP11() = 0;
    virtual void openPayslipValues() = 0;
    virtual void netToGross() = 0;
    // A recalled payslip is rewritten, any other stored as a new one.
    virtual void storePayslip() = 0;
    // The information dialog, whose OK stores the payslip as a new one.
    virtual void storePayslipAs() = 0;
    virtual void openPayslipInfo() = 0;
    // The list of stored payslips, to recall one or to remove one.
    virtual void openRecallList() = 0;
    virtual void checkPayslips() = 0;
    // The print dialog.
    virtual void printPayslip() = 0;
    // The header validation, run once after a tool's action has finished.
    virtual void validatePayslip() = 0;
};

struct Tool {
    const char* name;     // what the dispatch compares, letter case and all
    const char* caption;  // what the menu shows
    Band band;
    int position;  // its place in its menu, from 0
    TabRule tabRule = TabRule::Untouched;
    void (ToolActions::*action)() = nullptr;  // none: the tool only validates
    // The File menu tools that the header validation offers or withholds.
    std::optional<payslip::Tool> offeredBy = std::nullopt;
    bool validatesAfter = true;                // every tool but Exit, which ends the program
    bool usableDuringNetToGross = false;       // Exit: it stops the run, then closes the window
    bool hidden = false;                       // hidden at start-up, and nothing shows it again
    const char* description = "";              // the tool's tip in the status bar
    std::optional<Band> opens = std::nullopt;  // a tool that opens a submenu
};

// Every tool, in the order the dispatch compares their names.
std::span<const Tool> tools();
// The first tool of that name, compared exactly; none for any other name.
const Tool* findTool(QStringView name);

// A menu of the menu bar: its name and caption. In the order of the menu bar.
struct Menu {
    Band band;
    const char* name;
    const char* caption;
};
std::span<const Menu> menus();

// Runs the action of the tool of that name, then validates the payslip; a name that is no
// tool's only validates.
void dispatchTool(QStringView name, ToolActions& actions);

// What decides a tool's state: the selected tab, what the header validation offers, and
// whether a Net to Gross run is going on (nothing but Exit may be used during a run: a
// calculation inside it marks the payslip calculated, which offers Store, Print and Next).
struct ToolContext {
    payslip::Tab tab = payslip::Tab::Payslip;
    std::array<bool, payslip::kToolCount> offered{};
    bool netToGrossRunning = false;
};
struct ToolState {
    bool visible = true;
    bool enabled = true;
    friend bool operator==(const ToolState&, const ToolState&) = default;
};
ToolState toolState(const Tool& tool, const ToolContext& context);

}  // namespace levyline::ui
