"""Finding the viewer's controls on the accessibility bus and working them with the real pointer
and keyboard (xdotool), as a person at the screen does."""
import os
import subprocess
import time

import pyatspi


class StepFailed(Exception):
    pass


def wait_for(what, probe, timeout=10.0, interval=0.1):
    """Calls probe until it returns something true; fails naming what was awaited."""
    start = time.monotonic()
    end = start + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                if os.environ.get("WALK_DEBUG") and time.monotonic() - start > 1.5:
                    print(f"  waited {time.monotonic() - start:.1f} s for {what}", flush=True)
                return value
        except StepFailed:
            raise
        except Exception as error:  # the tree changes under us while the viewer works
            last_error = error
        if time.monotonic() > end:
            detail = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def application(name, timeout=30.0, alive=lambda: True):
    def probe():
        if not alive():
            raise StepFailed(f"the application '{name}' ended before it showed")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and name in (app.name or ""):
                return app
        return None
    return wait_for(f"the application '{name}' on the accessibility bus", probe, timeout)


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def matching(root, role=None, name=None, showing=None, depth=40):
    """The nodes below root, depth first, with the role name (as pyatspi spells it) and
    accessible name, and showing or not when asked; a generator, so a search can stop early."""
    for child in children(root):
        try:
            ok = (role is None or child.getRoleName() == role) and (
                name is None or child.name == name)
            if ok and showing is not None:
                ok = is_showing(child) == showing
        except Exception:
            continue
        if ok:
            yield child
        if depth > 0:
            yield from matching(child, role, name, showing, depth - 1)


def find_all(root, role=None, name=None, showing=None, depth=40):
    """Every node below root with the role name and accessible name."""
    return list(matching(root, role, name, showing, depth))


def first(root, role=None, name=None, showing=None, depth=40):
    """The first node below root (depth first) with the role and name, or None."""
    return next(matching(root, role, name, showing, depth), None)

def find(root, role=None, name=None, timeout=10.0, showing=True, depth=40):
    label = f"{role or 'control'} '{name}'"
    return wait_for(label, lambda: first(root, role, name, showing, depth), timeout)


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def is_checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def is_enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def centre(node):
    x, y, w, h = extents(node)
    return x + w // 2, y + h // 2


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def move(x, y):
    # Without --sync: xdotool's wait for the pointer to move never ends when it is already there.
    xdotool("mousemove", x, y)


def click_at(x, y, button=1, repeat=1):
    move(x, y)
    time.sleep(0.05)
    xdotool("click", "--repeat", repeat, "--delay", 80, button)


def click(node, button=1, repeat=1, dx=0, dy=0):
    x, y = centre(node)
    click_at(x + dx, y + dy, button, repeat)


def key(*names):
    xdotool("key", "--delay", 60, *names)


def type_text(text):
    xdotool("type", "--delay", 10, text)
