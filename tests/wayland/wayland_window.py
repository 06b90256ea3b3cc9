"""Starts the viewer on the Wayland display of the environment and waits for its window and its
file list on the accessibility bus."""
import os
import subprocess
import sys

from a11y import StepFailed, application, find, find_all, wait_for

APP_NAME = "Korvane Ondrix SD Player"
NEWEST_FRONT = "20261210_201500_PF"


def main():
    viewer, log_path = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QTWEBENGINE_DISABLE_SANDBOX="1")
    with open(log_path, "w") as log:
        process = subprocess.Popen([viewer, "--language", "english"], env=env, stdout=log,
                                   stderr=subprocess.STDOUT, cwd=env["HOME"])
    try:
        app = application(APP_NAME, timeout=60, alive=lambda: process.poll() is None)
        frame = find(app, "frame", "KX-TMQ4_Viewer", timeout=60)
        tree = find(frame, "tree", None, timeout=30)
        wait_for("the file list's rows", lambda: len(find_all(tree, "table cell")) >= 20, 30)
        top = find_all(tree, "table cell", showing=True)[0].name
        if top != NEWEST_FRONT:
            raise StepFailed(f"the newest recording is not listed first: {top}")
        print(f"check-wayland: the window and its list show ({top} first)")
        return 0
    except StepFailed as failure:
        print(f"check-wayland: {failure}", file=sys.stderr)
        return 1
    finally:
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
