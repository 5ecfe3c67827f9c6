// The program put together and opened as it starts, on a database and settings of its own.

#include "app/program.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "payslip/ini_settings.h"
#include "store/code_table.h"
#include "store/database.h"
#include "support/qt_text.h"
#include "ui/platform.h"

namespace levyline::app {
namespace {

// The splashes on show.
int splashes() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (const QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == u"frmSplash" && widget->isVisible()) ++count;
    }
    return count;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(store::Database::open(folder.filePath("Levyline.mdb"), true).ok);
        settings = payslip::IniSettings::atPath(folder.filePath("settings.ini"));
        codes = std::make_unique<store::CodeTable>(store::Database::connection());
        program = std::make_unique<Program>(*settings, *codes, store::Database::connection());
    }
    void TearDown() override {
        program.reset();
        codes.reset();
        store::Database::close();
    }
    QTemporaryDir folder;
    std::unique_ptr<payslip::IniSettings> settings;
    std::unique_ptr<store::CodeTable> codes;
    std::unique_ptr<Program> program;
};

TEST_F(ProgramTest, StartsWithANewPayslipInAShownWindow) {
    showProgramWindow(*program);
    EXPECT_TRUE(program->window().isVisible());
    EXPECT_EQ(splashes(), 0);
    EXPECT_EQ(program->payslip().text(payslip::Field::Code), qs("543L"));
}

// The database was opened and checked before the splash showed. With no display to show it on,
// the splash shows and start-up goes on at once.
TEST(StartUp, OpenedTheDatabaseBeforeTheSplashShowed) {
    const struct {
        const char* name;
        StartupOptions options;
        int splashesWhileOpening;
    } cases[] = {{"with the splash", {}, 1}, {"without it", {.splash = false}, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        int shown = -1;
        const store::OpenResult opened = openDatabaseAfterSplash(
            [&shown] {
                shown = splashes();
                return store::OpenResult{false, qs("no database")};
            },
            row.options);
        EXPECT_FALSE(opened.ok);
        EXPECT_EQ(opened.message, qs("no database"));
        EXPECT_EQ(shown, row.splashesWhileOpening);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"frmSplash") widget->close();
        }
        EXPECT_EQ(splashes(), 0);
    }
}

// With another program holding the database, start-up waited for it with nothing on screen once
// the splash had gone. While the database is opened the splash stays and the pointer shows that
// the program waits; both go once it is open.
TEST(StartUp, WaitedForTheDatabaseWithNothingOnScreen) {
    int shown = -1;
    std::optional<Qt::CursorShape> pointer;
    const store::OpenResult opened = openDatabaseAfterSplash(
        [&shown, &pointer] {
            shown = splashes();
            if (const QCursor* busy = QApplication::overrideCursor()) pointer = busy->shape();
            return store::OpenResult{true, {}};
        },
        {});
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pointer, Qt::WaitCursor);
    EXPECT_EQ(splashes(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Whether the running process `pid` ignores `signal`, as the system tells it.
bool ignores(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigIgn:")) continue;
        bool isNumber = false;
        const qulonglong ignored = line.mid(7).trimmed().toULongLong(&isNumber, 16);
        return isNumber && (ignored >> (signal - 1) & 1U) != 0;
    }
    return false;
}

// Started under a limit on the size of files (ulimit -f 16), Print to PDF ended the program at
// once ("File size limit exceeded"), the payslip on screen lost. The program ignores that signal
// from its start, so that such a write fails and is told.
TEST(StartUp, AWritePastTheFileSizeLimitEndedTheProgram) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(qs("HOME"), home.path());
    for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        environment.remove(QString::fromLatin1(folder));
    }
    environment.insert(qs("QT_QPA_PLATFORM"), qs("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] {
        // As a shell starts it: the signal's own action, and files of 16 blocks of 1 KB at most.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(qs(LEVYLINE_PROGRAM_FILE), {});
    ASSERT_TRUE(program.waitForStarted());
    // Told by the system once the program has begun, or the program ended.
    (void)QTest::qWaitFor(
        [&program] {
            return program.state() != QProcess::Running || ignores(program.processId(), SIGXFSZ);
        },
        10000);
    const bool ended = program.state() != QProcess::Running;
    const bool ignored = !ended && ignores(program.processId(), SIGXFSZ);
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(ignored);
    EXPECT_FALSE(ended) << "exit status " << program.exitCode();
}

}  // namespace
}  // namespace levyline::app
