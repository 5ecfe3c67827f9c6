// The user's settings file: what a save writes, and that a save the disk cannot take whole
// leaves the file as it was.

#include "payslip/ini_settings.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include "support/device_nodes.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

// Qt gives a file's "user" permissions as the running user may use it, whoever owns it.
const QFile::Permissions kUserPermissions = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// How a child process that runs `work` ended, as waitpid tells it: `work`'s answer is its exit
// status.
int inChildProcess(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = -1;
    if (child > 0) waitpid(child, &status, 0);
    return status;
}

constexpr uid_t kNobody = 65534;

// What `work` answers when run in a child process as the user nobody (root may write any file);
// nothing when the child could not become nobody.
std::optional<QString> asNobody(const std::function<QString()>& work) {
    int answer[2];
    if (pipe(answer) != 0) return std::nullopt;
    // The answer is short enough for the pipe to hold it till the child has ended.
    const int status = inChildProcess([&answer, &work] {
        close(answer[0]);
        const bool becameNobody = setgroups(0, nullptr) == 0 &&
                                  setresgid(kNobody, kNobody, kNobody) == 0 &&
                                  setresuid(kNobody, kNobody, kNobody) == 0;
        if (!becameNobody) return 2;
        const QByteArray text = work().toUtf8();
        return write(answer[1], text.constData(), text.size()) == text.size() ? 0 : 3;
    });
    close(answer[1]);
    QByteArray text;
    char chunk[512];
    for (ssize_t got; (got = read(answer[0], chunk, sizeof chunk)) > 0;) text.append(chunk, got);
    close(answer[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return QString::fromUtf8(text);
}

bool giveToNobody(const QString& path) {
    return chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

// Moves the time the file `path` was last written `seconds` into the past, as if it had been
// made that long ago.
bool writtenSecondsAgo(const QString& path, int seconds) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                            QFileDevice::FileModificationTime);
}

// The names in the folder `path`, hidden ones and links that lead nowhere too.
QStringList namesIn(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
}

// A lock taken as a save takes it, held by another process until this is destroyed.
class LockHeldElsewhere {
  public:
    explicit LockHeldElsewhere(const QString& lockName) {
        int held[2];
        int done[2];
        if (pipe(held) != 0 || pipe(done) != 0) return;
        holder_ = fork();
        if (holder_ == 0) {
            close(held[0]);
            close(done[1]);
            QLockFile lock(lockName);
            const char locked = lock.tryLock(0) ? 'y' : 'n';
            char end = 0;
            if (write(held[1], &locked, 1) == 1) (void)!read(done[0], &end, 1);
            lock.unlock();
            _exit(0);
        }
        close(held[1]);
        close(done[0]);
        done_ = done[1];
        char locked = 0;
        held_ = holder_ > 0 && read(held[0], &locked, 1) == 1 && locked == 'y';
        close(held[0]);
    }
    ~LockHeldElsewhere() {
        if (done_ >= 0) close(done_);
        if (holder_ > 0) waitpid(holder_, nullptr, 0);
    }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;
    bool held() const { return held_; }

  private:
    pid_t holder_ = -1;
    int done_ = -1;
    bool held_ = false;
};

// A company name long enough to take the file past one disk block.
const QString kLongName = QString(u'N').repeated(4200);

class IniSettingsTest : public ::testing::Test {
  protected:
    QString path() const { return folder.filePath(u"levyline1.ini"_qs); }
    // The names in the folder: a save leaves no file of its own behind.
    QStringList entries() const { return namesIn(folder.path()); }
    // A settings file of more than one disk block.
    QByteArray storeLongFile() {
        QFile::remove(path());
        auto settings = IniSettings::atPath(path());
        settings->setValue(u"TaxCode"_qs, u"600L"_qs);
        settings->setValue(u"CoName"_qs, kLongName);
        settings->setValue(u"Payslip"_qs, u"1"_qs);
        return bytesOf(path());
    }
    void expectAsItWas(const QByteArray& before) {
        EXPECT_EQ(bytesOf(path()), before);
        EXPECT_EQ(entries(), QStringList{u"levyline1.ini"_qs});
        const auto again = IniSettings::atPath(path());
        EXPECT_EQ(again->value(u"TaxCode"_qs, u"543L"_qs), u"600L");
        EXPECT_EQ(again->value(u"CoName"_qs, {}), kLongName);
        EXPECT_EQ(again->value(u"Payslip"_qs, u"2"_qs), u"1");
    }
    QTemporaryDir folder;
};

// Qt writes a settings file through a buffer and takes a disk that holds only a part of it for
// success: the file was left cut to what fitted (empty, or 4,096 of its 4,254 bytes), the
// settings after the cut gone at the next start, and nothing said.
TEST_F(IniSettingsTest, ASaveTheDiskCannotTakeWholeLeavesTheFileAsItWas) {
    const struct {
        const char* name;
        std::optional<rlim_t> room;  // nothing: all of the file but its last byte
    } cases[] = {{"no room", 0}, {"room for a block", 4096}, {"all but a byte", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = storeLongFile();
        ASSERT_GT(before.size(), 4096);
        auto settings = IniSettings::atPath(path());
        {
            const FileSizeLimit limit(c.room.value_or(before.size() - 1));
            settings->setValue(u"TaxCode"_qs, u"1000L"_qs);
        }
        expectAsItWas(before);
        EXPECT_EQ(settings->value(u"TaxCode"_qs, u"543L"_qs), u"600L");
    }
}

// A failed save answers false and names the file; the settings stay as they were, also to the
// settings object that tried.
TEST_F(IniSettingsTest, AFailedSaveSaysSoAndNamesTheFile) {
    const QByteArray before = storeLongFile();
    auto settings = IniSettings::atPath(path());
    QString failure;
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(
            settings->save({{u"TaxCode"_qs, u"1000L"_qs}, {u"Payslip"_qs, u"0"_qs}}, &failure));
    }
    EXPECT_TRUE(failure.startsWith(u"The settings could not be saved: "_qs))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(u'"' + QDir::toNativeSeparators(path()) + u'"'))
        << failure.toStdString();
    expectAsItWas(before);
    EXPECT_EQ(settings->value(u"Payslip"_qs, u"2"_qs), u"1");

    // With room again the same save is kept whole.
    EXPECT_TRUE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}, {u"Payslip"_qs, u"0"_qs}}));
    EXPECT_EQ(settings->value(u"TaxCode"_qs, u"543L"_qs), u"1000L");
    EXPECT_EQ(IniSettings::atPath(path())->value(u"Payslip"_qs, u"2"_qs), u"0");
    EXPECT_EQ(entries(), QStringList{u"levyline1.ini"_qs});
}

// A settings file the user made read-only is left so, though its folder would let it be replaced.
// Root may write any file, so under root the save is made by another user (nobody), whose file
// and folder they are.
TEST_F(IniSettingsTest, AReadOnlyFileIsNotReplaced) {
    const QByteArray before = storeLongFile();
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadUser));
    const auto save = [this] {
        return IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}});
    };
    if (geteuid() != 0) {
        EXPECT_FALSE(save());
    } else {
        ASSERT_TRUE(giveToNobody(folder.path()) && giveToNobody(path()));
        const std::optional<QString> saved =
            asNobody([&save] { return save() ? u"saved"_qs : u"refused"_qs; });
        ASSERT_TRUE(saved) << "the save could not be made as nobody";
        EXPECT_EQ(*saved, u"refused") << "the read-only file was saved";
    }
    expectAsItWas(before);
}

// Root may write a read-only file too: the file saved keeps who may read and write it. It was
// made writable by its owner (0644).
// Root saving another user's file leaves it that user's: it was made root's, which its owner
// could then no longer save.
TEST_F(IniSettingsTest, AReadOnlyFileSavedByRootStaysReadOnlyAndItsOwners) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may save a read-only file";
    storeLongFile();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(), readOnly));
    ASSERT_TRUE(giveToNobody(path()));
    ASSERT_TRUE(IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}));
    EXPECT_EQ(IniSettings::atPath(path())->value(u"TaxCode"_qs, {}), u"1000L");
    EXPECT_EQ(QFileInfo(path()).permissions() & ~kUserPermissions, readOnly);
    EXPECT_EQ(QFileInfo(path()).ownerId(), kNobody);
    EXPECT_EQ(QFileInfo(path()).groupId(), kNobody);
}

// A settings file that is a link (to a file kept elsewhere, say) stays a link, here a link to a
// link: the save writes the file they lead to, beside which its temporary files are made. The
// link was made a plain file of the new settings, and the file it led to kept the old ones.
TEST_F(IniSettingsTest, ASaveThroughALinkWritesTheFileItLeadsTo) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"kept"_qs));
    const QString kept = folder.filePath(u"kept/levyline.ini"_qs);
    ASSERT_TRUE(IniSettings::atPath(kept)->setValue(u"TaxCode"_qs, u"600L"_qs));
    ASSERT_TRUE(QFile::link(u"levyline.ini"_qs, folder.filePath(u"kept/link.ini"_qs)));
    ASSERT_TRUE(QFile::link(u"kept/link.ini"_qs, path()));

    auto settings = IniSettings::atPath(path());
    ASSERT_TRUE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}, {u"Payslip"_qs, u"0"_qs}}));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.filePath(u"kept/link.ini"_qs)).isSymLink());
    EXPECT_EQ(IniSettings::atPath(kept)->value(u"TaxCode"_qs, {}), u"1000L");
    EXPECT_EQ(settings->value(u"Payslip"_qs, {}), u"0");
    EXPECT_EQ(entries(), (QStringList{u"kept"_qs, u"levyline1.ini"_qs}));
    EXPECT_EQ(QDir(folder.filePath(u"kept"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"levyline.ini"_qs, u"link.ini"_qs}));
}

// A settings folder that is a link into another tree (a synced folder), whose settings file is a
// link "../shared.ini": the system opens sync/shared.ini, the ".." taken from the folder the link
// really lies in. The save took it from the link's own name and wrote cfg/shared.ini (made anew,
// or over a file of that name), said it had saved, and the settings read were the old ones.
TEST_F(IniSettingsTest, ASaveThroughALinkedFolderWritesTheFileTheSystemOpens) {
    for (const bool fileBesideTheLinkedFolder : {false, true}) {
        SCOPED_TRACE(fileBesideTheLinkedFolder ? "cfg/shared.ini there" : "no cfg/shared.ini");
        QTemporaryDir tree;
        const auto at = [&tree](const char* name) { return tree.filePath(qs(name)); };
        ASSERT_TRUE(QDir().mkpath(at("cfg")) && QDir().mkpath(at("sync/levyline")));
        ASSERT_TRUE(QFile::link(u"../sync/levyline"_qs, at("cfg/levyline")));
        ASSERT_TRUE(QFile::link(u"../shared.ini"_qs, at("sync/levyline/levyline1.ini")));
        ASSERT_TRUE(
            IniSettings::atPath(at("sync/shared.ini"))->setValue(u"TaxCode"_qs, u"600L"_qs));
        QByteArray beside;
        if (fileBesideTheLinkedFolder) {
            ASSERT_TRUE(
                IniSettings::atPath(at("cfg/shared.ini"))->setValue(u"CoName"_qs, u"Kept"_qs));
            beside = bytesOf(at("cfg/shared.ini"));
        }
        const QStringList inCfg = namesIn(at("cfg"));

        auto settings = IniSettings::atPath(at("cfg/levyline/levyline1.ini"));
        ASSERT_EQ(settings->value(u"TaxCode"_qs, {}), u"600L");
        QString failure;
        ASSERT_TRUE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure))
            << failure.toStdString();
        EXPECT_EQ(settings->value(u"TaxCode"_qs, {}), u"1000L");
        EXPECT_EQ(IniSettings::atPath(at("cfg/levyline/levyline1.ini"))->value(u"TaxCode"_qs, {}),
                  u"1000L");
        EXPECT_EQ(IniSettings::atPath(at("sync/shared.ini"))->value(u"TaxCode"_qs, {}), u"1000L");
        EXPECT_TRUE(QFileInfo(at("sync/levyline/levyline1.ini")).isSymLink());
        EXPECT_EQ(namesIn(at("cfg")), inCfg);
        EXPECT_EQ(bytesOf(at("cfg/shared.ini")), beside);
        EXPECT_EQ(namesIn(at("sync")), (QStringList{u"levyline"_qs, u"shared.ini"_qs}));
        EXPECT_EQ(namesIn(at("sync/levyline")), QStringList{u"levyline1.ini"_qs});
    }
}

// A link to a file in a folder that is not there is refused, as the system would refuse to open
// it: the save made the folder and wrote the file into it.
TEST_F(IniSettingsTest, ALinkIntoAMissingFolderIsRefusedAndMakesNoFolder) {
    ASSERT_TRUE(QFile::link(u"missing/levyline.ini"_qs, path()));
    QString failure;
    EXPECT_FALSE(IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure));
    EXPECT_TRUE(failure.contains(u"could not be written. The disk may be full"_qs))
        << failure.toStdString();
    EXPECT_EQ(entries(), QStringList{u"levyline1.ini"_qs});
}

// A save killed while it made its lock leaves the lock without its owner written. The saves after
// it took it for another save's until it was 30 seconds old, and said the disk might be full.
// While it is fresh the save is told it is locked; once stale, the next save clears it. Here the
// save is killed at its first write, which is the lock's.
TEST_F(IniSettingsTest, ALockLeftWithoutItsOwnerIsToldAsALockAndClearedOnceStale) {
    const QByteArray before = storeLongFile();
    const int status = inChildProcess([this] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}});
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    const QString lock = path() + u".lock"_qs;
    ASSERT_EQ(QFileInfo(lock).size(), 0);

    auto settings = IniSettings::atPath(path());
    QString failure;
    EXPECT_FALSE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure));
    EXPECT_TRUE(failure.contains(u"is locked by another save"_qs)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u'"' + QDir::toNativeSeparators(path()) + u'"'))
        << failure.toStdString();
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_TRUE(QFileInfo::exists(lock));

    ASSERT_TRUE(writtenSecondsAgo(lock, 15));
    EXPECT_TRUE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure)) << failure.toStdString();
    EXPECT_EQ(IniSettings::atPath(path())->value(u"TaxCode"_qs, {}), u"1000L");
    EXPECT_EQ(entries(), QStringList{u"levyline1.ini"_qs});
}

// The lock of a save under way in another program is never taken from it, however old it is:
// the save is told the file is locked (it was told the disk might be full).
TEST_F(IniSettingsTest, ALockHeldByASaveUnderWayIsToldAsALockAndKept) {
    const QByteArray before = storeLongFile();
    const QString lockName = path() + u".lock"_qs;
    auto holder = std::make_optional<LockHeldElsewhere>(lockName);
    ASSERT_TRUE(holder->held());
    const QByteArray lockBytes = bytesOf(lockName);
    ASSERT_TRUE(writtenSecondsAgo(lockName, 60));

    QString failure;
    EXPECT_FALSE(IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure));
    EXPECT_TRUE(failure.contains(u"is locked by another save"_qs)) << failure.toStdString();
    EXPECT_EQ(bytesOf(lockName), lockBytes);
    EXPECT_EQ(bytesOf(path()), before);

    holder.reset();
    EXPECT_TRUE(IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}));
}

// A save stopped dead (kill -9, a power cut) leaves its temporary files; the next save clears
// them. They were kept for good: 74 files after 150 kills. Here the save is stopped at its first
// write past a limit on the size of a file, as a kill stops it: while it copies the file beside
// it, or while Qt writes the new settings.
TEST_F(IniSettingsTest, TheFilesOfASaveStoppedDeadAreClearedByTheNextSave) {
    const QByteArray before = storeLongFile();
    for (const auto room : {rlim_t{4096}, static_cast<rlim_t>(before.size() + 8)}) {
        const int status = inChildProcess([this, room] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            IniSettings::atPath(path())->save({{u"CoName"_qs, kLongName + kLongName}});
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    }
    ASSERT_GT(entries().size(), 1);

    ASSERT_TRUE(IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}));
    EXPECT_EQ(entries(), QStringList{u"levyline1.ini"_qs});
    EXPECT_EQ(IniSettings::atPath(path())->value(u"CoName"_qs, {}), kLongName);
}

// The file is written as Qt writes a settings file: the same bytes, in the same order, as a file
// of the same settings that Qt wrote itself, whatever the texts hold.
TEST_F(IniSettingsTest, ASaveWritesTheFileAsQtWritesIt) {
    const std::vector<SettingWrite> writes = {
        {u"P45"_qs, u"False"_qs},
        {u"PayslipScreen"_qs, u"True"_qs},
        {u"TaxBasis"_qs, u""_qs},
        {u"NICode"_qs, u"A "_qs},
        {u"PayGroup"_qs, u" Shop floor; nights, \"B\" "_qs},
        {u"CoName"_qs, qs("Smith & Sons £ \\ @home =1")},
        {u"LogoPath"_qs, u"@C:\\Pictures\\logo.bmp"_qs},
        {u"Payslip"_qs, u"2"_qs},
    };
    const QString byQt = folder.filePath(u"qt.ini"_qs);
    {
        QSettings qt(byQt, QSettings::IniFormat);
        qt.setValue(u"General/Other"_qs, u"kept"_qs);
        qt.sync();
    }
    ASSERT_TRUE(QFile::copy(byQt, path()));
    {
        QSettings qt(byQt, QSettings::IniFormat);
        for (const SettingWrite& write : writes)
            qt.setValue(u"Defalts/"_qs + write.key, write.text);
    }
    ASSERT_TRUE(QFile::setPermissions(
        path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const QFile::Permissions permissions = QFileInfo(path()).permissions();
    auto settings = IniSettings::atPath(path());
    ASSERT_TRUE(settings->save(writes));
    EXPECT_EQ(bytesOf(path()), bytesOf(byQt));
    for (const SettingWrite& write : writes) EXPECT_EQ(settings->value(write.key, {}), write.text);
    // The file keeps who may read and write it; a new one is made as Qt makes one.
    EXPECT_EQ(QFileInfo(path()).permissions(), permissions);
    const QString made = folder.filePath(u"made.ini"_qs);
    ASSERT_TRUE(IniSettings::atPath(made)->setValue(u"TaxCode"_qs, u"600L"_qs));
    const QString madeByQt = folder.filePath(u"madeByQt.ini"_qs);
    QSettings(madeByQt, QSettings::IniFormat).setValue(u"Defalts/TaxCode"_qs, u"600L"_qs);
    EXPECT_EQ(bytesOf(made), bytesOf(madeByQt));
    EXPECT_EQ(QFileInfo(made).permissions(), QFileInfo(madeByQt).permissions());
}

// A settings file that is, or leads to, a null device keeps no settings: the save writes into the
// device as the system does, says it saved, and the device stays. The save made its file beside
// the device and renamed it over it: run as root, the device became a plain file of the settings;
// as a user, who may not write in the device's folder, every save failed, said the disk might be
// full.
TEST_F(IniSettingsTest, ASaveIntoANullDeviceWritesIntoItAndLeavesTheDevice) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may make a device node";
    const struct {
        const char* name;
        bool throughLink;
        bool asUser;
    } cases[] = {
        {"the settings file is the device", false, false},
        {"a link to the device", true, false},
        {"as a user, a link to a device in a folder the user may not write", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tree;
        const QString settingsFolder = tree.filePath(u"config"_qs);
        const QString devices = tree.filePath(u"dev"_qs);
        ASSERT_TRUE(QDir().mkpath(settingsFolder) && QDir().mkpath(devices));
        ASSERT_TRUE(QFile::setPermissions(tree.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
        const QString settingsFile = settingsFolder + u"/levyline1.ini"_qs;
        const QString device = c.throughLink ? devices + u"/null"_qs : settingsFile;
        ASSERT_TRUE(makeDevice(device, kNullDevice));
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(device, settingsFile));
        }
        if (c.asUser) {
            ASSERT_TRUE(giveToNobody(settingsFolder));
        }
        const QStringList inDevices = namesIn(devices);

        const auto save = [&settingsFile]() -> QString {
            auto settings = IniSettings::atPath(settingsFile);
            QString failure;
            if (!settings->save({{u"TaxCode"_qs, u"1000L"_qs}, {u"Payslip"_qs, u"0"_qs}}, &failure))
                return failure;
            // Nothing is kept.
            return settings->value(u"TaxCode"_qs, u"543L"_qs);
        };
        const std::optional<QString> saved = c.asUser ? asNobody(save) : save();
        ASSERT_TRUE(saved) << "the save could not be made as nobody";
        EXPECT_EQ(*saved, u"543L");
        EXPECT_TRUE(isDevice(device, kNullDevice));
        EXPECT_EQ(QFileInfo(settingsFile).isSymLink(), c.throughLink);
        EXPECT_EQ(namesIn(settingsFolder), QStringList{u"levyline1.ini"_qs});
        EXPECT_EQ(namesIn(devices), inDevices);
    }
}

// What is not a file at the end of the links is refused, saying what it is, and left as it was.
// A folder was told as a settings file that "could not be written. The disk may be full"; a named
// pipe, a socket or a disk device was replaced by a plain file of the settings.
TEST_F(IniSettingsTest, WhatIsNotAFileAtTheEndOfTheLinksIsRefusedSayingWhatItIs) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        bool throughLink;
        const char* what;
        bool needsRoot;
    } cases[] = {
        {"a link to a folder", [](const QString& at) { return QDir().mkdir(at); }, true, "a folder",
         false},
        {"a folder of the file's name", [](const QString& at) { return QDir().mkdir(at); }, false,
         "a folder", false},
        {"a link to a named pipe", makeFifo, true, "a named pipe", false},
        {"a socket of the file's name", makeSocket, false, "a socket", false},
        {"a link to a disk device", [](const QString& at) { return makeDevice(at, kLoopDisk); },
         true, "a disk device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue;  // only root may make a device node
        QTemporaryDir tree;
        const QString settingsFile = tree.filePath(u"levyline1.ini"_qs);
        const QString node = c.throughLink ? tree.filePath(u"kept"_qs) : settingsFile;
        // Made once the settings are read: Qt's reading of a named pipe waits for a writer.
        auto settings = IniSettings::atPath(settingsFile);
        ASSERT_TRUE(c.make(node));
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(node, settingsFile));
        }
        const mode_t kind = nodeType(node);
        const QStringList names = namesIn(tree.path());

        QString failure;
        EXPECT_FALSE(settings->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure));
        const QString what = c.throughLink ? u"leads to \"%1\", which is %2"_qs.arg(
                                                 QDir::toNativeSeparators(node), qs(c.what))
                                           : u"is "_qs + qs(c.what);
        EXPECT_EQ(failure,
                  u"The settings could not be saved: the settings file \"%1\" %2, not a "
                  u"file. The settings are as they were."_qs.arg(
                      QDir::toNativeSeparators(settingsFile), what));
        EXPECT_EQ(nodeType(node), kind);
        EXPECT_EQ(QFileInfo(settingsFile).isSymLink(), c.throughLink);
        EXPECT_EQ(namesIn(tree.path()), names);
    }
}

// A lock that is stale but that no save can clear was told as another save's lock, "Try again in
// a minute", at every save for good: the lock's name taken by a folder, or a lock a save run as
// root left in the user's own folder, which the user may not open to clear. The save names the
// lock file to remove.
TEST_F(IniSettingsTest, AStaleLockThatCannotBeClearedIsNamedToBeRemoved) {
    const QString lock = path() + u".lock"_qs;
    const QString told =
        u"The settings could not be saved: the settings file \"%1\" is locked by \"%2\", which a "
        u"save that has ended left behind and which cannot be cleared. Remove \"%2\", if no other "
        u"save is under way, and try again. The settings are as they were."_qs.arg(
            QDir::toNativeSeparators(path()), QDir::toNativeSeparators(lock));
    const QByteArray before = storeLongFile();
    const auto save = [this] {
        QString failure;
        IniSettings::atPath(path())->save({{u"TaxCode"_qs, u"1000L"_qs}}, &failure);
        return failure;
    };

    {
        SCOPED_TRACE("a folder of the lock's name");
        ASSERT_TRUE(QDir().mkdir(lock));
        EXPECT_EQ(save(), told);
        EXPECT_TRUE(QFileInfo(lock).isDir());
        EXPECT_EQ(bytesOf(path()), before);
        ASSERT_TRUE(QDir().rmdir(lock));
    }
    if (geteuid() != 0) return;  // only root may leave a lock the user cannot clear
    {
        SCOPED_TRACE("a lock root's save left in the user's folder");
        ASSERT_TRUE(giveToNobody(folder.path()) && giveToNobody(path()));
        QFile left(lock);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("4194304\nlevyline1\n\n");
        left.close();
        ASSERT_TRUE(writtenSecondsAgo(lock, 60));
        const std::optional<QString> failure = asNobody(save);
        ASSERT_TRUE(failure) << "the save could not be made as nobody";
        EXPECT_EQ(*failure, told);
        EXPECT_EQ(QFileInfo(lock).ownerId(), 0u);
        EXPECT_EQ(bytesOf(path()), before);
    }
}

}  // namespace
}  // namespace levyline::payslip
