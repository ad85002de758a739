// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system on Qt 6 Widgets: windows are built from their layout tables and every
// widget's objectName is its control name, so tests and tools can find it.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <span>

#include "platform/interface/window_system.h"
#include "platform/window_common/window_bookkeeping.h"

class QObject;
class QWidget;
class QTimer;
class QString;

namespace zonvex::qt {

// The host path of a folder the file dialog chose. The dialog names a folder whose name is
// not UTF-8 with replacement marks, which name no file; the path that names it is found on
// the disk.
std::string HostPathOf(const QString& folder);
// The objectName of a window's top-level widget ("StartWindow", "MainWindow", ...).
QString WindowObjectName(Window window);

// The Qt application: Chinese translations, a font with CJK glyphs, and an event loop that
// ends when the window system says the last window has gone. One per process.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What the Qt window system made for an open window.
struct QtOpenWindow {
    struct Timer {
        QTimer* timer = nullptr;
        int period = 0;
    };
    QWidget* widget = nullptr;
    QWidget* announcer = nullptr;  // what announce() tells screen readers through
    std::map<std::string, QWidget*, std::less<>> controls;
    std::map<std::string, Timer, std::less<>> timers;
};

class QtWindowSystem final : public WindowBookkeeping<QtOpenWindow> {
public:
    QtWindowSystem(std::span<const WindowLayout> layouts, Dispatcher dispatch);
    ~QtWindowSystem() override;

    void open(Window) override;
    Text text(Window, std::string_view control) const override;
    void setText(Window, std::string_view control, const Text&) override;
    void setDescription(Window, std::string_view control, const Text&) override;
    void announce(Window, const Text&) override;
    void message(const Text&) override;
    std::optional<bool> ask(const Text&) override;
    std::optional<Text> browseFolder(const Text& prompt) override;
    [[noreturn]] void fatal(const Text&) override;

    // The top-level widget of an open window, or nullptr.
    QWidget* widget(Window) const;

private:
    // Builds the window from its layout: the window itself, then its controls in building
    // order, then what joins them (Esc, labels, the keyboard's order).
    void build(Window);
    QtOpenWindow& makeWindow(Window);
    void addControl(Window, QtOpenWindow&, const ControlLayout&);
    void addTimer(Window, QtOpenWindow&, const ControlLayout&);
    void closeOnEscape(Window, QWidget* top);
    // What raises a control's events: the dispatcher, for that control of that window.
    std::function<void(Event)> raiser(Window, std::string_view control);
    QWidget* control(Window, std::string_view name) const;
    void windowDestroyed(Window, QWidget*);
    // Shows a message box over every window of the program and returns the button pressed;
    // the keyboard goes back to the player's window afterwards.
    int box(const Text&, QMessageBox::StandardButtons);
    void runTimer(QtOpenWindow&, Timer&, int ms) override;
    void stopTimer(QtOpenWindow&, Timer&) override;
    void destroyLater(QtOpenWindow&) override;

    QString lastFolder_;  // the folder last chosen, where browsing starts next time
    // The window the player is in, or was last put in by open(): where the keyboard goes
    // back to after a message box. Qt's active window lags behind an activation that the
    // window system has not yet carried out, so it is not asked at the time of the box.
    QPointer<QWidget> playersWindow_;
    // Finished background work is handed to the user-interface thread by this timer: a
    // worker starts it with a queued call, and its timeout delivers every work finished by
    // then. The work is ended before it goes. It is also the context of the windows'
    // `destroyed` connections and of the one that follows the active window, which go with it.
    std::unique_ptr<QTimer> wakeTimer_;
};

}  // namespace zonvex::qt
