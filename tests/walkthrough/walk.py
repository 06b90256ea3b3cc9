"""A driver's walk through the viewer on a demo card: it finds the controls by their accessible
roles and names, works them with the real pointer and keyboard, and checks every result with
the file system or an independent tool. One screenshot per step lands in the output folder;
a failing step names itself and its screenshot.

walk.py --viewer BIN --card DIR --out DIR --home DIR
        [--screen-only | --restart-from HOME | --format-devices LIST --format-image FILE]
  --restart-from: start with the setup.ini another screen's walk left in HOME and check the
  layout it restores.
"""
import argparse
import configparser
import os
import shutil
import subprocess
import sys
import time
import traceback

from a11y import (StepFailed, application, children, click, click_at, extents, find, first,
                  find_all, is_checked, is_enabled, is_showing, key, move, type_text, wait_for,
                  xdotool)
from screens import Screen
from tiles import TileServer

APP_NAME = "Korvane Ondrix SD Player"
NEWEST_FRONT = "20261210_201500_PF"
GPS_FRONT = "20261209_081700_NF"          # day 9, hour 8, with GPS and its rear partner
MINUTE_TARGET = ("20261209_081900_EF", 19)  # the event recording two minutes later
TO_DELETE = "20261209_123000_PF"
# Five front recordings in a row that cannot be played (run-walkthrough writes them), and the
# playable one that follows them in time.
UNPLAYABLE = [f"20261208_2200{n:02d}_NF" for n in range(5)]
AFTER_UNPLAYABLE = "20261209_081500_NF"


def union(a, b):
    left, top = min(a[0], b[0]), min(a[1], b[1])
    right, bottom = max(a[0] + a[2], b[0] + b[2]), max(a[1] + a[3], b[1] + b[3])
    return left, top, right - left, bottom - top


class Walk:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.screen = Screen(os.path.join(args.out, "steps"))
        self.viewer = None
        self.app = None
        self.step_name = "start"
        self.panels = {}
        self.messages = 0
        self.controls = {}

    # ---- the viewer ----

    def setup_ini(self, home=None):
        return os.path.join(home or self.args.home, "Documents/KX-TMQ4/setup.ini")

    def read_setup(self, home=None):
        """The [setup] keys of a setup.ini as a dict."""
        values = {}
        with open(self.setup_ini(home), encoding="utf-8") as ini:
            for line in ini:
                name, sep, value = line.strip().partition("=")
                if sep:
                    values[name.strip()] = value.strip()
        return values

    def prepare_home(self):
        """The private home a desktop gives a user: documents, pictures and videos folders, and
        a setup.ini whose map takes its tiles from the walk's own server (for a restart, the
        setup.ini the other walk left, with only the tile address changed)."""
        for folder in ("Documents/KX-TMQ4", "Pictures", "Videos"):
            os.makedirs(os.path.join(self.args.home, folder), exist_ok=True)
        self.tiles = TileServer()
        lines = ["[setup]"]
        if self.args.restart_from:
            shutil.copy(self.setup_ini(self.args.restart_from), self.setup_ini())
            with open(self.setup_ini(), encoding="utf-8") as ini:
                lines = [line.rstrip("\n") for line in ini
                         if not line.startswith("map_tile_url=")]
        lines.insert(1, f"map_tile_url={self.tiles.url}")
        with open(self.setup_ini(), "w", encoding="utf-8") as ini:
            ini.write("\n".join(lines) + "\n")

    def guide_shot(self, name, rect):
        return self.screen.window_shot(rect, os.path.join(self.out, "guide", name + ".png"))

    def start_viewer(self):
        self.prepare_home()
        env = dict(os.environ)
        env.update({"KX_VOLUMES": self.args.card, "HOME": self.args.home,
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QTWEBENGINE_DISABLE_SANDBOX": "1"})
        if self.args.format_devices:
            env["KX_FORMAT_DEVICES"] = self.args.format_devices
        with open(os.path.join(self.out, "viewer.log"), "w") as log:
            self.viewer = subprocess.Popen([self.args.viewer, "--language", "english"], env=env,
                                           stdout=log, stderr=subprocess.STDOUT,
                                           cwd=self.args.home)
        self.app = application(APP_NAME, timeout=60, alive=lambda: self.viewer.poll() is None)
        self.frame = find(self.app, "frame", "KX-TMQ4_Viewer", timeout=60)
        self.view = find(self.frame, "filler", "CMainView")

    def stop_viewer(self):
        if self.viewer and self.viewer.poll() is None:
            self.viewer.terminate()
            try:
                self.viewer.wait(10)
            except subprocess.TimeoutExpired:
                self.viewer.kill()
                self.viewer.wait()

    def panel(self, name):
        """A panel of the main view (looked up once: panels live as long as the window)."""
        if name not in self.panels:
            self.panels[name] = find(self.view, "filler", name, depth=0)
        return self.panels[name]

    def dialog(self, name, timeout=10.0):
        def probe():
            for node in children(self.app):
                if node.getRoleName() == "dialog" and node.name == name and is_showing(node):
                    return node
            return None
        return wait_for(f"the dialog '{name}'", probe, timeout)

    def no_dialog(self, name, timeout=10.0):
        wait_for(f"the dialog '{name}' to close", lambda: not any(
            node.getRoleName() == "dialog" and node.name == name for node in children(self.app)),
            timeout)

    def control(self, panel, role, name):
        """A control of a panel that lives as long as the panel (looked up once)."""
        if (panel, name) not in self.controls:
            self.controls[(panel, name)] = find(self.panel(panel), role, name, depth=0)
        return self.controls[(panel, name)]

    def time_bar(self):
        return self.control("CDispCtrlDlg", "slider", "CKvnTimeBar")

    def position(self):
        """The played second and the length, as the time bar's text shows them."""
        text = self.time_bar().description
        played, length = (int(part) for part in text.split("/"))
        return played, length

    def playing_name(self):
        return self.panel("CToolBarDlg").description

    def transport(self, name):
        return find(self.panel("CDispCtrlDlg"), "push button", name, depth=0)

    def picture_rect(self):
        return extents(self.control("CDispCtrlDlg", "filler", "CDispWnd"))

    def picture(self):
        return self.screen.grab_rect(self.picture_rect())

    # ---- the file list ----

    def list_tree(self):
        return self.control("CFileListDlg", "tree", None)

    def select_row(self, name):
        """Brings a row into view with the keyboard from the top of the list, as a person
        scrolls to it, and returns it."""
        rows = [cell for cell in children(self.list_tree()) if cell.getRoleName() == "table cell"]
        if not rows:
            raise StepFailed("the file list has no rows")
        names = [cell.name for cell in rows]
        if name not in names:
            raise StepFailed(f"no row {name} in the file list")
        target = rows[names.index(name)]
        # A click on the first row in view, then the keys: Home, and Down until it shows.
        click(next(cell for cell in rows if self.in_view(cell)))
        key("Home")
        for _ in range(len(rows) + 1):
            if self.in_view(target):
                return target
            key("Down")
        raise StepFailed(f"the row {name} did not come into view")

    def in_view(self, cell):
        tx, ty, tw, th = extents(self.list_tree())
        x, y, w, h = extents(cell)
        return w > 0 and h > 0 and ty < y and y + h <= ty + th

    def row_in_view(self, name):
        for cell in children(self.list_tree()):
            if cell.name == name and self.in_view(cell):
                return cell
        return None

    def play_row(self, name):
        cell = self.select_row(name)
        click(cell, repeat=2)
        wait_for(f"{name} to play", lambda: name in self.playing_name(), 15)
        wait_for("the time text to show the length", lambda: self.position()[1] > 0, 15)

    # ---- steps ----

    def step(self, name, action):
        self.step_name = name
        started = time.monotonic()
        try:
            action()
        except Exception as error:
            shot = self.screen.shot(name + "-FAILED")
            with open(os.path.join(self.out, name + "-FAILED-dialogs.txt"), "w") as f:
                f.write(self.dump_dialogs())
            detail = error if isinstance(error, StepFailed) else traceback.format_exc()
            raise StepFailed(f"step '{name}' failed: {detail}\n  screenshot: {shot}") from None
        shot = self.screen.shot(name)
        print(f"walk: {name}: passed in {time.monotonic() - started:.1f} s ({shot})", flush=True)

    def wait_for_list(self):
        tree = self.list_tree()
        wait_for("the file list's rows", lambda: len(find_all(tree, "table cell")) >= 20, 30)
        top = find_all(tree, "table cell", showing=True)[0].name
        if top != NEWEST_FRONT:
            raise StepFailed(f"the newest recording is not listed first: {top}")
        cal = find(self.panel("CTimeLineDlg"), "filler", "CKvnCalendar")
        if "9, 10" not in cal.description:
            raise StepFailed(f"the calendar does not mark the card's days: {cal.description}")

    def play_newest(self):
        click(find(self.list_tree(), "table cell", NEWEST_FRONT), repeat=2)
        wait_for(f"{NEWEST_FRONT} to play", lambda: NEWEST_FRONT in self.playing_name(), 15)
        wait_for("the time text to pass 0", lambda: self.position()[0] >= 1, 10)
        first = self.position()[0]
        wait_for("the time text to advance", lambda: self.position()[0] > first, 5)

    def speed_button(self):
        return next(b for b in find_all(self.panel("CDispCtrlDlg"), "push button", depth=0)
                    if b.name.replace(" ", "") in ("0.5X", "1X", "2X", "4X"))

    def choose_speed(self, index, label):
        click(self.speed_button())
        time.sleep(0.3)
        move(5, 5)  # the pop-up opens under the pointer: take the hover away from its items
        key(*(["Down"] * (index + 1)), "Return")
        wait_for(f"the speed button to read {label}",
                 lambda: self.speed_button().name.replace(" ", "") == label, 5)
        self.strip_without_overlaps()

    def speed_4x_and_back(self):
        # At 4X the rest of a recording plays in a quarter of its time and the viewer goes on
        # with the next recording; back at 1X the time text advances a second a second.
        self.play_row(GPS_FRONT)
        click(self.transport("Pause"))
        self.transport("Play")
        played, length = self.position()
        self.choose_speed(3, "4X")
        click(self.transport("Play"))
        started = time.monotonic()
        wait_for("the next recording after playing the rest at 4X",
                 lambda: GPS_FRONT not in self.playing_name(), 15)
        took = time.monotonic() - started
        if took > 0.6 * (length - played):
            raise StepFailed(f"at 4X the last {length - played} s took {took:.1f} s")
        self.choose_speed(1, "1X")
        self.play_row(GPS_FRONT)
        first, started = self.position()[0], time.monotonic()
        time.sleep(2)
        advanced = self.position()[0] - first
        elapsed = time.monotonic() - started
        if not 1 <= advanced <= elapsed + 1.5:
            raise StepFailed(f"back at 1X the time text advanced {advanced} s in {elapsed:.1f} s")
        self.main_window_shot()
        cal = find(self.panel("CTimeLineDlg"), "filler", "CKvnCalendar")
        self.guide_shot("file-list-and-calendar",
                        union(extents(self.panel("CFileListDlg")), extents(cal)))

    def strip_without_overlaps(self):
        """The control strip's buttons (the speed button among them) never cover each other."""
        buttons = [b for b in find_all(self.panel("CDispCtrlDlg"), "push button", depth=0)
                   if is_showing(b)]
        places = [(b.name, extents(b)) for b in buttons]
        for i, (name, (x, y, w, h)) in enumerate(places):
            for other, (ox, oy, ow, oh) in places[i + 1:]:
                if x < ox + ow and ox < x + w and y < oy + oh and oy < y + h:
                    raise StepFailed(f"the strip's buttons '{name}' {w}x{h}+{x}+{y} and "
                                     f"'{other}' {ow}x{oh}+{ox}+{oy} overlap")

    def main_window_shot(self):
        """The main window playing the pair, with the car on the map (its tiles from the walk's
        server): the user guide's first picture."""
        wait_for("map tiles requested", lambda: self.tiles.requests > 0, 10)
        gps_map = self.panel("CGpsMapDlg")
        if gps_map.description:
            raise StepFailed(f"the map panel says: {gps_map.description!r}")
        time.sleep(1.0)  # the tiles painted
        x, y, w, h = extents(self.frame)
        sw, sh = self.screen.size
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            raise StepFailed(f"the main window {w}x{h}+{x}+{y} does not fit the screen {sw}x{sh}")
        self.guide_shot(f"viewer-{sw}x{sh}", (x, y, w, h))

    def pause_and_step(self):
        click(self.transport("Pause"))
        self.transport("Play")
        played = self.position()[0]
        time.sleep(0.6)
        if self.position()[0] != played:
            raise StepFailed("the time text moves while paused")
        before = self.picture()
        click(self.transport("Next frame"))
        wait_for("the next frame", lambda: self.picture() != before, 5)
        click(self.transport("Previous frame"))
        wait_for("the frame before it again", lambda: self.picture() == before, 5)
        key("Right")  # the arrow keys step too
        wait_for("the next frame by the Right key", lambda: self.picture() != before, 5)
        key("Left")
        wait_for("the frame before it by the Left key", lambda: self.picture() == before, 5)

    def zoom_and_reset(self):
        before = self.picture()
        x, y, w, h = self.picture_rect()
        move(x + w // 3, y + h // 3)
        xdotool("click", "--repeat", "3", "--delay", "120", "4")
        wait_for("the picture to zoom", lambda: self.picture() != before, 5)
        self.screen.shot("zoom-zoomed")
        click_at(x + w // 3, y + h // 3, button=3)
        wait_for("the picture to come back unzoomed", lambda: self.picture() == before, 5)

    def jump_by_minute(self):
        name, minute = MINUTE_TARGET
        line = find(self.panel("CTimeLineDlg"), "filler", "CKvnTimeLine")
        if "hour 8" not in line.description:
            raise StepFailed(f"the timeline does not show hour 8: {line.description}")
        x, y, w, h = extents(line)
        scale = h // 86
        cell = w // 60
        click_at(x + minute * cell + cell // 2, y + 51 * scale)
        wait_for(f"{name} to play after the click on minute {minute}",
                 lambda: name in self.playing_name(), 10)
        wait_for("the timeline to mark that minute",
                 lambda: f"minute {minute}" in line.description, 5)

    def stop(self):
        """Stops playing, so that the list no longer follows the recordings played one after
        another."""
        click(self.transport("Stop"))
        wait_for("the player to stop", lambda: not is_enabled(self.transport("Stop")), 5)

    def export_range(self):
        self.stop()
        cell = self.select_row(GPS_FRONT)
        click(cell, button=3)
        time.sleep(0.3)
        move(5, 5)
        key("Down", "Return")  # the first item: export
        dlg = self.dialog("CExportDlg")
        self.guide_shot("export-dialog", extents(dlg))
        click(find(dlg, "check box", "Save part of the recording"))
        wait_for("the range pickers", lambda: is_enabled(find(dlg, "spin button", "From")), 3)
        for picker, seconds in (("From", 2), ("To", 7)):
            field = find(dlg, "spin button", picker)
            want = f"00 : {seconds:02d}"
            # The arrow keys step the seconds from what the picker shows (the recording's
            # length for To).
            shown = int(field.description.split(":")[-1])
            fx, fy, fw, fh = extents(field)
            click_at(fx + fw - 6, fy + fh // 2)  # the seconds, at the field's end
            key(*(["Up"] * (seconds - shown) if seconds > shown else ["Down"] * (shown - seconds)))
            wait_for(f"{picker} to read {want}", lambda: field.description == want, 3)
        click(find(dlg, "push button", "OK"))
        target = os.path.join(self.out, "export", "part.mp4")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        self.answer_file_dialog("Export", target)
        self.no_dialog("CExportDlg", 20)
        wait_for("the exported file", lambda: os.path.getsize(target) > 0, 5)
        probe = subprocess.run(
            ["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height:format="
             "duration", "-of", "default=noprint_wrappers=1", target],
            capture_output=True, text=True, check=True).stdout
        fields = dict(line.split("=", 1) for line in probe.split() if "=" in line)
        if "h264" not in probe or "aac" not in probe:
            raise StepFailed(f"the exported file lacks video or sound: {probe}")
        # Seconds 2 to 7 inclusive: from the key frame at 2 s to the end of second 7.
        if not 5.5 <= float(fields["duration"]) <= 6.5:
            raise StepFailed(f"the exported range lasts {fields['duration']} s, not about 6")

    def answer_file_dialog(self, title, path, proposal=None, last=True):
        """Types a path into the desktop's file dialog (the one proposing a name that holds
        proposal, when given) and accepts it."""
        def open_dialog():
            for node in children(self.app):
                if node.getRoleName() == "dialog" and node.name == title and is_showing(node):
                    field = first(node, "text", "File name:")
                    text = field.queryText().getText(0, -1) if field else ""
                    if field and (proposal is None or proposal in text):
                        return field
            return None
        field = wait_for(f"the dialog '{title}'" + (f" proposing {proposal}" if proposal else ""),
                         open_dialog, 10)
        click(field)
        key("ctrl+a")
        type_text(path)
        key("Return")
        if last:
            self.no_dialog(title)

    def pause_on(self, name):
        """Plays a recording with its rear partner and pauses it a second or two in."""
        self.play_row(name)
        wait_for("a second played", lambda: self.position()[0] >= 1, 10)
        click(self.transport("Pause"))
        self.transport("Play")

    def capture(self):
        self.pause_on(GPS_FRONT)
        click(self.transport("Save picture"))
        folder = os.path.join(self.out, "capture")
        os.makedirs(folder, exist_ok=True)
        # The front picture, then the rear one (the pair plays).
        for camera, size in (("front", "640,360"), ("rear", None)):
            path = os.path.join(folder, camera + ".jpg")
            self.answer_file_dialog("Save As", path, GPS_FRONT[:-1] + camera[0].upper(),
                                    last=camera == "rear")
            wait_for(f"the captured {camera} JPEG", lambda: os.path.exists(path), 5)
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                                    "stream=codec_name,width,height", "-of", "csv=p=0", path],
                                   capture_output=True, text=True, check=True).stdout.strip()
            if not probe.startswith("mjpeg,") or (size and not probe.endswith(size)):
                raise StepFailed(f"the {camera} capture is not a JPEG of its picture: {probe}")

    def print_pdf(self):
        played = self.position()[0]
        click(self.transport("Print"))
        folder = os.path.join(self.out, "print")
        os.makedirs(folder, exist_ok=True)
        for camera in ("front", "rear"):
            path = os.path.join(folder, camera + ".pdf")

            def print_dialog():
                for node in children(self.app):
                    if node.getRoleName() == "dialog" and node.name == "Print" and \
                            is_showing(node):
                        field = first(node, "text", "Output file:")
                        if field and "front.pdf" not in field.queryText().getText(0, -1):
                            return node, field
                return None
            dlg, field = wait_for(f"the print dialog for the {camera} picture", print_dialog, 10)
            click(field)
            key("ctrl+a")
            type_text(path)
            click(find(dlg, "push button", "Print"))
            wait_for(f"the {camera} PDF", lambda: os.path.exists(path) and
                     os.path.getsize(path) > 0, 10)
        self.no_dialog("Print")
        text = subprocess.run(["pdftotext", os.path.join(folder, "front.pdf"), "-"],
                              capture_output=True, text=True, check=True).stdout
        stamp = f"2026-12-09 08:17:{played:02d}"
        if stamp not in text:
            raise StepFailed(f"the printed stamp is not '{stamp}': {text.strip()!r}")

    def delete_checked(self):
        self.stop()
        cell = self.select_row(TO_DELETE)
        x, y, w, h = extents(cell)
        click_at(x + 7, y + h // 2)  # the row's check box
        wait_for("the row's check box", lambda: is_checked(self.row_in_view(TO_DELETE)), 3)
        click(find(self.panel("CFileListDlg"), "push button", "Delete", depth=0))
        self.confirm_message()
        record = os.path.join(self.args.card, "KX-TMQ4", "Record")
        base = TO_DELETE[:-1]
        wait_for(f"{TO_DELETE} gone from the list", lambda: not find_all(
            self.list_tree(), "table cell", TO_DELETE, depth=0), 10)
        left = [f for f in os.listdir(record) if f.startswith(TO_DELETE + ".")]
        if left:
            raise StepFailed(f"files of the deleted recording remain: {left}")
        # The rear partner was not checked: it stays, and so does the sensor file it shares.
        for kept in (base + "R.mp4", base + ".3gf"):
            if not os.path.exists(os.path.join(record, kept)):
                raise StepFailed(f"{kept} went with the front recording")

    def confirm_message(self, timeout=10.0, optional=False):
        """Answers the viewer's message box with its OK button."""
        def probe():
            for node in children(self.app):
                if node.getRoleName() in ("dialog", "alert") and is_showing(node):
                    button = first(node, "push button", "OK", depth=2)
                    if button is not None and (node.name or "").startswith("CMsgBox"):
                        return node, button
            return None
        try:
            box, button = wait_for("the message box", probe, 2 if optional else timeout)
        except StepFailed:
            if optional:
                return
            raise
        self.messages += 1
        self.screen.shot(f"{self.step_name}-message-{self.messages}")
        text = " ".join(part for part in [box.description] + [
            label.name for label in find_all(box, "label")] if part)
        click(button)

        def closed():
            try:
                return not is_showing(box)
            except Exception:
                return True
        wait_for("the message box to close", closed, 5)
        return text

    def settings_volume(self):
        click(find(self.panel("CToolBarDlg"), "push button", "Settings", depth=0))
        dlg = self.dialog("CSetDevDlg")
        self.guide_shot("settings-dialog", extents(dlg))
        click(find(dlg, "page tab", "System"))
        volume = find(dlg, "filler", "Volume")
        slider = find(volume, "slider", "Volume")
        before = find(volume, "label").name
        click(slider)
        key("End")  # the loudest
        wait_for("the volume to read 5", lambda: find(volume, "label").name == "5", 3)
        self.screen.shot("11-settings-volume-changed")
        click(find(dlg, "push button", "Save"))
        self.confirm_message(optional=True)
        self.no_dialog("CSetDevDlg")
        ini = configparser.ConfigParser(strict=False, interpolation=None)
        ini.optionxform = str
        ini.read(os.path.join(self.args.card, "KX-TMQ4", "Config", "config.ini"))
        saved = ini.get("Tab3", "VOLUME", fallback=None)
        if saved != "5":
            raise StepFailed(f"config.ini holds VOLUME={saved} (the slider read {before}, then 5)")

    def format_card(self):
        image = self.args.format_image
        click(find(self.panel("CToolBarDlg"), "push button", "Format SD card", depth=0))
        dlg = self.dialog("CFmtDlg")
        combo = find(dlg, "combo box")
        if os.path.basename(image) not in combo.description:
            raise StepFailed(f"the format dialog offers {combo.description!r}, not the image")
        click(find(dlg, "push button", "OK"))
        self.confirm_message()  # all data will be erased: OK
        result = self.confirm_message(timeout=60)
        if "complete" not in result:
            raise StepFailed(f"the format ends with the message {result!r}")
        self.no_dialog("CFmtDlg")
        check = subprocess.run(["fsck.fat", "-n", "-v", image], capture_output=True, text=True)
        if check.returncode != 0:
            raise StepFailed(f"fsck.fat finds the formatted image faulty:\n{check.stdout}"
                             f"{check.stderr}")
        label = subprocess.run(["fatlabel", image], capture_output=True, text=True).stdout
        if label.strip() != "KX-TMQ4":
            raise StepFailed(f"the formatted card's label is {label.strip()!r}")

    def unplayable_run(self):
        """Double-clicks the first of five unplayable recordings: one message box names it, then
        the next playable recording plays; Stop ends the play with one message that lists the
        four skipped ones."""
        cell = self.select_row(UNPLAYABLE[0])
        click(cell, repeat=2)
        boxes = []

        def next_plays():
            text = self.confirm_message(timeout=0.2, optional=True)
            if text is not None:
                boxes.append(text)
            return AFTER_UNPLAYABLE in self.playing_name()
        wait_for(f"{AFTER_UNPLAYABLE} to play after the unplayable ones", next_plays, 30)
        if len(boxes) != 1 or UNPLAYABLE[0] not in boxes[0]:
            raise StepFailed(f"{len(boxes)} message boxes before the next playable recording "
                             f"played, not one naming {UNPLAYABLE[0]}: {boxes}")
        click(self.transport("Stop"))
        listed = self.confirm_message()
        missing = [name for name in UNPLAYABLE[1:] if name not in listed]
        if missing:
            raise StepFailed(f"the message after Stop does not list {missing}: {listed!r}")
        wait_for("the player to stop", lambda: not is_enabled(self.transport("Stop")), 5)

    def dump_dialogs(self):
        """The accessible tree of every open dialog, for the report of a failed step."""
        lines = []

        def walk(node, depth):
            try:
                lines.append("  " * depth + f"{node.getRoleName()} {node.name!r} "
                             f"{node.description!r} {extents(node)}")
                for child in children(node):
                    walk(child, depth + 1)
            except Exception as error:
                lines.append("  " * depth + f"? {error}")
        for node in children(self.app):
            if node.getRoleName() != "frame":
                walk(node, 0)
        return "\n".join(lines)

    def close_viewer(self):
        """Ends the viewer with the title bar's Close button, as a person does: it keeps its
        layout in setup.ini for the next start."""
        click(find(self.panel("CTitleBar"), "push button", "Close", depth=0))
        try:
            self.viewer.wait(20)
        except subprocess.TimeoutExpired:
            raise StepFailed("the viewer did not end after Close") from None
        kept = self.read_setup()
        missing = [k for k in ("left_width", "split_y", "layout_scale") if k not in kept]
        if missing:
            raise StepFailed(f"setup.ini lacks {missing} after Close: {kept}")

    def restored_layout(self):
        """A start on a screen of the other display scale with the settings the last start
        left: the left column keeps its proportion (never below its initial width), the list
        shows its rows, the file list's controls lie whole in their panel, the map keeps its
        picture and the strip's buttons do not overlap."""
        self.wait_for_list()
        scale = 2 if self.screen.size[1] >= 1440 else 1
        saved = self.read_setup(self.args.restart_from)
        saved_scale = int(saved.get("layout_scale", scale))
        want = max(224 * scale, int(saved["left_width"]) * scale // saved_scale)
        px, py, pw, ph = extents(self.panel("CFileListDlg"))
        if pw != want:
            raise StepFailed(f"the left column is {pw} wide, not {want} (saved "
                             f"{saved['left_width']} at scale {saved_scale}, now scale {scale})")
        rows = [c for c in find_all(self.list_tree(), "table cell") if self.in_view(c)]
        if len(rows) < 3:
            raise StepFailed(f"the file list shows {len(rows)} rows")
        for node in find_all(self.panel("CFileListDlg"), depth=0):
            if node.getRoleName() not in ("push button", "check box") or not is_showing(node):
                continue
            x, y, w, h = extents(node)
            if w <= 0 or x < px or y < py or x + w > px + pw or y + h > py + ph:
                raise StepFailed(f"'{node.name}' {w}x{h}+{x}+{y} is cut off by its panel "
                                 f"{pw}x{ph}+{px}+{py}")
        map_height = extents(self.panel("CGpsMapDlg"))[3]
        if map_height < 100 * scale:
            raise StepFailed(f"the map panel is {map_height} high")
        self.strip_without_overlaps()

    def run_screen(self):
        """The main window alone on this screen: the list, then the pair playing with the map;
        then Close, which keeps the layout for a restart."""
        self.start_viewer()
        self.step("01-list", self.wait_for_list)
        self.step("02-playing-with-map", lambda: (self.play_row(GPS_FRONT),
                                                  self.main_window_shot()))
        self.step("03-close", self.close_viewer)

    def run_restart(self):
        """The viewer started again on this screen with another screen's settings."""
        self.start_viewer()
        self.step("01-restart-at-other-scale", self.restored_layout)
        self.step("02-close", self.close_viewer)

    def run_all(self):
        self.start_viewer()
        self.step("01-list", self.wait_for_list)
        self.step("02-play-newest", self.play_newest)
        self.step("03-speed-4x-and-back", self.speed_4x_and_back)
        self.step("04-pause-and-step", self.pause_and_step)
        self.step("05-zoom-and-reset", self.zoom_and_reset)
        self.step("06-timeline-minute", self.jump_by_minute)
        self.step("07-export-range", self.export_range)
        self.step("08-capture-jpeg", self.capture)
        self.step("09-print-pdf", self.print_pdf)
        self.step("10-delete-checked", self.delete_checked)
        self.step("11-settings-volume", self.settings_volume)
        self.step("12-format-card", self.format_card)
        self.step("13-unplayable-run", self.unplayable_run)
        self.step("14-close", self.close_viewer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--viewer", required=True)
    parser.add_argument("--card", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--format-devices")
    parser.add_argument("--format-image")
    parser.add_argument("--screen-only", action="store_true")
    parser.add_argument("--restart-from")
    args = parser.parse_args()
    walk = Walk(args)
    started = time.monotonic()
    try:
        if args.restart_from:
            walk.run_restart()
        elif args.screen_only:
            walk.run_screen()
        else:
            walk.run_all()
    except StepFailed as error:
        print(f"walk: FAIL: {error}", file=sys.stderr, flush=True)
        return 1
    finally:
        walk.stop_viewer()
    print(f"walk: every step passed in {time.monotonic() - started:.0f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
