#!/usr/bin/python3
"""Opens every window of `kelvo --list-windows` on a data folder and walks it through AT-SPI,
as a screen reader sees it. Fails on a control a keyboard user reaches that has no accessible
name, on a table whose columns have no names, and on a read-only result that describes nothing.

    atspi_walk.py KELVO DATA_FOLDER [WINDOW ...]

Run it on a display with its own session bus (run_atspi.sh does that)."""
import os
import subprocess
import sys
import time

import pyatspi

KELVO, FOLDER = sys.argv[1], sys.argv[2]
ONLY = sys.argv[3:]
TODAY = "2026-12-12"

# What a keyboard user reaches and a screen reader announces by its name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_DATE_EDITOR,
}
# Their children are rows and cells, named by their own text: only the first few are looked at.
MANY_CHILDREN = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
                 pyatspi.ROLE_LIST_BOX}
TABLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE}


def windows_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return [w for w in app if w is not None]
        except Exception:
            continue
    return []


def showing(obj):
    s = obj.getState()
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def path_of(obj):
    parts = []
    while obj is not None and obj.getRole() not in (pyatspi.ROLE_APPLICATION,):
        parts.append("%s%s" % (obj.getRoleName(), (" \"%s\"" % obj.name) if obj.name else ""))
        obj = obj.parent
        if len(parts) > 12:
            break
    return " / ".join(reversed(parts))


def column_faults(obj):
    try:
        table = obj.queryTable()
    except NotImplementedError:
        return []
    faults = []
    for c in range(table.nColumns):
        header = table.getColumnDescription(c)
        if not header:
            cell = table.getColumnHeader(c)
            header = cell.name if cell is not None else ""
        if not header.strip():
            faults.append("column %d has no name" % (c + 1))
    return faults


def walk(obj, faults, depth=0):
    if obj is None or depth > 40:
        return
    try:
        role = obj.getRole()
        state = obj.getState()
    except Exception:
        return
    in_menu = role in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
                       pyatspi.ROLE_MENU)
    if not in_menu and not showing(obj):
        return
    reachable = state.contains(pyatspi.STATE_FOCUSABLE) or in_menu
    if role in CONTROL_ROLES and reachable and state.contains(pyatspi.STATE_ENABLED) or (
            role in CONTROL_ROLES and reachable and role in TABLES):
        if role != pyatspi.ROLE_SCROLL_BAR and not (obj.name or "").strip():
            faults.append("unnamed %s: %s" % (obj.getRoleName(), path_of(obj)))
    if role in TABLES and showing(obj):
        for f in column_faults(obj):
            faults.append("%s: %s" % (f, path_of(obj)))
        if state.contains(pyatspi.STATE_FOCUSABLE) is False and not (obj.description or "").strip():
            faults.append("read-only table without a description: %s" % path_of(obj))
    count = obj.childCount
    if role in MANY_CHILDREN:
        count = min(count, 3)
    for i in range(count):
        try:
            walk(obj.getChildAtIndex(i), faults, depth + 1)
        except Exception:
            continue


def look_at(window_id):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               KELVO_TODAY=TODAY)
    env.pop("QT_QPA_PLATFORM", None)
    proc = subprocess.Popen([KELVO, "--show-window", window_id, FOLDER], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        # The window is up when the application shows a window that has children.
        deadline = time.time() + 60
        wins = []
        while time.time() < deadline:
            if proc.poll() is not None:
                return ["did not open (exit %d): %s" % (proc.returncode, proc.stderr.read().decode(errors="replace"))]
            wins = [w for w in windows_of(proc.pid) if showing(w) and w.childCount > 0]
            if wins:
                break
            time.sleep(0.2)
        if not wins:
            return ["no window came up on the accessibility bus within 60 s"]
        time.sleep(0.5)  # let the window finish laying out and naming its parts
        faults = []
        for w in windows_of(proc.pid):
            walk(w, faults)
        return faults
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    ids = ONLY or subprocess.run([KELVO, "--list-windows"], check=True, capture_output=True,
                                 text=True).stdout.split()
    bad = 0
    for window_id in ids:
        faults = look_at(window_id)
        seen = set()
        for f in faults:
            if f in seen:
                continue
            seen.add(f)
            print("%s: %s" % (window_id, f))
        bad += len(seen)
        if not faults:
            print("%s: ok" % window_id)
        sys.stdout.flush()
    print("%d windows, %d faults" % (len(ids), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
