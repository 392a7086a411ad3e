"""routerdesk in a real X window against routerdesk-sim, driven through AT-SPI: the scenarios of
tests/e2e/shared/scenarios.py that the GTK face plays.

Run by run_e2e.sh, which provides the X server and the accessibility bus."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

import pyatspi

from atspi_driver import (LOGIN_CAPTION, MESSAGE_CAPTION, RunningProgram, Timeout, click,
                          controls_by_id, descendants, gone, text_of, wait_until)
from desktop_bus import DesktopBus
from simulator import Simulator

# What both e2e suites share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
import english_router  # noqa: E402
import scenarios as sc  # noqa: E402
from checks import Checks  # noqa: E402
from screen_reader_view import (BUTTON, EDIT, GROUP, LABEL, LOGIN_CONTROLS,  # noqa: E402
                                MAIN_CONTROLS, trimmed)

# The roles GTK gives each kind of control, and the size of the message window's OK button.
ATK_ROLES = {GROUP: "panel", LABEL: "label", EDIT: "text", BUTTON: "push button"}
MESSAGE_OK_SIZE = (75, 24)

MAIN = sc.CONTROL_IDS["main"]
LOGIN = sc.CONTROL_IDS["login"]


def screenshot(out_dir, name):
    path = os.path.join(out_dir, name)
    subprocess.run(["import", "-window", "root", path], check=True)
    print(f"  screenshot {path}", flush=True)


def status_line(program, main):
    return program.text(main, MAIN["statusLine"])


def shown(program, main, field):
    return program.text(main, MAIN[field])


def start_sim(args, scenario, suffix="", port=0):
    return Simulator(args.sim, os.path.join(args.work, f"sim-{scenario.key}{suffix}"),
                     *scenario.sim, port=port)


def log_in(program, sim, password=sc.PASSWORD, window=None):
    program.fill_login(sc.ACCOUNT, password, sim.port, "127.0.0.1", window)


def press_and_see(checks, program, sim, main, command):
    """One command: its request reaches the router, its message stands in the status line,
    and the next refresh shows the router's new state."""
    if command.typed is not None:
        program.type_into(main, MAIN["newSsidBox"], command.typed)
    before = len(sim.requests())
    program.press(main, MAIN[command.button])
    wait_until(f"{command.button} to reach the router",
               lambda: any(command.sent(target) for target, _ in sim.requests()[before:]))
    checks.equal(f"{command.button}: status line after the click", status_line(program, main),
                 command.waiting)
    for field, text in command.shows.items():
        wait_until(f"{field} to show {text!r} after {command.button}",
                   lambda: shown(program, main, field) == text, timeout=10)
    wait_until("the refresh notice", lambda: status_line(program, main) == sc.REFRESH_NOTICE,
               timeout=10)


def check_no_criticals(checks, program, what):
    """A critical is what GTK says when it is handed a widget that is gone, and what a handler
    of ours says when it failed: a sound run says none."""
    with open(os.path.join(program.folder, "routerdesk.stderr"), errors="replace") as log:
        criticals = [line for line in log if "CRITICAL **" in line]
    checks.equal(f"{what}: no GLib criticals", criticals[:3], [])


def closed_without_saving(checks, args, scenario):
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        login = program.window(LOGIN_CAPTION)
        program.close(login)
        checks.equal("exit code", program.wait_exit(), 0)
        checks.true("no settings file", not os.path.exists(program.settings_file()))
        check_no_criticals(checks, program, "login window closed")
    finally:
        program.kill()


def first_run(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        login = program.window(LOGIN_CAPTION)
        captions = [w.name for w in program.windows()]
        checks.equal("windows while the login is asked for", captions, [LOGIN_CAPTION])
        checks.equal("port box's first text", program.text(login, LOGIN["portBox"]), "80")
        checks.equal("IP box's first text", program.text(login, LOGIN["ipBox"]), "192.168.1.1")
        screenshot(args.out, "login-window.png")

        # An empty account is refused and nothing is written.
        program.fill_login("", sc.PASSWORD, sim.port, "127.0.0.1", login)
        checks.equal("message for an empty account", program.dismiss_message(),
                     sc.NOTHING_ENTERED)
        checks.true("no settings file after the refusal",
                    not os.path.exists(program.settings_file()))

        log_in(program, sim, window=login)
        checks.equal("message after saving", program.dismiss_message(), scenario.message)
        checks.true("settings file beside the program", os.path.exists(program.settings_file()))

        main = program.main_window(timeout=20)
        # Shown only after the first pass, so the fields are filled the moment it appears.
        checks.equal("LAN IP as the main window appears", shown(program, main, "lanIpBox"),
                     scenario.shows["lanIpBox"])
        checks.equal("status line before the first tick", status_line(program, main),
                     scenario.status)
        checks.true("login window gone",
                    all(w.name != LOGIN_CAPTION for w in program.windows()))

        for field, expected in scenario.shows.items():
            checks.equal(f"field {field}", shown(program, main, field), expected)
        checks.true("online time shown", shown(program, main, "wanUptimeBox") != "")

        # Two refreshes: the station count the router reports is read anew each time.
        passes = len(sim.targets_containing("WlanStationRpm"))
        wait_until("two refresh passes",
                   lambda: len(sim.targets_containing("WlanStationRpm")) >= passes + 2,
                   timeout=10)
        screenshot(args.out, "main-window.png")

        for command in scenario.commands:
            press_and_see(checks, program, sim, main, command)

        settings_before = open(program.settings_file(), "rb").read()
        program.close(main)
        checks.equal("exit code after closing the main window", program.wait_exit(), 0)
        checks.equal("settings file untouched by closing",
                     open(program.settings_file(), "rb").read(), settings_before)
    finally:
        program.kill()
        sim.stop()


def refused_login(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        log_in(program, sim)
        checks.equal("message after saving", program.dismiss_message(), sc.SAVED)
        checks.equal("message of the refused login", program.dismiss_message(timeout=20),
                     scenario.message)
        main = program.main_window()
        requests = len(sim.requests())
        time.sleep(7)  # more than two periods
        checks.equal("requests after the refused login", len(sim.requests()), requests)
        checks.equal("status line says the login was refused", status_line(program, main),
                     scenario.status)
        program.close(main)
        checks.equal("exit code", program.wait_exit(), 0)
    finally:
        program.kill()
        sim.stop()


def english_firmware(checks, args, scenario):
    """Every field as the simulator's state says, and each command changing that state as
    meant, channel, mode and width left as they were."""
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))

    def see(what, field, wanted):
        try:
            wait_until(f"{field} = {wanted!r}",
                       lambda: shown(program, main, field) == wanted, timeout=10)
        except AssertionError:
            pass
        checks.equal(f"English: {what}: {field}", shown(program, main, field), wanted)

    def router_shows(change):
        st = english_router.state(sim.port)
        return st if all(st[k] == v for k, v in change.items()) else None

    try:
        log_in(program, sim)
        checks.equal("English: message after saving", program.dismiss_message(), sc.SAVED)
        main = program.main_window(timeout=20)
        first = english_router.state(sim.port)
        kept = english_router.settings(first)
        for field, wanted in english_router.fields(first).items():
            see("first state", field, wanted)
        checks.true("English: online time shown",
                    "day(s)" in shown(program, main, "wanUptimeBox"))
        screenshot(args.out, "main-window-english.png")

        for command in scenario.commands:
            if command.typed is not None:
                program.type_into(main, MAIN["newSsidBox"], command.typed)
            program.press(main, MAIN[command.button])
            try:
                st = wait_until(f"{command.button} to change the router: {command.change}",
                                lambda: router_shows(command.change), timeout=10, interval=0.3)
            except AssertionError as error:
                checks.true(f"English: {error}", False)
                continue
            checks.equal(f"English: {command.button} leaves channel, mode and width",
                         english_router.settings(st), kept)
            see(f"after {command.button}", command.field,
                english_router.fields(st)[command.field])
        program.close(main)
        checks.equal("English: exit code", program.wait_exit(), 0)
    finally:
        program.kill()
        sim.stop()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# GTK only; scenarios.py says why.
def slow_router(checks, args, scenario):
    slow = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        log_in(program, slow)
        program.dismiss_message()
        # The first pass takes three answers of 1.5 s each before the window shows.
        start = cpu_seconds(program.process.pid)
        time.sleep(3)
        used = cpu_seconds(program.process.pid) - start
        checks.true(f"CPU used while waiting 3 s for the router: {used:.2f} s", used < 0.3)
        main = program.main_window(timeout=20)
        # A click while a refresh waits for its answer runs at once, nested in that wait.
        before = len(slow.requests())
        program.press(main, MAIN["hangUpButton"])
        wait_until("the hang-up to reach the slow router",
                   lambda: slow.targets_containing("Disconnect="), timeout=10)
        checks.true("no other request answered before the hang-up arrived",
                    len(slow.requests()) <= before + 2)
        program.close(main)
        checks.equal("exit code while a request may be pending", program.wait_exit(), 0)
    finally:
        program.kill()
        slow.stop()


def size_of(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return extents.width, extents.height


def check_screen_reader_view(checks, window, expected):
    """Every control of the window as a screen reader meets it: role, name and size. A box is
    also tied to its row label, whose text holds the box's name."""
    found = controls_by_id(window)
    checks.equal(f"{window.name}: controls by layout identifier", sorted(found), sorted(expected))
    for identifier, (kind, name, width, height) in expected.items():
        accessible = found.get(identifier)
        if accessible is None:
            continue
        seen = (accessible.getRoleName(), accessible.name, *size_of(accessible))
        wanted = (ATK_ROLES[kind], text_of(accessible) if name is None else name, width, height)
        checks.equal(f"{window.name}: {identifier} (role, name, width, height)", seen, wanted)
        if kind == EDIT:
            labels = [target for relation in accessible.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i)
                                     for i in range(relation.getNTargets()))]
            checks.equal(f"{window.name}: {identifier} labelled by its row label",
                         [trimmed(text_of(label)) for label in labels], [name])


def check_message_alert(checks, program):
    box, text = program.message()
    checks.equal("message box: role", box.getRoleName(), "alert")
    buttons = [a for a in descendants(box)
               if a.getRoleName() == ATK_ROLES[BUTTON] and a.name != "Close"]
    checks.equal("message box: its OK button (name, size)",
                 [(b.name, *size_of(b)) for b in buttons], [("OK", *MESSAGE_OK_SIZE)])
    labels = [a for a in descendants(box)
              if a.getRoleName() == ATK_ROLES[LABEL] and a.name == text]
    checks.true(f"message box: its text is a label named by it ({text!r})", labels)
    return text


def screen_reader(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        login = program.window(LOGIN_CAPTION)
        check_screen_reader_view(checks, login, LOGIN_CONTROLS)
        program.fill_login("", sc.PASSWORD, sim.port, "127.0.0.1", login)
        checks.equal("message for an empty account", check_message_alert(checks, program),
                     scenario.message)
        screenshot(args.out, "message-box.png")
        program.dismiss_message()
        log_in(program, sim, window=login)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        # Whatever the count is by now, the label's name must follow its new text.
        wait_until("the station count",
                   lambda: "无线网络连接数" in shown(program, main, "stationCountLabel"))
        check_screen_reader_view(checks, main, MAIN_CONTROLS)
        program.close(main)
        checks.equal("exit code", program.wait_exit(), 0)
    finally:
        program.kill()
        sim.stop()


def status_colour(program, main, out_dir, name):
    """"red", "blue" or "other": what most strongly coloured pixels of the status line are, read
    off the screen (the accessible text carries no colour). The cut-out is kept as `name`."""
    extents = program.control(main, MAIN["statusLine"]).queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)
    path = os.path.join(out_dir, name)
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{extents.width}x{extents.height}+{extents.x}+{extents.y}", "+repage", path],
                   check=True)
    pixels = subprocess.run(["convert", path, "-depth", "8", "txt:-"], capture_output=True,
                            text=True, check=True).stdout
    red = blue = 0
    for r, g, b in re.findall(r"\((\d+),(\d+),(\d+)", pixels):
        r, g, b = int(r), int(g), int(b)
        red += r > 160 and g < 90 and b < 90
        blue += b > 160 and r < 90 and g < 90
    return "red" if red > 10 and blue == 0 else "blue" if blue > 10 and red == 0 else \
        f"other (red {red}, blue {blue})"


def no_message_box(program):
    return all(w.name != MESSAGE_CAPTION for w in program.windows())


def english_401(checks, args, scenario):
    router = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        log_in(program, router, password="wrong")
        checks.equal("message after saving", program.dismiss_message(), sc.SAVED)
        checks.equal("401: message of the refused login", program.dismiss_message(timeout=20),
                     scenario.message)
        main = program.main_window()
        requests = len(router.requests())
        time.sleep(10)
        checks.equal("401: no request in the 10 s after the refusal", len(router.requests()),
                     requests)
        checks.true("401: the message is shown once", no_message_box(program))
        checks.equal("401: status line", status_line(program, main), scenario.status)
        checks.equal("401: status line colour",
                     status_colour(program, main, args.out, "status-login-refused-gtk.png"), "red")
        screenshot(args.out, "main-window-login-refused.png")
        program.close(main)
        checks.equal("401: exit code", program.wait_exit(), 0)
    finally:
        program.kill()
        router.stop()


def goes_away(checks, args, scenario):
    router = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    rename = next(c for c in sc.COMMANDS if c.button == "renameSsidButton")
    try:
        log_in(program, router)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        checks.equal("goes away: broadcast on at the start",
                     shown(program, main, "broadcastStateBox"),
                     scenario.shows["broadcastStateBox"])

        # A character GBK cannot hold is refused before anything is sent.
        saves = len(router.targets_containing("Save="))
        program.type_into(main, MAIN["newSsidBox"], sc.UNENCODABLE_SSID)
        program.press(main, MAIN["renameSsidButton"])
        refusal = program.dismiss_message()
        checks.true(f"refusal names the box: {refusal!r}",
                    all(piece in refusal for piece in sc.UNENCODABLE_REFUSAL_PIECES))
        time.sleep(0.5)
        checks.equal("nothing sent for the refused text",
                     len(router.targets_containing("Save=")), saves)

        # Renaming while the SSID is broadcast must not hide the network.
        program.type_into(main, MAIN["newSsidBox"], rename.typed)
        program.press(main, MAIN["renameSsidButton"])
        renamed = wait_until("the rename to reach the router",
                             lambda: [t for t, _ in router.requests() if rename.sent(t)])
        checks.true(f"rename carries broadcast=2: {renamed[0]}", "broadcast=2" in renamed[0])
        wait_until("the new name in the SSID box",
                   lambda: shown(program, main, "ssidBox") == rename.shows["ssidBox"],
                   timeout=10)
        checks.equal("the next pass still shows the SSID broadcast",
                     shown(program, main, "broadcastStateBox"), sc.BROADCAST_ON)
        wait_until("the refresh notice", lambda: status_line(program, main) == sc.REFRESH_NOTICE,
                   timeout=10)

        router.stop()
        start = time.monotonic()
        line = wait_until("the red line of an unreachable router",
                          lambda: status_line(program, main).startswith(sc.UNREACHABLE_START)
                          and status_line(program, main), timeout=10)
        print(f"  unreachable shown after {time.monotonic() - start:.1f} s: {line}", flush=True)
        checks.true("unreachable: shown within one tick", time.monotonic() - start < 3 + 2)
        checks.equal("unreachable: status line colour",
                     status_colour(program, main, args.out, "status-unreachable-gtk.png"), "red")
        screenshot(args.out, "main-window-unreachable.png")
        checks.equal("unreachable: the fields keep the last good values",
                     shown(program, main, "ssidBox"), rename.shows["ssidBox"])

        program.press(main, MAIN["hangUpButton"])
        line = wait_until("the hang-up's red line",
                          lambda: status_line(program, main).startswith(sc.NOT_DELIVERED_START)
                          and status_line(program, main), timeout=3)
        checks.true(f"hang-up against a router that is down: {line}", line != sc.HANG_UP_WAITING)
        checks.equal("hang-up not delivered: colour",
                     status_colour(program, main, args.out, "status-not-delivered-gtk.png"), "red")

        router = start_sim(args, scenario, "-back", port=int(router.port))
        wait_until("the blue refresh notice once the router is back",
                   lambda: status_line(program, main) == sc.REFRESH_NOTICE, timeout=10)
        checks.equal("back: status line colour",
                     status_colour(program, main, args.out, "status-back-gtk.png"), "blue")
        program.close(main)
        checks.equal("goes away: exit code", program.wait_exit(), 0)
    finally:
        program.kill()
        router.stop()


def silent_start(checks, args, scenario):
    router = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        log_in(program, router)
        program.dismiss_message()
        start = time.monotonic()
        main = program.main_window(timeout=10)
        took = time.monotonic() - start
        checks.true(f"silent router: the window shows within 2 s ({took:.1f} s)", took < 2)
        checks.equal("silent router: status line", status_line(program, main), scenario.status)
        screenshot(args.out, "main-window-connecting.png")
        checks.true("silent router: the first page was asked for",
                    router.targets_containing("StatusRpm"))
        program.close(main)
        checks.equal("silent router: exit code with a request pending", program.wait_exit(), 0)
    finally:
        program.kill()
        router.stop()


# The tray, read as a desktop reads it: the StatusNotifierItem and the notification server on the
# run's own session bus (desktop_bus.py).
STATUS_PAGE = "/userRpm/StatusRpm.htm"


def tray_item(args, program):
    return wait_until("the tray icon to register",
                      lambda: args.desktop.tray_item(program.process.pid))


def notices(args, program):
    return args.desktop.notifications(program.process.pid)


def check_tray_state(checks, args, item, state):
    """The icon's picture and words for `state`; its picture, found as a tray finds it, is
    copied to the screenshots."""
    name, words = state
    try:
        wait_until(f"the tray icon {name}", lambda: item.prop("IconName") == name, timeout=10)
    except Timeout:
        pass
    title = str(item.prop("Title"))
    checks.equal(f"tray icon for {words}", str(item.prop("IconName")), name)
    # Since when, once a pass has told the state.
    since = "" if state == sc.TRAY_UNKNOWN else r"，自 \d\d:\d\d:\d\d 起"
    checks.true(f"tray words {title!r}: the state and since when",
                re.fullmatch(re.escape(words) + since, title))
    checks.equal(f"tray menu's first line for {words}: the words, not a command",
                 item.menu()[0][1:], (title, False))
    for size in ("22x22", "48x48"):
        path = item.icon_file(size)
        if checks.true(f"tray picture {size} of {name} where the item says: {path}",
                       os.path.isfile(path)):
            shutil.copy(path, os.path.join(args.out, f"tray-{name}-{size}.png"))


def passes_since(sim, start):
    """The router's requests from `start` on, one list a refresh pass, which begins with the
    status page; the first and the last pass are left out, as they may be cut."""
    passes = []
    for target, _ in sim.requests()[start:]:
        if target == STATUS_PAGE:
            passes.append([])
        if passes:
            passes[-1].append(target)
    return passes[1:-1]


def check_pages_per_pass(checks, sim, what, pages):
    start = len(sim.requests())
    found = wait_until(f"two whole passes {what}",
                       lambda: len(passes_since(sim, start)) >= 2 and passes_since(sim, start),
                       timeout=25)
    checks.equal(f"requests per pass {what}", [len(p) for p in found], [pages] * len(found))


def tray_watch(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        item = tray_item(args, program)
        check_tray_state(checks, args, item, sc.TRAY_UNKNOWN)
        log_in(program, sim)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        check_tray_state(checks, args, item, sc.TRAY_UP)
        checks.equal("tray menu: its commands", [entry[1:] for entry in item.menu()[1:]],
                     [(label, True) for label in sc.TRAY_MENU])
        checks.equal("no notification for the state found at start-up", notices(args, program),
                     [])

        program.press(main, MAIN["hangUpButton"])
        check_tray_state(checks, args, item, sc.TRAY_DOWN)
        down = wait_until("the link-down notification", lambda: notices(args, program))[0]
        program.press(main, MAIN["dialButton"])
        check_tray_state(checks, args, item, sc.TRAY_UP)
        told = wait_until("the link-back notification",
                          lambda: len(notices(args, program)) >= 2 and notices(args, program))
        back = told[1]
        checks.equal("notifications for link down and back",
                     [(n["app_name"], n["summary"]) for n in told],
                     [("RouterDesk", sc.NOTICE_LINK_DOWN), ("RouterDesk", sc.NOTICE_LINK_BACK)])
        checks.true(f"link down says when: {down['body']!r}",
                    re.match(r"宽带于 \d\d:\d\d:\d\d 断开：", down["body"]))
        checks.true(f"link back says how long it was down: {back['body']!r}",
                    re.fullmatch(r"宽带于 \d\d:\d\d:\d\d 恢复，断线 \d+:\d\d:\d\d",
                                 back["body"]))
        checks.equal("link back replaces link down (replaces_id)",
                     (down["replaces_id"], back["replaces_id"]), (0, down["id"]))
        checks.true(f"a notification shows the picture of its state: {back['app_icon']}",
                    back["app_icon"].endswith("/" + sc.TRAY_UP[0] + ".png"))

        # The middle click hides the window; the menu's first command shows it again.
        item.middle_click()
        wait_until("the main window to hide", lambda: gone(main))
        check_pages_per_pass(checks, sim, "while the window is hidden", 1)
        item.click(sc.TRAY_MENU[0])
        main = program.main_window()
        check_pages_per_pass(checks, sim, "once the window shows again", 3)

        sim.stop()
        check_tray_state(checks, args, item, sc.TRAY_UNREACHABLE)
        program.close(main)
        checks.equal("tray-watch: exit code", program.wait_exit(), 0)
        check_no_criticals(checks, program, "tray-watch")
    finally:
        program.kill()
        sim.stop()


def tray_relogin(checks, args, scenario):
    router = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        item = tray_item(args, program)
        log_in(program, router)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        check_tray_state(checks, args, item, sc.TRAY_UP)

        # The same router with another password: the next pass is refused.
        new_password = "other"
        router.stop()
        router = Simulator(args.sim, os.path.join(args.work, f"sim-{scenario.key}-other"),
                           *scenario.sim, "--password", new_password, port=int(router.port))
        checks.equal("message of the refused login", program.dismiss_message(timeout=20),
                     scenario.message)
        check_tray_state(checks, args, item, sc.TRAY_LOGIN_REFUSED)
        refused = wait_until("the login-refused notification", lambda: notices(args, program))
        checks.equal("notification of the refused login",
                     [n["summary"] for n in refused], [sc.NOTICE_LOGIN_REFUSED])
        checks.equal("status line once refused", status_line(program, main),
                     sc.LOGIN_REFUSED_STATUS)

        # The close box changes nothing: no file written, no request sent.
        settings = open(program.settings_file(), "rb").read()
        requests = len(router.requests())
        item.click(sc.TRAY_MENU[2])
        login = program.window(LOGIN_CAPTION)
        program.close(login)
        wait_until("the login window to close", lambda: gone(login))
        time.sleep(3.5)  # more than a period
        checks.equal("change of login closed: settings file untouched",
                     open(program.settings_file(), "rb").read(), settings)
        checks.equal("change of login closed: no request", len(router.requests()), requests)

        item.click(sc.TRAY_MENU[2])
        login = program.window(LOGIN_CAPTION)
        checks.equal("change of login: account, password, port, IP filled in",
                     [program.text(login, LOGIN[box])
                      for box in ("accountBox", "passwordBox", "portBox", "ipBox")],
                     [sc.ACCOUNT, "", router.port, "127.0.0.1"])
        screenshot(args.out, "change-login-window.png")
        program.type_into(login, LOGIN["passwordBox"], new_password)
        program.press(login, LOGIN["loginOkButton"])
        checks.equal("change of login: message after saving", program.dismiss_message(), sc.SAVED)
        wait_until("the status page asked for with the new login",
                   lambda: STATUS_PAGE in [t for t, _ in router.requests()[requests:]])
        check_tray_state(checks, args, item, sc.TRAY_UP)
        wait_until("the refresh notice", lambda: status_line(program, main) == sc.REFRESH_NOTICE,
                   timeout=10)
        passes = len(router.targets_containing("WlanStationRpm"))
        wait_until("the refresh to go on", lambda: len(router.targets_containing(
            "WlanStationRpm")) >= passes + 2, timeout=10)
        checks.equal("change of login: the fields", shown(program, main, "lanIpBox"),
                     sc.FIRST_STATE["lanIpBox"])
        program.close(main)
        checks.equal("tray-relogin: exit code", program.wait_exit(), 0)
        check_no_criticals(checks, program, "tray-relogin")
    finally:
        program.kill()
        router.stop()


def answer_question(program, button):
    """The 是/否 question now open: its text, after pressing `button`."""
    box, text = program.message()
    buttons = {a.name: a for a in descendants(box)
               if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name != "Close"}
    if sorted(buttons) != sorted(["是", "否"]):
        raise AssertionError(f"the question's buttons are {sorted(buttons)}")
    click(buttons[button])
    wait_until("the question to close", lambda: gone(box))
    return text


def tray_reboot(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        item = tray_item(args, program)
        log_in(program, sim)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        check_tray_state(checks, args, item, sc.TRAY_UP)

        item.click(sc.TRAY_MENU[3])
        program.message()
        screenshot(args.out, "reboot-question.png")
        checks.equal("while the question is open, the commands that open a window are greyed",
                     [entry[1:] for entry in item.menu()[1:]],
                     [(label, label not in sc.TRAY_MENU[2:4]) for label in sc.TRAY_MENU])
        checks.equal("reboot: the question, answered 否", answer_question(program, "否"),
                     sc.REBOOT_QUESTION)
        time.sleep(1.5)
        checks.equal("reboot: 否 sends nothing", sim.targets_containing("SysRebootRpm"), [])

        item.click(sc.TRAY_MENU[3])
        answer_question(program, "是")
        wait_until("the reboot request", lambda: sim.targets_containing("SysRebootRpm"))
        checks.equal("reboot: status line", status_line(program, main), sc.ROUTER_RESTARTING)
        done = wait_until("the restart-done notification",
                          lambda: [n for n in notices(args, program)
                                   if n["summary"] == sc.NOTICE_RESTART_DONE], timeout=30)
        time.sleep(3.5)  # a pass more, for a notification that should not come
        checks.equal("reboot: the router got exactly one reboot request",
                     sim.targets_containing("SysRebootRpm"), [sc.REBOOT_TARGET])
        checks.equal("reboot: one notification, restart done",
                     [n["summary"] for n in notices(args, program)], [sc.NOTICE_RESTART_DONE])
        print(f"  restart done: {done[0]['body']}", flush=True)
        check_tray_state(checks, args, item, sc.TRAY_UP)

        item.click(sc.TRAY_MENU[4])
        checks.equal("tray-reboot: exit code after the menu's 退出", program.wait_exit(), 0)
        check_no_criticals(checks, program, "tray-reboot")
    finally:
        program.kill()
        sim.stop()


DHCP_PAGE = "/userRpm/AssignedIpAddrListRpm.htm"
DEVICE_WINDOW_CAPTION = "连接设备"
DEVICE_COLUMNS = ("名称", "IP", "MAC", "厂商", "连接方式", "收包", "发包", "首次发现", "最后发现")
DEVICE_JOINED = "新设备连接"
NAMES_FILE = "routerdesk-devices.csv"

# The clients the simulator makes up (tools/router-sim/router_pages.cpp): a maker's block and the
# host name its system sends, one after the other as their count grows.
SIM_STATIONS = (("A4-83-E7", "iPhone"), ("64-09-80", "MI9-xiaomi"), ("00-E0-FC", "HUAWEI_P30"),
                ("5C-0A-5B", "Galaxy-S10"), ("3C-97-0E", "DESKTOP-7Q2K1M"),
                ("A8-E3-EE", "PS4-5D21"), ("D8-BB-2C", ""), ("8C-16-45", "客厅电脑"))
SIM_WIRED = (("00-11-32", "DiskStation"), ("10-BF-48", "书房台式机"),
             ("B8-27-EB", "raspberrypi"), ("00-15-5D", "HYPER-V-VM"))


def sim_devices(stations, wired):
    """What the device window must show for the simulator's first `stations` and `wired`
    clients, by MAC: name, IP, maker and link."""
    def made_up(table, index, middle, first_address, link):
        block, host = table[index % len(table)]
        mac = f"{block}-{middle}-{index >> 8 & 0xFF:02X}-{index & 0xFF:02X}"
        return mac, (host, f"192.168.1.{first_address + index}", maker_of(mac), link)
    rows = dict(made_up(SIM_STATIONS, i, "3C", 100, "无线") for i in range(stations))
    rows.update(made_up(SIM_WIRED, i, "7A", 60, "有线") for i in range(wired))
    return rows


_makers = {}


def maker_of(mac):
    """The maker as the IEEE registry that the build compiles in names it, read here from
    Debian's own copy."""
    if not _makers:
        import csv
        with open("/usr/share/ieee-data/oui.csv", encoding="utf-8", errors="replace") as table:
            for row in csv.reader(table):
                if len(row) >= 3:
                    _makers[row[1].upper()] = row[2].strip()
    return _makers.get(mac.replace("-", "")[:6].upper(), "")


def device_table(window):
    """The device list as a screen reader meets it: its accessible, and its rows as lists of
    the cells' texts."""
    for accessible in descendants(window):
        if accessible.getRole() in (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE):
            table = accessible.queryTable()
            return accessible, [[table.getAccessibleAt(r, c).name
                                 for c in range(table.nColumns)] for r in range(table.nRows)]
    raise AssertionError(f"{window.name!r} has no table")


def device_rows(window):
    return device_table(window)[1]


def rows_by_mac(window):
    mac = DEVICE_COLUMNS.index("MAC")
    return {row[mac]: row for row in device_rows(window)}


def dhcp_in_passes(sim, what):
    start = len(sim.requests())
    found = wait_until(f"two whole passes {what}",
                       lambda: len(passes_since(sim, start)) >= 2 and passes_since(sim, start),
                       timeout=25)
    return [DHCP_PAGE in p for p in found]


def open_device_window(args, program):
    tray_item(args, program).click(sc.TRAY_MENU[1])
    return program.window(DEVICE_WINDOW_CAPTION)


def sim_control(sim, action, **query):
    """One of the simulator's control requests (no login), e.g. station/add."""
    from urllib.parse import urlencode
    from urllib.request import urlopen
    with urlopen(f"{sim.url}/__sim/{action}?{urlencode(query)}", timeout=5) as answer:
        answer.read()


def devices_window(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        item = tray_item(args, program)
        log_in(program, sim)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        checks.equal("tray menu: the device window's command second",
                     item.menu()[2][1:], (sc.TRAY_MENU[1], True))
        checks.equal("no DHCP request while the window is closed and nobody new comes",
                     dhcp_in_passes(sim, "before the device window opens"), [False, False])

        window = open_device_window(args, program)
        table, _ = device_table(window)
        checks.equal("device window: the list is named as the window for a screen reader",
                     (table.name, [table.queryTable().getColumnHeader(c).name
                                   for c in range(table.queryTable().nColumns)]),
                     (DEVICE_WINDOW_CAPTION, list(DEVICE_COLUMNS)))
        expected = sim_devices(10, 2)
        try:
            wait_until("the device rows", lambda: len(device_rows(window)) == 12, timeout=10)
        except Timeout:
            pass
        shown = rows_by_mac(window)
        checks.equal("ten stations and two wired leases, one row each", sorted(shown),
                     sorted(expected))
        columns = [DEVICE_COLUMNS.index(c) for c in ("名称", "IP", "厂商", "连接方式")]
        checks.equal("each device's name, address, maker and link",
                     {mac: tuple(row[c] for c in columns) for mac, row in shown.items()},
                     expected)
        checks.true("the stations' packet counts shown, the wired devices' left empty",
                    all((row[5].isdigit() and row[6].isdigit()) == (expected[mac][3] == "无线")
                        for mac, row in shown.items() if mac in expected))
        checks.equal("the DHCP list asked for on every pass while the window is open",
                     dhcp_in_passes(sim, "with the device window open"), [True, True])

        # Sorted by address, by the numbers: .60 and .61 before .100.
        click(table.queryTable().getColumnHeader(DEVICE_COLUMNS.index("IP")))
        ip = DEVICE_COLUMNS.index("IP")
        by_number = sorted((row[ip] for row in expected.values()),
                           key=lambda a: tuple(int(p) for p in a.split(".")))
        try:
            wait_until("the rows sorted by IP",
                       lambda: [row[ip] for row in device_rows(window)] == by_number, timeout=5)
        except Timeout:
            pass
        checks.equal("sorted by IP, by the addresses' numbers",
                     [row[ip] for row in device_rows(window)], by_number)
        mac = DEVICE_COLUMNS.index("MAC")
        chosen = device_rows(window)[3][mac]
        click(table.queryTable().getAccessibleAt(3, mac))
        passes = len(sim.targets_containing(DHCP_PAGE))
        wait_until("a refill", lambda: len(sim.targets_containing(DHCP_PAGE)) >= passes + 1)
        time.sleep(0.5)
        rows = device_rows(window)
        checks.equal("a refill keeps the sort and the selected device",
                     ([row[ip] for row in rows],
                      [rows[r][mac] for r in table.queryTable().getSelectedRows()]),
                     (by_number, [chosen]))
        screenshot(args.out, "gtk-devices.png")

        program.close(window)
        wait_until("the device window to close", lambda: gone(window))
        checks.equal("no DHCP request once the window is closed",
                     dhcp_in_passes(sim, "after the device window closed"), [False, False])
        program.close(main)
        checks.equal("devices-window: exit code", program.wait_exit(), 0)
        check_no_criticals(checks, program, "devices-window")
    finally:
        program.kill()
        sim.stop()


def devices_join(checks, args, scenario):
    sim = start_sim(args, scenario)
    program = RunningProgram(args.program, os.path.join(args.work, scenario.key))
    try:
        checks.true("first run: no names file",
                    not os.path.exists(os.path.join(program.folder, NAMES_FILE)))
        log_in(program, sim)
        program.dismiss_message()
        program.main_window(timeout=20)
        checks.equal("no DHCP request while the window is closed and nobody new comes",
                     dhcp_in_passes(sim, "after the first"), [False, False])
        checks.equal("the devices of the first run are the baseline: no notification",
                     notices(args, program), [])
        checks.equal("the first pass asked for the DHCP list once, for the baseline's names",
                     len(sim.targets_containing(DHCP_PAGE)), 1)

        mac, host = "64-09-80-12-34-56", "小明的手机"
        before = len(sim.requests())
        sim_control(sim, "station/add", mac=mac, name=host)
        told = wait_until("the join notification", lambda: notices(args, program), timeout=10)
        found = dhcp_in_passes(sim, "after the join")
        checks.equal("one notification for the device that joined",
                     [(n["summary"], n["body"]) for n in notices(args, program)],
                     [(DEVICE_JOINED, f"{maker_of(mac)} {host}（{mac}）")])
        checks.equal("one DHCP request, on the pass that found the new MAC",
                     [target for target, _ in sim.requests()[before:] if target == DHCP_PAGE],
                     [DHCP_PAGE])
        checks.equal("no DHCP request on the passes after it", found, [False, False])
        print(f"  join notification: {told[0]['body']}", flush=True)
        program.close(program.main_window())
        checks.equal("devices-join: exit code", program.wait_exit(), 0)
        checks.true("the names file knows the device that joined", mac in names_in_file(program))
        check_no_criticals(checks, program, "devices-join")
    finally:
        program.kill()
        sim.stop()


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)


def type_name(window, mac, name, shot=None, sim=None, confirm=True):
    """Names the device through its row, as a user does: a click selects it, F2 opens the name's
    entry with its text selected, the keyboard types over it and Enter keeps it. (The tree view
    does not show a screen reader the entry of a cell being edited.) With `sim`, two passes go
    by while the entry is open: their refills must not take it away."""
    table, rows = device_table(window)
    macs = [row[DEVICE_COLUMNS.index("MAC")] for row in rows]
    click(table.queryTable().getAccessibleAt(macs.index(mac), DEVICE_COLUMNS.index("IP")))
    key("F2")
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "80", name], check=True)
    time.sleep(0.3)
    if sim:
        asked = len(sim.targets_containing(DHCP_PAGE))
        wait_until("two passes while the name is typed",
                   lambda: len(sim.targets_containing(DHCP_PAGE)) >= asked + 2, timeout=15)
        time.sleep(0.5)
    if shot:
        screenshot(*shot)
    if confirm:
        key("Return")


def names_in_file(program):
    """The names file's rows: MAC -> name."""
    import csv
    path = os.path.join(program.folder, NAMES_FILE)
    with open(path, encoding="utf-8-sig", newline="") as lines:
        return {row[0]: row[1] for row in list(csv.reader(lines))[1:] if row}


def devices_rename(checks, args, scenario):
    sim = start_sim(args, scenario)
    folder = os.path.join(args.work, scenario.key)
    program = RunningProgram(args.program, folder)
    name = "客厅电视"
    tv, phone = "00-E0-FC-3C-00-02", "A4-83-E7-3C-00-00"
    name_column = DEVICE_COLUMNS.index("名称")
    try:
        log_in(program, sim)
        program.dismiss_message()
        main = program.main_window(timeout=20)
        window = open_device_window(args, program)
        wait_until("the device rows", lambda: len(device_rows(window)) == 5, timeout=10)

        type_name(window, tv, name, (args.out, "gtk-devices-renaming.png"), sim)
        try:
            wait_until("the new name in the list",
                       lambda: rows_by_mac(window)[tv][name_column] == name, timeout=5)
        except Timeout:
            pass
        checks.equal("the name typed, with two passes while the entry was open, shows in the list",
                     rows_by_mac(window)[tv][name_column], name)
        checks.equal("the name typed is in the names file at once",
                     names_in_file(program).get(tv), name)

        type_name(window, phone, "手机\U0001F600")
        program.message()
        screenshot(args.out, "gtk-devices-refused-name.png")
        refusal = program.dismiss_message()
        checks.true(f"a name GBK cannot hold is refused, naming the column and the character: "
                    f"{refusal!r}", "名称" in refusal and "U+1F600" in refusal)
        checks.equal("the refused name leaves the old one, in the list and in the file",
                     (rows_by_mac(window)[phone][name_column], names_in_file(program).get(phone)),
                     ("iPhone", ""))

        # Esc closes the window, as it does a dialog.
        click(device_table(window)[0].queryTable().getAccessibleAt(0, DEVICE_COLUMNS.index("MAC")))
        key("Escape")
        checks.true("Esc closes the device window",
                    wait_until("the device window to close", lambda: gone(window), timeout=5))
        tray_item(args, program).click(sc.TRAY_MENU[4])
        checks.equal("devices-rename: exit code after the tray menu's 退出", program.wait_exit(),
                     0)
        check_no_criticals(checks, program, "devices-rename")

        program = RunningProgram(args.program, folder)
        main = program.main_window(timeout=20)
        window = open_device_window(args, program)
        try:
            wait_until("the name after the restart",
                       lambda: rows_by_mac(window)[tv][name_column] == name, timeout=10)
        except (Timeout, KeyError):
            pass
        checks.equal("after a restart the list shows the name typed",
                     rows_by_mac(window).get(tv, [None])[name_column], name)
        # The DHCP list, read while the window is open, brings the host names and addresses:
        # the name typed stays before the host name.
        ip = DEVICE_COLUMNS.index("IP")
        try:
            wait_until("the addresses from the DHCP list",
                       lambda: all(row[ip] for row in device_rows(window)), timeout=10)
        except Timeout:
            pass
        checks.equal("after the DHCP list is read: the name typed, then the host names",
                     {mac: row[name_column] for mac, row in rows_by_mac(window).items()},
                     {**{mac: row[0] for mac, row in sim_devices(5, 0).items()}, tv: name})
        screenshot(args.out, "gtk-devices-named.png")
        checks.equal("after a restart the names file still holds it",
                     names_in_file(program).get(tv), name)
        program.close(main)
        checks.equal("devices-rename: exit code after the restart", program.wait_exit(), 0)

        # A names file that cannot be written: the name typed is not kept, and the window says
        # so each time, not only in the run's one notification.
        names_path = os.path.join(folder, NAMES_FILE)
        os.replace(names_path, names_path + ".kept")
        os.mkdir(names_path)
        program = RunningProgram(args.program, folder)
        main = program.main_window(timeout=20)
        window = open_device_window(args, program)
        wait_until("the device rows", lambda: len(device_rows(window)) == 5, timeout=10)
        for attempt, typed in enumerate(("书房电视", "卧室电视")):
            type_name(window, phone, typed)
            checks.true(f"a name that could not be saved is told ({attempt + 1})",
                        program.dismiss_message().startswith("无法保存设备名称\n"))
        checks.true("the names file's place left as it was", os.path.isdir(names_path))
        # The program ends while a name is being typed.
        type_name(window, tv, "走廊", confirm=False)
        tray_item(args, program).click(sc.TRAY_MENU[4])
        checks.equal("devices-rename: exit code when ended with a name being typed",
                     program.wait_exit(), 0)
        check_no_criticals(checks, program, "ended with a name being typed")
    finally:
        program.kill()
        sim.stop()


RUNNERS = {
    "first-run": first_run,
    "refused-login": refused_login,
    "english-firmware": english_firmware,
    "closed-without-saving": closed_without_saving,
    "slow-router": slow_router,
    "screen-reader": screen_reader,
    "english-401": english_401,
    "goes-away": goes_away,
    "silent-start": silent_start,
    "tray-watch": tray_watch,
    "tray-relogin": tray_relogin,
    "tray-reboot": tray_reboot,
    "devices-window": devices_window,
    "devices-join": devices_join,
    "devices-rename": devices_rename,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--work", required=True, help="a folder for the runs, emptied first")
    parser.add_argument("--out", required=True, help="where the screenshots go")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    os.makedirs(args.out, exist_ok=True)

    checks = Checks()
    args.desktop = DesktopBus(os.path.join(args.work, "desktop-bus"))
    try:
        sc.play(sc.GTK, {key: (lambda scenario, run=run: run(checks, args, scenario))
                         for key, run in RUNNERS.items()}, checks)
    finally:
        args.desktop.stop()
    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
