#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "ui/startup.h"

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace levyline::ui {
namespace {

TEST(Startup, ALockThatCannotBeMadeIsSaidNotTakenForAnotherCopyRunning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Root may write anywhere: a file standing where the lock's folder should be stops anyone.
    QFile inTheWay(dir.filePath("cache"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    QLockFile lock(dir.filePath("cache/levyline/levyline1.lock"));

    const InstanceCheck check = claimInstance(lock);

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
    const InstanceCheck firstCheck = claimInstance(first);
    EXPECT_EQ(firstCheck.state, InstanceState::OnlyCopy);
    EXPECT_TRUE(firstCheck.message.isEmpty());
    EXPECT_TRUE(first.isLocked());

    QLockFile second(path);
    const InstanceCheck secondCheck = claimInstance(second);
    EXPECT_EQ(secondCheck.state, InstanceState::AnotherCopyRunning);
    EXPECT_TRUE(secondCheck.message.isEmpty());

    // Once the first copy has ended, the next one starts.
    first.unlock();
    QLockFile third(path);
    EXPECT_EQ(claimInstance(third).state, InstanceState::OnlyCopy);
}

}  // namespace
}  // namespace levyline::ui
