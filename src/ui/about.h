#pragma once

#include <functional>

#include <QDialog>
#include <QLabel>
#include <QString>

namespace levyline::ui {

// "Version " and the program's major, minor and revision numbers ("Version 1.0.0").
QString versionText();

// The operating system's own name, kept once at start-up and shown by the About window.
void setOperatingSystemName(const QString& name);
QString operatingSystemName();

// The help page in the program's folder.
QString helpPagePath();

// Opens a document, a web address or a "mailto:" address with the desktop's own program for it.
// A local file that does not exist is not handed on (the desktop's opener would report success
// and show an error of its own). On failure the system beeps and the answer is false.
bool ShellOpen(const QString& target);

// A link: an underlined dark-blue caption that opens its target with ShellOpen when clicked.
// It takes the click itself, so the window under it never sees it.
class LinkLabel final : public QLabel {
  public:
    LinkLabel(const QString& caption, const QString& target, QWidget* parent = nullptr);
    const QString& target() const { return target_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString target_;
    // A left press began a click, which its release completes; the second press of a double
    // click begins none.
    bool clickBegun_ = false;
};

// The About window: the program's title, version, the operating system's name, what the
// program does, how to reach us, and a warning. Make one for each opening and show it modally.
class AboutDialog final : public QDialog {
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

  private:
    void StartSysInfo();
};

// The splash at start-up, standing alone, centred on the screen. Its time is up on a click on it
// (its links excepted), on a key that gives a character, or 5 seconds after it opens. Where there
// is a display to show it on, the caller waits until then; with none (the offscreen platform) it
// goes on at once. The splash then stays on screen while `work` runs (the database opened, which
// may wait for another program to let go of the file), and closes.
void showSplashThen(const std::function<void()>& work);

}  // namespace levyline::ui
