// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "bulletins/bulletins.h"
#include "platform/services_common/voice_beside.h"
#include "platform/window_common/label_text.h"
#include "platform/window_common/message_box_text.h"
#include "platform/window_common/window_layouts.h"
#include "program/controls.h"
#include "support/qt_helpers.h"
#include "support/slow_voice.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace zonvex {
namespace {

using namespace testing;
using qt::FromQString;
using qt::ToQString;

TEST(QtWindowsTest, EveryWindowIsBuiltFromItsTable) {
    struct {
        qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};  // no handlers: captions as laid out
    } t;
    for (const WindowLayout& layout : Layouts()) {
        t.ui.open(layout.window);
        QWidget* top = t.ui.widget(layout.window);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->windowTitle(), ToQString(Text(layout.title)));
        EXPECT_EQ(top->objectName(), qt::WindowObjectName(layout.window));
        EXPECT_EQ(top->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(top->cursor().hotSpot(), QPoint(1, 1));
        EXPECT_EQ(top->cursor().pixmap().size(), QSize(32, 32));
        for (const ControlLayout& c : layout.controls) {
            if (c.kind == ControlKind::Timer) continue;
            auto* w = Control<QWidget>(t.ui, layout.window, Text(c.name));
            ASSERT_NE(w, nullptr) << c.name;
            EXPECT_EQ(w->pos(), QPoint(c.left, c.top)) << c.name;
            EXPECT_EQ(w->width(), c.width) << c.name;
            EXPECT_GE(w->height(), c.height) << c.name;
            QWidget* expectedParent = c.group.empty() ? top : Control<QWidget>(t.ui, layout.window, Text(c.group));
            EXPECT_EQ(w->parentWidget(), expectedParent) << c.name;
            EXPECT_EQ(t.ui.text(layout.window, c.name), Text(c.caption)) << c.name;
            // A control that keeps the system's pointer shows the one of its kind.
            Qt::CursorShape expected = c.pointer == Pointer::Custom       ? Qt::BitmapCursor
                                       : c.pointer == Pointer::Hand       ? Qt::PointingHandCursor
                                       : c.kind == ControlKind::EditBox   ? Qt::IBeamCursor
                                                                          : Qt::ArrowCursor;
            EXPECT_EQ(w->cursor().shape(), expected) << c.name;
        }
    }
    auto* rows = Control<QLabel>(t.ui, Window::Main, main_window::kRecommendationCaptions);
    EXPECT_EQ(rows->text().count(QStringLiteral("<br>")), 6) << "seven lines";
    EXPECT_EQ(Control<QPushButton>(t.ui, Window::Main, main_window::kLiveButton)->text(), ToQString("还原到正式服"));
    EXPECT_EQ(Control<QGroupBox>(t.ui, Window::Download, download_window::kZone3Group)->title(), ToQString("体验服三区"));
}

// Each recommendation stands on the line of its caption, and inside the group's frame
// however long what the page gave: what does not fit there is cut, never drawn over the frame.
TEST(QtWindowsTest, TheRecommendationsStandBesideTheirCaptionsInsideTheirGroup) {
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    ui.open(Window::Main);
    const ControlLayout& group = *LayoutOf(Window::Main).control(main_window::kRecommendationGroup);
    auto* captions = Control<QLabel>(ui, Window::Main, main_window::kRecommendationCaptions);
    const std::string_view values[] = {main_window::kZone1Recommendation, main_window::kZone2Recommendation,
                                       main_window::kZone3Recommendation, main_window::kLiveRecommendation};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* value = Control<QLabel>(ui, Window::Main, values[i]);
        EXPECT_EQ(value->y(), captions->y() + 2 * i * kLabelLinePitch) << "on caption line " << 2 * i;
        for (const Text& caption : {Text("1.0.331.601"), Text(200, '9'), Text("获取失败获取失败获取失败获取失败获取失败获取失败")}) {
            ui.setText(Window::Main, values[i], caption);
            EXPECT_LE(value->geometry().bottom() + 1, group.height - kGroupFrame) << caption;
        }
    }
}

struct SeenEvent {
    Window window;
    std::string control;
    Event event;
    bool operator==(const SeenEvent&) const = default;
};

// Every control that does something takes the focus in the layout's order, from the first
// one when the window opens, and Tab and Shift+Tab go round them.
TEST(QtWindowsTest, TheKeyboardVisitsEveryControlThatDoesSomethingInLayoutOrder) {
    const struct {
        Window window;
        size_t controls;
    } windows[] = {{Window::Start, 5}, {Window::Main, 12}, {Window::Download, 9}};
    for (const auto& w : windows) {
        SCOPED_TRACE(qt::WindowObjectName(w.window).toStdString());
        qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
        ui.open(w.window);
        QWidget* top = ui.widget(w.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        const std::vector<const ControlLayout*> order = KeyboardOrder(LayoutOf(w.window));
        ASSERT_EQ(order.size(), w.controls);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(ui, w.window, order.front()->name)) << "first focus";
        for (size_t i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(ui, w.window, order[i % order.size()]->name))
                << "Tab after " << order[i - 1]->name;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(ui, w.window, order.back()->name)) << "Shift+Tab goes back round";
    }
}

// Enter and Space raise a focused control's click (buttons) or press (hyperlinks), the very
// events the mouse raises; in an edit box they are typed or do nothing.
TEST(QtWindowsTest, EnterAndSpaceActivateTheFocusedControlAsAClickDoes) {
    std::vector<SeenEvent> events;
    qt::QtWindowSystem ui{Layouts(), [&](Window w, std::string_view c, Event e) {
                              if (e != Event::Created && e != Event::TextChanged) events.push_back({w, std::string(c), e});
                          }};
    for (const WindowLayout& layout : Layouts()) {
        ui.open(layout.window);
        for (const ControlLayout* c : KeyboardOrder(layout)) {
            auto* w = Control<QWidget>(ui, layout.window, c->name);
            w->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
                events.clear();
                QTest::keyClick(w, key);
                std::vector<SeenEvent> expected;
                if (c->kind == ControlKind::Hyperlink) expected = {{layout.window, std::string(c->name), Event::Pressed}};
                if (c->kind == ControlKind::Button || c->kind == ControlKind::PictureButton)
                    expected = {{layout.window, std::string(c->name), Event::Clicked}};
                EXPECT_EQ(events, expected) << c->name << " key " << key;
            }
        }
    }
}

// Esc closes the download window from any of its controls, as it closes a dialog; the first
// and the main window keep their own close.
TEST(QtWindowsTest, EscClosesTheDownloadWindowAlone) {
    for (const WindowLayout& layout : Layouts()) {
        SCOPED_TRACE(qt::WindowObjectName(layout.window).toStdString());
        qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
        ui.open(layout.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.widget(layout.window)));
        auto* last = Control<QWidget>(ui, layout.window, KeyboardOrder(layout).back()->name);
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Escape);
        if (layout.window == Window::Download) {
            EXPECT_FALSE(ui.isOpen(layout.window));
            EXPECT_TRUE(WaitFor([&] { return ui.widget(layout.window) == nullptr; }));
        } else {
            EXPECT_TRUE(ui.isOpen(layout.window));
        }
    }
}

// After a message box the player's window is active again with the focus where it was, so
// the keyboard goes on there.
TEST(QtWindowsTest, TheFocusComesBackAfterAMessageBox) {
    QtTestProgram t;
    t.ui.open(Window::Download);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.ui.widget(Window::Download)));
    auto* link = Control<QWidget>(t.ui, Window::Download, download_window::kZone2QqMemberLink);
    link->setFocus(Qt::TabFocusReason);
    {
        MessageDismisser dismisser;
        t.ui.message("x");
        ASSERT_EQ(dismisser.seen().size(), 1u);
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.ui.widget(Window::Download)));
    EXPECT_EQ(QApplication::focusWidget(), link);
}

// A window just opened is where the keyboard is after a message box that came before the
// window system had made it active (MainWindow's announcement, when detection is quick): not
// the window the player was in before it opened.
TEST(QtWindowsTest, AWindowJustOpenedHasTheKeyboardAfterAMessageBox) {
    QtTestProgram t;
    t.ui.open(Window::Start);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.ui.widget(Window::Start)));
    t.ui.open(Window::Download);  // not active yet: the event loop has not run since
    {
        MessageDismisser dismisser;
        t.ui.message("x");
        ASSERT_EQ(dismisser.seen().size(), 1u);
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(t.ui.widget(Window::Download)));
    EXPECT_EQ(QApplication::activeWindow(), t.ui.widget(Window::Download));
}

// What a screen reader is told of each control that does something: its role, a name, and
// for the groups and the fields the hint beside them.
TEST(QtWindowsTest, ScreenReadersHearEveryControlsNameAndRole) {
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    for (const WindowLayout& layout : Layouts()) {
        ui.open(layout.window);
        for (const ControlLayout& c : layout.controls) {
            if (c.kind == ControlKind::Timer || c.kind == ControlKind::TransparentLabel) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Control<QWidget>(ui, layout.window, c.name));
            ASSERT_NE(a, nullptr) << c.name;
            const QAccessible::Role role = c.kind == ControlKind::EditBox     ? QAccessible::EditableText
                                           : c.kind == ControlKind::Hyperlink ? QAccessible::Link
                                           : c.kind == ControlKind::GroupBox  ? QAccessible::Grouping
                                                                              : QAccessible::Button;
            EXPECT_EQ(a->role(), role) << c.name;
            const std::string_view name = AccessibleNameOf(layout, c).empty() ? c.caption : AccessibleNameOf(layout, c);
            EXPECT_EQ(FromQString(a->text(QAccessible::Name)), Text(name)) << c.name;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << c.name;
            EXPECT_EQ(FromQString(a->text(QAccessible::Description).replace(u'\n', QStringLiteral("\r\n"))),
                      AccessibleDescriptionOf(layout, c))
                << c.name;
            if (TakesFocus(c.kind)) {
                EXPECT_TRUE(a->state().focusable) << c.name;
            }
        }
    }
    auto name = [&](Window w, std::string_view c) {
        return FromQString(QAccessible::queryAccessibleInterface(Control<QWidget>(ui, w, c))->text(QAccessible::Name));
    };
    EXPECT_EQ(name(Window::Main, main_window::kVersionField), "请填写完整版本号：");
    EXPECT_EQ(name(Window::Main, main_window::kGroupJoinButton), "加入QQ群");
    EXPECT_EQ(name(Window::Start, start_window::kClientDirField), "CF安装目录");
    EXPECT_EQ(FromQString(QAccessible::queryAccessibleInterface(Control<QWidget>(ui, Window::Start, start_window::kRegistryGroup))
                              ->text(QAccessible::Description)),
              "点击下面的搜索按钮可以搜索注册表上CF的客户端地址");
    // A link's one action presses it, as the mouse does.
    QtTestProgram t;
    t.ui.open(Window::Start);
    QAccessibleInterface* link =
        QAccessible::queryAccessibleInterface(Control<QWidget>(t.ui, Window::Start, start_window::kDownloadLink));
    ASSERT_NE(link->actionInterface(), nullptr);
    EXPECT_EQ(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(t.ui.isOpen(Window::Download)) << "pressed from the event loop, not inside the call";
    EXPECT_TRUE(WaitFor([&] { return t.ui.isOpen(Window::Download); }));
}

// The windows are frames, named by their titles, and a field named by a label is labelled
// by it (the relation, not a second copy of its text that a review would read twice).
TEST(QtWindowsTest, WindowsAreFramesAndAFieldIsLabelledByItsPrompt) {
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    for (const WindowLayout& layout : Layouts()) {
        ui.open(layout.window);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(ui.widget(layout.window));
        EXPECT_EQ(window->role(), QAccessible::Window) << layout.title;
        EXPECT_EQ(FromQString(window->text(QAccessible::Name)), Text(layout.title));
    }
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Control<QWidget>(ui, Window::Main, main_window::kVersionField));
    const auto labels = field->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), Control<QLabel>(ui, Window::Main, main_window::kVersionPrompt));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(Control<QWidget>(ui, Window::Start, start_window::kClientDirField))
                    ->relations(QAccessible::Label)
                    .isEmpty())
        << "a field with a name of its own has no label";
}

// A description follows the labels that describe the control as the program rewrites them,
// or is what the program sets. (That screen readers are told it changed, Qt's own
// description events, is seen through AT-SPI: tests/a11y/.)
TEST(QtWindowsTest, DescriptionsFollowTheirLabelsAndTheProgram) {
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    ui.open(Window::Main);
    auto description = [&](std::string_view control) {
        return FromQString(QAccessible::queryAccessibleInterface(Control<QWidget>(ui, Window::Main, control))
                               ->text(QAccessible::Description)
                               .replace(u'\n', QStringLiteral("\r\n")));
    };
    ui.setText(Window::Main, main_window::kZoneLine, "zone");
    ui.setText(Window::Main, main_window::kVersionLine, "version");
    EXPECT_EQ(description(main_window::kVersionField),
              "zone\r\nversion\r\n" + Text(LayoutOf(Window::Main).control(main_window::kVersionHint)->caption));
    ui.setDescription(Window::Main, main_window::kZone3Button, "推荐：已经停服");
    EXPECT_EQ(description(main_window::kZone3Button), "推荐：已经停服");
}

// An announcement is a notification that shows itself to screen readers with the text (the
// "showing" that they present it on is seen through AT-SPI: tests/a11y/), and draws
// nothing: the window looks as it did.
TEST(QtWindowsTest, AnAnnouncementIsANotificationThatDrawsNothing) {
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    ui.open(Window::Main);
    QWidget* top = ui.widget(Window::Main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    const QImage unchanged = top->grab().toImage();
    for (const Text& text : {Text("第一次"), Text("第二次")}) {
        ui.announce(Window::Main, text);
        QAccessibleInterface* notification = nullptr;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(top);
        for (int i = 0; i < window->childCount(); ++i)
            if (window->child(i)->role() == QAccessible::Notification) notification = window->child(i);
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(FromQString(notification->text(QAccessible::Name)), text);
        EXPECT_FALSE(notification->state().invisible);
        EXPECT_FALSE(notification->state().focusable);
    }
    EXPECT_EQ(top->grab().toImage(), unchanged);
    ui.announce(Window::Download, "a closed window: nothing");
}

// A control the window's layout does not have is a mistake in the program: the window system
// stops on it, whether or not the window is open, rather than answer nothing.
TEST(QtWindowsDeathTest, AControlTheLayoutDoesNotHaveStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // Qt runs threads of its own
    qt::QtWindowSystem ui{Layouts(), [](Window, std::string_view, Event) {}};
    ui.open(Window::Start);
    EXPECT_DEATH(ui.text(Window::Start, main_window::kZone1Button), "StartWindow has no control");
    EXPECT_DEATH(ui.setText(Window::Start, "编辑框", "x"), "StartWindow has no control");
    EXPECT_DEATH(ui.setTimerPeriod(Window::Main, "时钟", 3000), "MainWindow has no control");
    EXPECT_DEATH(ui.runInBackground(Window::Download, main_window::kRefreshTimer, [] {}, [] {}),
                 "DownloadWindow has no control");
    EXPECT_EQ(ui.text(Window::Main, main_window::kVersionField), "") << "a closed window answers nothing";
}

TEST(QtWindowsTest, WritingTheEditBoxRaisesTheCheck) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.files.addFile("D:\\穿越火线\\crossfire.exe");
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "D:\\穿越火线");
    EXPECT_TRUE(t.ui.isOpen(Window::Main));
    EXPECT_FALSE(t.ui.isOpen(Window::Start));
    EXPECT_EQ(t.program.state.ClientDir, Text("D:\\穿越火线"));
}

TEST(QtWindowsTest, TypingTheSameTextAgainStillChecks) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "D:\\cf");
    t.files.addFile("D:\\cf\\crossfire.exe");
    t.ui.setText(Window::Start, start_window::kClientDirField, "D:\\cf");
    EXPECT_TRUE(t.ui.isOpen(Window::Main));
}

TEST(QtWindowsTest, TypedKeysAreChecked) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.files.addFile("cf\\crossfire.exe");
    t.ui.open(Window::Start);
    QTest::keyClicks(Control<QLineEdit>(t.ui, Window::Start, start_window::kClientDirField), "cf");
    EXPECT_EQ(t.program.state.ClientDir, "cf");
}

TEST(QtWindowsTest, HyperlinksActOnPressAndOpeningAgainActivates) {
    QtTestProgram t;
    t.ui.open(Window::Start);
    auto* link = Control<QLabel>(t.ui, Window::Start, start_window::kDownloadLink);
    QTest::mousePress(link, Qt::LeftButton);
    ASSERT_TRUE(t.ui.isOpen(Window::Download));
    QWidget* download = t.ui.widget(Window::Download);
    download->showMinimized();
    QTest::mouseRelease(link, Qt::LeftButton);
    QTest::mousePress(link, Qt::RightButton);
    QTest::mousePress(link, Qt::LeftButton);
    EXPECT_EQ(t.ui.widget(Window::Download), download) << "no second window";
    EXPECT_FALSE(download->isMinimized());
}

TEST(QtWindowsTest, MessageBoxHasTheTitleAndAChineseOkButton) {
    QtTestProgram t;
    MessageDismisser dismisser;
    t.ui.message("转换失败！");
    ASSERT_EQ(dismisser.seen().size(), 1u);
    EXPECT_EQ(dismisser.seen()[0].title, ToQString("信息："));
    EXPECT_EQ(dismisser.seen()[0].text, ToQString("转换失败！"));
    EXPECT_EQ(dismisser.seen()[0].button, ToQString("确定"));
    EXPECT_FALSE(dismisser.seen()[0].hasIcon);
}

// The folder dialog opens in the player's home, not in the program's own folder (the current
// one, /usr/bin for an installed program), and next time in the folder chosen last.
TEST(QtWindowsTest, BrowsingStartsAtHomeThenInTheFolderChosenLast) {
    QtTestProgram t;
    TempDir home;
    const QString games = QString::fromStdString(home.mkdir("games").string());
    const QByteArray playersHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.str()));
    std::vector<QString> openedAt;
    // Notes where the dialog opened, then chooses `folder` (or cancels).
    auto answer = [&](const QString& folder) {
        QTimer::singleShot(0, [&openedAt, folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            openedAt.push_back(QDir(dialog->directory()).canonicalPath());
            if (folder.isEmpty()) return dialog->reject();
            dialog->setDirectory(folder);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog takes what it shows
        });
    };
    answer(games);
    EXPECT_EQ(t.ui.browseFolder("请选择CF安装目录"), std::optional<Text>(Utf8ToText(games.toStdString())));
    answer({});
    EXPECT_EQ(t.ui.browseFolder("请选择CF安装目录"), std::nullopt);
    answer({});
    t.ui.browseFolder("请选择CF安装目录");
    qputenv("HOME", playersHome);
    const QString homePath = QDir(QString::fromStdString(home.str())).canonicalPath();
    EXPECT_EQ(openedAt, (std::vector<QString>{homePath, QDir(games).canonicalPath(), QDir(games).canonicalPath()}))
        << "a cancelled dialog leaves the last choice as it was";
}

// A folder chosen in the dialog is the folder on the disk, whatever its name holds: the
// dialog shows a name that is not UTF-8 with replacement marks, and the program still gets
// the bytes that name it.
TEST(QtWindowsTest, TheFolderChosenIsTheFolderOnTheDiskWhateverItsName) {
    QtTestProgram t;
    TempDir home;
    const std::string names[] = {U8(u8"穿越火线"), U8(u8"Größe 게임 🎮"), "Gr\xF6\xDF" "e", "\xD3\xCE\xCF\xB7",
                                 "a\xE4\xBD", U8(u8"\u00e4") + "\xE4"};
    for (const std::string& name : names) {
        const std::filesystem::path folder = home.path() / "games" / name;
        std::filesystem::create_directories(folder);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString((home.path() / "games").string())));
            dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(name)));
            // A dialog that refuses the choice says why in a box of its own: both are closed, so
            // the test fails instead of waiting.
            QTimer::singleShot(1000, dialog, [dialog] {
                for (auto* box : dialog->findChildren<QMessageBox*>()) box->reject();
                dialog->reject();
            });
            static_cast<QDialog*>(dialog)->accept();  // as its Choose button does
        });
        const std::optional<Text> chosen = t.ui.browseFolder("请选择CF安装目录");
        ASSERT_TRUE(chosen) << ::testing::PrintToString(name);
        EXPECT_EQ(TextToUtf8(*chosen), folder.string()) << ::testing::PrintToString(name);
    }
}

// What a window shows of a name holds a mark for each byte that is no character, and an
// edit box gives back the very text written into it.
TEST(QtWindowsTest, NamesAreShownWithAMarkForBytesThatAreNoCharacters) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.ui.open(Window::Start);
    const Text folder = Utf8ToText("/home/p/Gr\xF6\xDF" "e/") + Utf8ToText(U8(u8"游戏 🎮"));
    t.ui.setText(Window::Start, start_window::kClientDirField, folder);
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), folder);
    auto* field = Control<QLineEdit>(t.ui, Window::Start, start_window::kClientDirField);
    EXPECT_EQ(field->text(), QString::fromUtf16(u"/home/p/Gr\xDCF6\xDCDF" "e/游戏 🎮"));
    // Typed into, as a player mends it, the rest stays as it was.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(t.ui.text(Window::Start, start_window::kClientDirField), folder + "x");
    t.ui.message(folder);
    ASSERT_EQ(announcement.seen().size(), 1u);
    EXPECT_TRUE(announcement.seen()[0].text.contains(QChar(0xDCF6))) << "drawn as a replacement mark";
}

// A page's announcement of megabytes is what the program keeps; the box shows its
// beginning, so it appears at once instead of after a minute of laying out text.
TEST(QtWindowsTest, AHugeAnnouncementIsShownShortened) {
    QtTestProgram t;
    t.files.addFile("C:\\cf\\crossfire.exe");
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += U8(u8"维护公告，") + std::to_string(i) + "\n";
    t.http.pages[kBulletinPage] = U8(u8"公告：（") + huge + U8(u8"）");
    MessageDismisser dismisser;
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "C:\\cf");
    ASSERT_TRUE(WaitFor([&] { return dismisser.seen().size() == 1; })) << "the announcement comes once its read ends";
    EXPECT_EQ(FromQString(dismisser.seen()[0].text), ShortenedForMessageBox(Utf8ToText(huge)));
    EXPECT_TRUE(dismisser.seen()[0].text.endsWith(ToQString("……")));
    EXPECT_EQ(t.program.state.AnnouncementText, Utf8ToText(huge)) << "the program keeps the whole text";
}

// A page can put megabytes between two markers: the label keeps the whole caption but lays
// out only what its window can show, so the window goes on answering.
TEST(QtWindowsTest, ALabelLaysOutOnlyWhatItsWindowShows) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.ui.open(Window::Main);
    for (const Text& caption : {Text(16u << 20, '9'), Text(16u << 20, '\n'), Text(4u << 20, '\xce') + "\xac"}) {
        t.ui.setText(Window::Main, main_window::kZone1Recommendation, caption);
        EXPECT_EQ(t.ui.text(Window::Main, main_window::kZone1Recommendation), caption);
        auto* label = Control<QLabel>(t.ui, Window::Main, main_window::kZone1Recommendation);
        EXPECT_LT(label->text().size(), 10000);
    }
    t.ui.setText(Window::Main, main_window::kZone1Recommendation, "1.0.331");
    EXPECT_TRUE(Control<QLabel>(t.ui, Window::Main, main_window::kZone1Recommendation)->text().contains(QStringLiteral("1.0.331")));
}

TEST(QtWindowsTest, TimersTickWhileAMessageBoxIsOpen) {
    QtTestProgram t;
    t.files.addFile("C:\\cf\\crossfire.exe");
    MessageDismisser dismisser;
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "C:\\cf");
    ASSERT_TRUE(WaitFor([&] { return dismisser.seen().size() == 1; }));  // MainWindow's announcement
    int ticks = 0;
    QTimer* timer = t.ui.widget(Window::Main)->findChild<QTimer*>(ToQString(Text(main_window::kRefreshTimer)));
    ASSERT_NE(timer, nullptr);
    QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 20);
    dismisser.dismissWhen = [&] { return ticks >= 3; };
    t.ui.message("x");
    EXPECT_GE(ticks, 3);
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 0);
    EXPECT_FALSE(timer->isActive());
}

TEST(QtWindowsTest, MainWindowAnnouncesThenItsTimerRefreshesTheRecommendations) {
    QtTestProgram t;
    t.files.addFile("C:\\cf\\crossfire.exe");
    t.http.pages[kBulletinPage] = U8(u8"公告：（今晚维护）");
    t.http.pages[kVersionsPage] = U8(u8"体验服三：1.0.3版本");
    MessageDismisser dismisser;
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "C:\\cf");
    ASSERT_TRUE(WaitFor([&] { return dismisser.seen().size() == 1; })) << "the announcement comes once its read ends";
    EXPECT_EQ(dismisser.seen()[0].text, ToQString("今晚维护"));
    QTimer* timer = t.ui.widget(Window::Main)->findChild<QTimer*>(ToQString(Text(main_window::kRefreshTimer)));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 10);  // not to wait three seconds
    auto* zone3 = Control<QLabel>(t.ui, Window::Main, main_window::kZone3Recommendation);
    EXPECT_TRUE(WaitFor([&] { return t.ui.text(Window::Main, main_window::kZone3Recommendation) == "1.0.3"; }));
    EXPECT_EQ(t.ui.text(Window::Main, main_window::kZone1Recommendation), "获取失败") << "a zone the page does not name";
    EXPECT_TRUE(zone3->text().contains(QStringLiteral("1.0.3")));
}

// The congratulation after a switch with the recommended version takes seconds to speak: the
// window goes on answering meanwhile, and the success box comes while the voice speaks.
TEST(QtWindowsTest, ASlowVoiceLeavesTheWindowAnswering) {
    struct : FakeServices {
        std::shared_ptr<SlowVoice::Gate> gate = std::make_shared<SlowVoice::Gate>();
        VoiceBeside beside{std::make_unique<SlowVoice>(gate), [] { return false; }};
        Platform slow{files, registry, processes, http, shell, starter, beside, skin};
        qt::QtWindowSystem ui{Layouts(), [this](Window w, std::string_view c, Event e) { Dispatch(program, w, c, e); }};
        Program program{ui, slow, {kVersionsPage, kBulletinPage}, {}};
    } t;
    t.files.addFile("C:\\cf\\crossfire.exe");
    t.files.addDirectory("C:\\cf\\RUDE\\config");
    t.http.pages[kVersionsPage] = U8(u8"体验服一：1.0.331.601版本");
    MessageDismisser dismisser;
    t.ui.open(Window::Start);
    t.ui.setText(Window::Start, start_window::kClientDirField, "C:\\cf");
    ASSERT_TRUE(WaitFor([&] { return dismisser.seen().size() == 1; }));  // the announcement
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 10);
    ASSERT_TRUE(WaitFor([&] { return t.ui.text(Window::Main, main_window::kZone1Recommendation) == "1.0.331.601"; }));
    t.ui.setTimerPeriod(Window::Main, main_window::kRefreshTimer, 0);

    // What the window does while the voice speaks: a timer of its own keeps ticking.
    int ticks = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] { ++ticks; });
    answering.start(5);
    bool speakingAtSuccess = false;
    dismisser.onMessage = [&](const SeenMessage& m) {
        if (m.text.startsWith(ToQString("已成功")))
            speakingAtSuccess = t.gate->waitUntil([](const SlowVoice::Gate& g) { return g.speaking == 1 && g.spoken.empty(); });
    };
    // A voice that held the window would hold this test: it is let go after a while, and the
    // success box then comes after the speech.
    std::promise<void> clicked;
    std::thread guard([&, done = clicked.get_future()] {
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) t.gate->release();
    });
    QTest::mouseClick(Control<QPushButton>(t.ui, Window::Main, main_window::kZone1Button), Qt::LeftButton);
    clicked.set_value();
    guard.join();
    EXPECT_TRUE(speakingAtSuccess) << "the success box came while the voice spoke";
    const int ticksBefore = ticks;
    EXPECT_TRUE(WaitFor([&] { return ticks >= ticksBefore + 3; })) << "the window answers while the voice speaks";
    {
        std::lock_guard lock(t.gate->mutex);
        EXPECT_TRUE(t.gate->spoken.empty()) << "still speaking";
    }
    t.gate->release();
    ASSERT_TRUE(t.gate->waitUntil([](const SlowVoice::Gate& g) { return g.spoken.size() == 1; }));
    EXPECT_EQ(t.gate->spoken, std::vector<Text>{"恭喜您已经成功转换到体验服一区"});
}

// Closing the first or the main window with its close box leaves the program running
// while the download window is open; it ends when that one is closed too.
TEST(QtWindowsTest, TheProgramEndsWhenItsLastWindowIsDestroyed) {
    for (Window first : {Window::Start, Window::Main}) {
        SCOPED_TRACE(qt::WindowObjectName(first).toStdString());
        QtTestProgram t;
        MessageDismisser announcement;
        t.ui.open(first);
        t.ui.open(Window::Download);
        bool quitEarly = false;
        QTimer::singleShot(0, [&] {
            t.ui.widget(first)->close();  // the close box
            QTimer::singleShot(50, [&] {
                quitEarly = !t.ui.isOpen(Window::Download);
                t.ui.close(Window::Download);
            });
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(2); });
        guard.start(5000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(quitEarly);
        EXPECT_FALSE(t.ui.isOpen(Window::Download));
    }
}

// Whatever the versions page gives for a zone, its label says it in at most two lines, none
// wider than the label: the next label stands two lines below, the group's border beside it.
TEST(QtWindowsTest, RecommendationsStayInsideTheirLabels) {
    QtTestProgram t;
    MessageDismisser announcement;
    t.ui.open(Window::Main);
    const std::string values[] = {
        "1.0.331.601", "1.0.1234.5678", "123456789.123456789.123456789.123456789.123456789.123456789",
        U8(u8"已经停服"), U8(u8"待定"), U8(u8"<b>新版本</b>&nbsp;稍后公布"), "1.0 .2", "1.0\n2", "1.0\x07", "1..2", "1",
        "1.2.3.4.5.6.7", "1234567890.1", std::string(300, 'x'), ""};
    for (const std::string& value : values) {
        const Text caption = RecommendationCaption(ReadRecommendation(Utf8ToGb18030(value), "已经停服"));
        t.ui.setText(Window::Main, main_window::kZone1Recommendation, caption);
        auto* label = Control<QLabel>(t.ui, Window::Main, main_window::kZone1Recommendation);
        QTextDocument laidOut;  // the caption as a text that may break anywhere
        laidOut.setDefaultFont(label->font());
        laidOut.setDocumentMargin(0);
        laidOut.setHtml(label->text());
        laidOut.setTextWidth(label->width());
        EXPECT_LE(laidOut.idealWidth(), label->width()) << TextToUtf8(caption);
        EXPECT_LE(laidOut.size().height(), 2 * kLabelLinePitch) << TextToUtf8(caption);
        EXPECT_LE(label->heightForWidth(label->width()), 2 * kLabelLinePitch) << TextToUtf8(caption);
    }
}

}  // namespace
}  // namespace zonvex
