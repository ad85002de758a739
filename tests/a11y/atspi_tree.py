#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader on Linux reads of the running program, through AT-SPI: every window's
# tree, in which each control that does something must be focusable, have its role and the
# name of the table below; groups carry the hint beside them as their
# description. Windows are reached as a screen reader's user would: the links are followed
# through their AT-SPI action, and the message box is closed through its button's.
#   atspi_tree.py PROGRAM_NAME
import sys
import time

import pyatspi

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


def wait_for(find, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.2)
    print("FAIL: no", what, file=sys.stderr)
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


def press(win, role, name, index=0):
    matches = [n for n in controls(win) if n.getRoleName() == role and n.name == name]
    action = matches[index].queryAction()
    action.doAction(0)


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
    check_window(app, "【Vorlan】Zonvex")
    if failures:
        sys.exit(1)
    print("PASS: every control that does something is focusable, named and has its role")


main()
