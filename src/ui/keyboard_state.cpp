#include "ui/keyboard_state.h"

#include <QGuiApplication>
#include <QString>

// Xlib's headers define macros (None, Bool, Status...) that clash with Qt's names: they come last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace levyline::ui {

namespace {

// One connection to the X server for the life of the program, with the two lights' names.
class XkbConnection {
  public:
    XkbConnection() {
        // Only a program shown on an X server reads that server's lights: under Wayland a
        // DISPLAY may lead to an X server that is not the user's keyboard.
        if (QGuiApplication::platformName() != u"xcb") return;
        int event = 0;
        int error = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        int reason = 0;
        display_ = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
        if (!display_) return;
        capsLock_ = XInternAtom(display_, "Caps Lock", False);
        numLock_ = XInternAtom(display_, "Num Lock", False);
    }
    ~XkbConnection() {
        if (display_) XCloseDisplay(display_);
    }
    XkbConnection(const XkbConnection&) = delete;
    XkbConnection& operator=(const XkbConnection&) = delete;

    std::optional<bool> light(Atom name) const {
        if (!display_ || name == 0) return std::nullopt;
        int index = 0;
        Bool on = False;
        if (!XkbGetNamedIndicator(display_, name, &index, &on, nullptr, nullptr)) {
            return std::nullopt;
        }
        return on != False;
    }

    Atom capsLock() const { return capsLock_; }
    Atom numLock() const { return numLock_; }

  private:
    Display* display_ = nullptr;
    Atom capsLock_ = 0;
    Atom numLock_ = 0;
};

}  // namespace

KeyboardLocks readKeyboardLocks() {
    static const XkbConnection connection;
    return KeyboardLocks{connection.light(connection.capsLock()),
                         connection.light(connection.numLock())};
}

}  // namespace levyline::ui
