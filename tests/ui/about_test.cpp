// The About window, the splash, the links and the desktop helpers beside them.

#include "ui/about.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "find_widget.h"
#include "support/qt_text.h"
#include "ui/keyboard_state.h"

namespace levyline::ui {
namespace {

// Takes the desktop's opening of one kind of address for the life of a test, and keeps what
// it was asked to open. The desktop hands an address to a named method of an object; a text
// browser's anchorClicked signal takes one, and its emission is recorded.
class OpenedUrls {
  public:
    explicit OpenedUrls(const char* scheme) : scheme_(qs(scheme)) {
        QObject::connect(&receiver_, &QTextBrowser::anchorClicked,
                         [this](const QUrl& url) { urls << url; });
        QDesktopServices::setUrlHandler(scheme_, &receiver_, "anchorClicked");
    }
    ~OpenedUrls() { QDesktopServices::unsetUrlHandler(scheme_); }
    QList<QUrl> urls;

  private:
    QString scheme_;
    QTextBrowser receiver_;
};

TEST(About, ShowsTitleVersionSystemAndDescription) {
    setOperatingSystemName(qs("Debian GNU/Linux 12 (bookworm)"));
    AboutDialog about;
    about.show();
    EXPECT_EQ(about.objectName(), qs("frmAbout"));
    EXPECT_EQ(about.windowTitle(), qs("About Levyline 2008"));
    EXPECT_TRUE(about.isModal());
    EXPECT_EQ(findNamed<QLabel>(about, "lblTitle")->text(), qs("Levyline 2008"));
    EXPECT_TRUE(QRegularExpression(qs("^Version [1-9]?\\d\\.[1-9]?\\d\\.[1-9]?\\d+$"))
                    .match(findNamed<QLabel>(about, "lblVersion")->text())
                    .hasMatch())
        << findNamed<QLabel>(about, "lblVersion")->text().toStdString();
    QLabel* os = findNamed<QLabel>(about, "lblOS");
    EXPECT_EQ(os->text(), qs("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_TRUE(os->alignment() & Qt::AlignRight);
    EXPECT_EQ(findNamed<QLabel>(about, "lblDescription")->text(),
              qs("Calculate your tax and national insurance quickly and easily with "
                 "Quillon:Levyline."));
    EXPECT_FALSE(findNamed<QLabel>(about, "lblDisclaimer")->text().isEmpty());
    for (const char* name : {"txtContact_0", "txtContact_1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(findNamed<QPlainTextEdit>(about, name)->isReadOnly());
    }
    // Nothing is cut: every label has the room its text asks for.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
    }
}

TEST(About, OKIsDefaultAndEnterAndEscapeClose) {
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        AboutDialog about;
        about.show();
        EXPECT_TRUE(findNamed<QPushButton>(about, "cmdOK")->isDefault());
        QTest::keyClick(&about, static_cast<Qt::Key>(key));
        EXPECT_FALSE(about.isVisible());
    }
    AboutDialog about;
    about.show();
    findNamed<QPushButton>(about, "cmdOK")->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(About, SystemInfoIsAlwaysUnavailable) {
    AboutDialog about;
    about.show();
    QString told;
    QTimer::singleShot(0, &about, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            box->accept();
        }
    });
    QPushButton* sysInfo = findNamed<QPushButton>(about, "cmdSysInfo");
    EXPECT_EQ(sysInfo->text(), qs("&System Info..."));
    sysInfo->click();
    EXPECT_EQ(told, qs("System Information Is Unavailable At This Time"));
    EXPECT_TRUE(about.isVisible());
}

// The mail link opens our example address and the web link the help page; the window stays.
TEST(About, LinksOpenTheirAddressesAndLeaveTheWindowOpen) {
    AboutDialog about;
    about.show();
    OpenedUrls mail("mailto");
    QTest::mouseClick(findNamed<QLabel>(about, "Label3"), Qt::LeftButton);
    ASSERT_EQ(mail.urls.size(), 1);
    EXPECT_EQ(mail.urls[0].scheme(), qs("mailto"));
    EXPECT_TRUE(mail.urls[0].path().endsWith(qs("@example.com")));
    EXPECT_EQ(static_cast<LinkLabel*>(findNamed<QLabel>(about, "Label2"))->target(),
              helpPagePath());
    EXPECT_TRUE(about.isVisible());
}

// The splash as start-up shows it, standing alone, handed to `act` while the start-up's work
// runs: with no display to show it on, start-up goes on at once with the splash on screen.
void whileTheSplashShows(const std::function<void(QWidget& splash)>& act) {
    bool worked = false;
    showSplashThen([&] {
        worked = true;
        QWidget* splash = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"frmSplash" && widget->isVisible()) splash = widget;
        }
        ASSERT_NE(splash, nullptr);
        act(*splash);
    });
    EXPECT_TRUE(worked);
}

// Each release of the mouse opened the link, so a double click opened two mail windows.
TEST(About, ADoubleClickOnALinkOpenedItTwice) {
    OpenedUrls mail("mailto");
    AboutDialog about;
    about.show();
    doubleClick(findNamed<QLabel>(about, "Label3"));
    EXPECT_EQ(mail.urls.size(), 1);

    whileTheSplashShows([&](QWidget& splash) {
        doubleClick(findNamed<QLabel>(splash, "Label2"));
        EXPECT_EQ(mail.urls.size(), 2);
        EXPECT_TRUE(splash.isVisible());
    });
}

// The desktop's opener reports success for any file, so a missing help page went unnoticed.
TEST(ShellOpen, MissingLocalFileWasReportedOpened) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString present = folder.filePath(qs("help.htm"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = folder.filePath(qs("missing.htm"));

    OpenedUrls files("file");
    EXPECT_FALSE(ShellOpen(missing));
    EXPECT_FALSE(ShellOpen(QUrl::fromLocalFile(missing).toString()));
    EXPECT_TRUE(files.urls.isEmpty());

    EXPECT_TRUE(ShellOpen(present));
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_EQ(files.urls[0].toLocalFile(), present);
}

// --- The splash --------------------------------------------------------------------------------

struct SplashCase {
    const char* name;
    std::function<void(QWidget& splash)> act;
    bool closes;
};

TEST(Splash, ClosesOnAClickOrACharacterButNotOnItsLinks) {
    auto click = [](const char* name) {
        return [name](QWidget& splash) {
            QWidget* target = name ? splash.findChild<QWidget*>(qs(name)) : &splash;
            ASSERT_NE(target, nullptr) << name;
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        };
    };
    const SplashCase cases[] = {
        {"click on the form", click(nullptr), true},
        {"click on the picture", click("imglogo_0"), true},
        {"click on the company", click("lblCompanyProduct"), true},
        {"click on the product", click("lblProductName"), true},
        {"click on the version", click("lblVersion"), true},
        {"click on the mail link", click("Label2"), false},
        {"a character", [](QWidget& s) { QTest::keyClick(&s, Qt::Key_A); }, true},
        {"Enter", [](QWidget& s) { QTest::keyClick(&s, Qt::Key_Return); }, true},
        {"Shift alone", [](QWidget& s) { QTest::keyClick(&s, Qt::Key_Shift); }, false},
        {"the timer",
         [](QWidget& s) {
             auto* timer = s.findChild<QTimer*>(qs("TimerUnload"));
             ASSERT_NE(timer, nullptr);
             EXPECT_EQ(timer->interval(), 5000);
             EXPECT_TRUE(timer->isActive());
             EXPECT_TRUE(timer->isSingleShot());
             QMetaObject::invokeMethod(timer, "timeout");
         },
         true},
    };
    OpenedUrls mail("mailto");
    for (const SplashCase& c : cases) {
        SCOPED_TRACE(c.name);
        whileTheSplashShows([&](QWidget& shown) {
            const QPointer<QWidget> splash = &shown;
            c.act(shown);
            EXPECT_EQ(splash && splash->isVisible(), !c.closes);
        });
    }
    EXPECT_EQ(mail.urls.size(), 1);
}

TEST(Splash, ShowsTheTitleAndVersion) {
    whileTheSplashShows([](QWidget& splash) {
        EXPECT_EQ(splash.windowTitle(), qs("Quillon:Levyline 2008"));
        EXPECT_EQ(findNamed<QLabel>(splash, "lblCompanyProduct")->text(), qs("Quillon:"));
        EXPECT_EQ(findNamed<QLabel>(splash, "lblProductName")->text(), qs("Levyline 2008"));
        EXPECT_EQ(findNamed<QLabel>(splash, "lblVersion")->text(), versionText());
    });
}

// Counts the mouse events that reach a window or anything on it.
class MouseEventCount : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (dynamic_cast<QMouseEvent*>(event)) ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The click that closes the splash reaches nothing of the window start-up opens beneath it, where
// the splash stood. The splash closed at the press; the window system then gave the release to the
// window under the pointer, where a grid's tick box took it and was ticked. The splash now stays
// until the click ends, so the whole click is its own.
TEST(Splash, AClickThatClosesItReachesNothingBeneath) {
    QWidget beneath;
    auto* button = new QPushButton(qs("Calc"), &beneath);
    button->setGeometry(0, 0, 400, 200);
    MouseEventCount reached;
    beneath.installEventFilter(&reached);
    button->installEventFilter(&reached);
    whileTheSplashShows([&](QWidget& shown) {
        beneath.setGeometry(shown.geometry());
        beneath.show();
        const QPointer<QWidget> splash = &shown;
        const QPoint at = shown.geometry().center();
        QWindow* pressed = shown.windowHandle();
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(at));
        EXPECT_TRUE(splash && splash->isVisible()) << "closed before the click ended";
        // The release goes to the window that took the press while it is on screen, else to the
        // window under the pointer.
        const bool gone = !splash || !splash->isVisible();
        QWindow* released = gone ? beneath.windowHandle() : pressed;
        QTest::mouseRelease(released, Qt::LeftButton, {}, released->mapFromGlobal(at));
        EXPECT_TRUE(!splash || !splash->isVisible());
    });
    EXPECT_EQ(reached.count, 0);
}

// With no display the splash waited for its timer, holding up the start-up for 5 seconds.
TEST(Splash, BlockedStartUpWithoutADisplay) {
    QPointer<QWidget> splash;
    whileTheSplashShows([&](QWidget& shown) { splash = &shown; });
    // It closes once the start-up's work is done.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!splash || !splash->isVisible());
}

// With no X server there are no lights to read.
TEST(KeyboardLocks, NoXServerGivesNoLights) {
    const KeyboardLocks locks = readKeyboardLocks();
    EXPECT_FALSE(locks.caps.has_value());
    EXPECT_FALSE(locks.num.has_value());
}

}  // namespace
}  // namespace levyline::ui
