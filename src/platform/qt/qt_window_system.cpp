// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_window_system.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/window_common/control_look.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/message_box_text.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"
#include "platform/window_common/required_control.h"
#include "platform/window_common/window_layouts.h"

namespace zonvex::qt {

QString WindowObjectName(Window window) {
    const std::string_view name = WindowName(window);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

namespace {

// Where a screen reader is told what changed in a window without the focus moving there
// (announce): a notification that shows itself with the text as its name, and draws
// nothing. Made at the window's first announcement, and hidden between announcements, so
// that reviewing the window never meets it.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("zonvexAnnouncement"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide();
    }
    void announce(const QString& text) {
        hide();
        setAccessibleName(text);
        show();  // "showing" is what screen readers present a notification on
    }
};

// The marker of the program's own top-level windows, which are frames to screen readers.
constexpr const char* kWindowMarker = "zonvexWindow";

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (QAccessibleInterface* control = AccessibleControl(className, widget)) return control;
    if (className == QLatin1String("QWidget")) {
        if (widget->isWindow() && widget->property(kWindowMarker).toBool()) return new QAccessibleWidget(widget, QAccessible::Window);
        if (dynamic_cast<Announcer*>(widget)) return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

// The entry of a host folder that Qt names `name`, as the disk holds its name; nothing when
// none or several are.
std::optional<std::string> EntryNamed(const std::string& folder, const QString& name) {
    DIR* d = opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (dirent* entry = readdir(d)) {
        if (QFile::decodeName(entry->d_name) != name) continue;
        found = entry->d_name;
        ++matches;
    }
    closedir(d);
    return matches == 1 ? found : std::nullopt;
}

// The folder dialog, taking a folder whose name is not UTF-8 too: Qt shows such a name with
// replacement marks, and its own dialog would say that no folder of that name exists.
class FolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        struct stat st;
        if (chosen.size() == 1 && chosen.front().contains(QChar(0xFFFD)) &&
            ::stat(HostPathOf(chosen.front()).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return QDialog::accept();
        QFileDialog::accept();
    }
};

}  // namespace

std::string HostPathOf(const QString& folder) {
    // Qt reads a name that is not UTF-8 with a replacement mark for each piece it cannot read,
    // so such a name is the one entry of its folder that Qt reads the same way.
    constexpr QChar kUnreadable(0xFFFD);
    if (!folder.contains(kUnreadable) || !folder.startsWith(QLatin1Char('/'))) return QFile::encodeName(folder).toStdString();
    std::string path;
    for (const QString& name : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::optional<std::string> entry =
            name.contains(kUnreadable) ? EntryNamed(path, name) : QFile::encodeName(name).toStdString();
        if (!entry) return QFile::encodeName(folder).toStdString();
        path += "/" + *entry;
    }
    return path.empty() ? "/" : path;
}

namespace {

// The client area of a window whose outer rectangle, frame included, is width x height.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 29;

using Controls = std::map<std::string, QWidget*, std::less<>>;

// A control named by a label is labelled by it, for screen readers to tell the two apart.
void LinkLabels(const WindowLayout& l, const Controls& controls) {
    for (const ControlLayout& c : l.controls)
        if (!c.labelledBy.empty())
            if (auto* label = qobject_cast<QLabel*>(controls.at(std::string(c.labelledBy))))
                label->setBuddy(controls.at(std::string(c.name)));
}

// The keyboard visits the controls in the layout's order, whatever order they were built in.
void OrderKeyboard(const WindowLayout& l, const Controls& controls) {
    const std::vector<const ControlLayout*> keyboard = KeyboardOrder(l);
    for (size_t i = 1; i < keyboard.size(); ++i)
        QWidget::setTabOrder(controls.at(std::string(keyboard[i - 1]->name)),
                             controls.at(std::string(keyboard[i]->name)));
}

}  // namespace

struct Application::Impl {
    QApplication app;
    QTranslator translator;
    Impl(int& argc, char** argv) : app(argc, argv) {
        QApplication::setQuitOnLastWindowClosed(false);  // the window system decides
        if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&translator);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(kFontPixels);
        QApplication::setFont(font);
        // Group boxes draw their caption on the frame line, leaving the room inside to the
        // controls the layouts place there.
        app.setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }"));
    }
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}
Application::~Application() = default;
int Application::run() { return QApplication::exec(); }

QtWindowSystem::QtWindowSystem(std::span<const WindowLayout> layouts, Dispatcher dispatch)
    : WindowBookkeeping(layouts, std::move(dispatch),
                        [this] {
                            // Called by name, the queued call is made and run by Qt alone:
                            // what a worker hands over reaches the window thread only through
                            // the work's own lock. (A functor posted from the worker would be
                            // read here behind Qt's lock, which ThreadSanitizer cannot see.)
                            QMetaObject::invokeMethod(wakeTimer_.get(), "start", Qt::QueuedConnection);
                        }),
      wakeTimer_(std::make_unique<QTimer>()) {
    wakeTimer_->setSingleShot(true);
    wakeTimer_->setInterval(0);
    QObject::connect(wakeTimer_.get(), &QTimer::timeout, wakeTimer_.get(), [this] { deliverWork(); });
    static const bool installed = (QAccessible::installFactory(&AccessibleFor), true);
    (void)installed;
    // A window of ours that the player (or the window system, for open()) makes active.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, wakeTimer_.get(), [this](QWindow* active) {
        if (!active) return;
        for (const auto& [window, open] : open_)
            if (open.widget->windowHandle() == active) playersWindow_ = open.widget;
    });
}

QtWindowSystem::~QtWindowSystem() {
    endWork();
    for (auto& [window, open] : open_) {
        // Only our own connection: Qt's accessibility cache listens for the same signal and
        // must still drop the widget's interface, or a later widget at the same address
        // would be handed a dead one.
        QObject::disconnect(open.widget, &QObject::destroyed, wakeTimer_.get(), nullptr);
        delete open.widget;
    }
}

QWidget* QtWindowSystem::widget(Window window) const {
    auto it = open_.find(window);
    return it == open_.end() ? nullptr : it->second.widget;
}

QWidget* QtWindowSystem::control(Window window, std::string_view name) const {
    auto it = open_.find(window);
    if (it == open_.end()) return nullptr;
    auto c = it->second.controls.find(name);
    return c == it->second.controls.end() ? nullptr : c->second;
}

void QtWindowSystem::build(Window window) {
    const WindowLayout& l = layout(window);
    QtOpenWindow& open = makeWindow(window);
    for (const ControlLayout* c : BuildingOrder(l))
        if (c->kind == ControlKind::Timer) addTimer(window, open, *c);
        else addControl(window, open, *c);
    if (l.escapeCloses) closeOnEscape(window, open.widget);
    LinkLabels(l, open.controls);
    OrderKeyboard(l, open.controls);
}

QtOpenWindow& QtWindowSystem::makeWindow(Window window) {
    const WindowLayout& l = layout(window);
    auto* top = new QWidget(nullptr);
    top->setObjectName(WindowObjectName(window));
    top->setAttribute(Qt::WA_DeleteOnClose);
    top->setWindowTitle(ToQString(Text(l.title)));
    top->setFixedSize(l.width - kFrameWidth, l.height - kFrameHeight);
    top->move(l.left, l.top);
    top->setCursor(ProgramPointer());
    top->setProperty(kWindowMarker, true);
    QtOpenWindow& open = opened(window);
    open.widget = top;
    // Within the window system's life only: a window that goes after it (a closed one whose
    // deletion was still pending) reports to nobody.
    QObject::connect(top, &QObject::destroyed, wakeTimer_.get(), [this, window, top] { windowDestroyed(window, top); });
    return open;
}

RaiseEvent QtWindowSystem::raiser(Window window, std::string_view control) {
    return [this, window, control](Event event) { dispatch_(window, control, event); };
}

void QtWindowSystem::addControl(Window window, QtOpenWindow& open, const ControlLayout& c) {
    const WindowLayout& l = layout(window);
    QWidget* parent = c.group.empty() ? open.widget : open.controls.at(std::string(c.group));
    QWidget* w = MakeControl(c, l, parent, raiser(window, c.name));
    NameControl(w, c);
    NameForScreenReaders(w, c, l);
    PlaceControl(w, c, l);
    SetPointer(w, c);
    open.controls.emplace(std::string(c.name), w);
}

void QtWindowSystem::addTimer(Window window, QtOpenWindow& open, const ControlLayout& c) {
    open.timers.emplace(std::string(c.name), Timer{MakeTimer(c, open.widget, raiser(window, c.name))});
}

void QtWindowSystem::closeOnEscape(Window window, QWidget* top) {
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), top), &QShortcut::activated,
                     [this, window] { close(window); });
}

void QtWindowSystem::open(Window window) {
    if (QWidget* existing = widget(window)) {
        if (existing->isMinimized()) existing->showNormal();
        existing->raise();
        existing->activateWindow();
        playersWindow_ = existing;
        return;
    }
    build(window);
    QWidget* top = widget(window);
    // The first control that takes the focus has it when the window opens.
    if (const std::vector<const ControlLayout*> keyboard = KeyboardOrder(layout(window)); !keyboard.empty())
        control(window, keyboard.front()->name)->setFocus(Qt::OtherFocusReason);
    top->show();
    top->activateWindow();
    playersWindow_ = top;
    dispatch_(window, {}, Event::Created);
}

void QtWindowSystem::destroyLater(QtOpenWindow& open) {
    open.widget->deleteLater();  // once the running handler has returned to the event loop
}

void QtWindowSystem::windowDestroyed(Window window, QWidget* top) {
    const bool stillOpen = widget(window) == top;
    if (windowGone(stillOpen ? std::optional(window) : std::nullopt)) QCoreApplication::quit();
}

Text QtWindowSystem::text(Window window, std::string_view name) const {
    RequireControl(layout(window), name);
    QWidget* w = control(window, name);
    if (!w) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQString(edit->text());
    return w->property(kCaptionProperty).toByteArray().toStdString();
}

void QtWindowSystem::setText(Window window, std::string_view name, const Text& text) {
    RequireControl(layout(window), name);
    QWidget* w = control(window, name);
    if (!w) return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QString value = ToQString(text);
        // Writing the same text again still counts as a change, as typing over it would.
        if (edit->text() == value) dispatch_(window, name, Event::TextChanged);
        else edit->setText(value);
        return;
    }
    w->setProperty(kCaptionProperty, QByteArray::fromStdString(text));
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (IsHyperlink(w)) {
            label->setText(DisplayText(text));
            if (AccessibleNameOf(layout(window), *layout(window).control(name)).empty())
                label->setAccessibleName(DisplayText(text));
        } else {
            label->setText(LabelMarkup(text, *layout(window).control(name), layout(window)));
            FitLabel(label, *layout(window).control(name), layout(window));
        }
    }
    else if (auto* button = qobject_cast<QPushButton*>(w)) button->setText(DisplayText(text));
    else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(DisplayText(text));
    // What this label describes is described anew (and screen readers are told).
    const WindowLayout& l = layout(window);
    for (const ControlLayout& described : l.controls)
        if (DescribedBy(described, name))
            if (QWidget* target = control(window, described.name))
                target->setAccessibleDescription(DisplayText(DescriptionFrom(l, described, [&](std::string_view label) {
                    return this->text(window, label);
                })));
}

void QtWindowSystem::setDescription(Window window, std::string_view name, const Text& text) {
    RequireControl(layout(window), name);
    if (QWidget* w = control(window, name)) w->setAccessibleDescription(DisplayText(text));
}

void QtWindowSystem::announce(Window window, const Text& text) {
    auto it = open_.find(window);
    if (it == open_.end()) return;
    if (!it->second.announcer) it->second.announcer = new Announcer(it->second.widget);
    static_cast<Announcer*>(it->second.announcer)->announce(DisplayText(text));
}

void QtWindowSystem::runTimer(QtOpenWindow&, Timer& timer, int ms) { timer.timer->start(ms); }

void QtWindowSystem::stopTimer(QtOpenWindow&, Timer& timer) { timer.timer->stop(); }

void QtWindowSystem::message(const Text& text) { box(text, QMessageBox::Ok); }

std::optional<bool> QtWindowSystem::ask(const Text& text) {
    // Cancel, the close button and Esc answer nothing.
    const int answer = box(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return true;
    if (answer == QMessageBox::No) return false;
    return std::nullopt;
}

int QtWindowSystem::box(const Text& text, QMessageBox::StandardButtons buttons) {
    const QPointer<QWidget> back = playersWindow_;
    QMessageBox box(QMessageBox::NoIcon, ToQString(kMessageBoxTitle), ToQString(ShortenedForMessageBox(text)), buttons);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons.testFlag(QMessageBox::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Back to the player's window, its focus where it was, for the keyboard to go on there.
    if (back && back->isVisible()) back->activateWindow();
    return answer;
}

std::optional<Text> QtWindowSystem::browseFolder(const Text& prompt) {
    // The folder last chosen, else the player's home (not the program's folder, the current
    // one, which for an installed program is /usr/bin).
    const QString start = lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
    FolderDialog dialog(QApplication::activeWindow(), ToQString(prompt), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().front();
    lastFolder_ = folder;
    return Utf8ToText(HostPathOf(folder));
}

void QtWindowSystem::fatal(const Text& text) {
    QMessageBox box(QMessageBox::Critical, ToQString(kMessageBoxTitle), ToQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    std::_Exit(EXIT_FAILURE);
}

}  // namespace zonvex::qt
