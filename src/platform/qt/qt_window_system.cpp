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
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTranslator>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/window_common/control_look.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/message_box_text.h"
#include "platform/qt/pictures.h"
#include "platform/window_common/required_control.h"
#include "platform/window_common/window_layouts.h"

namespace zonvex::qt {

// Through UTF-16, unit for unit: a byte of a name that is not UTF-8 is a lone surrogate in a
// QString, which Qt draws as a replacement mark and an edit box keeps as it is.
QString ToQString(const Text& text) {
    const std::u16string units = TextToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
Text FromQString(const QString& text) {
    return Utf16ToText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

QString WindowObjectName(Window window) {
    const std::string_view name = WindowName(window);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

namespace {

// Where a caption is kept for controls whose widget shows it in another form.
constexpr const char* kCaptionProperty = "zonvexCaption";

// Enter or Space on a focused control, as the keyboard activates it.
bool IsActivationKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

// A dotted rectangle in the highlight colour (a skin's accent) around a focused control
// that draws no frame of its own.
void DrawFocusMark(QWidget* widget) {
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

// A hyperlink acts when the left button goes down on it, not when it is released, and
// when Enter or Space is pressed while it has the focus, which the keyboard gives it (the
// mouse does not).
class Hyperlink final : public QLabel {
public:
    Hyperlink(QWidget* parent, std::function<void()> onPress) : QLabel(parent), onPress_(std::move(onPress)) {
        setProperty(kHyperlinkMarker, true);
        setFocusPolicy(Qt::TabFocus);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(kLinkColour.red, kLinkColour.green, kLinkColour.blue));
        setPalette(p);
    }
    // What a press does: the dispatcher's Pressed event.
    void press() {
        const std::function<void()> onPress = onPress_;  // what it does may close the window
        onPress();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) press();
        QLabel::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!IsActivationKey(event)) return QLabel::keyPressEvent(event);
        if (!event->isAutoRepeat()) press();
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (hasFocus()) DrawFocusMark(this);
    }

private:
    std::function<void()> onPress_;
};

// A push button that Enter presses as Space does, in any window (Qt does so only in dialogs).
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QPushButton::keyPressEvent(event);
        if (!event->isAutoRepeat()) click();
    }
};

// The picture button draws no frame of its own; its focus is marked around the picture.
class PictureButton final : public Button {
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent* event) override {
        Button::paintEvent(event);
        if (hasFocus()) DrawFocusMark(this);
    }
};

// What screen readers are told of a hyperlink: a link, named by its caption, that the
// keyboard reaches and whose one action presses it.
class HyperlinkAccessible final : public QAccessibleWidget {
public:
    explicit HyperlinkAccessible(Hyperlink* link) : QAccessibleWidget(link, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Pressed from the event loop, as a click is, not inside the screen reader's call: what
    // it does may show a message box and wait.
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        auto* link = static_cast<Hyperlink*>(widget());
        QMetaObject::invokeMethod(link, [link] { link->press(); }, Qt::QueuedConnection);
    }
};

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
    if (className == QLatin1String("QLabel"))
        if (auto* link = dynamic_cast<Hyperlink*>(widget)) return new HyperlinkAccessible(link);
    if (className == QLatin1String("QWidget")) {
        if (widget->isWindow() && widget->property(kWindowMarker).toBool()) return new QAccessibleWidget(widget, QAccessible::Window);
        if (dynamic_cast<Announcer*>(widget)) return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

// Captions may hold CR LF line breaks.
QString DisplayText(const Text& caption) {
    QString text = ToQString(caption);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// A label's lines stand a fixed pitch apart, as the layouts expect, whatever the font's own
// spacing. Some captions come from web pages: they are escaped and never read as markup,
// and only what the label can show in its window is laid out.
QString LabelMarkup(const Text& caption, const ControlLayout& label, const WindowLayout& window) {
    QString text = DisplayText(caption);
    text.truncate(static_cast<qsizetype>(VisibleLength(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
        label.width, window.height)));
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"-qt-line-height-type:fixed; line-height:%1px; margin:0; white-space:pre-wrap\">")
               .arg(kLabelLinePitch) +
           html + QStringLiteral("</p>");
}

// A label grows downwards when its font needs more room than the layout gives its lines, as
// far as TallestHeight lets it.
void FitLabel(QLabel* label, const ControlLayout& c, const WindowLayout& window) {
    label->resize(label->width(), std::clamp(label->heightForWidth(label->width()), c.height, TallestHeight(window, c)));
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
                            QMetaObject::invokeMethod(wakeTarget_.get(), [this] { deliverWork(); },
                                                      Qt::QueuedConnection);
                        }),
      wakeTarget_(std::make_unique<QObject>()) {
    static const bool installed = (QAccessible::installFactory(&AccessibleFor), true);
    (void)installed;
}

QtWindowSystem::~QtWindowSystem() {
    endWork();
    for (auto& [window, open] : open_) {
        // Only our own connection: Qt's accessibility cache listens for the same signal and
        // must still drop the widget's interface, or a later widget at the same address
        // would be handed a dead one.
        QObject::disconnect(open.widget, &QObject::destroyed, wakeTarget_.get(), nullptr);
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
    static const QCursor pointer = CustomPointer();
    auto* top = new QWidget(nullptr);
    top->setObjectName(WindowObjectName(window));
    top->setAttribute(Qt::WA_DeleteOnClose);
    top->setWindowTitle(ToQString(Text(l.title)));
    top->setFixedSize(l.width - kFrameWidth, l.height - kFrameHeight);
    top->move(l.left, l.top);
    top->setCursor(pointer);
    top->setProperty(kWindowMarker, true);
    QtOpenWindow& open = opened(window);
    open.widget = top;
    // Within the window system's life only: a window that goes after it (a closed one whose
    // deletion was still pending) reports to nobody.
    QObject::connect(top, &QObject::destroyed, wakeTarget_.get(), [this, window, top] { windowDestroyed(window, top); });

    auto name = [](const ControlLayout& c) { return std::string(c.name); };
    for (const ControlLayout* entry : BuildingOrder(l)) {
        const ControlLayout& c = *entry;
        QWidget* parent = c.group.empty() ? top : open.controls.at(std::string(c.group));
        QWidget* w = nullptr;
        std::string_view controlName = c.name;
        switch (c.kind) {
            case ControlKind::EditBox: {
                auto* edit = new QLineEdit(parent);
                QObject::connect(edit, &QLineEdit::textChanged, [this, window, controlName] {
                    dispatch_(window, controlName, Event::TextChanged);
                });
                w = edit;
                break;
            }
            case ControlKind::Button: {
                auto* button = new Button(DisplayText(Text(c.caption)), parent);
                QObject::connect(button, &QPushButton::clicked, [this, window, controlName] {
                    dispatch_(window, controlName, Event::Clicked);
                });
                w = button;
                break;
            }
            case ControlKind::PictureButton: {
                auto* button = new PictureButton(parent);
                button->setFlat(true);
                button->setIcon(GroupJoinPicture());
                button->setIconSize(QSize(c.width, c.height));
                button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
                QObject::connect(button, &QPushButton::clicked, [this, window, controlName] {
                    dispatch_(window, controlName, Event::Clicked);
                });
                w = button;
                break;
            }
            case ControlKind::TransparentLabel: {
                auto* label = new QLabel(LabelMarkup(Text(c.caption), c, l), parent);
                label->setTextFormat(Qt::RichText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
            case ControlKind::Hyperlink: {
                auto* link = new Hyperlink(parent, [this, window, controlName] {
                    dispatch_(window, controlName, Event::Pressed);
                });
                link->setText(DisplayText(Text(c.caption)));
                link->setTextFormat(Qt::PlainText);
                w = link;
                break;
            }
            case ControlKind::GroupBox: {
                w = new QGroupBox(DisplayText(Text(c.caption)), parent);
                break;
            }
            case ControlKind::Timer: {
                auto* timer = new QTimer(top);
                timer->setObjectName(ToQString(name(c)));
                QObject::connect(timer, &QTimer::timeout, [this, window, controlName] {
                    dispatch_(window, controlName, Event::Tick);
                });
                open.timers.emplace(name(c), Timer{timer});
                continue;
            }
        }
        w->setObjectName(ToQString(name(c)));
        w->setProperty(kCaptionProperty, QByteArray::fromStdString(std::string(c.caption)));
        // Screen readers' names: a hyperlink's is its caption, as a button's is.
        if (std::string_view named = AccessibleNameOf(l, c); !named.empty()) w->setAccessibleName(DisplayText(Text(named)));
        else if (c.kind == ControlKind::Hyperlink) w->setAccessibleName(DisplayText(Text(c.caption)));
        if (const Text described = AccessibleDescriptionOf(l, c); !described.empty())
            w->setAccessibleDescription(DisplayText(described));
        w->setGeometry(c.left, c.top, c.width, c.height);
        if (c.kind == ControlKind::TransparentLabel) FitLabel(static_cast<QLabel*>(w), c, l);
        switch (c.pointer) {
            case Pointer::Custom: w->setCursor(pointer); break;
            case Pointer::Hand: w->setCursor(Qt::PointingHandCursor); break;
            // The system's own: the text I-beam over an edit box, the arrow elsewhere.
            case Pointer::Default: w->setCursor(c.kind == ControlKind::EditBox ? Qt::IBeamCursor : Qt::ArrowCursor); break;
        }
        open.controls.emplace(name(c), w);
    }
    if (l.escapeCloses)
        QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), top), &QShortcut::activated,
                         [this, window] { close(window); });
    // A control named by a label is labelled by it, for screen readers to tell the two apart.
    for (const ControlLayout& c : l.controls)
        if (!c.labelledBy.empty())
            if (auto* label = qobject_cast<QLabel*>(open.controls.at(std::string(c.labelledBy))))
                label->setBuddy(open.controls.at(std::string(c.name)));
    // The keyboard visits the controls in the layout's order, whatever order they were built in.
    const std::vector<const ControlLayout*> keyboard = KeyboardOrder(l);
    for (size_t i = 1; i < keyboard.size(); ++i)
        QWidget::setTabOrder(open.controls.at(std::string(keyboard[i - 1]->name)),
                             open.controls.at(std::string(keyboard[i]->name)));
}

void QtWindowSystem::open(Window window) {
    if (QWidget* existing = widget(window)) {
        if (existing->isMinimized()) existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return;
    }
    build(window);
    QWidget* top = widget(window);
    // The first control that takes the focus has it when the window opens.
    if (const std::vector<const ControlLayout*> keyboard = KeyboardOrder(layout(window)); !keyboard.empty())
        control(window, keyboard.front()->name)->setFocus(Qt::OtherFocusReason);
    top->show();
    top->activateWindow();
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
        if (dynamic_cast<Hyperlink*>(w)) {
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

void QtWindowSystem::message(const Text& text) {
    const QPointer<QWidget> active = QApplication::activeWindow();  // the window the player was in
    QMessageBox box(QMessageBox::NoIcon, ToQString(kMessageBoxTitle), ToQString(ShortenedForMessageBox(text)), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // Back to that window, its focus where it was, for the keyboard to go on there.
    if (active && active->isVisible()) active->activateWindow();
}

std::optional<bool> QtWindowSystem::ask(const Text& text) {
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, ToQString(kMessageBoxTitle), ToQString(ShortenedForMessageBox(text)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setEscapeButton(QMessageBox::Cancel);  // closing the box answers nothing
    const int answer = box.exec();
    if (active && active->isVisible()) active->activateWindow();
    if (answer == QMessageBox::Yes) return true;
    if (answer == QMessageBox::No) return false;
    return std::nullopt;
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
