/*
 * Builds the About box and the startup splash, together with the helpers they share: the product
 * picture, underlined link labels and the opener behind them. `LinkLabel` passes its target to
 * `ShellOpen` when a left click both begins and ends on it. `ShellOpen` opens a local file only if
 * it exists and beeps on any failure. When there is a display, `showSplashThen` shows the splash
 * and waits in a local event loop until the splash's time is up. It then runs the work with the
 * splash still showing and closes the splash afterwards. The operating system name is kept in a
 * static that `setOperatingSystemName` fills before the About box reads it.
 */
#include "ui/about.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/platform.h"

namespace levyline::ui {

namespace {

// A function-local static, made at first use; it stays empty until `setOperatingSystemName` is
// called.
QString& keptOperatingSystemName() {
    static QString name;
    return name;
}

// Our mail address: a reserved example domain, so no mail reaches anyone.
const QString kMailAddress = QStringLiteral("levyline@example.com");

// The same blue serves as the tile of the product picture and the left end of the splash band.
const QColor kLinkColour(0, 0, 192);

// Where there is no screen to show a window on, nothing may wait for the user.
bool hasDisplay() {
    // The "offscreen" and "minimal" platforms draw nothing a user can see, and without a primary
    // screen there is nowhere to show a window.
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal" &&
           QGuiApplication::primaryScreen() != nullptr;
}

// A point size of 0 or less keeps the font's own size.
QFont boldFont(QFont font, int pointSize = 0) {
    font.setBold(true);
    if (pointSize > 0) font.setPointSize(pointSize);
    return font;
}

QLabel* namedLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The product picture: a pound sign on a dark blue tile.
QPixmap productPicture(int size) {
    QPixmap picture(size, size);
    // The transparent fill lets whatever lies behind show at the rounded corners. At 64 pixels the
    // corner radius is about 10.7 and the sign is 42 pixels high.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLinkColour);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("£"));
    return picture;
}

// A read-only, borderless box of a few lines.
QPlainTextEdit* contactBox(const QString& text, const char* name, QWidget* parent) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->viewport()->setAutoFillBackground(false);
    // The box is sized exactly to its text. The width is the widest line, and the height is the
    // line spacing times the line count. Both add twice the document margin plus 4, so a margin of
    // 4 gives 12. Three lines at a spacing of 16 are 60 pixels high.
    const QFontMetrics metrics = box->fontMetrics();
    int width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const int margins = 2 * static_cast<int>(box->document()->documentMargin()) + 4;
    box->setFixedSize(width + margins,
                      metrics.lineSpacing() * static_cast<int>(lines.size()) + margins);
    return box;
}

// The splash's background picture: white, with a band of blue across the top.
class SplashPicture final : public QWidget {
  public:
    explicit SplashPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("imglogo_0"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0, kLinkColour);
        band.setColorAt(1, QColor(120, 150, 230));
        // The band fills the top third. The 64-pixel picture sits 80 pixels from the right,
        // centred on the band's lower edge: at 220 high the band ends at 73 and the picture spans
        // 41 to 105.
        painter.fillRect(QRect(0, 0, width(), height() / 3), band);
        painter.drawPixmap(width() - 80, height() / 3 - 32, productPicture(64));
    }
};

class SplashWindow final : public QDialog {
  public:
    SplashWindow() {
        setObjectName(QStringLiteral("frmSplash"));
        setWindowTitle(QStringLiteral("Quillon:Levyline 2008"));
        // No frame and no close box, not in the taskbar.
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        // The window deletes itself once closed, which is why `showSplashThen` holds it by a
        // `QPointer`.
        setAttribute(Qt::WA_DeleteOnClose);
        setModal(true);
        setFocusPolicy(Qt::StrongFocus);

        auto* picture = new SplashPicture(this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(picture);

        // The labels are children of the picture, so they are drawn over its background.
        QLabel* company = namedLabel(QStringLiteral("Quillon:"), "lblCompanyProduct", picture);
        company->setFont(boldFont(QFont(QStringLiteral("Arial")), 18));
        company->setStyleSheet(QStringLiteral("color: white"));
        QLabel* product = namedLabel(applicationTitle(), "lblProductName", picture);
        product->setFont(boldFont(QFont(QStringLiteral("Arial")), 12));
        product->setStyleSheet(QStringLiteral("color: white"));
        QLabel* version = namedLabel(versionText(), "lblVersion", picture);
        version->setFont(boldFont(font()));
        version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* mail = new LinkLabel(kMailAddress, QStringLiteral("mailto:") + kMailAddress, picture);
        mail->setObjectName(QStringLiteral("Label2"));
        auto* web = new LinkLabel(QStringLiteral("Help page"), helpPagePath(), picture);
        web->setObjectName(QStringLiteral("Label1"));

        auto* inner = new QGridLayout(picture);
        inner->setContentsMargins(24, 16, 24, 16);
        inner->setVerticalSpacing(6);
        inner->addWidget(company, 0, 0, 1, 2);
        inner->addWidget(product, 1, 0, 1, 2);
        inner->setRowMinimumHeight(2, 48);
        inner->addWidget(version, 3, 0, 1, 2);
        inner->setRowStretch(4, 1);
        inner->addWidget(mail, 5, 0, Qt::AlignLeft);
        inner->addWidget(web, 5, 1, Qt::AlignRight);
        picture->setMinimumSize(420, 220);

        timer_ = new QTimer(this);
        timer_->setObjectName(QStringLiteral("TimerUnload"));
        // A single shot of five seconds; `showEvent` starts it only when it is not already
        // running, so showing the splash again does not restart the count.
        timer_->setSingleShot(true);
        timer_->setInterval(5000);
        connect(timer_, &QTimer::timeout, this, [this] { finish(); });
    }

    // When its time is up it stays on screen and calls `due`, once.
    void holdWhenDue(std::function<void()> due) { due_ = std::move(due); }

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!timer_->isActive()) timer_->start();
        // The splash takes the focus, so its `keyPressEvent` sees typed keys first.
        setFocus();
    }
    // A click anywhere but on a link: the labels and the picture leave their clicks to the
    // window. The splash closes when the click ends, not when it begins: closed at the press, it
    // left the release to the window shown beneath it, which ticked the box under the pointer.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // `buttons()` at a release lists the buttons still held, so the splash finishes only when
        // the last one is let go.
        if (event->buttons() == Qt::NoButton) finish();
    }
    // The splash sees the keys before anything on it does; any key that gives a character
    // closes it.
    void keyPressEvent(QKeyEvent* event) override {
        // Keys that give no character, such as Shift or the arrows, go on to the dialog's own
        // handling.
        if (!event->text().isEmpty()) {
            finish();
            return;
        }
        QDialog::keyPressEvent(event);
    }

  private:
    // Its time is up (a click, a key, five seconds): it closes, unless it is held, when it stays
    // and tells whoever holds it.
    void finish() {
        if (due_) {
            // `due_` is moved out and cleared before it is called, so it runs once. A later
            // timeout, click or key then finds it empty and closes the splash.
            const std::function<void()> due = std::move(due_);
            due_ = nullptr;
            due();
            return;
        }
        accept();
    }

    QTimer* timer_ = nullptr;
    std::function<void()> due_;
};

}  // namespace

QString versionText() {
    // `LEVYLINE_VERSION` must expand to a string literal.
    return QStringLiteral("Version ") + QStringLiteral(LEVYLINE_VERSION);
}

void setOperatingSystemName(const QString& name) {
    keptOperatingSystemName() = name;
}

QString operatingSystemName() {
    return keptOperatingSystemName();
}

QString helpPagePath() {
    // The help page is looked for beside the program's executable.
    return QApplication::applicationDirPath() + QStringLiteral("/help.htm");
}

bool ShellOpen(const QString& target) {
    // A few examples: "C:/x/help.htm" has the one-letter scheme "c", so it is local. "help.htm"
    // has no scheme and is resolved against the current directory. "mailto:" + address keeps its
    // own scheme and is handed to the desktop as it stands.
    const QUrl given(target);
    // A drive letter reads as a one-letter scheme; anything without a scheme of its own is a path.
    const bool local = given.scheme().size() <= 1 || given.isLocalFile();
    // The desktop's opener answers success for any file, found or not: a file must be there.
    const QFileInfo file(given.isLocalFile() ? given.toLocalFile() : target);
    const QUrl url = local ? QUrl::fromLocalFile(file.absoluteFilePath()) : given;
    // A missing local file never reaches the opener; it beeps and returns false, as a refused
    // opening does.
    if ((local && !file.exists()) || !QDesktopServices::openUrl(url)) {
        QApplication::beep();
        return false;
    }
    return true;
}

LinkLabel::LinkLabel(const QString& caption, const QString& target, QWidget* parent)
    : QLabel(caption, parent), target_(target) {
    // The underline and the link colour mark the label as clickable, together with the
    // pointing-hand cursor.
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kLinkColour);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Only a left press begins a click, so other buttons never open the target.
    if (event->button() == Qt::LeftButton) clickBegun_ = true;
}

// A double click opens the target once, by its first click.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click arrives as press, release, double-click, release. Because this handler does
    // not set `clickBegun_`, the second release returns early and the target opens only once.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The flag is cleared on every left release that follows a press, so a press without a release
    // can never open the target later.
    if (event->button() != Qt::LeftButton || !clickBegun_) return;
    clickBegun_ = false;
    // A release after dragging off the label cancels the click.
    if (rect().contains(event->position().toPoint())) ShellOpen(target_);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + applicationTitle());
    // The window has a title and a close box only, and the fixed-size hint drops the resizing
    // frame on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // The background is white and filled in, behind the borderless contact boxes too.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* picture = namedLabel(QString(), "picIcon", this);
    picture->setPixmap(productPicture(48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    QLabel* title = namedLabel(applicationTitle(), "lblTitle", this);
    // The title is bold and four points larger than the dialog's font.
    title->setFont(boldFont(font(), font().pointSize() + 4));
    QLabel* version = namedLabel(versionText(), "lblVersion", this);
    QLabel* os = namedLabel(operatingSystemName(), "lblOS", this);
    os->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* description = namedLabel(
        QStringLiteral(
            "Calculate your tax and national insurance quickly and easily with Quillon:Levyline."),
        "lblDescription", this);
    description->setWordWrap(true);
    description->setMinimumWidth(380);

    QPlainTextEdit* maker =
        contactBox(QStringLiteral("Quillon:Levyline\nPayroll deductions for one employee\n"
                                  "Tax years 2005-06 to 2008-09"),
                   "txtContact_0", this);
    QPlainTextEdit* reach = contactBox(QStringLiteral("Questions and comments by e-mail.\n"
                                                      "How to use the program: the help page."),
                                       "txtContact_1", this);
    auto* web = new LinkLabel(QStringLiteral("Help page"), helpPagePath(), this);
    web->setObjectName(QStringLiteral("Label2"));
    auto* mail = new LinkLabel(kMailAddress, QStringLiteral("mailto:") + kMailAddress, this);
    mail->setObjectName(QStringLiteral("Label3"));

    QLabel* disclaimer = namedLabel(
        QStringLiteral("Warning: this program is offered as it is, without any warranty. Its "
                       "figures are a guide only: check them against the official tables and "
                       "instructions before paying anyone. Its makers accept no liability for "
                       "any loss that comes from its use."),
        "lblDisclaimer", this);
    disclaimer->setWordWrap(true);
    disclaimer->setMinimumWidth(380);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Not an auto default, so Enter keeps going to OK even while this button has the focus.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    auto* heading = new QVBoxLayout;
    heading->addWidget(title);
    heading->addWidget(version);
    heading->addWidget(description);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(heading, 1);

    auto* contacts = new QGridLayout;
    contacts->addWidget(maker, 0, 0, Qt::AlignTop);
    contacts->addWidget(reach, 0, 1, Qt::AlignTop);
    contacts->addWidget(web, 1, 0, Qt::AlignLeft);
    contacts->addWidget(mail, 1, 1, Qt::AlignLeft);
    contacts->setHorizontalSpacing(24);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(disclaimer, 1);
    bottom->addSpacing(12);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(os);
    layout->addSpacing(8);
    layout->addLayout(contacts);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cmdOK->setFocus();
}

// There is no System Information program on this desktop, so this always tells the user so.
void AboutDialog::StartSysInfo() {
    WindowMessages(this).show(QStringLiteral("System Information Is Unavailable At This Time"),
                              payslip::MessageIcon::None);
}

namespace {

// The splash standing alone, centred on the screen.
SplashWindow* placedSplash() {
    auto* splash = new SplashWindow;
    // Sized first, so `rect()` gives its real extent for centring.
    splash->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    }
    return splash;
}

}  // namespace

void showSplashThen(const std::function<void()>& work) {
    // A `QPointer` because the splash deletes itself when it closes. Without a display its timer
    // can fire while the work runs, and then `splash` is null by the end.
    const QPointer<SplashWindow> splash = placedSplash();
    if (hasDisplay()) {
        QEventLoop due;
        // The local loop returns at the first finish; the splash, being held, stays on screen
        // while the work runs.
        splash->holdWhenDue([&due] { due.quit(); });
        splash->show();
        due.exec();
    } else {
        splash->show();
    }
    work();
    // Closed only after the work, and only if it has not already closed itself.
    if (splash) splash->close();
}

}  // namespace levyline::ui
