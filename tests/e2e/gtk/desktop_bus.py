"""What a desktop offers the program on its session bus, played on the test's own bus: a tray
(org.kde.StatusNotifierWatcher, which StatusNotifierItems register with) and a notification
server (org.freedesktop.Notifications). Run as a script it serves both and writes what it gets
as JSON lines; the classes below start it and read the program's tray item and notifications.

A separate process on purpose: libnotify waits for the answer to every Notify, and a server in
the test's own process would answer only while the test happens to dispatch events."""

import json
import os
import subprocess
import sys
import time

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
NOTIFICATIONS = "org.freedesktop.Notifications"
DBUSMENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"


def serve(record_path):
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    records = open(record_path, "a", encoding="utf-8")

    def pid_of(sender):
        return int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s",
                                     [sender]))

    def record(**fields):
        records.write(json.dumps(fields, ensure_ascii=False) + "\n")
        records.flush()

    class Watcher(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, "/StatusNotifierWatcher")
            self.items = []

        @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            # An item names either its object path (on the caller's connection) or a bus name.
            name, path = (sender, service) if service.startswith("/") else \
                (service, "/StatusNotifierItem")
            self.items.append(name + path)
            record(event="item", bus_name=name, path=path, pid=pid_of(sender))
            self.StatusNotifierItemRegistered(name + path)

        @dbus.service.method(WATCHER, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemRegistered(self, service):
            pass

        @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
        def Get(self, interface, name):
            return self.GetAll(interface)[name]

        @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            return {"ProtocolVersion": dbus.Int32(0),
                    "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                    "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s")}

    class Notifications(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, "/org/freedesktop/Notifications")
            self.last_id = 0

        @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u",
                             sender_keyword="sender")
        def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints,
                   expire_timeout, sender=None):
            if replaces_id:
                shown = int(replaces_id)
            else:
                self.last_id += 1
                shown = self.last_id
            record(event="notify", pid=pid_of(sender), app_name=str(app_name),
                   replaces_id=int(replaces_id), id=shown, app_icon=str(app_icon),
                   summary=str(summary), body=str(body))
            return dbus.UInt32(shown)

        @dbus.service.method(NOTIFICATIONS, out_signature="as")
        def GetCapabilities(self):
            return ["body"]

        @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
        def GetServerInformation(self):
            return ("routerdesk-e2e", "RouterDesk tests", "1", "1.2")

        @dbus.service.method(NOTIFICATIONS, in_signature="u")
        def CloseNotification(self, notification_id):
            self.NotificationClosed(notification_id, 3)

        @dbus.service.signal(NOTIFICATIONS, signature="uu")
        def NotificationClosed(self, notification_id, reason):
            pass

    services = [Watcher(), Notifications()]
    names = [dbus.service.BusName(WATCHER, bus), dbus.service.BusName(NOTIFICATIONS, bus)]
    print("ready", flush=True)
    GLib.MainLoop().run()
    del services, names


class DesktopBus:
    """The tray and notification server of the test's session bus, in a process of their own."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.record_path = os.path.join(folder, "desktop-bus.jsonl")
        open(self.record_path, "w").close()
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), self.record_path],
            stdout=subprocess.PIPE, stderr=open(os.path.join(folder, "desktop-bus.stderr"), "w"),
            text=True)
        if self.process.stdout.readline().strip() != "ready":
            self.stop()
            raise RuntimeError("the tray and notification server did not start")
        self.bus = dbus.SessionBus()

    def records(self, event, pid):
        with open(self.record_path, encoding="utf-8") as lines:
            rows = [json.loads(line) for line in lines if line.strip()]
        return [row for row in rows if row["event"] == event and row["pid"] == pid]

    def notifications(self, pid):
        """Every Notify call of the process, oldest first."""
        return self.records("notify", pid)

    def tray_item(self, pid):
        """The last item the process registered, or None."""
        items = self.records("item", pid)
        return TrayItem(self.bus, items[-1]["bus_name"], items[-1]["path"]) if items else None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class TrayItem:
    """A StatusNotifierItem as a tray reads it: its properties and its menu."""

    def __init__(self, bus, bus_name, path):
        self.bus = bus
        self.bus_name = bus_name
        self.object = bus.get_object(bus_name, path, introspect=False)

    def prop(self, name):
        return self.object.Get(ITEM, name, dbus_interface=PROPERTIES)

    def icon_file(self, size="22x22"):
        """Where a tray finds the picture it is told to show: the theme folder the item names,
        the icon by its name."""
        return os.path.join(str(self.prop("IconThemePath")), "hicolor", size, "status",
                            str(self.prop("IconName")) + ".png")

    def _menu(self):
        return self.bus.get_object(self.bus_name, str(self.prop("Menu")), introspect=False)

    def menu(self):
        """The menu's entries below its root, separators left out: (id, label, enabled)."""
        _, (_, _, children) = self._menu().GetLayout(0, -1, dbus.Array([], signature="s"),
                                                     dbus_interface=DBUSMENU)
        entries = []
        for child in children:
            entry_id, props, _ = child
            if props.get("type") == "separator" or not props.get("visible", True):
                continue
            entries.append((int(entry_id), str(props.get("label", "")),
                            bool(props.get("enabled", True))))
        return entries

    def click(self, label):
        """What a tray does when the user picks the entry: the menu's "clicked" event."""
        for entry_id, text, enabled in self.menu():
            if text == label:
                self._menu().Event(entry_id, "clicked", dbus.Int32(0, variant_level=1),
                                   dbus.UInt32(int(time.time())), dbus_interface=DBUSMENU)
                return
        raise AssertionError(f"no tray menu entry {label!r}")

    def middle_click(self):
        self.object.SecondaryActivate(0, 0, dbus_interface=ITEM)


if __name__ == "__main__":
    serve(sys.argv[1])
