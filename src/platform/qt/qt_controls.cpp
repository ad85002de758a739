// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_controls.h"

#include <QAccessibleWidget>
#include <QCursor>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>

#include "platform/qt/pictures.h"
#include "platform/qt/qt_text.h"
#include "platform/window_common/control_look.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/window_layouts.h"

namespace zonvex::qt {

namespace {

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

// One for each kind of control but the timer: its widget, and the signal that raises its event.

QWidget* MakeEditBox(QWidget* parent, const RaiseEvent& raise) {
    auto* edit = new QLineEdit(parent);
    QObject::connect(edit, &QLineEdit::textChanged, [raise] { raise(Event::TextChanged); });
    return edit;
}

QWidget* MakeButton(const ControlLayout& c, QWidget* parent, const RaiseEvent& raise) {
    auto* button = new Button(DisplayText(Text(c.caption)), parent);
    QObject::connect(button, &QPushButton::clicked, [raise] { raise(Event::Clicked); });
    return button;
}

QWidget* MakePictureButton(const ControlLayout& c, QWidget* parent, const RaiseEvent& raise) {
    auto* button = new PictureButton(parent);
    button->setFlat(true);
    button->setIcon(GroupJoinPicture());
    button->setIconSize(QSize(c.width, c.height));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    QObject::connect(button, &QPushButton::clicked, [raise] { raise(Event::Clicked); });
    return button;
}

QWidget* MakeLabel(const ControlLayout& c, const WindowLayout& window, QWidget* parent) {
    auto* label = new QLabel(LabelMarkup(Text(c.caption), c, window), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* MakeHyperlink(const ControlLayout& c, QWidget* parent, const RaiseEvent& raise) {
    auto* link = new Hyperlink(parent, [raise] { raise(Event::Pressed); });
    link->setText(DisplayText(Text(c.caption)));
    link->setTextFormat(Qt::PlainText);
    return link;
}

QWidget* MakeGroupBox(const ControlLayout& c, QWidget* parent) {
    return new QGroupBox(DisplayText(Text(c.caption)), parent);
}

}  // namespace

const QCursor& ProgramPointer() {
    static const QCursor pointer = CustomPointer();
    return pointer;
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

void FitLabel(QLabel* label, const ControlLayout& c, const WindowLayout& window) {
    label->resize(label->width(), std::clamp(label->heightForWidth(label->width()), c.height, TallestHeight(window, c)));
}

QWidget* MakeControl(const ControlLayout& c, const WindowLayout& window, QWidget* parent, RaiseEvent raise) {
    switch (c.kind) {
        case ControlKind::EditBox: return MakeEditBox(parent, raise);
        case ControlKind::Button: return MakeButton(c, parent, raise);
        case ControlKind::PictureButton: return MakePictureButton(c, parent, raise);
        case ControlKind::TransparentLabel: return MakeLabel(c, window, parent);
        case ControlKind::Hyperlink: return MakeHyperlink(c, parent, raise);
        case ControlKind::GroupBox: return MakeGroupBox(c, parent);
        case ControlKind::Timer: break;  // MakeTimer
    }
    return nullptr;
}

QTimer* MakeTimer(const ControlLayout& c, QWidget* top, RaiseEvent raise) {
    auto* timer = new QTimer(top);
    timer->setObjectName(ToQString(std::string(c.name)));
    QObject::connect(timer, &QTimer::timeout, [raise = std::move(raise)] { raise(Event::Tick); });
    return timer;
}

void NameControl(QWidget* w, const ControlLayout& c) {
    w->setObjectName(ToQString(std::string(c.name)));
    w->setProperty(kCaptionProperty, QByteArray::fromStdString(std::string(c.caption)));
}

void NameForScreenReaders(QWidget* w, const ControlLayout& c, const WindowLayout& window) {
    if (std::string_view named = AccessibleNameOf(window, c); !named.empty()) w->setAccessibleName(DisplayText(Text(named)));
    else if (c.kind == ControlKind::Hyperlink) w->setAccessibleName(DisplayText(Text(c.caption)));
    if (const Text described = AccessibleDescriptionOf(window, c); !described.empty())
        w->setAccessibleDescription(DisplayText(described));
}

void PlaceControl(QWidget* w, const ControlLayout& c, const WindowLayout& window) {
    w->setGeometry(c.left, c.top, c.width, c.height);
    if (c.kind == ControlKind::TransparentLabel) FitLabel(static_cast<QLabel*>(w), c, window);
}

void SetPointer(QWidget* w, const ControlLayout& c) {
    switch (c.pointer) {
        case Pointer::Custom: w->setCursor(ProgramPointer()); break;
        case Pointer::Hand: w->setCursor(Qt::PointingHandCursor); break;
        // The system's own: the text I-beam over an edit box, the arrow elsewhere.
        case Pointer::Default: w->setCursor(c.kind == ControlKind::EditBox ? Qt::IBeamCursor : Qt::ArrowCursor); break;
    }
}

bool IsHyperlink(const QWidget* w) { return dynamic_cast<const Hyperlink*>(w) != nullptr; }

QAccessibleInterface* AccessibleControl(const QString& className, QWidget* widget) {
    if (className == QLatin1String("QLabel"))
        if (auto* link = dynamic_cast<Hyperlink*>(widget)) return new HyperlinkAccessible(link);
    return nullptr;
}

}  // namespace zonvex::qt
