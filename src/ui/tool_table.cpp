/*
 * Holds the menu tools as a constant table and answers questions about it: lookup by name, running
 * a tool's action, and working out whether a tool is visible and enabled. dispatchTool finds the
 * tool with findTool, calls its action through a ToolActions member pointer, then runs the header
 * validation unless the tool opts out. toolState starts from the tab rule and then applies the
 * hidden flag, the validation's offers and the Net to Gross rule, each able to override what came
 * before.
 */
#include "ui/tool_table.h"

namespace levyline::ui {

namespace {

using payslip::Tab;
using Offer = payslip::Tool;

// The order matters: findTool returns the first match, and tools() hands out this order. Recall
// and Remove share the recall list action, and Exit alone skips validation and stays usable during
// a Net to Gross run.
constexpr Tool kTools[] = {
    {.name = "xExit",
     .caption = "Exit",
     .band = Band::File,
     .position = 8,
     .action = &ToolActions::exitProgram,
     .validatesAfter = false,
     .usableDuringNetToGross = true},
    {.name = "xPayslipInfo",
     .caption = " Payslip Info...",
     .band = Band::Edit,
     .position = 0,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::openPayslipInfo},
    {.name = "xStore",
     .caption = "Store",
     .band = Band::File,
     .position = 4,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::storePayslip,
     .offeredBy = Offer::Store},
    {.name = "xStoreas",
     .caption = "Store as",
     .band = Band::File,
     .position = 5,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::storePayslipAs,
     .offeredBy = Offer::StoreAs},
    {.name = "xRecall",
     .caption = "Recall...",
     .band = Band::File,
     .position = 3,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::openRecallList,
     .offeredBy = Offer::Recall},
    {.name = "xRemove",
     .caption = "Remove",
     .band = Band::File,
     .position = 6,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::openRecallList,
     .offeredBy = Offer::Remove},
    {.name = "xPrint",
     .caption = "Print",
     .band = Band::File,
     .position = 7,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::printPayslip,
     .offeredBy = Offer::Print},
    {.name = "xDeductions",
     .caption = "Deductions",
     .band = Band::Definitions,
     .position = 1,
     .action = &ToolActions::editDeductionCodes},
    {.name = "xPayments",
     .caption = "Payments",
     .band = Band::Definitions,
     .position = 0,
     .action = &ToolActions::editPaymentCodes},
    {.name = "xOptions",
     .caption = "Options",
     .band = Band::Edit,
     .position = 2,
     .tabRule = TabRule::Untouched,
     .action = &ToolActions::openOptions},
    {.name = "xAbout",
     .caption = "About Corvellan",
     .band = Band::Help,
     .position = 1,
     .action = &ToolActions::openAbout},
    {.name = "xNext",
     .caption = "Next",
     .band = Band::File,
     .position = 1,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::nextPeriod,
     .offeredBy = Offer::Next},
    {.name = "xContents",
     .caption = "Help Content",
     .band = Band::Help,
     .position = 0,
     .action = &ToolActions::openHelp},
    {.name = "miCopy",
     .caption = "C&opy",
     .band = Band::Edit,
     .position = 1,
     .action = &ToolActions::copy,
     .description = "Copy current selection to clipboard"},
    {.name = "xP11",
     .caption = "P11 Values",
     .band = Band::View,
     .position = 0,
     .tabRule = TabRule::EnabledOnPayslipTab,
     .action = &ToolActions::openP11},
    {.name = "xPayslipValues",
     .caption = "Payslip Values",
     .band = Band::View,
     .position = 1,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::openPayslipValues},
    {.name = "Check_Payslips",
     .caption = "Check Payslips",
     .band = Band::Help,
     .position = 2,
     .action = &ToolActions::checkPayslips,
     .hidden = true,
     .description = "This will run threw all your payslips and check for corruptions."},
    {.name = "xNet2Gross",
     .caption = "Net 2 Gross",
     .band = Band::File,
     .position = 2,
     .tabRule = TabRule::PayslipTab,
     .action = &ToolActions::netToGross,
     .offeredBy = Offer::NetToGross},
    // No action of their own: New belongs to the P45 calculator, which has its own New button;
    // Definitions opens its submenu.
    {.name = "xNew",
     .caption = "New",
     .band = Band::File,
     .position = 0,
     .tabRule = TabRule::P45Tab},
    {.name = "xDefanitions",
     .caption = "Definitions",
     .band = Band::Edit,
     .position = 3,
     .tabRule = TabRule::PayslipTab,
     .opens = Band::Definitions},
};

// Only the four top-level menus appear here; Definitions is reached through the Edit tool that
// opens it.
constexpr Menu kMenuBar[] = {
    {Band::File, "xFile", "&File"},
    {Band::Edit, "xEdit", "&Edit"},
    {Band::View, "xView", "&View"},
    {Band::Help, "xHelp", "&Help"},
};

}  // namespace

std::span<const Tool> tools() {
    return kTools;
}

const Tool* findTool(QStringView name) {
    for (const Tool& tool : kTools) {
        // The comparison is exact and case-sensitive, so "xexit" finds nothing.
        if (name == QLatin1String(tool.name)) return &tool;
    }
    return nullptr;
}

std::span<const Menu> menus() {
    return kMenuBar;
}

void dispatchTool(QStringView name, ToolActions& actions) {
    const Tool* tool = findTool(name);
    // A tool with no action, such as xNew, calls nothing here.
    if (tool && tool->action) (actions.*(tool->action))();
    // "xExit" runs its action and skips validation; "xNew" runs nothing but validates; an unknown
    // name also validates.
    if (!tool || tool->validatesAfter) actions.validatePayslip();
}

ToolState toolState(const Tool& tool, const ToolContext& context) {
    const bool payslipTab = context.tab == Tab::Payslip;
    ToolState state;
    // The tab rule only sets the starting point; each later step can override it.
    switch (tool.tabRule) {
        case TabRule::PayslipTab:
            state.visible = payslipTab;
            break;
        case TabRule::P45Tab:
            state.visible = !payslipTab;
            break;
        case TabRule::EnabledOnPayslipTab:
            state.enabled = payslipTab;
            break;
        case TabRule::Untouched:
            break;
    }
    // The hidden flag wins over any tab rule, so Check_Payslips stays hidden on both tabs.
    if (tool.hidden) state.visible = false;
    // Offered tools take their enabled state entirely from the validation; for example, Store on
    // the P45 tab is hidden, and its enabled flag is still offered[Store].
    if (tool.offeredBy) state.enabled = context.offered[static_cast<std::size_t>(*tool.offeredBy)];
    // Applied last, so a running Net to Gross disables even an offered tool, with Exit the only
    // exception.
    if (context.netToGrossRunning && !tool.usableDuringNetToGross) state.enabled = false;
    return state;
}

}  // namespace levyline::ui
