// Start-up to a shown payslip window: the database opened, the program put together, the defaults
// and a new payslip, the window shown and its first events run (offscreen platform). The splash
// is left out: it shows and closes before the database is opened.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/program.h"
#include "payslip/ini_settings.h"
#include "store/code_table.h"
#include "store/database.h"

namespace {

void BM_StartupToShownWindow(benchmark::State& state) {
    QTemporaryDir folder;
    const QString database = folder.filePath("Levyline.mdb");
    auto settings = levyline::payslip::IniSettings::atPath(folder.filePath("settings.ini"));
    // The first start creates the database; the measured ones open it, as a user's do.
    if (!levyline::store::Database::open(database, true).ok) {
        state.SkipWithError("the database could not be created");
        return;
    }
    levyline::store::Database::close();
    for (auto _ : state) {
        if (!levyline::store::Database::open(database, false).ok) {
            state.SkipWithError("the database could not be opened");
            break;
        }
        {
            // The window, the code table and the payslip store hold queries on the connection:
            // they go before it is closed, as at the end of the program.
            levyline::store::CodeTable codes(levyline::store::Database::connection());
            levyline::app::Program program(*settings, codes,
                                           levyline::store::Database::connection());
            levyline::app::showProgramWindow(program);
            QApplication::processEvents();
            benchmark::DoNotOptimize(program.window().isVisible());
        }
        levyline::store::Database::close();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
