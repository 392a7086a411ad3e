"""routerdesk-cli against the simulated router: every subcommand in one firmware dialect, the
JSON checked against its schema, the Prometheus text read by prometheus_client's own parser,
and the exit codes for a refused command, an unreachable router and a refused login.

    cli_test.py CLI SIM SCHEMA_DIR DIALECT [RUNNER...]

RUNNER (e.g. cmake/wine-run.sh) runs the CLI; the simulator always runs natively."""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request

import jsonschema
from prometheus_client.parser import text_string_to_metric_families

CLI, SIM, SCHEMAS, DIALECT = sys.argv[1:5]
RUNNER = sys.argv[5:]
SSID = "TP-LINK_客厅"
ISO_TIME = r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2}"


class Simulator:
    def __init__(self, *options):
        self.folder = tempfile.mkdtemp(prefix="routerdesk-cli-test-")
        self.process = subprocess.Popen(
            [SIM, "--port", "0", "--dialect", DIALECT, *options],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            self.stop()
            raise RuntimeError(f"routerdesk-sim gave no loopback URL: {self.url!r}")
        self.address = self.url[len("http://"):]

    def control(self, path, **query):
        with urllib.request.urlopen(f"{self.url}{path}?{urllib.parse.urlencode(query)}",
                                    timeout=10) as answer:
            return answer.status

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process.stdout.close()


def closed_port():
    """A loopback port nothing listens on: bound, then let go."""
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def run_cli(address, *arguments, password="admin", login=True, timeout=90):
    env = dict(os.environ)
    env.pop("ROUTERDESK_PASSWORD", None)
    if password is not None:
        env["ROUTERDESK_PASSWORD"] = password
    command = [*RUNNER, CLI]
    if login:
        command += ["--router", address, "--user", "admin"]
    # Files, not pipes: under Wine a service process that the program's start launched can
    # inherit its standard streams and hold a pipe open long after the program has ended, and
    # reading a pipe to its end would then wait for that process instead of the program.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run([*command, *arguments], stdout=out, stderr=err, timeout=timeout,
                              env=env).returncode
        out.seek(0)
        err.seek(0)
        return code, out.read().decode("utf-8"), err.read().decode("utf-8")


def schema(name):
    with open(os.path.join(SCHEMAS, name), encoding="utf-8") as f:
        return json.load(f)


def metrics(text):
    """{sample name with labels: value} through the real parser of the format."""
    found = {}
    for family in text_string_to_metric_families(text):
        for sample in family.samples:
            labels = ",".join(f'{k}="{v}"' for k, v in sorted(sample.labels.items()))
            found[f"{sample.name}{{{labels}}}" if labels else sample.name] = sample.value
    return found


class RouterCommandsTest(unittest.TestCase):
    """The subcommands against one router, in order: each leaves the router as the next expects."""

    @classmethod
    def setUpClass(cls):
        cls.sim = Simulator("--stations", "10", "--wired", "2", "--station-step-ms", "0",
                            "--dial-ms", "300", "--reboot-seconds", "1")

    @classmethod
    def tearDownClass(cls):
        cls.sim.stop()

    def cli(self, *arguments, **options):
        return run_cli(self.sim.address, *arguments, **options)

    def status_json(self):
        code, out, err = self.cli("status", "--json")
        self.assertEqual(code, 0, err)
        document = json.loads(out)
        jsonschema.validate(document, schema("status.schema.json"))
        return document

    def test_1_status_text_json_and_prometheus(self):
        code, out, err = self.cli("status")
        self.assertEqual((code, err), (0, ""))
        self.assertIn(f"SSID号：{SSID}\n", out)
        self.assertIn("无线网络连接数： 10\n", out)
        self.assertRegex(out, r"WAN口状态 IP地址：\d+\.\d+\.\d+\.\d+\n")

        status = self.status_json()
        self.assertEqual(status["router"]["address"], self.sim.address)
        self.assertEqual(status["router"]["firmware"], "english" if DIALECT == "en" else "chinese")
        self.assertEqual(status["wireless"]["ssid"], SSID)
        self.assertEqual(status["wireless"]["radio"]["on"], True)
        self.assertEqual(status["wireless"]["broadcast"]["on"], True)
        self.assertEqual(status["wireless"]["stations"]["count"], 10)
        self.assertEqual(status["wan"]["link"]["state"], "up")
        self.assertIsInstance(status["wan"]["uptime"]["seconds"], int)
        self.assertGreater(status["wan"]["traffic"]["bytesReceived"], 0)

        code, out, err = self.cli("status", "--prometheus")
        self.assertEqual(code, 0, err)
        found = metrics(out)
        self.assertEqual(found["routerdesk_up"], 1)
        self.assertEqual(found["routerdesk_wan_link_up"], 1)
        self.assertEqual(found['routerdesk_wan_link_state{state="up"}'], 1)
        self.assertEqual(found['routerdesk_wan_link_state{state="offline"}'], 0)
        self.assertEqual(found["routerdesk_wireless_stations"], 10)
        self.assertEqual(found["routerdesk_wireless_radio_on"], 1)
        self.assertEqual(found["routerdesk_wireless_ssid_broadcast"], 1)
        self.assertEqual(found[f'routerdesk_wireless_info{{ssid="{SSID}"}}'], 1)
        self.assertIn("routerdesk_wan_uptime_seconds", found)
        self.assertIn("routerdesk_router_uptime_seconds", found)
        # The simulator's traffic goes on between the two reads: a counter only grows.
        self.assertGreaterEqual(found["routerdesk_wan_received_bytes_total"],
                                status["wan"]["traffic"]["bytesReceived"])
        self.assertIn("# TYPE routerdesk_wan_sent_packets_total counter\n", out)

    def test_2_clients(self):
        code, out, err = self.cli("clients", "--json")
        self.assertEqual(code, 0, err)
        document = json.loads(out)
        jsonschema.validate(document, schema("clients.schema.json"))
        devices = document["devices"]
        self.assertEqual(len(devices), 12)
        self.assertEqual(sum(d["wireless"] for d in devices), 10, "stations of both pages")
        self.assertTrue(all(d["online"] for d in devices))
        named = {d["hostName"] for d in devices}
        self.assertTrue({"客厅电脑", "书房台式机"} <= named, named)

        code, out, err = self.cli("clients")
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 13)
        self.assertTrue(lines[0].startswith("名称"), lines[0])
        self.assertTrue(any("书房台式机" in line and "有线" in line for line in lines), out)

    def test_3_wireless_switches_and_rename(self):
        for arguments, check in [
            (("wifi", "off", "--wait"), lambda s: s["wireless"]["radio"]["on"] is False),
            (("wifi", "on", "--wait", "20"), lambda s: s["wireless"]["radio"]["on"] is True),
            (("broadcast", "off", "--wait"), lambda s: s["wireless"]["broadcast"]["on"] is False),
            (("broadcast", "on"), lambda s: s["wireless"]["broadcast"]["on"] is True),
            (("rename", "书房 Wi-Fi", "--wait"), lambda s: s["wireless"]["ssid"] == "书房 Wi-Fi"),
            (("rename", "--", SSID), lambda s: s["wireless"]["ssid"] == SSID),
        ]:
            code, out, err = self.cli(*arguments)
            self.assertEqual((code, err), (0, ""), arguments)
            self.assertIn("等待刷新", out.splitlines()[0], arguments)  # what the router answered
            if "--wait" in arguments:
                self.assertEqual(len(out.splitlines()), 2, out)  # and the state it then showed
            self.assertTrue(check(self.status_json()), arguments)
        # The switches keep the other wireless settings as the router has them.
        status = self.status_json()
        self.assertEqual(status["wireless"]["mode"]["code"], 5)
        self.assertEqual(status["wireless"]["bandwidth"]["code"], 2)

    def test_4_rename_refuses_text_gbk_cannot_hold(self):
        code, out, err = self.cli("rename", "客厅😀")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("U+1F600", err)
        self.assertEqual(len(err.splitlines()), 1)
        self.assertEqual(self.status_json()["wireless"]["ssid"], SSID)

    def test_5_hangup_dial_and_reboot(self):
        code, out, err = self.cli("hangup", "--wait")
        self.assertEqual(code, 0, err)
        self.assertEqual(self.status_json()["wan"]["link"]["state"], "offline")
        code, out, err = self.cli("dial", "--wait")
        self.assertEqual(code, 0, err)
        self.assertEqual(self.status_json()["wan"]["link"]["state"], "up")
        code, out, err = self.cli("reboot", "--wait", "30")
        self.assertEqual(code, 0, err)
        self.assertIn("路由器正在重启", out)
        self.assertLess(self.status_json()["router"]["uptimeSeconds"], 30)

    @unittest.skipIf(RUNNER, "Ctrl-C cannot be sent through the runner")
    def test_6_watch_prints_changes_until_interrupted(self):
        env = dict(os.environ, ROUTERDESK_PASSWORD="admin")
        watch = subprocess.Popen(
            [CLI, "--router", self.sim.address, "--user", "admin", "watch"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        lines = []

        def read():
            for raw in watch.stdout:
                lines.append(raw.decode("utf-8"))

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        try:
            deadline = time.monotonic() + 20
            while not lines and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(len(lines), 1, "the whole state first")
            self.assertIn(f"SSID号：{SSID}", lines[0])
            stations = int(re.search(r"无线网络连接数： (\d+)", lines[0]).group(1))
            self.sim.control("/__sim/station/add", mac="02-00-00-00-00-42", name="watch-test")
            while len(lines) < 2 and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(len(lines), 2, lines)
            self.assertRegex(lines[1], rf"^{ISO_TIME}  无线网络连接数： {stations + 1}\n$")
            self.assertRegex(lines[0], rf"^{ISO_TIME}  路由器：在线  ")
        finally:
            watch.send_signal(signal.SIGINT)
            code = watch.wait(10)
            self.sim.control("/__sim/station/remove", mac="02-00-00-00-00-42")
        self.assertEqual(code, 0)
        self.assertEqual(watch.stderr.read(), b"")
        watch.stderr.close()


class ExitCodesTest(unittest.TestCase):
    def assert_one_error_line(self, err, *pieces):
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertTrue(err.startswith("routerdesk-cli: "), err)
        for piece in pieces:
            self.assertIn(piece, err)

    def test_unreachable_router(self):
        address = f"127.0.0.1:{closed_port()}"
        for arguments in (("status",), ("dial",), ("wifi", "off"), ("clients", "--json")):
            code, out, err = run_cli(address, *arguments)
            self.assertEqual((code, out), (3, ""), arguments)
            self.assert_one_error_line(err, address, "连接被拒绝")
        # A scrape still gets a sample to alert on.
        code, out, err = run_cli(address, "status", "--prometheus")
        self.assertEqual(code, 3)
        self.assertEqual(metrics(out), {"routerdesk_up": 0})

    def test_refused_login(self):
        sim = Simulator()
        try:
            for arguments in (("status",), ("dial",), ("broadcast", "off"), ("watch",)):
                code, out, err = run_cli(sim.address, *arguments, password="wrong")
                self.assertEqual(code, 4, arguments)
                self.assert_one_error_line(err, "路由器拒绝了登录")
            # The password also comes from a file: its first line.
            with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
                f.write("admin\nnot this line\n")
            code, out, err = run_cli(sim.address, "--password-file", f.name, "status",
                                     password="wrong")
            os.unlink(f.name)
            self.assertEqual((code, err), (0, ""))
        finally:
            sim.stop()

    def test_refused_command(self):
        # The router answers every request with 500: the command did not take.
        sim = Simulator("--status", "500")
        try:
            code, out, err = run_cli(sim.address, "dial")
            self.assertEqual((code, out), (1, ""))
            self.assert_one_error_line(err, sim.address)
        finally:
            sim.stop()
        # The router refuses this computer outright.
        sim = Simulator("--no-authority")
        try:
            code, out, err = run_cli(sim.address, "status", "--json")
            self.assertEqual((code, out), (1, ""))
            self.assert_one_error_line(err, "路由器拒绝本机访问")
        finally:
            sim.stop()
        # The router takes the dial but the link never comes up in time.
        sim = Simulator("--wan", "offline", "--dial-ms", "60000")
        try:
            code, out, err = run_cli(sim.address, "dial", "--wait", "2")
            self.assertEqual(code, 1)
            self.assertIn("拨号", out)
            self.assert_one_error_line(err, "within 2 s")
        finally:
            sim.stop()

    def test_usage(self):
        code, out, err = run_cli("", "--help", login=False)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("Exit codes:", out)
        code, out, err = run_cli("", "--version", login=False)
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^routerdesk-cli \d+\.\d+\.\d+\n$")
        for arguments in (("status", "--password", "admin"), ("wifi", "maybe"), ()):
            code, out, err = run_cli("127.0.0.1:1", *arguments)
            self.assertEqual((code, out), (2, ""), arguments)
            self.assert_one_error_line(err)
        # No password anywhere: a usage mistake, and nothing is sent.
        code, out, err = run_cli("127.0.0.1:1", "status", password=None)
        self.assertEqual(code, 2)
        self.assert_one_error_line(err, "ROUTERDESK_PASSWORD")
        # A settings file that is not there.
        code, out, err = run_cli("", "--settings", "/nonexistent/routerdesk.ini", "status",
                                 login=False)
        self.assertEqual(code, 2)
        self.assert_one_error_line(err, "/nonexistent/routerdesk.ini")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
