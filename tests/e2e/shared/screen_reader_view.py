"""What a screen reader meets in RouterDesk's two windows, the same on both faces: each control by
its layout identifier, with its kind, its accessible name and its size in pixels at 96 DPI
(scale 1), which the layout gives and no text may push.

A label is named by the text it shows (None: a text that changes, compared with what it shows
at the time); a box by the caption of the label on its row, without the blanks and colon around
it; a group box by its caption, trimmed the same way; a button by its caption."""

GROUP, LABEL, EDIT, BUTTON = "group box", "label", "edit box", "button"


def trimmed(caption):
    """A caption without the blanks, tabs and colons around it: " SSID号：" gives "SSID号"."""
    return caption.strip(" \t:：")


LOGIN_CONTROLS = {
    "标签1": (LABEL, "账户：", 40, 24),
    "编辑框1": (EDIT, "账户", 176, 24),
    "标签2": (LABEL, "密码：", 40, 24),
    "编辑框2": (EDIT, "密码", 176, 24),
    "标签3": (LABEL, "端口：", 40, 24),
    "编辑框3": (EDIT, "端口", 44, 24),
    "按钮1": (BUTTON, "确定", 64, 20),
    "标签4": (LABEL, "管理IP：", 49, 24),
    "编辑框4": (EDIT, "管理IP", 168, 24),
}
MAIN_CONTROLS = {
    "分组框2": (GROUP, "无线状态", 304, 216),
    "标签4": (LABEL, " 无线功能：", 67, 24),
    "编辑框4": (EDIT, "无线功能", 220, 24),
    "标签18": (LABEL, " SSID广播：", 67, 24),
    "编辑框17": (EDIT, "SSID广播", 220, 24),
    "标签5": (LABEL, "   SSID号：", 67, 24),
    "编辑框5": (EDIT, "SSID号", 220, 24),
    "标签6": (LABEL, "    信 道：", 67, 24),
    "编辑框6": (EDIT, "信 道", 220, 24),
    "标签7": (LABEL, "    模 式：", 67, 24),
    "编辑框7": (EDIT, "模 式", 220, 24),
    "标签8": (LABEL, " 频段带宽：", 67, 24),
    "编辑框8": (EDIT, "频段带宽", 220, 24),
    "标签9": (LABEL, "  WDS状态：", 67, 24),
    "编辑框9": (EDIT, "WDS状态", 220, 24),
    "分组框3": (GROUP, "WAN口状态", 304, 216),
    "标签10": (LABEL, "  MAC地址：", 67, 24),
    "编辑框10": (EDIT, "MAC地址", 220, 24),
    "标签11": (LABEL, "   IP地址：", 67, 24),
    "编辑框11": (EDIT, "IP地址", 220, 24),
    "标签12": (LABEL, " 子网掩码：", 67, 24),
    "编辑框12": (EDIT, "子网掩码", 220, 24),
    "标签13": (LABEL, "     网关：", 67, 24),
    "编辑框13": (EDIT, "网关", 220, 24),
    "标签14": (LABEL, "DNS服务器：", 67, 24),
    "编辑框14": (EDIT, "DNS服务器", 220, 24),
    "标签15": (LABEL, " 上网时间：", 67, 24),
    "编辑框15": (EDIT, "上网时间", 220, 24),
    "标签16": (LABEL, "路由于宽带状态：", 100, 24),
    "编辑框16": (EDIT, "路由于宽带状态", 188, 24),
    "分组框1": (GROUP, "LAN口状态", 307, 104),
    "标签1": (LABEL, "  MAC地址：", 67, 24),
    "编辑框1": (EDIT, "MAC地址", 220, 24),
    "标签2": (LABEL, "   IP地址：", 67, 24),
    "编辑框2": (EDIT, "IP地址", 220, 24),
    "标签3": (LABEL, " 子网掩码：", 67, 24),
    "编辑框3": (EDIT, "子网掩码", 220, 24),
    "分组框4": (GROUP, "无线网络连接数 和 SSID号修改", 308, 104),
    "标签19": (LABEL, None, 280, 24),
    "标签20": (LABEL, "   SSID号：", 67, 24),
    "编辑框18": (EDIT, "SSID号", 164, 24),
    "按钮5": (BUTTON, "修改", 48, 24),
    "分组框5": (GROUP, "TP-Link 控制操作", 616, 93),
    "按钮3": (BUTTON, "断开", 92, 28),
    "按钮2": (BUTTON, "拨号", 92, 28),
    "按钮4": (BUTTON, "无线网络 开/关", 92, 28),
    "按钮1": (BUTTON, "SSID广播 开/关", 92, 28),
    "标签17": (LABEL, None, 552, 24),
}
