/*
 * Tests where start-up finds, makes or copies the program's database, and how it claims the lock
 * that keeps a second copy from running. TemporaryHome points HOME at a temporary folder for its
 * lifetime, so that databaseFolders() resolves the user data folder inside it. storePayment and
 * hasPayment write and look up a payment code through whatever database is open at the time, so
 * each call needs store::Database open. Tests close the database before they inspect files, so
 * that the files on disk are the ones they check.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include "app/startup.h"
#include "payslip/codes.h"
#include "store/code_table.h"
#include "store/database.h"
#include "support/file_bytes.h"
#include "support/qt_text.h"

namespace levyline::app {
namespace {

using payslip::CodeDefinition;
using payslip::CodeType;

// The user's home folder, for as long as it lives, is a temporary one.
class TemporaryHome {
  public:
    // Members are built in declaration order, so folder_ exists before the body runs. The old HOME
    // and XDG_DATA_HOME are saved, along with whether the latter was set at all, so that the
    // destructor can put back exactly what was there.
    TemporaryHome()
        : home_(qgetenv("HOME")),
          dataHome_(qgetenv("XDG_DATA_HOME")),
          hadDataHome_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("HOME", folder_.path().toLocal8Bit());
        // Without XDG_DATA_HOME, Qt on Linux derives the data folder from HOME as
        // ~/.local/share/<application name>, which is the path the first test expects.
        qunsetenv("XDG_DATA_HOME");
    }
    // The body runs before the members are destroyed, so HOME is restored while the temporary
    // folder still exists. An XDG_DATA_HOME that was unset before stays unset, as the constructor
    // left it.
    ~TemporaryHome() {
        qputenv("HOME", home_);
        if (hadDataHome_) qputenv("XDG_DATA_HOME", dataHome_);
    }
    // The object is not copyable, so the environment is restored exactly once, by its single
    // owner.
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    QString path() const { return folder_.path(); }

  private:
    QTemporaryDir folder_;
    QByteArray home_;
    QByteArray dataHome_;
    bool hadDataHome_;
};

// A new CodeTable is made on the current connection for each call; ASSERT_TRUE only ends this
// helper, so a failed store is reported but the calling test carries on.
void storePayment(const QString& title) {
    CodeDefinition code;
    code.title = title;
    code.type = CodeType::Payment;
    ASSERT_TRUE(store::CodeTable(store::Database::connection()).store(code));
}

// True only when a payment code with exactly this title is stored in the open database.
bool hasPayment(const QString& title) {
    return store::CodeTable(store::Database::connection())
        .find(CodeType::Payment, title)
        .has_value();
}

// Deleting the build folder, or installing the program where its user may not write, must not
// take the database with it.
TEST(Startup, TheDefaultDatabaseIsMadeInTheUserDataFolderNotBesideTheProgram) {
    // This is declared first so that HOME is the temporary folder for every call below and is
    // restored only after the test ends.
    const TemporaryHome home;
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // The data folder comes from the new HOME. The program folder is replaced with an empty
    // temporary one, so the test can show that nothing was written beside the program.
    DatabaseFolders folders = databaseFolders();
    EXPECT_EQ(folders.data, home.path() + "/.local/share/" + QCoreApplication::applicationName());
    folders.program = program.path();

    // The argument list holds only the program's name, so no database is named and the default one
    // may be created.
    const store::OpenResult opened = openProgramDatabase({"levyline"}, folders);

    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    // The database is closed before its file is checked on disk.
    store::Database::close();
    EXPECT_TRUE(QFileInfo(folders.data + "/Levyline.mdb").isFile());
    EXPECT_TRUE(QDir(program.path()).isEmpty());
}

TEST(Startup, AnEarlierVersionsDatabaseBesideTheProgramIsCopiedOnceAndLeftAsItWas) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The data folder does not exist yet. Start-up has to create it before it can copy into it.
    const DatabaseFolders folders{root.filePath("data/levyline"), root.filePath("program")};
    const QString earlier = folders.program + "/Levyline.mdb";
    ASSERT_TRUE(QDir().mkpath(folders.program));
    // Opening with true creates the earlier version's file beside the program, and the bytes are
    // taken only after it is closed.
    ASSERT_TRUE(store::Database::open(earlier, true).ok);
    storePayment("Bonus");
    store::Database::close();
    const QByteArray earlierBytes = bytesOf(earlier);

    // The first start copies it and works on the copy.
    ASSERT_TRUE(openProgramDatabase({"levyline"}, folders).ok);
    // The payment stored in the earlier file is found, so the copy carries its contents.
    EXPECT_TRUE(hasPayment("Bonus"));
    storePayment("Overtime");
    store::Database::close();
    // Overtime went into the copy, so the earlier file must still be byte for byte what it was.
    EXPECT_TRUE(bytesOf(earlier) == earlierBytes) << "the earlier file changed";

    // Later starts keep to the copy, whatever becomes of the earlier file.
    ASSERT_TRUE(store::Database::open(earlier, false).ok);
    storePayment("Holiday pay");
    store::Database::close();
    ASSERT_TRUE(openProgramDatabase({"levyline"}, folders).ok);
    EXPECT_TRUE(hasPayment("Overtime"));
    // Holiday pay is missing and Overtime is present, so the second start kept to the existing
    // copy and did not copy the earlier file over it.
    EXPECT_FALSE(hasPayment("Holiday pay"));
    store::Database::close();
    EXPECT_TRUE(QFileInfo(earlier).isFile());
}

TEST(Startup, ADatabaseNamedOnTheCommandLineIsNeverCreatedNorCopied) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const DatabaseFolders folders{root.filePath("data/levyline"), root.filePath("program")};
    ASSERT_TRUE(QDir().mkpath(folders.program));
    // A database beside the program gives start-up something it could copy; it must not be used
    // for a path named on the command line.
    ASSERT_TRUE(store::Database::open(folders.program + "/Levyline.mdb", true).ok);
    store::Database::close();
    const QString named = root.filePath("Payroll 2008.mdb");

    // A path named on the command line must already exist. It is neither made, nor filled from the
    // file beside the program, and even the data folder is left uncreated.
    const store::OpenResult opened = openProgramDatabase({"levyline", named}, folders);

    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.message.contains("does not exist")) << opened.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(named));
    EXPECT_FALSE(QFileInfo::exists(folders.data));
}

TEST(Startup, ALockThatCannotBeMadeIsSaidNotTakenForAnotherCopyRunning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Root may write anywhere: a file standing where the lock's folder should be stops anyone.
    QFile inTheWay(dir.filePath("cache"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    QLockFile lock(dir.filePath("cache/levyline/levyline1.lock"));

    const InstanceCheck check = claimInstance(lock);

    // A lock that cannot be made is its own state, not AnotherCopyRunning, and its message names
    // the lock's path so the user can act on it.
    EXPECT_EQ(check.state, InstanceState::LockFailed);
    EXPECT_TRUE(check.message.contains(lock.fileName())) << check.message.toStdString();
    EXPECT_FALSE(lock.isLocked());
}

TEST(Startup, OnlyALockHeldByAnotherCopyMeansAnotherCopyIsRunning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("cache/levyline/levyline1.lock");

    // The first copy makes the folder and takes the lock.
    QLockFile first(path);
    // The folders on the lock's path do not exist yet, so claiming the lock has to create them.
    const InstanceCheck firstCheck = claimInstance(first);
    EXPECT_EQ(firstCheck.state, InstanceState::OnlyCopy);
    EXPECT_TRUE(firstCheck.message.isEmpty());
    EXPECT_TRUE(first.isLocked());

    QLockFile second(path);
    // A second lock on the same path while the first is held reports another copy with no message,
    // since there is nothing wrong to explain.
    const InstanceCheck secondCheck = claimInstance(second);
    EXPECT_EQ(secondCheck.state, InstanceState::AnotherCopyRunning);
    EXPECT_TRUE(secondCheck.message.isEmpty());

    // Once the first copy has ended, the next one starts.
    first.unlock();
    QLockFile third(path);
    EXPECT_EQ(claimInstance(third).state, InstanceState::OnlyCopy);
}

// A folder or a stray file in the lock's place was taken for another copy running, and the
// program ended without a word.
TEST(Startup, ALockPlaceHoldingNoLockWasTakenForAnotherCopyRunning) {
    // Each case puts something in the lock's place that is not a usable lock. `told` is text the
    // message must contain, and it tells the user what to do.
    const struct {
        const char* name;
        bool folder;
        QByteArray bytes;
        const char* told;
    } cases[] = {
        {"a folder", true, {}, "folder"},
        {"bytes that are no lock", false, "not a lock\n", "delete that file"},
        {"an empty file", false, {}, "delete that file"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("levyline1.lock");
        if (row.folder) {
            // The folder is made with something inside it, so it is not an empty folder standing
            // in the lock's place.
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(row.bytes), row.bytes.size());
        }
        QLockFile lock(path);

        const InstanceCheck check = claimInstance(lock);

        EXPECT_EQ(check.state, InstanceState::LockFailed);
        EXPECT_TRUE(check.message.contains(lock.fileName())) << check.message.toStdString();
        EXPECT_TRUE(check.message.contains(row.told)) << check.message.toStdString();
        EXPECT_FALSE(lock.isLocked());
    }
}

// Every argument after the first is joined with single spaces, quotes kept: "\"C:/My" and
// "Payroll.db\"" become "\"C:/My Payroll.db\"". A named path is never created. With no arguments
// the path is the data folder plus /Levyline.mdb, created if missing.
TEST(Startup, DatabaseLocationIsTheWholeCommandLineOrTheUserDataFolder) {
    const QString dataFolder = "/home/ann/.local/share/levyline";
    const DatabaseLocation given =
        databaseLocation({"levyline", "\"C:/My", "Payroll.db\""}, dataFolder);
    EXPECT_EQ(given.path, "\"C:/My Payroll.db\"");
    EXPECT_FALSE(given.createIfMissing);
    const DatabaseLocation fallback = databaseLocation({"levyline"}, dataFolder);
    EXPECT_EQ(fallback.path, dataFolder + "/Levyline.mdb");
    EXPECT_TRUE(fallback.createIfMissing);
}

}  // namespace
}  // namespace levyline::app
