#!/usr/bin/python3
# Reads a running Qt program's windows through AT-SPI, as a screen reader does. Needs the session
# bus of DBUS_SESSION_BUS_ADDRESS with the accessibility bus launched on it, and python3-pyatspi.
#
#   atspi.py walk APP [WINDOW]     every control of the showing windows (or the window whose title
#                                  holds WINDOW): "control <role>|<name>|<value>|<label>|<path>"
#                                  for each one a person can act on, then "unnamed <role>|<path>"
#                                  for each of those a screen reader cannot name
#   atspi.py focus APP             the focused control: "focus <role>|<name>"
#   atspi.py text APP NAME [WINDOW]   the text of the text control named NAME: "text <text>"
#   atspi.py press APP NAME [WINDOW]  runs the first action of the control named NAME
#   atspi.py windows APP           "window <title>" per showing window
#   atspi.py where APP NAME [WINDOW]  the screen box of the control named NAME: "where x y w h"
#   atspi.py keys APP KEY N [STOP] presses KEY (xdotool's name) up to N times and prints the
#                                  focused control after each press, "focus <role>|<name>";
#                                  ends after the control named STOP took the focus
#
# APP is the program's name as the desktop lists it; WINDOW, a text the title of the window to
# look in holds (all showing windows when none is given). Exit code 0, or 1 when APP or the control
# is not there after 60 s.
import subprocess
import sys
import time

import pyatspi

ACTIONABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_DIAL, pyatspi.ROLE_SCROLL_PANE,
}


def find_app(name, deadline):
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        if time.time() > deadline:
            return None
        time.sleep(0.2)


def showing(node):
    try:
        states = node.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def walk(node, path, out):
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is None or not showing(child):
            continue
        child_path = path + "/" + str(index)
        out.append((child, child_path))
        # A list's or table's items are its content, not controls of their own.
        if child.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE,
                                   pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_COMBO_BOX):
            walk(child, child_path, out)


def value_of(node):
    """What a combo box or field holds now: the text it shows."""
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        pass
    try:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            selection = child.querySelection()
            for n in range(selection.nSelectedChildren):
                return selection.getSelectedChild(n).name
    except Exception:
        pass
    return ""


def label_of(node):
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for n in range(relation.getNTargets()):
                    target = relation.getTarget(n)
                    if target is not None and target.name:
                        return target.name
    except Exception:
        pass
    return ""


def windows(app):
    return [w for w in app if w is not None and showing(w)]


def controls(app, title=None):
    out = []
    for window in windows(app):
        if title and title not in window.name:
            continue
        walk(window, window.name, out)
    return out


def clean(text):
    return text.replace("\n", " ").replace("|", "/")


def focused(app):
    for node, path in controls(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def keys(app, key, count, stop):
    """Each press is followed by the focus event it causes, waited for up to 5 s."""
    from gi.repository import GLib
    events = []

    def heard(event):
        if event.detail1 == 1:
            events.append(event.source)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    context = GLib.MainContext.default()
    current = focused(app)
    for _ in range(count):
        events.clear()
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        deadline = time.time() + 5
        while not events and time.time() < deadline:
            while context.pending():
                context.iteration(False)
            if not events:
                time.sleep(0.02)
        # Several controls may report on the way; the last one holds the focus. A press that
        # moves nothing reports nothing.
        if events:
            current = events[-1]
        name = (current.name or "") if current is not None else ""
        role = current.getRoleName() if current is not None else "none"
        print("focus %s|%s" % (role, clean(name)), flush=True)
        if stop is not None and name == stop:
            break
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:focused")
    return 0


def main():
    if len(sys.argv) < 3:
        print(__doc__ or "", file=sys.stderr)
        return 2
    command, app_name = sys.argv[1], sys.argv[2]
    deadline = time.time() + 60
    app = find_app(app_name, deadline)
    if app is None:
        print("no application " + app_name, file=sys.stderr)
        return 1
    if command == "windows":
        for window in windows(app):
            print("window " + clean(window.name))
        return 0
    if command == "walk":
        title = sys.argv[3] if len(sys.argv) > 3 else None
        found = controls(app, title)
        while not found and time.time() < deadline:
            time.sleep(0.2)
            found = controls(app, title)
        unnamed = []
        for node, path in found:
            role = node.getRole()
            if role not in ACTIONABLE:
                continue
            states = node.getState()
            if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_SCROLL_PANE) and not states.contains(
                    pyatspi.STATE_FOCUSABLE):
                continue
            name = node.name or ""
            value = value_of(node) if role in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
                                                pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON) else ""
            label = label_of(node)
            print("control %s|%s|%s|%s|%s" % (node.getRoleName(), clean(name), clean(value),
                                              clean(label), clean(path)))
            # A name that only repeats what the control holds tells nothing about what it is for;
            # a label the control is labelled by names it as well.
            named = bool(name.strip()) and not (value and name == value)
            if not named and not label.strip():
                unnamed.append("unnamed %s|%s" % (node.getRoleName(), clean(path)))
        for line in unnamed:
            print(line)
        return 0
    if command == "focus":
        while True:
            for node, path in controls(app):
                try:
                    if node.getState().contains(pyatspi.STATE_FOCUSED):
                        print("focus %s|%s" % (node.getRoleName(), clean(node.name or "")))
                        return 0
                except Exception:
                    continue
            if time.time() > deadline:
                print("focus none|")
                return 0
            time.sleep(0.2)
    if command == "keys":
        return keys(app, sys.argv[3], int(sys.argv[4]), sys.argv[5] if len(sys.argv) > 5 else None)
    if command in ("text", "press", "where"):
        wanted = sys.argv[3]
        title = sys.argv[4] if len(sys.argv) > 4 else None
        while True:
            for node, path in controls(app, title):
                # "@PATH" names the control by its place in the tree.
                if ((node.name or "").strip() != wanted and wanted != "@" + path):
                    continue
                if command == "press":
                    try:
                        pyatspi.setTimeout(2000, 15000)
                        node.queryAction().doAction(0)
                        return 0
                    except Exception as error:
                        # A button that opens a modal window answers only when that window
                        # closes: the press happened. A tab's object may have been made anew
                        # since the walk: look again.
                        if "reply" in str(error):
                            return 0
                        break
                if command == "where":
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print("where %d %d %d %d" % (box.x, box.y, box.width, box.height))
                    return 0
                try:
                    text = node.queryText()
                except NotImplementedError:
                    continue
                print("text " + text.getText(0, min(text.characterCount, 4000)))
                return 0
            if time.time() > deadline:
                print("no control " + wanted, file=sys.stderr)
                return 1
            time.sleep(0.2)
    return 2


if __name__ == "__main__":
    sys.exit(main())
