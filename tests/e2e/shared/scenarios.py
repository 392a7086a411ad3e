"""The scenarios both end-to-end suites play, as data: the simulator's switches, how the program
logs in, the commands pressed and what the status line, the fields and the router's request log
must show. Each face plays the list through its own driver (AT-SPI on GTK, the driver program
under Wine on Win32) and names controls by what they do (ssidBox, dialButton), as the layout
does; a face that can only reach a control by its layout identifier looks it up in
CONTROL_IDS."""

from dataclasses import dataclass, field

import english_router

# The system's own texts.
NOTHING_ENTERED = "没有输入 帐号 或 密码"
SAVED = "第一次配置完毕 如想重新配置 请删除 程序目录下的 无线路由配置.ini 文件即可重新配置"
SAVE_FAILED = "无法保存登录信息。"
LOGIN_FAILED = ("帐号或密码错误导致登录失败 请删除 程序目录下的 无线路由配置.ini "
                "文件后重新启动本程序设置密码")
REFRESH_NOTICE = "内置刷新频率为 3秒刷新信息一次"
# What the status line says when the router did not do what was asked (status/outcome_texts.h).
LOGIN_REFUSED_STATUS = "路由器拒绝了登录：帐号或密码错误"
UNREACHABLE_START = "无法连接路由器（"
NOT_DELIVERED_START = "命令未送达路由器（"
CONNECTING = "正在连接路由器 ..."
HANG_UP_WAITING = "网络已断开 等待刷新..."
BROADCAST_ON = "无线网络信号可被发现"
BROADCAST_OFF = "无线网络信号不可被发现"
LINK_UP = "无线路由 于 宽度通讯正常"
LINK_DOWN = "无线路由没有联网 请拨号"

# The tray (app/watchdog_texts.h): its menu below the state's words, the words each state
# begins with, the icon's theme name for it, notification titles, the reboot's question and
# what the router must get for it.
TRAY_MENU = ("显示/隐藏主窗口", "连接设备...", "重新设置登录...", "重启路由器...", "退出")
TRAY_UP = ("routerdesk-broadband-up", "宽带通讯正常")
TRAY_DOWN = ("routerdesk-broadband-down", "宽带未连接或正在拨号")
TRAY_UNREACHABLE = ("routerdesk-router-unreachable", "无法连接路由器")
TRAY_LOGIN_REFUSED = ("routerdesk-login-refused", "路由器拒绝了登录")
TRAY_UNKNOWN = ("routerdesk-state-unknown", "正在读取路由器状态 ...")
NOTICE_LINK_DOWN = "宽带断线"
NOTICE_LINK_BACK = "宽带已恢复"
NOTICE_UNREACHABLE = "无法连接路由器"
NOTICE_RESTART_DONE = "路由器重启完成"
NOTICE_LOGIN_REFUSED = "登录失败"
REBOOT_QUESTION = "确定要重启路由器吗？重启期间约一分钟无法上网。"
REBOOT_TARGET = "/userRpm/SysRebootRpm.htm?Reboot=%D6%D8%C6%F4%C2%B7%D3%C9%C6%F7"
ROUTER_RESTARTING = "路由器正在重启，约一分钟后恢复"
# The tooltip's words for each icon, and the pieces of the balloon texts that tell them apart.
TRAY_TOOLTIPS = dict((TRAY_UNKNOWN, TRAY_UP, TRAY_DOWN, TRAY_UNREACHABLE, TRAY_LOGIN_REFUSED))
LINK_DOWN_NOTICE = ("宽带于 ", " 断开：")
LINK_BACK_NOTICE = ("宽带于 ", " 恢复")
RESTART_DONE_NOTICE = ("路由器于 ", " 重启完成")
UNREACHABLE_NOTICE = ("路由器自 ", " 起无响应")

SETTINGS_FILE = "无线路由配置.ini"
ACCOUNT = "admin"
PASSWORD = "admin"
# ASCII and GBK in one name, so that a form carries both kinds of bytes.
SSID = "TP-LINK_客厅"
NEW_SSID = "RouterDesk_书房"
# A character GBK cannot hold: refused before anything is sent, the refusal naming the box
# (by layout identifier and caption) and the character.
UNENCODABLE_SSID = "客厅\U0001F600"
UNENCODABLE_REFUSAL_PIECES = ("编辑框18", "SSID号", "U+1F600")

# The Chinese router of most scenarios; the station count stands still so the label can be
# compared, and a dial completes well within a tick or two.
SIM_SWITCHES = ("--ssid", SSID, "--stations", "5", "--station-step-ms", "0", "--dial-ms", "1000",
                "--wan", "up")

# What the main window shows for SIM_SWITCHES, by field; the online time moves on between two
# looks, so it is left out. The router writes one value a line, and a value copied from its page
# keeps the line feed before it.
FIRST_STATE = {
    "lanMacBox": "\n00-0A-EB-13-7B-00",
    "lanIpBox": "\n192.168.1.1",
    "lanMaskBox": "\n255.255.255.0",
    "wirelessStateBox": "开启状态",
    "ssidBox": "\n" + SSID,
    "channelBox": "自动(当前信道\n6) ",
    "modeBox": "11bgn mixed",
    "bandwidthBox": "自动",
    "wdsStateBox": "未开启",
    "broadcastStateBox": BROADCAST_ON,
    "wanMacBox": "\n00-0A-EB-13-7B-01",
    "wanIpBox": "\n203.0.113.57",
    "wanMaskBox": "\n255.255.255.255",
    "wanGatewayBox": "\n203.0.113.1",
    "wanDnsBox": "\n198.51.100.53 , 198.51.100.54",
    "wanLinkBox": LINK_UP,
    "stationCountLabel": "无线网络连接数： \n5",
}

# The controls by what they do, and their layout identifiers. The Win32 driver finds a control
# by this name itself; AT-SPI only sees the identifier.
CONTROL_IDS = {
    "main": {
        "lanMacBox": "编辑框1", "lanIpBox": "编辑框2", "lanMaskBox": "编辑框3",
        "wirelessStateBox": "编辑框4", "ssidBox": "编辑框5", "channelBox": "编辑框6",
        "modeBox": "编辑框7", "bandwidthBox": "编辑框8", "wdsStateBox": "编辑框9",
        "wanMacBox": "编辑框10", "wanIpBox": "编辑框11", "wanMaskBox": "编辑框12",
        "wanGatewayBox": "编辑框13", "wanDnsBox": "编辑框14", "wanUptimeBox": "编辑框15",
        "wanLinkBox": "编辑框16", "broadcastStateBox": "编辑框17", "newSsidBox": "编辑框18",
        "stationCountLabel": "标签19", "statusLine": "标签17",
        "broadcastButton": "按钮1", "dialButton": "按钮2", "hangUpButton": "按钮3",
        "wirelessButton": "按钮4", "renameSsidButton": "按钮5",
    },
    "login": {
        "accountBox": "编辑框1", "passwordBox": "编辑框2", "portBox": "编辑框3",
        "ipBox": "编辑框4", "loginOkButton": "按钮1",
    },
}


@dataclass(frozen=True)
class Command:
    """One button of the main window against the Chinese router: its waiting message, the
    request the router must get exactly once (`target` starts it; `has` and `lacks` are pieces
    it must and must not hold), and what a later tick shows."""
    button: str
    waiting: str
    target: str
    shows: dict
    has: tuple = ()
    lacks: tuple = ()
    typed: str = None  # typed into newSsidBox first

    def sent(self, request):
        return (request.startswith(self.target) and all(p in request for p in self.has)
                and not any(p in request for p in self.lacks))


# The five commands in the order they are pressed on SIM_SWITCHES' router. Switching the radio
# off keeps the network broadcasting; the broadcast command that follows switches the broadcast
# off and the radio on again.
WIRELESS_FORM = "/userRpm/WlanNetworkRpm.htm?ssid1=TP-LINK_%BF%CD%CC%FC&"
COMMANDS = (
    Command("hangUpButton", HANG_UP_WAITING,
            "/userRpm/StatusRpm.htm?Disconnect=%B6%CF%20%CF%DF&wan=1", {"wanLinkBox": LINK_DOWN}),
    Command("dialButton", "拨号中 等待刷新...",
            "/userRpm/StatusRpm.htm?Connect=%C1%AC%20%BD%D3&wan=1", {"wanLinkBox": LINK_UP}),
    Command("wirelessButton", "无线网络已关闭 等待刷新...", WIRELESS_FORM,
            {"wirelessStateBox": "关闭状态", "broadcastStateBox": BROADCAST_ON},
            has=("Save=",), lacks=("ap=",)),
    Command("broadcastButton", "SSID广播已关闭 等待刷新...", WIRELESS_FORM,
            {"broadcastStateBox": BROADCAST_OFF, "wirelessStateBox": "开启状态"},
            has=("Save=", "ap=1"), lacks=("broadcast=",)),
    Command("renameSsidButton", "SSID号修改完毕 等待刷新...",
            "/userRpm/WlanNetworkRpm.htm?ssid1=RouterDesk_%CA%E9%B7%BF&",
            {"ssidBox": "\n" + NEW_SSID}, has=("Save=",), typed=NEW_SSID),
)


@dataclass(frozen=True)
class EnglishCommand:
    """One button against the English firmware: the change it must make to the router's state
    (read back from the simulator's pages) and the field that shows it."""
    button: str
    change: dict
    field: str
    typed: str = None


ENGLISH_COMMANDS = (
    EnglishCommand("broadcastButton", {"broadcast": 0, "radio": 1}, "broadcastStateBox"),
    EnglishCommand("renameSsidButton", {"ssid": "书房", "radio": 1, "broadcast": 0}, "ssidBox",
                   typed="书房"),
    EnglishCommand("wirelessButton", {"radio": 0}, "wirelessStateBox"),
    EnglishCommand("hangUpButton", {"pppoe": 0}, "wanLinkBox"),
    EnglishCommand("dialButton", {"pppoe": 1}, "wanLinkBox"),
)

GTK, WIN32 = "gtk", "win32"

# How the program gets its login: "none" (the login window is only closed), "typed" (the first
# run's login window), "stored" (the first run's settings file copied beside the program, which
# names the first router's port, so that router's port is reused; the GTK face types the same
# login in instead, which leaves the program in the same state once the message is dismissed).
NONE, TYPED, STORED = "none", "typed", "stored"


# Each face reads its tray back by its own means: the Win32 suite through the icon windows Wine
# keeps, the GTK suite over its own session bus.
TRAY_WHY = "the tray is read back by each face's own means, here through the icon windows of Wine"


@dataclass(frozen=True)
class Scenario:
    key: str
    title: str
    sim: tuple            # the simulator's switches; None: no router is started
    login: str
    faces: tuple = (GTK, WIN32)
    shows: dict = field(default_factory=dict)  # the fields once the window shows
    status: str = None    # the status line once the window shows
    message: str = None   # the message box the login ends in
    commands: tuple = ()
    why: str = ""         # for a scenario of one face: why the other does not play it


TRAY_WHY = ("the GTK suite reads the tray as a desktop does, from the StatusNotifierItem and the "
            "notification server on its own D-Bus session; the Win32 suite reads the "
            "notification area's icon through its driver under Wine in scenarios of its own")

SCENARIOS = (
    Scenario("first-run", "first run: login, fields, the five commands, close", SIM_SWITCHES,
             TYPED, shows=FIRST_STATE, status=REFRESH_NOTICE, message=SAVED, commands=COMMANDS),
    Scenario("refused-login", "a login the router refuses: one message, then the refresh stops",
             ("--password", "other"), STORED, status=LOGIN_REFUSED_STATUS, message=LOGIN_FAILED),
    Scenario("redirected", "a router that redirects elsewhere: no Authorization line follows",
             ("--redirect-to", "http://127.0.0.1:{other_port}"), STORED, faces=(WIN32,),
             message=LOGIN_FAILED,
             why="the GTK face plays redirects in its fault suite, through the hostile front that "
                 "also sends the redirect loop; there the same Authorization check is made"),
    Scenario("english-firmware", "English firmware: fields and the five commands",
             (*english_router.SIM_SWITCHES, "--station-step-ms", "0", "--dial-ms", "1000"),
             STORED, commands=ENGLISH_COMMANDS),
    Scenario("closed-without-saving", "login window closed without saving", None, NONE),
    Scenario("failed-save", "a settings file that cannot be written", None, TYPED,
             faces=(WIN32,), message=SAVE_FAILED,
             why="the handler that tells the user is shared by both faces and unit-tested on "
                 "both builds (tests/unit/login_test.cpp); end to end it is played where the "
                 "save goes through the Win32 file API, which the Linux unit run does not reach"),
    Scenario("slow-router", "slow router: the program sleeps while it waits, and takes clicks",
             ("--delay-ms", "1500", "--station-step-ms", "0"), TYPED, faces=(GTK,),
             why="it reads the program's CPU time from /proc/PID/stat; under Wine part of the "
                 "program's work is done by wineserver, another process, so the figure would "
                 "not be the program's own"),
    Scenario("screen-reader", "what a screen reader meets: names, roles and sizes",
             SIM_SWITCHES, TYPED, message=NOTHING_ENTERED),
    Scenario("english-401", "wrong password on English firmware: 401, one message, then silence",
             ("--status", "401"), STORED, status=LOGIN_REFUSED_STATUS, message=LOGIN_FAILED),
    Scenario("goes-away", "a router that goes away and comes back; rename keeps broadcasting",
             SIM_SWITCHES, STORED, shows={"broadcastStateBox": BROADCAST_ON}),
    Scenario("silent-start", "a router that never answers at start-up: the window shows anyway",
             ("--silent",), STORED, status=CONNECTING),
    # The tray, read where each face's desktop keeps it.
    Scenario("tray-watch", "tray: the icon for each state, link down and back notified, hidden "
             "window asks one page a tick", SIM_SWITCHES, TYPED, faces=(GTK,),
             why=TRAY_WHY),
    Scenario("tray-relogin", "tray: the router's password changes; a new login from the tray "
             "menu, and the refresh runs again", SIM_SWITCHES, TYPED, faces=(GTK,),
             message=LOGIN_FAILED, why=TRAY_WHY),
    Scenario("tray-reboot", "tray: reboot asked, 否 sends nothing, 是 the reboot; back notified "
             "once", (*SIM_SWITCHES, "--reboot-seconds", "3"), TYPED, faces=(GTK,),
             why=TRAY_WHY),
    Scenario("devices-window", "the device window from the tray menu: every station and wired "
             "lease listed, the DHCP list asked for every pass while it is open and no more once "
             "it is closed", (*SIM_SWITCHES, "--stations", "10", "--wired", "2"), TYPED),
    Scenario("devices-join", "a device never seen joins the Wi-Fi: one notification naming its "
             "maker and host name, none for the devices of the first run; no DHCP request while "
             "the window is closed and nobody new comes", SIM_SWITCHES, TYPED),
    Scenario("devices-rename", "a name typed in the device window is kept in the names file and "
             "shown again after a restart", SIM_SWITCHES, TYPED),
    Scenario("tray-states", "the tray icon's picture and tooltip for a link up, down, a router "
             "away and back; the balloons for the link going down and coming back",
             SIM_SWITCHES, STORED, faces=(WIN32,), why=TRAY_WHY),
    Scenario("tray-hide", "the main window hidden and shown from the tray: one request a tick "
             "while hidden, three when shown", SIM_SWITCHES, STORED, faces=(WIN32,),
             why=TRAY_WHY),
    Scenario("tray-login", "a refused login changed from the tray menu: the window prefilled, "
             "the refresh running again; the close box changes nothing",
             ("--password", "other"), STORED, faces=(WIN32,), status=LOGIN_REFUSED_STATUS,
             message=LOGIN_FAILED, why=TRAY_WHY),
    Scenario("tray-reboot", "the router restarted from the tray menu: 是/否, the request, one "
             "balloon when it is back", (*SIM_SWITCHES, "--reboot-seconds", "3"), STORED,
             faces=(WIN32,), why=TRAY_WHY),
)


def play(face, runners, checks):
    """Plays every scenario of `face` in order through `runners` (key -> function taking the
    scenario). A scenario that breaks off counts as one failure and the next one still runs."""
    keys = {s.key for s in SCENARIOS if face in s.faces}
    if set(runners) != keys:
        raise SystemExit(f"{face}: runners {sorted(runners)} do not match the scenarios "
                         f"{sorted(keys)}")
    for scenario in SCENARIOS:
        if face not in scenario.faces:
            print(f"scenario {scenario.key}: not on this face ({scenario.why})", flush=True)
            continue
        print(f"scenario {scenario.key}: {scenario.title}", flush=True)
        try:
            runners[scenario.key](scenario)
        except Exception:
            checks.broke(scenario.key)
