#pragma once

#include <QString>
#include <QStringList>

class QLockFile;

namespace levyline::ui {

// Where the database is: the whole command line when there is one, taken as it stands (quotes
// and all), else the program's folder and "Levyline.mdb". Only the default file is created when
// it is missing.
struct DatabaseLocation {
    QString path;
    bool createIfMissing = false;
};
DatabaseLocation databaseLocation(const QStringList& arguments, const QString& programFolder);

// One copy of the program runs per user: the first holds a lock file in the user's cache folder.
enum class InstanceState { OnlyCopy, AnotherCopyRunning, LockFailed };
struct InstanceCheck {
    InstanceState state = InstanceState::LockFailed;
    QString message;  // why the lock could not be made, in the user's words
};
// Takes `lock`, making its folder first. Only a lock that another copy holds means another copy
// is running; a lock that cannot be made at all says why.
InstanceCheck claimInstance(QLockFile& lock);

// The window caption: "Quillon:Levyline 2008 " and the version ("1.0.0").
QString windowCaption(const QString& version);

// Runs the program: one instance per user, the database, the window. Returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace levyline::ui
