// The printer set-up: the printer chosen becomes current by its name, whatever its letter case,
// its settings go onto the current printer one by one, a refused one passed over, and the next
// set-up starts from them; Cancel changes nothing.

#include "ui/printer_setup.h"

#include <gtest/gtest.h>

#include "fake_printers.h"
#include "support/qt_text.h"

namespace levyline::ui {
namespace {

// Landscape Letter, three copies in grey from the manual feed: nothing like a printer's defaults.
PrinterSettings chosenSettings() {
    // Each test calls this afresh and compares the fake's record by value against a new copy, so
    // every call must set the same fields to the same values.
    PrinterSettings settings;
    settings.colourMode = QPrinter::GrayScale;
    settings.copies = 3;
    settings.paperBin = QPrinter::Manual;
    settings.duplex = QPrinter::DuplexLongSide;
    settings.orientation = QPageLayout::Landscape;
    settings.paperSize = QPageSize(QPageSize::Letter);
    settings.printQuality = 600;
    return settings;
}

// The eight settings as the log shows them going onto a printer.
QStringList settingsOn(const QString& printer) {
    QStringList lines;
    // The log is expected in the order of kPrinterSettings. Any test that compares a whole log
    // therefore depends on the set-up applying settings in that same order.
    for (const PrinterSetting setting : kPrinterSettings) {
        lines << settingName(setting) + qs(" on ") + printer;
    }
    return lines;
}

TEST(PrinterSetup, CancelChangesNothing) {
    FakePrinters printers;
    printers.current = qs("Office Laser");
    printers.installed = {qs("Office Laser"), qs("Plotter")};
    PrinterSetup setup(printers);

    // With no answer set, ShowPrinter returns false. The log then holds only the dialog: no
    // printer is made current, no events are sent and no setting is applied.
    EXPECT_FALSE(setup.ShowPrinter(nullptr));
    EXPECT_EQ(printers.log, QStringList{qs("dialog")});
    EXPECT_EQ(setup.currentPrinter(), qs("Office Laser"));
    ASSERT_EQ(printers.requests.size(), 1u);
    // The one request names the printer current before the set-up and carries no settings, since
    // nothing has been confirmed yet.
    EXPECT_EQ(printers.requests[0].printerName, qs("Office Laser"));
    EXPECT_EQ(printers.requests[0].carried, std::nullopt);
}

TEST(PrinterSetup, TheChosenPrinterIsFoundByItsNameWhateverItsCase) {
    const struct {
        const char* name;
        const char* current;
        QStringList installed;
        const char* chosen;
        // What the set-up does before the events and the settings.
        QStringList madeCurrent;
        // This is the printer current once the set-up is done, and every setting is expected on
        // it.
        const char* currentAfter;
    } cases[] = {
        {"the current printer, in other letters: nothing is searched for",
         "Office Laser",
         {qs("Plotter"), qs("OFFICE LASER")},
         "office laser",
         {},
         "Office Laser"},
        {"another installed printer",
         "Office Laser",
         {qs("Office Laser"), qs("Plotter")},
         "Plotter",
         {qs("current Plotter")},
         "Plotter"},
        {"no installed printer of that name: the current one stays",
         "Office Laser",
         {qs("Office Laser"), qs("Plotter")},
         "Gone Away",
         {},
         "Office Laser"},
        {"two printers differing in case: the later one stays current",
         "Office Laser",
         {qs("Office Laser"), qs("Plotter"), qs("PLOTTER")},
         "plotter",
         {qs("current Plotter"), qs("current PLOTTER")},
         "PLOTTER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinters printers;
        printers.current = qs(c.current);
        printers.installed = c.installed;
        printers.answer = SetupChoice{qs(c.chosen), chosenSettings()};
        PrinterSetup setup(printers);

        // The set-up reports success even when the chosen name matches no installed printer, as in
        // the third case.
        EXPECT_TRUE(setup.ShowPrinter(nullptr));
        // The log runs: dialog, each printer made current, events, then the settings on the final
        // current printer. In the fourth case "plotter" matches both Plotter and PLOTTER, which
        // are made current in install order, so the settings land on PLOTTER.
        const QStringList expected = QStringList{qs("dialog")} + c.madeCurrent +
                                     QStringList{qs("events")} + settingsOn(qs(c.currentAfter));
        EXPECT_EQ(printers.log, expected);
        EXPECT_EQ(setup.currentPrinter(), qs(c.currentAfter));
        // In every case the recorded settings equal the chosen ones, whichever printer took them.
        EXPECT_EQ(printers.applied, chosenSettings());
    }
}

TEST(PrinterSetup, ARefusedSettingIsPassedOverAndTheRestStillGoOn) {
    FakePrinters printers;
    printers.current = qs("Office Laser");
    printers.installed = {qs("Office Laser")};
    // The fake refuses Duplex when it is applied, so that one setting fails.
    printers.refused = {PrinterSetting::Duplex};
    printers.answer = SetupChoice{qs("Office Laser"), chosenSettings()};
    PrinterSetup setup(printers);

    EXPECT_TRUE(setup.ShowPrinter(nullptr));
    QStringList expected = QStringList{qs("dialog"), qs("events")} + settingsOn(qs("Office Laser"));
    // Only the duplex line drops out. The settings after it in kPrinterSettings still appear, and
    // ShowPrinter still returns true, so one refusal does not stop the rest.
    expected.removeAll(qs("duplex on Office Laser"));
    EXPECT_EQ(printers.log, expected);
}

TEST(PrinterSetup, TheNextSetUpStartsFromTheLastConfirmedSettings) {
    FakePrinters printers;
    printers.current = qs("Office Laser");
    printers.installed = {qs("Office Laser"), qs("Plotter")};
    PrinterSetup setup(printers);

    // The answer must be set before ShowPrinter is called. Here it confirms Plotter with the
    // chosen settings.
    printers.answer = SetupChoice{qs("Plotter"), chosenSettings()};
    ASSERT_TRUE(setup.ShowPrinter(nullptr));
    // A cancelled set-up in between keeps them too.
    printers.answer = std::nullopt;
    // Two cancels in a row; neither clears what the first set-up confirmed.
    ASSERT_FALSE(setup.ShowPrinter(nullptr));
    ASSERT_FALSE(setup.ShowPrinter(nullptr));

    ASSERT_EQ(printers.requests.size(), 3u);
    // Only request 0 carries nothing. Requests 1 and 2 both start from Plotter with the settings
    // confirmed in request 0.
    EXPECT_EQ(printers.requests[0].carried, std::nullopt);
    for (std::size_t later = 1; later < 3; ++later) {
        SCOPED_TRACE(later);
        EXPECT_EQ(printers.requests[later].printerName, qs("Plotter"));
        EXPECT_EQ(printers.requests[later].carried, chosenSettings());
    }
}

// Qt's printer takes the settings it can print and refuses a zoom, which it cannot.
TEST(QtPrinters, PutTheSettingsOnTheCurrentPrinterAndRefuseAZoom) {
    QtPrinters printers;
    PrinterSettings settings = chosenSettings();
    // Duplex is turned off before the loop, and the checks below do not read duplex or paper bin
    // back.
    settings.duplex = QPrinter::DuplexNone;
    for (const PrinterSetting setting : kPrinterSettings) {
        SCOPED_TRACE(settingName(setting).toStdString());
        EXPECT_TRUE(printers.apply(setting, settings));
    }
    // The values are read back from the QPrinter itself, not taken from what apply returned.
    const QPrinter& printer = printers.printer();
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.resolution(), 600);

    // Only once the zoom is set to 150 is applying it expected to fail.
    settings.zoom = 150;
    EXPECT_FALSE(printers.apply(PrinterSetting::Zoom, settings));
}

}  // namespace
}  // namespace levyline::ui
