#!/usr/bin/env python3
"""End-to-end test of RouterDesk.exe: the real program under Wine on a virtual X screen, against
the simulated router on loopback, driven from outside by routerdesk_e2e_driver.exe, through the
scenarios of tests/e2e/shared/scenarios.py that the Win32 face plays.

Every check is printed as PASS or FAIL; the exit code is 1 when any failed. Screenshots and the
simulator's request logs are left in --out.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.parse
import urllib.request
from pathlib import Path

# What both e2e suites share.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "shared"))
import english_router  # noqa: E402
import scenarios as sc  # noqa: E402
from checks import Checks  # noqa: E402
from screen_reader_view import (BUTTON, EDIT, GROUP, LABEL, LOGIN_CONTROLS,  # noqa: E402
                                MAIN_CONTROLS, trimmed)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def fields_of(line):
    """A driver record: its first field, then name=value pairs."""
    parts = line.split("\t")
    values = {}
    for part in parts[1:]:
        key, _, value = part.partition("=")
        values[key] = unescape(value)
    return parts[0], values


class Session:
    """Xvfb, the Wine prefix and the simulators of one test run."""

    def __init__(self, args):
        self.args = args
        self.out = Path(args.out)
        self.out.mkdir(parents=True, exist_ok=True)
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": args.prefix,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # Not a Chinese locale: the program must not depend on the system code page.
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        self.xvfb = None
        self.sim = None
        self.others = []  # every simulator running, the current one included
        self.sim_port = None
        self.sim_log = None
        # Wine sees the Linux file system as drive Z:.
        self.icon_dir = "Z:" + str(Path(args.icons).resolve()).replace("/", "\\")

    def __enter__(self):
        self.start_xvfb()
        self.prepare_prefix()
        return self

    def __exit__(self, *exc):
        self.stop_sim()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{display}"

    def prepare_prefix(self):
        prefix = Path(self.args.prefix)
        if not (prefix / "system.reg").exists():
            subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)
        # A CJK font that Wine uses for 宋体 and for the system's own dialogs, and window frames
        # drawn by Wine itself, since Xvfb has no window manager to draw them.
        fonts = prefix / "drive_c" / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        link = fonts / "wqy-zenhei.ttc"
        if not link.exists():
            link.symlink_to(self.args.cjk_font)
        face = "WenQuanYi Zen Hei"
        link_value = f"wqy-zenhei.ttc,{face}\0\0".encode("utf-16-le").hex(",")
        lines = ["Windows Registry Editor Version 5.00", "",
                 r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]"]
        for name in ["SimSun", "宋体", "NSimSun", "新宋体", "Microsoft YaHei", "Microsoft YaHei UI"]:
            lines.append(f'"{name}"="{face}"')
        lines += ["", r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]"]
        for name in ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Segoe UI"]:
            lines.append(f'"{name}"=hex(7):{link_value}')
        lines += ["", r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]", '"Decorated"="N"', ""]
        reg = self.out / "fonts.reg"
        reg.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
        subprocess.run(["wine", "regedit", "/S", str(reg)], env=self.env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        # The server and Wine's service processes outlive the program that starts them. Started
        # here with no pipes of ours, they cannot hold a driver's output open after it has ended.
        quiet = {"env": self.env, "stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL}
        subprocess.run(["wineserver", "-p60"], **quiet, timeout=60)
        subprocess.run(["wine", self.args.driver, "state"], **quiet, timeout=120)

    def start_sim(self, name, *switches, port=0, keep_others=False):
        if not keep_others:
            self.stop_sim()
        self.sim_log = self.out / f"{name}-requests.log"
        self.sim = subprocess.Popen(
            [self.args.sim, "--port", str(port), "--log", str(self.sim_log),
             "--station-step-ms", "0", "--dial-ms", "1000", *switches],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.others.append(self.sim)
        url = self.sim.stdout.readline().strip()
        if not url.startswith("http://127.0.0.1:"):
            raise RuntimeError(f"the simulator said {url!r}")
        self.sim_port = int(url.rsplit(":", 1)[1])

    def stop_sim(self):
        for sim in self.others:
            sim.terminate()
            sim.wait()
        self.others = []
        self.sim = None

    def requests(self):
        """The request targets the simulator has seen, in order."""
        return [line.split("\t")[2] for line in self.request_lines() if line.count("\t") >= 2]

    def wait_pass_end(self, seconds=8):
        """Until the simulator answers the last page of a refresh pass that began after now."""
        count = sum(t.startswith("/userRpm/WlanStationRpm.htm") for t in self.requests())
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if sum(t.startswith("/userRpm/WlanStationRpm.htm") for t in self.requests()) > count:
                time.sleep(0.2)
                return True
            time.sleep(0.05)
        return False

    def request_lines(self, log=None):
        log = log or self.sim_log
        if not log or not log.exists():
            return []
        return log.read_bytes().decode("latin-1").splitlines()

    def driver(self, *args, timeout=60):
        result = subprocess.run(["wine", self.args.driver, *args], env=self.env,
                                capture_output=True, timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r", "")

    def start_program(self, name):
        folder = self.out / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        shutil.copy(self.args.exe, folder / "RouterDesk.exe")
        return folder

    def run_program(self, folder):
        return subprocess.Popen(["wine", "RouterDesk.exe"], cwd=folder, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screenshot(self, name, window):
        """The screen cut to a window's outer rectangle, with a margin; `window` names one of the
        program's windows or is a message box's record."""
        info = self.dump(window)[1].get("window", {}) if isinstance(window, str) else window
        path = self.out / f"{name}.png"
        full = self.out / f"{name}-screen.png"
        subprocess.run(["import", "-window", "root", str(full)], env=self.env, check=True)
        try:
            width, height = (int(v) for v in info["outer"].split("x"))
            left, top = (int(v) for v in info["at"].split(","))
            subprocess.run(["convert", str(full), "-crop",
                            f"{width + 16}x{height + 16}+{max(left - 8, 0)}+{max(top - 8, 0)}",
                            "+repage", str(path)], check=True)
            full.unlink()
        except (KeyError, ValueError):
            full.rename(path)
        print(f"screenshot {path}", flush=True)

    def dump(self, window):
        code, text = self.driver("dump", window)
        records = {"controls": {}}
        for line in text.splitlines():
            kind, values = fields_of(line)
            if kind == "control":
                records["controls"][values["name"]] = values
            elif kind == "window":
                records["window"] = values
        return code, records

    def text(self, window, control):
        code, out = self.driver("text", window, control)
        if code != 0:
            return None
        return unescape(out.splitlines()[0].split("\t", 1)[1]) if out.strip() else None

    def wait_text(self, window, control, wanted, seconds):
        deadline = time.monotonic() + seconds
        text = None
        while time.monotonic() < deadline:
            text = self.text(window, control)
            if text == wanted if isinstance(wanted, str) else wanted(text):
                return True, text
            time.sleep(0.3)
        return False, text

    def message(self, timeout_ms=15000):
        code, out = self.driver("message", str(timeout_ms))
        if code != 0:
            return None
        _, values = fields_of(out.splitlines()[0])
        return values

    def colours(self, window, control):
        code, out = self.driver("colours", window, control)
        if code != 0 or not out.strip():
            return {}
        _, values = fields_of(out.splitlines()[0])
        return {k: int(v) for k, v in values.items()}

    def state(self):
        _, out = self.driver("state")
        return {kind: values for kind, values in map(fields_of, out.splitlines())}


def wait_exit(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def check_layout(s, c, window, records, outer):
    info = records.get("window", {})
    c.check(info.get("outer") == outer, f"{window}: outer size {outer}", str(info))
    try:
        sw, sh = (int(v) for v in info["screen"].split("x"))
        ow, oh = (int(v) for v in info["outer"].split("x"))
        c.check(info["at"] == f"{(sw - ow) // 2},{(sh - oh) // 2}", f"{window}: centred on the screen",
                str(info))
    except (KeyError, ValueError):
        c.check(False, f"{window}: centred on the screen", str(info))
    c.check(info.get("sizable") == "0" and info.get("minbox") == "0" and info.get("maxbox") == "0",
            f"{window}: fixed frame without minimise and maximise buttons", str(info))
    controls = records["controls"]
    missing = [name for name, v in controls.items() if v["found"] != "1"]
    c.check(controls and not missing,
            f"{window}: all {len(controls)} controls at their layout places and sizes (96 DPI)",
            f"missing: {missing}")
    c.check(info.get("children") == str(len(controls)), f"{window}: no control beyond the layout",
            str(info.get("children")))



def stored_login(s, run, scenario):
    """A program folder holding the first run's settings file, and the scenario's router on the
    port that file names."""
    s.start_sim(scenario.key, *scenario.sim, port=run["port"])
    folder = s.start_program(scenario.key)
    shutil.copy(run["folder"] / sc.SETTINGS_FILE, folder / sc.SETTINGS_FILE)
    return folder


def first_run(s, c, run, scenario):
    """No settings file: the login window, its checks, the save, the main window and commands."""
    s.start_sim(scenario.key, *scenario.sim)
    folder = s.start_program(scenario.key)
    program = s.run_program(folder)
    code, _ = s.driver("wait", "login", "visible", "90000", timeout=120)
    c.check(code == 0, "first run: the login window shows")
    state = s.state()
    c.check(state.get("main", {}).get("visible") == "0", "first run: the main window stays hidden",
            str(state))
    c.check(state.get("main", {}).get("enabled") == "0",
            "first run: the main window is disabled while the login window is open", str(state))

    _, login = s.dump("login")
    check_layout(s, c, "login", login, "237x141")
    texts = {name: v["text"] for name, v in login["controls"].items()}
    c.check(all(v["text"] == v["expected"] for v in login["controls"].values()),
            "login: every control shows the layout's initial text (port 80, IP 192.168.1.1)",
            str(texts))
    s.screenshot("login-window", "login")

    # Enter in the account box presses OK, through the program's own message loop.
    s.driver("enter", "login", "accountBox")
    box = s.message()
    c.check(box is not None and box["text"] == sc.NOTHING_ENTERED,
            "login: Enter with nothing typed presses OK and shows the missing-login message",
            str(box))
    if box:
        c.check(box["buttons"] == "1" and box["icons"] == "0",
                "message box: one button and no icon", str(box))
        s.screenshot("message-box", box)
        s.driver("dismiss")

    s.driver("set", "login", "accountBox", sc.ACCOUNT)
    s.driver("click", "login", "loginOkButton")
    box = s.message()
    c.check(box is not None and box["text"] == sc.NOTHING_ENTERED,
            "login: an account without a password is refused", str(box))
    s.driver("dismiss")
    c.check(not (folder / sc.SETTINGS_FILE).exists(), "login: nothing is saved while refused")

    s.driver("set", "login", "passwordBox", sc.PASSWORD)
    s.driver("set", "login", "portBox", str(s.sim_port))
    s.driver("set", "login", "ipBox", "127.0.0.1")
    s.driver("click", "login", "loginOkButton")
    box = s.message()
    c.check(box is not None and box["text"] == scenario.message, "login: the save is confirmed",
            str(box))
    c.check((folder / sc.SETTINGS_FILE).is_file(), "login: the settings file is created")
    state = s.state()
    c.check(state.get("main", {}).get("visible") == "0",
            "login: the main window is still hidden while the confirmation shows", str(state))
    s.driver("dismiss")
    # Later scenarios start from this login.
    run["folder"], run["port"] = folder, s.sim_port

    code, _ = s.driver("wait", "main", "visible", "30000")
    c.check(code == 0, "the main window shows after the login")
    _, main = s.dump("main")
    shown = {name: v["text"] for name, v in main["controls"].items()}
    c.check(shown.get("lanIpBox") == scenario.shows["lanIpBox"] and
            shown.get("ssidBox") == scenario.shows["ssidBox"],
            "the first refresh pass has filled the fields when the window shows", str(shown))
    state = s.state()
    c.check(state.get("login", {}).get("exists") == "0", "the login window is gone", str(state))
    check_layout(s, c, "main", main, "632x478")
    static_texts = {n: (v["text"], v["expected"]) for n, v in main["controls"].items()
                    if not n.endswith("Box") and n not in ("stationCountLabel", "statusLine")}
    c.check(all(a == b for a, b in static_texts.values()),
            "main: labels, buttons and group boxes show the layout's texts", str(static_texts))

    for field, wanted in scenario.shows.items():
        c.check(shown.get(field) == wanted, f"main: {field} shows {wanted!r}", repr(shown.get(field)))
    c.check(any(ch.isdigit() for ch in shown.get("wanUptimeBox", "")),
            "main: wanUptimeBox shows the online time", repr(shown.get("wanUptimeBox")))

    ok, _ = s.wait_text("main", "statusLine", scenario.status, 8)
    colours = s.colours("main", "stationCountLabel")
    c.check(colours.get("purple", 0) > 0, "main: the station count is purple", str(colours))
    colours = s.colours("main", "statusLine")
    c.check(colours.get("blue", 0) > 0 and colours.get("magenta", 0) == 0,
            "main: the refresh notice is blue", str(colours))
    s.screenshot("main-window", "main")

    for command in scenario.commands:
        if command.typed is not None:
            s.driver("set", "main", "newSsidBox", command.typed)
        # Right after a pass has ended, so that the waiting message stays up until the next tick.
        s.wait_pass_end()
        before = len(s.requests())
        s.driver("click", "main", command.button)
        ok, text = s.wait_text("main", "statusLine", command.waiting, 2.5)
        c.check(ok, f"{command.button}: the status line says {command.waiting!r}", repr(text))
        colours = s.colours("main", "statusLine") if ok else {}
        c.check(colours.get("magenta", 0) > 0 and colours.get("blue", 0) == 0,
                f"{command.button}: the waiting message is magenta", str(colours))
        sent = [t for t in s.requests()[before:] if command.sent(t)]
        c.check(len(sent) == 1, f"{command.button}: the router received {command.target}...",
                str(s.requests()[before:]))
        for field, value in command.shows.items():
            ok, text = s.wait_text("main", field, value, 12)
            c.check(ok, f"{command.button}: a later tick shows {field} = {value!r}", repr(text))
        if command.button == "hangUpButton":
            colours = s.colours("main", "wanLinkBox")
            c.check(colours.get("red", 0) > 0 and colours.get("black", 0) == 0,
                    "main: the link state turns red while down", str(colours))
        ok, _ = s.wait_text("main", "statusLine", sc.REFRESH_NOTICE, 5)
        c.check(ok, f"{command.button}: the tick puts the refresh notice back")
    colours = s.colours("main", "wanLinkBox")
    c.check(colours.get("black", 0) > 0 and colours.get("red", 0) == 0,
            "main: the link state is black while up", str(colours))

    header_lines = [line for line in s.request_lines() if "/userRpm/" in line]
    # WinINet writes every header line anew as "Name: value"; the value goes as built.
    c.check(header_lines and all("\tAuthorization: YWRtaW46YWRtaW4=\t" in line
                                 for line in header_lines),
            "every request carries the Authorization value as built")
    extras = {part.split(":", 1)[0] for line in header_lines for part in line.split("\t")[3:]}
    print(f"header names seen by the router: {sorted(extras)}", flush=True)
    c.check(not ({"Cache-Control", "Pragma", "Cookie", "Accept-Encoding"} & extras),
            "no cache, cookie or compression header is added", str(sorted(extras)))

    saved = (folder / sc.SETTINGS_FILE).read_bytes()
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "closing the main window ends the process with exit code 0", str(code))
    c.check((folder / sc.SETTINGS_FILE).read_bytes() == saved,
            "closing leaves the settings file alone")


def refused_login(s, c, run, scenario):
    """A stored login that the router refuses: the message, and the refresh stops."""
    program = s.run_program(stored_login(s, run, scenario))
    box = s.message(60000)
    c.check(box is not None and box["text"] == scenario.message,
            "refused login: the failed-login message shows", str(box))
    state = s.state()
    c.check(state.get("login", {}).get("exists") == "0",
            "stored login: no login window", str(state))
    c.check(state.get("main", {}).get("visible") == "0",
            "refused login: the main window is still hidden during the first pass", str(state))
    s.driver("dismiss")
    code, _ = s.driver("wait", "main", "visible", "20000")
    c.check(code == 0, "refused login: the main window shows after the first pass")
    count = len(s.requests())
    time.sleep(7)
    c.check(len(s.requests()) == count, "refused login: the refresh has stopped",
            f"{count} -> {len(s.requests())}")
    c.check(s.message(500) is None, "refused login: the message is shown once")
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "refused login: closing ends with exit code 0", str(code))


# Win32 only; scenarios.py says why.
def redirected(s, c, run, scenario):
    """A router that redirects to another port: the transport follows, and the Authorization
    line stays behind, so the other side refuses the login."""
    s.start_sim("redirect-target")
    target_log = s.sim_log
    switches = [switch.format(other_port=s.sim_port) for switch in scenario.sim]
    s.start_sim(scenario.key, *switches, port=run["port"], keep_others=True)
    folder = s.start_program(scenario.key)
    shutil.copy(run["folder"] / sc.SETTINGS_FILE, folder / sc.SETTINGS_FILE)
    program = s.run_program(folder)
    box = s.message(60000)
    c.check(box is not None and box["text"] == scenario.message,
            "redirect: the other port refuses the login that was not passed on", str(box))
    first = s.request_lines()[:1]
    c.check(bool(first) and first[0].split("\t")[2] == "/userRpm/StatusRpm.htm" and
            "\tAuthorization: " in first[0], "redirect: the router itself got the Authorization line",
            str(first))
    followed = s.request_lines(target_log)[:1]
    c.check(bool(followed) and followed[0].split("\t")[2] == "/userRpm/StatusRpm.htm" and
            "Authorization" not in followed[0],
            "redirect: followed to the other port, without the Authorization line", str(followed))
    s.driver("dismiss")
    s.driver("wait", "main", "visible", "20000")
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "redirect: closing ends with exit code 0", str(code))


def english_firmware(s, c, run, scenario):
    """The English firmware's pages: every field as the simulator's state says, and each command
    changing that state as meant, channel, mode and width left as they were."""
    program = s.run_program(stored_login(s, run, scenario))
    code, _ = s.driver("wait", "main", "visible", "60000", timeout=90)
    c.check(code == 0, "English: the main window shows")
    first = english_router.state(s.sim_port)
    kept = english_router.settings(first)
    s.wait_pass_end()
    _, main = s.dump("main")
    shown = {name: v["text"] for name, v in main["controls"].items()}
    for field, wanted in english_router.fields(first).items():
        c.check(shown.get(field) == wanted, f"English: {field} shows {wanted!r}",
                repr(shown.get(field)))
    c.check("day(s)" in shown.get("wanUptimeBox", ""), "English: wanUptimeBox shows the online time",
            repr(shown.get("wanUptimeBox")))
    s.screenshot("main-window-english", "main")

    for command in scenario.commands:
        if command.typed is not None:
            s.driver("set", "main", "newSsidBox", command.typed)
        s.driver("click", "main", command.button)
        deadline = time.monotonic() + 10
        st = english_router.state(s.sim_port)
        while any(st[k] != v for k, v in command.change.items()) and time.monotonic() < deadline:
            time.sleep(0.3)
            st = english_router.state(s.sim_port)
        if not c.check(all(st[k] == v for k, v in command.change.items()),
                       f"English: {command.button} changes the router: {command.change}",
                       str(st)):
            continue
        c.check(english_router.settings(st) == kept,
                f"English: {command.button} leaves channel, mode and width", str(st))
        wanted = english_router.fields(st)[command.field]
        ok, text = s.wait_text("main", command.field, wanted, 12)
        c.check(ok, f"English: after {command.button} {command.field} shows {wanted!r}",
                repr(text))

    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "English: closing ends with exit code 0", str(code))


def closed_without_saving(s, c, run, scenario):
    """The login window shut by its close box: no main window, no message, exit code 0."""
    folder = s.start_program(scenario.key)
    program = s.run_program(folder)
    code, _ = s.driver("wait", "login", "visible", "30000")
    c.check(code == 0, "closed without saving: the login window shows")
    s.driver("close", "login")
    code = wait_exit(program, 20)
    c.check(code == 0, "closed without saving: the process ends with exit code 0", str(code))
    c.check(not (folder / sc.SETTINGS_FILE).exists(), "closed without saving: no settings file")


# Win32 only; scenarios.py says why.
def failed_save(s, c, run, scenario):
    """A settings file that cannot be written: the user is told why, and the window stays."""
    folder = s.start_program(scenario.key)
    # A folder in the file's place cannot be replaced by a file, even by root.
    (folder / sc.SETTINGS_FILE).mkdir()
    program = s.run_program(folder)
    s.driver("wait", "login", "visible", "30000")
    s.driver("set", "login", "accountBox", sc.ACCOUNT)
    s.driver("set", "login", "passwordBox", sc.PASSWORD)
    s.driver("click", "login", "loginOkButton")
    box = s.message()
    text = box["text"] if box else ""
    c.check(text.startswith(scenario.message) and sc.SETTINGS_FILE in text,
            "failed save: the message names the file and the reason", repr(text))
    if box:
        s.screenshot("failed-save-message", box)
    s.driver("dismiss")
    state = s.state()
    c.check(state.get("login", {}).get("visible") == "1", "failed save: the login window stays open",
            str(state))
    c.check(s.text("login", "accountBox") == sc.ACCOUNT, "failed save: what was typed stays")
    s.driver("close", "login")
    code = wait_exit(program, 20)
    c.check(code == 0, "failed save: closing the login window ends with exit code 0", str(code))


def only(colours, wanted, other):
    return colours.get(wanted, 0) > 0 and colours.get(other, 0) == 0


def english_401(s, c, run, scenario):
    """The real English firmware's answer to a wrong password: 401 and no Chinese text."""
    program = s.run_program(stored_login(s, run, scenario))
    box = s.message(60000)
    c.check(box is not None and box["text"] == scenario.message,
            "401: the failed-login message shows", str(box))
    s.driver("dismiss")
    s.driver("wait", "main", "visible", "20000")
    count = len(s.requests())
    time.sleep(10)
    c.check(len(s.requests()) == count, "401: no request in the 10 s after the refusal",
            f"{count} -> {len(s.requests())}")
    c.check(s.message(500) is None, "401: the message is shown once")
    text = s.text("main", "statusLine")
    c.check(text == scenario.status, "401: the status line says the login was refused",
            repr(text))
    colours = s.colours("main", "statusLine")
    c.check(only(colours, "red", "blue"), "401: the status line is red", str(colours))
    s.screenshot("main-window-login-refused", "main")
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "401: closing ends with exit code 0", str(code))


def router_goes_away(s, c, run, scenario):
    """Typed text GBK cannot hold, a rename that keeps the broadcast, then a router that goes
    away and comes back."""
    rename = next(command for command in sc.COMMANDS if command.button == "renameSsidButton")
    program = s.run_program(stored_login(s, run, scenario))
    s.driver("wait", "main", "visible", "30000")
    ok, _ = s.wait_text("main", "broadcastStateBox", scenario.shows["broadcastStateBox"], 10)
    c.check(ok, "goes away: the SSID is broadcast at the start")

    s.wait_pass_end()
    saves = [t for t in s.requests() if "Save=" in t]
    s.driver("set", "main", "newSsidBox", sc.UNENCODABLE_SSID)
    s.driver("click", "main", "renameSsidButton")
    box = s.message()
    text = box["text"] if box else ""
    c.check(all(piece in text for piece in sc.UNENCODABLE_REFUSAL_PIECES),
            "emoji: the refusal names the box and the character", repr(text))
    if box:
        s.screenshot("emoji-refused", box)
    s.driver("dismiss")
    time.sleep(1)
    c.check([t for t in s.requests() if "Save=" in t] == saves, "emoji: nothing is sent")

    s.driver("set", "main", "newSsidBox", rename.typed)
    s.wait_pass_end()
    before = len(s.requests())
    s.driver("click", "main", "renameSsidButton")
    ok, _ = s.wait_text("main", "ssidBox", rename.shows["ssidBox"], 12)
    sent = [t for t in s.requests()[before:] if rename.sent(t)]
    c.check(len(sent) == 1 and "broadcast=2" in sent[0], "rename: the form keeps broadcast=2",
            str(sent))
    text = s.text("main", "broadcastStateBox")
    c.check(ok and text == sc.BROADCAST_ON, "rename: the next pass still shows the broadcast",
            repr(text))

    s.stop_sim()
    start = time.monotonic()
    ok, text = s.wait_text("main", "statusLine",
                           lambda t: bool(t) and t.startswith(sc.UNREACHABLE_START), 10)
    elapsed = time.monotonic() - start
    c.check(ok and elapsed < 3 + 3, f"unreachable: a red line within one tick ({elapsed:.1f} s)",
            repr(text))
    colours = s.colours("main", "statusLine")
    c.check(only(colours, "red", "blue"), "unreachable: the status line is red", str(colours))
    s.screenshot("main-window-unreachable", "main")
    text = s.text("main", "ssidBox")
    c.check(text == rename.shows["ssidBox"], "unreachable: the fields keep the last good values",
            repr(text))

    s.driver("click", "main", "hangUpButton")
    ok, text = s.wait_text("main", "statusLine",
                           lambda t: bool(t) and t.startswith(sc.NOT_DELIVERED_START), 3)
    c.check(ok and text != sc.HANG_UP_WAITING,
            "hang-up against a router that is down: the red line, not the waiting message",
            repr(text))
    colours = s.colours("main", "statusLine")
    c.check(only(colours, "red", "magenta"), "hang-up not delivered: red", str(colours))

    s.start_sim(f"{scenario.key}-back", *scenario.sim, port=run["port"])
    ok, text = s.wait_text("main", "statusLine", sc.REFRESH_NOTICE, 10)
    c.check(ok, "back: the refresh notice returns", repr(text))
    colours = s.colours("main", "statusLine")
    c.check(only(colours, "blue", "red"), "back: the status line is blue", str(colours))
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "goes away: closing ends with exit code 0", str(code))


def silent_start(s, c, run, scenario):
    """A router that never answers at start-up: the window shows anyway, within 2 s."""
    folder = stored_login(s, run, scenario)
    # The driver waits already when the first request arrives: Wine's start-up is not counted.
    waiter = subprocess.Popen(["wine", s.args.driver, "wait", "main", "visible", "30000"],
                              env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    program = s.run_program(folder)
    deadline = time.monotonic() + 60
    while not s.requests() and time.monotonic() < deadline:
        time.sleep(0.02)
    asked = time.monotonic()
    code = waiter.wait(60)
    shown = time.monotonic() - asked
    c.check(code == 0 and shown < 2, f"silent router: the window shows within 2 s ({shown:.1f} s)")
    text = s.text("main", "statusLine")
    c.check(text == scenario.status,
            "silent router: the status line says the router is being asked", repr(text))
    s.screenshot("main-window-connecting", "main")
    # Nothing known yet: the icon is in the tray from the start, with the picture that says so.
    icon = check_tray(s, c, "routerdesk-state-unknown", "silent router", 3)
    if icon:
        tray_screenshot(s, "tray-state-unknown", icon, 260, 80)
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "silent router: closing with a request pending ends with 0", str(code))


# Active Accessibility's roles. Wine's proxies serve the generic client role for every control
# but edit boxes, and for the message box; Windows serves the role of the control's class.
ROLE_CLIENT, ROLE_ALERT, ROLE_DIALOG = 10, 8, 18
MSAA_ROLES = {GROUP: 20, LABEL: 41, EDIT: 42, BUTTON: 43}


def accessible_records(s, *command):
    _, out = s.driver(*command)
    return [fields_of(line) for line in out.splitlines()]


def check_msaa_controls(s, c, window, expected):
    """Each control's accessible name and role as a screen reader asks for them, and its size. A
    box takes its name from the label before it, colon and all, as the system gives it."""
    records = {v["id"]: v for kind, v in accessible_records(s, "accessible", window)
               if kind == "accessible"}
    c.check(sorted(records) == sorted(expected), f"{window}: MSAA finds every layout control",
            str(sorted(records)))
    roles = {}
    for identifier, (kind, name, width, height) in expected.items():
        record = records.get(identifier, {})
        shown = record.get("acc_name")
        if name is None:
            name = record.get("text")
        elif kind in (EDIT, GROUP):
            shown = trimmed(shown or "")
        role = int(record.get("role", "0"))
        roles.setdefault(kind, set()).add(record.get("role_text"))
        good_role = role == MSAA_ROLES[kind] or (kind != EDIT and role == ROLE_CLIENT)
        c.check(shown == name and good_role and record.get("size") == f"{width}x{height}",
                f"{window}: {identifier} ({kind}) is named {name!r}, has its role and is "
                f"{width}x{height}", str(record))
    print(f"note: {window}: roles served, by kind: {roles}", flush=True)


def check_msaa_message(s, c, text):
    records = accessible_records(s, "accessible-message")
    box = next((v for kind, v in records if kind == "box"), {})
    children = [v for kind, v in records if kind == "child"]
    c.check(box.get("acc_name") == "信息：" and
            int(box.get("role", "0")) in (ROLE_DIALOG, ROLE_ALERT, ROLE_CLIENT),
            "message box: MSAA names it by its caption, as a dialog", str(box))
    print(f"note: message box role served: {box.get('role_text')!r}", flush=True)
    c.check(any(v["class"] == "Static" and v["acc_name"] == text for v in children),
            "message box: its text is read out", str(children))
    c.check([v["acc_name"] for v in children if v["class"] == "Button"] == ["OK"],
            "message box: its one button is named OK", str(children))


def screen_reader_view(s, c, run, scenario):
    """What a screen reader meets in the login window, a message box and the main window."""
    s.start_sim(scenario.key, *scenario.sim)
    folder = s.start_program(scenario.key)
    program = s.run_program(folder)
    code, _ = s.driver("wait", "login", "visible", "90000", timeout=120)
    c.check(code == 0, "screen reader: the login window shows")
    check_msaa_controls(s, c, "login", LOGIN_CONTROLS)
    s.driver("click", "login", "loginOkButton")
    box = s.message()
    if box:
        check_msaa_message(s, c, scenario.message)
        s.driver("dismiss")
    for control, text in (("accountBox", sc.ACCOUNT), ("passwordBox", sc.PASSWORD),
                          ("portBox", str(s.sim_port)), ("ipBox", "127.0.0.1")):
        s.driver("set", "login", control, text)
    s.driver("click", "login", "loginOkButton")
    s.message()
    s.driver("dismiss")
    code, _ = s.driver("wait", "main", "visible", "30000")
    c.check(code == 0, "screen reader: the main window shows")
    check_msaa_controls(s, c, "main", MAIN_CONTROLS)
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "screen reader: closing ends with exit code 0", str(code))


# The tray. Wine keeps each notification-area icon in a window of its own, which the driver
# finds; it compares the picture on screen there with each of the program's pictures, and reads
# the icon's tooltip and balloon texts.
def tray(s):
    """The program's icon as the driver reads it back: picture match, distances, tooltip, and
    the balloon's text when one is up. None when no icon is in the tray."""
    _, out = s.driver("tray", s.icon_dir)
    icon, balloon = None, None
    for line in out.splitlines():
        kind, values = fields_of(line)
        if kind == "icon":
            icon = values
        elif kind == "balloon":
            balloon = values["text"]
    if icon is not None:
        icon["balloon"] = balloon
    return icon


def wait_tray(s, wanted, seconds=12):
    """Until the icon shows the picture `wanted` (a theme name) and its tooltip the state's
    words; gives back whether it did and the last reading."""
    deadline = time.monotonic() + seconds
    icon = None
    while time.monotonic() < deadline:
        icon = tray(s)
        if icon and icon.get("match") == wanted and \
                icon.get("tooltip", "").startswith(sc.TRAY_TOOLTIPS[wanted]):
            return True, icon
        time.sleep(0.3)
    return False, icon


def check_tray(s, c, wanted, what, seconds=12):
    ok, icon = wait_tray(s, wanted, seconds)
    # The picture must stand out from the others, not only come nearest.
    distances = sorted(float(v) for k, v in (icon or {}).items() if k.startswith("routerdesk-"))
    clear = len(distances) >= 2 and distances[0] < 16 <= distances[1]
    print(f"note: {what}: mean channel differences from each picture {distances}", flush=True)
    c.check(ok and clear, f"{what}: the icon shows {wanted} and says "
            f"{sc.TRAY_TOOLTIPS[wanted]!r}", str(icon))
    return icon


def has_pieces(text, pieces):
    return bool(text) and text.startswith(pieces[0]) and pieces[1] in text


def wait_balloon(s, pieces, seconds=12):
    """Until a balloon whose text starts with pieces[0] and holds pieces[1] is up."""
    deadline = time.monotonic() + seconds
    text = None
    while time.monotonic() < deadline:
        icon = tray(s)
        text = icon and icon["balloon"]
        if has_pieces(text, pieces):
            return True, text
        time.sleep(0.3)
    return False, text


def tray_screenshot(s, name, icon, width=520, height=130):
    """The screen's corner around the icon, balloon or menu included."""
    path = s.out / f"{name}.png"
    full = s.out / f"{name}-screen.png"
    subprocess.run(["import", "-window", "root", str(full)], env=s.env, check=True)
    left, top = (int(v) for v in icon["at"].split(","))
    subprocess.run(["convert", str(full), "-crop",
                    f"{width}x{height}+{max(left - 20, 0)}+{max(top - 40, 0)}", "+repage",
                    str(path)], check=True)
    full.unlink()
    print(f"screenshot {path}", flush=True)


def pick_from_tray_menu(s, item, shot=None):
    """A right click on the icon, then the menu's item by its place; the open menu is taken in
    the screenshot `shot` when named."""
    s.driver("tray-click", "right")
    if shot:
        time.sleep(1)
        tray_screenshot(s, shot, tray(s), 300, 200)
    code, _ = s.driver("menu-pick", str(sc.TRAY_MENU.index(item)), "5000")
    return code == 0


def tray_states(s, c, run, scenario):
    program = s.run_program(stored_login(s, run, scenario))
    s.driver("wait", "main", "visible", "30000")
    icon = check_tray(s, c, "routerdesk-broadband-up", "link up")
    if icon:
        tray_screenshot(s, "tray-broadband-up", icon, 260, 80)

    # A shell that says it started anew while it still has the icon: the icon stays ours to
    # change.
    c.check(s.driver("taskbar-created")[0] == 0, "TaskbarCreated is broadcast")
    s.wait_pass_end()
    s.driver("click", "main", "hangUpButton")
    icon = check_tray(s, c, "routerdesk-broadband-down", "link down (after a TaskbarCreated)")
    ok, text = wait_balloon(s, sc.LINK_DOWN_NOTICE)
    c.check(ok, "link down: the balloon tells the time it went down", repr(text))
    if ok:
        tray_screenshot(s, "tray-balloon-link-down", icon)
        tray_screenshot(s, "tray-broadband-down", icon, 260, 80)

    s.driver("click", "main", "dialButton")
    check_tray(s, c, "routerdesk-broadband-up", "dialled again")
    ok, text = wait_balloon(s, sc.LINK_BACK_NOTICE)
    c.check(ok, "link back: the balloon tells it came back, in the place of the one before",
            repr(text))
    if ok:
        tray_screenshot(s, "tray-balloon-link-back", icon)

    s.stop_sim()
    # The balloon of the link coming back may still be up; it has no part in this picture.
    icon = check_tray(s, c, "routerdesk-router-unreachable", "router away")
    if icon:
        tray_screenshot(s, "tray-router-unreachable", icon, 260, 80)
    s.start_sim(f"{scenario.key}-back", *scenario.sim, port=run["port"])
    check_tray(s, c, "routerdesk-broadband-up", "router back")

    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "tray: closing ends with exit code 0", str(code))
    _, out = s.driver("tray", s.icon_dir)
    c.check("icons=0" in out, "tray: the icon leaves with the program", out)


def tray_hide(s, c, run, scenario):
    program = s.run_program(stored_login(s, run, scenario))
    s.driver("wait", "main", "visible", "30000")
    check_tray(s, c, "routerdesk-broadband-up", "hide")
    s.wait_pass_end()
    s.driver("tray-click", "left")
    time.sleep(1)
    state = s.state()
    c.check(state.get("main", {}).get("visible") == "0" and state["main"].get("exists") == "1",
            "a click on the icon hides the main window; the program runs on", str(state))

    # The pass under way when the click came may still finish all its pages.
    time.sleep(3.5)
    before = len(s.requests())
    time.sleep(9.5)
    hidden = s.requests()[before:]
    pages = {t.split("?")[0] for t in hidden}
    c.check(len(hidden) >= 2 and pages == {"/userRpm/StatusRpm.htm"},
            f"hidden: every tick asks for page 1 only ({len(hidden)} requests in 9.5 s)",
            str(hidden))
    c.check(len(hidden) <= 4, "hidden: one request a tick", str(len(hidden)))

    c.check(pick_from_tray_menu(s, "显示/隐藏主窗口", "tray-menu"),
            "the tray menu opens and takes a choice")
    code, _ = s.driver("wait", "main", "visible", "5000")
    c.check(code == 0, "the menu's show/hide item shows the main window again")
    s.wait_pass_end()
    before = len(s.requests())
    for _ in range(3):
        s.wait_pass_end()
    shown = s.requests()[before:]
    firsts = sum(t.startswith("/userRpm/StatusRpm.htm") for t in shown)
    c.check(firsts == 3 and len(shown) == 9,
            f"shown: three requests a tick again ({len(shown)} in {firsts} ticks)", str(shown))

    # Hidden again, the program is ended from the tray as its close box would end it.
    s.driver("tray-click", "left")
    time.sleep(1)
    pick_from_tray_menu(s, "退出")
    code = wait_exit(program, 20)
    c.check(code == 0, "the menu's 退出 ends a hidden program with exit code 0", str(code))


def tray_login(s, c, run, scenario):
    folder = stored_login(s, run, scenario)
    program = s.run_program(folder)
    box = s.message(60000)
    c.check(box is not None and box["text"] == scenario.message,
            "tray login: the failed-login message shows", str(box))
    s.driver("dismiss")
    s.driver("wait", "main", "visible", "20000")
    icon = check_tray(s, c, "routerdesk-login-refused", "login refused")
    if icon:
        tray_screenshot(s, "tray-login-refused", icon, 260, 80)
    saved = (folder / sc.SETTINGS_FILE).read_bytes()

    # The close box first: nothing changes, and the refresh stays stopped.
    c.check(pick_from_tray_menu(s, "重新设置登录..."),
            "change login: the menu item is chosen")
    code, _ = s.driver("wait", "login", "visible", "10000")
    c.check(code == 0, "change login: the login window opens")
    count = len(s.requests())
    s.driver("close", "login")
    s.driver("wait", "login", "gone", "5000")
    time.sleep(4)
    c.check((folder / sc.SETTINGS_FILE).read_bytes() == saved and len(s.requests()) == count,
            "change login closed by its close box: the file and the stopped refresh unchanged")

    pick_from_tray_menu(s, "重新设置登录...")
    s.driver("wait", "login", "visible", "10000")
    shown = {box: s.text("login", box) for box in ("accountBox", "passwordBox", "portBox", "ipBox")}
    c.check(shown == {"accountBox": sc.ACCOUNT, "passwordBox": "", "portBox": str(run["port"]),
                      "ipBox": "127.0.0.1"},
            "change login: account, port and IP of the login in use, the password empty",
            str(shown))
    s.screenshot("tray-change-login-window", "login")
    state = s.state()
    c.check(state.get("main", {}).get("enabled") == "0",
            "change login: the main window waits while the login window is open", str(state))
    s.driver("set", "login", "passwordBox", "other")
    s.driver("click", "login", "loginOkButton")
    box = s.message()
    c.check(box is not None and box["text"] == sc.SAVED, "change login: the save is confirmed",
            str(box))
    s.driver("dismiss")
    c.check(s.wait_pass_end(8), "change login: the refresh runs again")
    check_tray(s, c, "routerdesk-broadband-up", "after the change of login")
    ok, text = s.wait_text("main", "statusLine", sc.REFRESH_NOTICE, 8)
    c.check(ok, "change login: the status line is the refresh notice again", repr(text))
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "tray login: closing ends with exit code 0", str(code))


def tray_reboot(s, c, run, scenario):
    program = s.run_program(stored_login(s, run, scenario))
    s.driver("wait", "main", "visible", "30000")
    check_tray(s, c, "routerdesk-broadband-up", "before the restart")

    # 否 first: nothing is sent.
    pick_from_tray_menu(s, "重启路由器...")
    box = s.message()
    c.check(box is not None and box["text"] == sc.REBOOT_QUESTION and
            box["button_texts"] == "是|否" and box["default"] == "否",
            "reboot: the question, with the buttons 是 and 否, 否 the default", str(box))
    if box:
        s.screenshot("tray-reboot-question", box)
    s.driver("dismiss", "no")
    time.sleep(1)
    c.check(not any(t.startswith("/userRpm/SysRebootRpm.htm") for t in s.requests()),
            "reboot: 否 sends nothing")

    pick_from_tray_menu(s, "重启路由器...")
    s.message()
    s.driver("dismiss", "yes")
    deadline = time.monotonic() + 30
    balloons = []
    while time.monotonic() < deadline:
        icon = tray(s)
        text = icon and icon["balloon"]
        if text and text not in balloons:
            balloons.append(text)
        if any(has_pieces(t, sc.RESTART_DONE_NOTICE) for t in balloons):
            break
        time.sleep(0.3)
    sent = [t for t in s.requests() if t.startswith("/userRpm/SysRebootRpm.htm")]
    c.check(sent == [sc.REBOOT_TARGET], "reboot: the router gets exactly the restart request",
            str(sent))
    done = [t for t in balloons if has_pieces(t, sc.RESTART_DONE_NOTICE)]
    c.check(len(done) == 1, "reboot: one balloon says the restart is done", str(balloons))
    if done and icon:
        tray_screenshot(s, "tray-balloon-restart-done", icon)
    # The balloon stays at least ten seconds: one that came in the meantime would be seen.
    time.sleep(4)
    icon = tray(s)
    if icon and icon["balloon"] and icon["balloon"] not in balloons:
        balloons.append(icon["balloon"])
    c.check(not any(has_pieces(t, sc.UNREACHABLE_NOTICE) for t in balloons) and len(balloons) == 1,
            "reboot: no balloon says the router is unreachable", str(balloons))
    check_tray(s, c, "routerdesk-broadband-up", "after the restart")
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "reboot: closing ends with exit code 0", str(code))


# The device window: read back from its ListView by the driver; the DHCP list read from the
# router's request log.
DHCP_PAGE = "/userRpm/AssignedIpAddrListRpm.htm"
STATUS_PAGE = "/userRpm/StatusRpm.htm"
DEVICE_COLUMNS = ("名称", "IP", "MAC", "厂商", "连接方式", "收包", "发包", "首次发现", "最后发现")
NAME, IP, MAC, MAKER, LINK, RECEIVED = 0, 1, 2, 3, 4, 5
NAMES_FILE = "routerdesk-devices.csv"


def device_view(s):
    """The device window as the driver reads it: frame, columns and rows (lists of texts), or
    None when there is no such window."""
    code, out = s.driver("devices")
    if code != 0:
        return None
    view = {"columns": [], "rows": [], "selected": []}
    for line in out.splitlines():
        kind, values = fields_of(line)
        if kind == "window":
            view["window"] = values
        elif kind == "column":
            view["columns"].append(values)
        elif kind == "rows":
            view["top"] = int(values["top"])
        elif kind == "row":
            texts = [values[f"c{i}"] for i in range(len(view["columns"]))]
            view["rows"].append(texts)
            if values["selected"] == "1":
                view["selected"].append(texts[MAC])
    return view


def wait_devices(s, wanted, seconds=12):
    """Until the device window's view satisfies `wanted`; the last view read."""
    deadline = time.monotonic() + seconds
    view = None
    while time.monotonic() < deadline:
        view = device_view(s)
        if view and wanted(view):
            return True, view
        time.sleep(0.3)
    return False, view


def devices_visible(s):
    return s.state().get("devices", {}).get("visible") == "1"


def wait_devices_visible(s, visible, seconds=8):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if devices_visible(s) == visible:
            return True
        time.sleep(0.2)
    return False


def whole_passes(s, start):
    """The router's requests from `start` on, one list a refresh pass (which begins with the
    status page); the first and the last are left out, as they may be cut."""
    passes = []
    for target in s.requests()[start:]:
        if target.startswith(STATUS_PAGE):
            passes.append([])
        if passes:
            passes[-1].append(target)
    return passes[1:-1]


def dhcp_in_passes(s, count=2, seconds=25):
    """Whether each of the next `count` whole passes asked for the DHCP list."""
    start = len(s.requests())
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and len(whole_passes(s, start)) < count:
        time.sleep(0.3)
    return [any(t.startswith(DHCP_PAGE) for t in p) for p in whole_passes(s, start)[:count]]


def sim_control(s, path):
    """A control request to the simulator, on loopback, without login."""
    with urllib.request.urlopen(f"http://127.0.0.1:{s.sim_port}{path}", timeout=10) as answer:
        return answer.status


def ip_key(text):
    return tuple(int(part) for part in text.split("."))


def check_sorted(c, view, column, descending, what):
    arrows = [col["sort"] for col in view["columns"]]
    wanted_arrows = ["none"] * len(arrows)
    wanted_arrows[column] = "down" if descending else "up"
    c.check(arrows == wanted_arrows, f"{what}: the header shows the sort arrow", str(arrows))
    ips = [row[IP] for row in view["rows"]]
    c.check(ips == sorted(ips, key=ip_key, reverse=descending),
            f"{what}: the rows in order of their addresses as numbers", str(ips))


def around(*frames):
    """The smallest frame record that holds every one of `frames`."""
    boxes = []
    for frame in frames:
        left, top = (int(v) for v in frame["at"].split(","))
        width, height = (int(v) for v in frame["outer"].split("x"))
        boxes.append((left, top, left + width, top + height))
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    return {"at": f"{left},{top}", "outer": f"{right - left}x{bottom - top}"}


def devices_window(s, c, run, scenario):
    program = s.run_program(stored_login(s, run, scenario))
    s.driver("wait", "main", "visible", "30000")
    c.check(dhcp_in_passes(s) == [False, False],
            "devices: no DHCP request while the window is closed and nobody new comes")

    c.check(pick_from_tray_menu(s, "连接设备...", "tray-menu-devices"),
            "devices: the tray menu's 连接设备... is chosen")
    c.check(wait_devices_visible(s, True), "devices: the window opens")
    ok, view = wait_devices(s, lambda v: len(v["rows"]) == 12)
    c.check(ok, "devices: ten stations and two wired leases, one row each",
            str(view and view["rows"]))
    if not view:
        program.kill()
        return
    info = view.get("window", {})
    c.check([col["title"] for col in view["columns"]] == list(DEVICE_COLUMNS),
            "devices: the columns and their titles", str(view["columns"]))
    c.check([col["right"] for col in view["columns"]] ==
            ["0", "0", "0", "0", "0", "1", "1", "0", "0"],
            "devices: the packet counts aligned to the right", str(view["columns"]))
    style, extended = int(info.get("list_style", 0)), int(info.get("list_ex", 0))
    LVS_REPORT, LVS_SHOWSELALWAYS, LVS_EDITLABELS = 0x1, 0x8, 0x200
    LVS_EX_FULLROWSELECT, LVS_EX_DOUBLEBUFFER = 0x20, 0x10000
    c.check(style & 0x3 == LVS_REPORT and style & LVS_SHOWSELALWAYS and style & LVS_EDITLABELS and
            extended & LVS_EX_FULLROWSELECT and extended & LVS_EX_DOUBLEBUFFER,
            "devices: a report list with full-row selection, editable names", str(info))
    c.check(info.get("list") == info.get("client"), "devices: the list fills the window",
            str(info))
    rows = view["rows"]
    names = {row[NAME] for row in rows}
    c.check({"客厅电脑", "书房台式机"} <= names, "devices: host names in GBK shown", str(names))
    c.check(all(row[MAKER] and row[MAKER] != "未知厂商" for row in rows),
            "devices: every device's maker found", str([row[MAKER] for row in rows]))
    c.check(len({row[IP] for row in rows}) == 12 and
            all(row[IP].startswith("192.168.1.") for row in rows),
            "devices: every device's own address", str([row[IP] for row in rows]))
    c.check(all(re.fullmatch(r"([0-9A-F]{2}-){5}[0-9A-F]{2}", row[MAC]) for row in rows),
            "devices: MACs written as the router writes them", str([row[MAC] for row in rows]))
    c.check(sorted(row[LINK] for row in rows) == ["无线"] * 10 + ["有线"] * 2,
            "devices: ten wireless, two wired", str([row[LINK] for row in rows]))
    c.check(all(row[RECEIVED].isdigit() for row in rows if row[LINK] == "无线") and
            all(row[-1] == "在线" for row in rows),
            "devices: packet counts for the stations, everybody online",
            str([(row[RECEIVED], row[-1]) for row in rows]))
    c.check(dhcp_in_passes(s) == [True, True],
            "devices: the DHCP list asked for on every pass while the window is open")

    # An address that sorts before the others as a number and after them as text.
    sim_control(s, "/__sim/lease/add?mac=00-11-32-AA-BB-CC&name=nas&ip=192.168.1.9")
    ok, view = wait_devices(s, lambda v: len(v["rows"]) == 13)
    c.check(ok, "devices: a wired lease added while open shows after the next pass",
            str(view and len(view["rows"])))
    # A device picked before the sort stays picked wherever the sort and the passes put it.
    picked = view["rows"][3][MAC] if view else None
    s.driver("devices-click", "3")
    s.driver("devices-sort", str(IP))
    ok, view = wait_devices(s, lambda v: v["columns"][IP]["sort"] == "up", 5)
    if view:
        check_sorted(c, view, IP, False, "a click on the IP header")
        c.check(view["rows"][0][IP] == "192.168.1.9", "sorted by IP: .9 before .100",
                str([row[IP] for row in view["rows"]]))
    s.wait_pass_end()
    s.wait_pass_end()
    view = device_view(s)
    if view:
        check_sorted(c, view, IP, False, "after two more passes")
        c.check(view["selected"] == [picked],
                "devices: the selection follows its device through the sort and the passes",
                f"{view['selected']} != [{picked}]")
    s.screenshot("devices-window", view["window"] if view else {})
    s.driver("devices-sort", str(IP))
    ok, view = wait_devices(s, lambda v: v["columns"][IP]["sort"] == "down", 5)
    if view:
        check_sorted(c, view, IP, True, "a second click on the IP header")

    s.driver("devices-key", "esc")
    c.check(wait_devices_visible(s, False), "devices: Esc closes the window")
    c.check(dhcp_in_passes(s) == [False, False],
            "devices: no DHCP request once the window is closed")
    state = s.state()
    c.check(state.get("main", {}).get("visible") == "1", "devices: the program runs on",
            str(state))

    # The main window's system menu: the same command, below the system's own.
    code, out = s.driver("system-menu", "main")
    c.check(code == 0, "the main window's system menu opens")
    if code == 0:
        time.sleep(0.5)
        s.screenshot("system-menu", around(s.dump("main")[1].get("window", {}),
                                           fields_of(out.splitlines()[0])[1]))
    code, _ = s.driver("menu-pick", "-1", "5000")
    c.check(code == 0 and wait_devices_visible(s, True),
            "the system menu's last item, 连接设备..., opens the device window")
    ok, view = wait_devices(s, lambda v: v["columns"][IP]["sort"] == "down", 5)
    c.check(ok, "devices: opened again, the sort is kept", str(view and view["columns"]))
    s.driver("devices-close")
    c.check(wait_devices_visible(s, False), "devices: the close box closes the window")
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "devices: closing the main window ends the program", str(code))


def balloons_for(s, seconds, seen):
    """Polls the tray for `seconds`, adding to `seen` each balloon as it comes up (one that is
    still up counts once)."""
    deadline = time.monotonic() + seconds
    up = None
    while time.monotonic() < deadline:
        icon = tray(s)
        text = icon and icon["balloon"]
        if text and text != up:
            seen.append(text)
        up = text
        time.sleep(0.3)
    return seen


JOINING = ("A4-83-E7-12-34-56", "Pixel-客厅")


def devices_join(s, c, run, scenario):
    folder = stored_login(s, run, scenario)
    program = s.run_program(folder)
    s.driver("wait", "main", "visible", "30000")
    seen = balloons_for(s, 7, [])
    c.check(not any("（" in text for text in seen),
            "join: no notification for the devices of the first run", str(seen))
    c.check((folder / NAMES_FILE).is_file(), "join: the first run's devices are kept")
    c.check(dhcp_in_passes(s) == [False, False],
            "join: no DHCP request while the window is closed and nobody new comes")

    start = len(s.requests())
    mac, host = JOINING
    sim_control(s, f"/__sim/station/add?mac={mac}&name={urllib.parse.quote(host)}")
    seen = balloons_for(s, 20, [])
    joins = [text for text in seen if mac in text]
    c.check(len(joins) == 1, "join: exactly one notification", str(seen))
    if joins:
        c.check(joins[0].startswith("Apple") and host in joins[0] and f"（{mac}）" in joins[0],
                "join: the notification names the maker, the host name and the MAC", joins[0])
    dhcp = [t for t in s.requests()[start:] if t.startswith(DHCP_PAGE)]
    c.check(len(dhcp) == 1, "join: one DHCP request, on the pass that found the new MAC",
            str(len(dhcp)))
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "join: closing ends with exit code 0", str(code))


def devices_rename(s, c, run, scenario):
    folder = stored_login(s, run, scenario)
    program = s.run_program(folder)
    s.driver("wait", "main", "visible", "30000")
    pick_from_tray_menu(s, "连接设备...")
    ok, view = wait_devices(s, lambda v: len(v["rows"]) == 5)
    c.check(ok, "rename: the device window lists the five stations", str(view))
    if not ok:
        program.kill()
        return
    row = view["rows"][0]
    mac, host = row[MAC], row[NAME]

    def shown_name(v, which=mac):
        return next((r[NAME] for r in v["rows"] if r[MAC] == which), None)

    def row_of(v, which=mac):
        return next(i for i, r in enumerate(v["rows"]) if r[MAC] == which)

    code, _ = s.driver("devices-rename", "0", "  客厅电视 ")
    ok, view = wait_devices(s, lambda v: shown_name(v) == "客厅电视", 5)
    c.check(code == 0 and ok, "rename: the typed name shows, the blanks around it gone",
            str(view and shown_name(view)))
    if ok:
        s.screenshot("devices-renamed", view["window"])
    names = (folder / NAMES_FILE).read_bytes().decode("utf-8-sig") \
        if (folder / NAMES_FILE).exists() else ""
    c.check(any(line.startswith(mac + ",客厅电视,") for line in names.splitlines()),
            "rename: the names file keeps it at once", names)

    # A character GBK cannot hold: refused in the house message box, the name kept.
    s.driver("devices-rename", str(row_of(view)), sc.UNENCODABLE_SSID)
    box = s.message(5000)
    c.check(box is not None and "名称" in box["text"] and "U+1F600" in box["text"],
            "rename: a name GBK cannot hold is refused, naming the column and the character",
            str(box))
    s.driver("dismiss")
    view = device_view(s)
    c.check(view and shown_name(view) == "客厅电视", "rename: the refused name is not taken",
            str(view and shown_name(view)))

    s.driver("devices-rename", str(row_of(view)), "", "esc")
    time.sleep(1)
    view = device_view(s)
    c.check(view and shown_name(view) == "客厅电视", "rename: Esc in the edit box keeps the name",
            str(view and shown_name(view)))

    # Passes while the edit box is open leave it alone, even one that brings a device that
    # sorts first; the name goes to the device edited.
    driver = subprocess.Popen(["wine", s.args.driver, "devices-rename", str(row_of(view)),
                               "客厅电视2", "hold"], env=s.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    newcomer = "A4-83-E7-00-00-01"
    sim_control(s, f"/__sim/station/add?mac={newcomer}&name=0-first")
    out = driver.communicate(timeout=60)[0].decode("utf-8", "replace").replace("\r", "")
    held = dict(fields_of(line) for line in out.splitlines()).get("held", {})
    c.check(held.get("alive") == "1" and held.get("text") == "客厅电视2",
            "rename: the edit box and its text outlive two passes", out)
    ok, view = wait_devices(s, lambda v: shown_name(v) == "客厅电视2" and
                            shown_name(v, newcomer) == "0-first", 5)
    c.check(ok, "rename: a name typed across passes goes to the device edited",
            str(view and [r[:3] for r in view["rows"]]))
    s.driver("devices-rename", str(row_of(view)), "客厅电视")
    ok, view = wait_devices(s, lambda v: shown_name(v) == "客厅电视", 5)

    # Another device named and its name taken away again: the host name comes back.
    other = next(r for r in view["rows"] if r[MAC] != mac and r[NAME])
    s.driver("devices-rename", str(row_of(view, other[MAC])), "书房")
    ok, view = wait_devices(s, lambda v: shown_name(v, other[MAC]) == "书房", 5)
    s.driver("devices-rename", str(row_of(view, other[MAC])), "")
    ok, view = wait_devices(s, lambda v: shown_name(v, other[MAC]) == other[NAME], 5)
    c.check(ok, "rename: an empty name gives the host name back",
            str(view and shown_name(view, other[MAC])))

    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "rename: closing ends with exit code 0", str(code))

    program = s.run_program(folder)
    s.driver("wait", "main", "visible", "30000")
    pick_from_tray_menu(s, "连接设备...")
    ok, view = wait_devices(s, lambda v: shown_name(v) == "客厅电视")
    c.check(ok, "rename: after a restart the window shows the name typed",
            str(view and [r[:3] for r in view["rows"]]))
    c.check(host != "客厅电视", "rename: the name shown was the host name before", host)
    s.driver("close", "main")
    code = wait_exit(program, 20)
    c.check(code == 0, "rename: the second run ends with exit code 0", str(code))


RUNNERS = {
    "first-run": first_run,
    "refused-login": refused_login,
    "redirected": redirected,
    "english-firmware": english_firmware,
    "closed-without-saving": closed_without_saving,
    "failed-save": failed_save,
    "screen-reader": screen_reader_view,
    "english-401": english_401,
    "goes-away": router_goes_away,
    "silent-start": silent_start,
    "tray-states": tray_states,
    "tray-hide": tray_hide,
    "tray-login": tray_login,
    "tray-reboot": tray_reboot,
    "devices-window": devices_window,
    "devices-join": devices_join,
    "devices-rename": devices_rename,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--icons", required=True,
                        help="the folder of the tray's pictures, <theme name>.ico")
    parser.add_argument("--prefix", default=os.environ.get("ROUTERDESK_E2E_WINEPREFIX",
                                                           "/tmp/routerdesk-e2e-win32"))
    parser.add_argument("--cjk-font", default="/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc")
    args = parser.parse_args()

    c = Checks()
    # The first run's settings file and router port, for the scenarios that start logged in.
    run = {}
    with Session(args) as s:
        sc.play(sc.WIN32, {key: (lambda scenario, play=play: play(s, c, run, scenario))
                           for key, play in RUNNERS.items()}, c)
    return c.summary()


if __name__ == "__main__":
    sys.exit(main())
