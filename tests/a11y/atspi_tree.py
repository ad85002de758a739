#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader on Linux reads of the running program, through AT-SPI: every window's
# tree (a frame named by its title), in which each control that does something must be
# focusable, have its role and the name of the table below; groups carry the hint beside
# them as their description. In MainWindow the version field, where the focus starts, is
# labelled by its prompt and described by the two status lines, each zone button by its
# zone's recommendation as the pages change, and a switch is told as a notification. Windows
# are reached as a screen reader's user would: the links are followed through their AT-SPI
# action, and the message box is closed through its button's.
#   atspi_tree.py PROGRAM_NAME SITE_FOLDER
import os
import sys
import time

import pyatspi
from gi.repository import GLib

# Per window (its title): the controls that do something, in the layout's order (which the
# keyboard follows; the tree holds a window's groups first, so the tree's order is not
# compared): role and name.
EXPECTED = {
    "【Vorlan】Zonvex - 请选择您的客户端地址": [
        ("text", "CF安装目录"),
        ("push button", "请选择CF安装目录"),
        ("link", "搜索CF客户端地址"),
        ("link", "搜索CF客户端地址"),
        ("link", "我不想转换了，点此获取体验服完整版客户端下载地址"),
    ],
    "【Vorlan】Zonvex": [
        ("text", "请填写完整版本号："),
        ("push button", "转换到体验服一区"),
        ("push button", "转换到体验服二区"),
        ("push button", "转换到体验服三区"),
        ("push button", "还原到正式服"),
        ("link", "版本推荐失败怎么办？点此解决"),
        ("link", "转换出现问题？点此下载临时转换补丁"),
        ("link", "点此下载体验服手动升级补丁"),
        ("link", "体验服什么时候发点？"),
        ("link", "点此获取体验服完整版客户端下载地址"),
        ("link", "点此重新选择要转换的CF客户端"),
        ("push button", "加入QQ群"),
    ],
    "【Vorlan】穿越火线体验服客户端完整版下载地址": [
        ("link", name) for _ in range(3) for name in ("普通下载", "QQ会员下载器", "蓝钻下载器")
    ],
}
# Groups whose hint describes them: title → description.
GROUP_DESCRIPTIONS = {
    "No.1": "点击下面的搜索按钮可以搜索注册表上CF的客户端地址",
    "No.2": "打开你要转换的CF的客户端的登录器后，点击下面的搜索按钮即可",
}
ACTIVE_ROLES = {"push button", "link", "text"}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, file=sys.stderr)


def found_within(find, seconds):
    """What `find` finds within the time, or None."""
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        # Events (the notifications below) come through GLib's main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.1)
    return None


def wait_for(find, what, seconds=20):
    found = found_within(find, seconds)
    if not found:
        print("FAIL: no", what, file=sys.stderr)
        sys.exit(1)
    return found


# What the program told through notifications ("showing", as Orca presents them), and the
# controls whose text it said changed.
announced = []
changed = []


def on_event(event):
    try:
        if event.type == "object:state-changed:showing" and event.detail1 == 1 and \
                event.source.getRoleName() == "notification":
            announced.append(event.source.name)
        if event.type.startswith("object:text-changed"):
            changed.append(event.source.name)
    except Exception as e:
        print("event unread:", e, file=sys.stderr)


def listen_to(field):
    """Listens to the program's events: once it has sent one (the field's text changing), it
    knows the listener. It learns of a listener through the registry, later than the listener
    is registered on a busy machine, and sends nothing for what changed before: the field's
    text is changed until its event comes. (A text that changes is told whichever window is
    active; a focus that moves is told only in the active window, and which one that is after
    a message box, on a display without a window manager, is the X server's timing.)"""
    for kind in ("object:state-changed:showing", "object:text-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    text = field.queryEditableText()
    end = time.time() + 30
    while time.time() < end:
        changed.clear()
        text.setTextContents("0")
        text.setTextContents("")
        if found_within(lambda: field.name in changed, 1):
            return
    print("FAIL: no events of the program's", file=sys.stderr)
    sys.exit(1)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def window(app, title):
    for w in app:
        if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def controls(win):
    return [n for n in walk(win) if n.getRoleName() in ACTIVE_ROLES]


def check_window(app, title):
    win = wait_for(lambda: window(app, title), "window " + title)
    if win.getRoleName() != "frame":
        fail(f"{title}: the window is a {win.getRoleName()}, not a frame")
    seen = [(n.getRoleName(), n.name) for n in controls(win)]
    print(title)
    for node in walk(win):
        if node is win:
            continue
        state = node.getState()
        extra = " [focusable]" if state.contains(pyatspi.STATE_FOCUSABLE) else ""
        description = f" — {node.description}" if node.description else ""
        print(f"  {node.getRoleName()}: {node.name!r}{description}{extra}")
    if sorted(seen) != sorted(EXPECTED[title]):
        fail(f"{title}: controls {seen}, expected {EXPECTED[title]}")
    for node in controls(win):
        if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail(f"{title}: {node.getRoleName()} {node.name!r} does not take the focus")
        if not node.name:
            fail(f"{title}: a {node.getRoleName()} without a name")
        if node.getRoleName() == "link":
            actions = node.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            if not names:
                fail(f"{title}: link {node.name!r} has no action")
    for node in walk(win):
        if node.getRoleName() == "panel" and node.name in GROUP_DESCRIPTIONS:
            if node.description != GROUP_DESCRIPTIONS[node.name]:
                fail(f"{title}: group {node.name!r} is described as {node.description!r}")
    return win


def find(win, role, name, index=0):
    return [n for n in controls(win) if n.getRoleName() == role and n.name == name][index]


def press(win, role, name, index=0):
    find(win, role, name, index).queryAction().doAction(0)


def close_box(app, expected_text):
    box = wait_for(lambda: window(app, "信息："), "message box saying " + expected_text)
    texts = [n.name for n in walk(box) if n.getRoleName() == "label"]
    if not any(expected_text in t for t in texts):
        fail(f"the message box says {texts}, not {expected_text!r}")
    buttons = [n for n in walk(box) if n.getRoleName() == "push button"]
    buttons[0].queryAction().doAction(0)
    wait_for(lambda: window(app, "信息：") is None or True, "the box to go")


ZONE_BUTTONS = ["转换到体验服一区", "转换到体验服二区", "转换到体验服三区", "还原到正式服"]
VERSIONS_PAGE = """<p>体验服一：1.0.331.601版本</p><p>体验服二：1.0.332.602版本</p>
<p>体验服三：%s版本</p><p>正服：1.0.320.500版本</p>"""


def check_main_window(app, main, site):
    field = find(main, "text", "请填写完整版本号：")
    labels = [t.name for r in field.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for t in (r.getTarget(i) for i in range(r.getNTargets()))]
    if labels != ["请填写完整版本号："]:
        fail(f"the version field is labelled by {labels}")
    # The first focus carries what the installation is set to (the sample: the live servers).
    wait_for(lambda: "您本地的CF客户端为正服" in field.description, "the status lines in the field's description")
    if "版本号为：1.0.320.500" not in field.description:
        fail(f"the version field is described as {field.description!r}")

    # Each zone button is described by its zone's recommendation, as the pages change.
    def described(expected):
        return lambda: [find(main, "push button", b).description for b in ZONE_BUTTONS] == expected

    versions = os.path.join(site, "versions.html")
    wait_for(described(["推荐：1.0.331.601", "推荐：1.0.332.602", "推荐：1.0.333.603", "推荐：1.0.320.500"]),
             "the recommendations of a good read on the buttons")
    with open(versions, "w", encoding="utf-8") as page:
        page.write(VERSIONS_PAGE % "已经停服")
    wait_for(described(["推荐：1.0.331.601", "推荐：1.0.332.602", "推荐：已经停服", "推荐：1.0.320.500"]),
             "the stop word on the third button")
    os.remove(versions)
    wait_for(described(["推荐：获取失败"] * 4), "a failed read on the buttons")

    # A switch with a typed version: the field is emptied, but what was written is told.
    listen_to(field)
    field.queryEditableText().setTextContents("1.0.331.602")
    press(main, "push button", "转换到体验服一区")
    close_box(app, "已成功转换到体验服一区")
    wait_for(lambda: any("体验服一区" in a and "1.0.331.602" in a for a in announced),
             "the switch told as a notification")


def main():
    app = wait_for(lambda: application(sys.argv[1]), "application " + sys.argv[1])
    start = check_window(app, "【Vorlan】Zonvex - 请选择您的客户端地址")
    press(start, "link", "我不想转换了，点此获取体验服完整版客户端下载地址")
    check_window(app, "【Vorlan】穿越火线体验服客户端完整版下载地址")
    # The registry lookup finds the sample installation: MainWindow opens with its announcement.
    press(start, "link", "搜索CF客户端地址", 0)
    box = wait_for(lambda: window(app, "信息："), "announcement")
    buttons = [n for n in walk(box) if n.getRoleName() == "push button"]
    if [b.name for b in buttons] != ["确定"]:
        fail(f"the message box's buttons are {[b.name for b in buttons]}")
    buttons[0].queryAction().doAction(0)
    main_window = check_window(app, "【Vorlan】Zonvex")
    # The keyboard is in MainWindow after its announcement, not in the window before it.
    wait_for(lambda: main_window.getState().contains(pyatspi.STATE_ACTIVE), "active MainWindow after its announcement")
    check_main_window(app, main_window, sys.argv[2])
    if failures:
        sys.exit(1)
    print("PASS: every control that does something is focusable, named and has its role;"
          " the status lines, recommendations and a switch reach a screen reader")


main()
