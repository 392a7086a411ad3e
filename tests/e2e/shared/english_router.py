"""The simulated router's state read from its own pages in the English dialect, and what the main
window shows for it. Both end-to-end suites take their expected texts from here, so they follow
the simulator rather than the program."""

import base64
import re
import urllib.request

MODES = {1: "11b only", 2: "11g only", 3: "11n only", 4: "11bg mixed", 5: "11bgn mixed"}
WIDTHS = {1: "20MHz", 2: "自动", 3: "40MHz"}
# The English firmware's WDS codes.
WDS = {0: "初始化...", 1: "扫描...", 2: "加入...", 3: "认证...", 4: "关联...", 5: "成功",
       6: "未开启"}
AUTO_CHANNEL = 15
PPPOE = 3
# The PPPoE connection state of wanPara[13].
LINK = {0: "无线路由没有联网 请拨号", 1: "无线路由 于 宽度通讯正常", 2: "无线路由拨号中..."}

# The switches of the English run in both suites: a state unlike the Chinese run's, with a mode
# and width that the program must send back unchanged.
SIM_SWITCHES = ["--dialect", "en", "--ssid", "测试网络", "--mode", "3", "--width", "3",
                "--stations", "4", "--wan", "up"]


def fetch(port, path, account="admin", password="admin"):
    login = base64.b64encode(f"{account}:{password}".encode("gbk")).decode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}",
                                     headers={"Authorization": login})
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as answer:
        return answer.read()


def array(page, name):
    """The values of one script array: texts (GBK) and numbers, without the closing 0,0."""
    match = re.search(rb"var " + name.encode() + rb" = new Array\((.*?)\);", page, re.S)
    if not match:
        raise AssertionError(f"the simulator's page has no {name}")
    values = [q.decode("gbk") if n == b"" else int(n)
              for q, n in re.findall(rb'"([^"]*)"|(-?\d+)', match.group(1))]
    return values[:-2]


def state(port):
    status = fetch(port, "/userRpm/StatusRpm.htm")
    lan, wlan, wan = (array(status, n) for n in ("lanPara", "wlanPara", "wanPara"))
    network = array(fetch(port, "/userRpm/WlanNetworkRpm.htm"), "wlanPara")
    hosts = array(fetch(port, "/userRpm/WlanStationRpm.htm?Page=1"), "wlanHostPara")
    return {
        "lanMac": lan[0], "lanIp": lan[1], "lanMask": lan[2],
        "radio": wlan[0], "ssid": wlan[1], "channel": wlan[2], "mode": wlan[3],
        "width": wlan[6], "currentChannel": wlan[9], "wds": wlan[10],
        "wanMac": wan[1], "wanIp": wan[2], "wanType": wan[3], "wanMask": wan[4],
        "wanGateway": wan[7], "dns": wan[11], "onlineTime": wan[12], "pppoe": wan[13],
        "broadcast": network[9], "networkChannel": network[10], "networkMode": network[7],
        "networkWidth": network[11], "stations": hosts[0],
    }


def settings(st):
    """What no command of the program may change."""
    return {k: st[k] for k in ("channel", "mode", "width", "networkChannel", "networkMode",
                               "networkWidth")}


def fields(st):
    """The main window's fields, by name, for the state `st`; the online time moves on between
    two looks, so it is left out."""
    if st["channel"] == AUTO_CHANNEL:
        channel = f"自动(当前信道{st['currentChannel']}) "
    else:
        channel = f"指定(当前信道{st['channel']}) "
    shown = {
        "lanMacBox": st["lanMac"], "lanIpBox": st["lanIp"], "lanMaskBox": st["lanMask"],
        "wirelessStateBox": "开启状态" if st["radio"] else "关闭状态",
        "ssidBox": st["ssid"], "channelBox": channel, "modeBox": MODES[st["mode"]],
        "bandwidthBox": WIDTHS[st["width"]], "wdsStateBox": WDS[st["wds"]],
        "broadcastStateBox": "无线网络信号可被发现" if st["broadcast"] else "无线网络信号不可被发现",
        "wanMacBox": st["wanMac"], "wanIpBox": st["wanIp"], "wanMaskBox": st["wanMask"],
        "wanGatewayBox": st["wanGateway"], "wanDnsBox": st["dns"],
        "stationCountLabel": f"无线网络连接数： {st['stations']}",
    }
    if st["wanType"] == PPPOE:
        shown["wanLinkBox"] = LINK[st["pppoe"]]
    return shown
