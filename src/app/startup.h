#pragma once

#include <QString>
#include <QStringList>

#include "store/database.h"

class QLockFile;

namespace levyline::app {

// Where the database is: the whole command line when there is one, taken as it stands (quotes
// and all), else "Levyline.mdb" in the user's data folder. Only the default file is created when
// it is missing.
struct DatabaseLocation {
    QString path;
    bool createIfMissing = false;
};
DatabaseLocation databaseLocation(const QStringList& arguments, const QString& dataFolder);

// The folders the default database is looked for in.
struct DatabaseFolders {
    QString data;     // the user's data folder for this program, where the database lives
    QString program;  // the program's folder, where earlier versions kept it
};
// The user's data folder (on Linux ~/.local/share/ and the program's name) and the program's
// folder.
DatabaseFolders databaseFolders();

// Opens the program's database. The default one is made in the data folder (folder and file) on
// first use, unless an earlier version left one in the program's folder: that one is copied, once,
// and the copy used; the earlier file stays where it is, unchanged.
store::OpenResult openProgramDatabase(const QStringList& arguments, const DatabaseFolders& folders);

// One copy of the program runs per user: the first holds a lock file in the user's cache folder.
enum class InstanceState { OnlyCopy, AnotherCopyRunning, LockFailed };
struct InstanceCheck {
    InstanceState state = InstanceState::LockFailed;
    QString message;  // why the lock could not be made, in the user's words
};
// Takes `lock`, making its folder first. Only a lock that another copy holds means another copy
// is running; a lock that cannot be made at all, or a folder or a file of something else in its
// place, says why.
InstanceCheck claimInstance(QLockFile& lock);

}  // namespace levyline::app
