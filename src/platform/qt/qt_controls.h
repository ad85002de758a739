// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the Qt window system: the widget each kind is made as, with the signal
// that raises its event, and what every control is given alike (its name, its caption, what
// screen readers say of it, its place and its pointer). The window system puts them in its
// windows.
#include <QString>

#include <functional>

#include "platform/interface/window_system.h"

class QAccessibleInterface;
class QCursor;
class QLabel;
class QTimer;
class QWidget;

namespace zonvex::qt {

// Where a caption is kept for controls whose widget shows it in another form.
inline constexpr const char* kCaptionProperty = "zonvexCaption";

// What a control's event does: the dispatcher's, for that control of that window.
using RaiseEvent = std::function<void(Event)>;

// The program's own mouse pointer, over the windows and the controls that keep it.
const QCursor& ProgramPointer();

// A caption as a widget shows it: its CR LF line breaks as Qt's.
QString DisplayText(const Text& caption);
// A label's caption as its widget takes it (rich text, the lines a fixed pitch apart), of
// which only what the label can show in its window is laid out.
QString LabelMarkup(const Text& caption, const ControlLayout& label, const WindowLayout& window);
// A label grows downwards when its font needs more room than the layout gives its lines, as
// far as TallestHeight lets it.
void FitLabel(QLabel* label, const ControlLayout& c, const WindowLayout& window);

// The widget of a control of any kind but a timer, in `parent`, its signal raising the
// control's event; finished by the calls below.
QWidget* MakeControl(const ControlLayout& c, const WindowLayout& window, QWidget* parent, RaiseEvent raise);
// A timer of the window `top`, named as its control, whose ticks raise its event; stopped.
QTimer* MakeTimer(const ControlLayout& c, QWidget* top, RaiseEvent raise);

// What every control is given: the control's name as its objectName (which tests and tools
// find it by), and its caption as the layout has it.
void NameControl(QWidget* w, const ControlLayout& c);
// The names and descriptions screen readers say of the control: a hyperlink's name is its
// caption, as a button's is.
void NameForScreenReaders(QWidget* w, const ControlLayout& c, const WindowLayout& window);
// The control's place and size in its parent, a label's grown for its lines.
void PlaceControl(QWidget* w, const ControlLayout& c, const WindowLayout& window);
// The pointer over the control.
void SetPointer(QWidget* w, const ControlLayout& c);

// Whether the widget is a hyperlink, which shows its caption as plain text.
bool IsHyperlink(const QWidget* w);
// What screen readers are told of a widget of the controls' own classes (`className` the
// class Qt asks for), or nullptr to leave it to Qt.
QAccessibleInterface* AccessibleControl(const QString& className, QWidget* widget);

}  // namespace zonvex::qt
