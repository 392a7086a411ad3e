#!/usr/bin/env bash
# The Debian package end to end: built and checked by lintian, installed with apt into a fresh
# Debian 12 (minbase) chroot, both programs run there against a simulated router on the host
# (the chroot shares the host's network, so 127.0.0.1 is the same), the menu entry and the
# metainfo validated, then purged, and the chroot compared with itself before the install.
# Needs root (debootstrap, chroot, mounts). Everything it makes stays in build/package-check/.
# Usage: tests/package/check_package.sh [--keep]   (--keep: leave the chroot for a look)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

keep=0
[ "${1:-}" = --keep ] && keep=1
if [ "$(id -u)" -ne 0 ]; then
    echo "check_package: needs root (debootstrap, chroot, mounts)" >&2
    exit 2
fi

work=$repo/build/package-check
root=$work/chroot
# The mirror of the host's own apt sources; Debian's archive is the only place this script
# reaches beyond loopback.
mirror=http://deb.debian.org/debian
# A clean minbase system, kept as a tarball between runs so that a second run does not fetch it
# again; delete it to start from the archive.
base=$work/bookworm-minbase.tar
# The unprivileged user who runs the programs, as on a desktop; root runs them once more.
user_id=4242
user_home=/home/desk

mounts=()
pids=()
failed=0
cleanup() {
    local pid mount i
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        mount=${mounts[i]}
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null ||
            echo "check_package: could not unmount $mount" >&2
    done
    if [ "$keep" -eq 0 ]; then
        remove_root
    fi
}
# Only once nothing is mounted below it: removing a bind mount's content would remove the
# host's own files (/dev, the X socket folder).
remove_root() {
    if grep -q " $root/" /proc/self/mounts; then
        echo "check_package: something is still mounted below $root; not removing it" >&2
        return 1
    fi
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bind() {  # bind SOURCE TARGET_IN_CHROOT
    mkdir -p "$root$2"
    mount --bind "$1" "$root$2"
    mounts+=("$root$2")
}

stage_start=0
stage() {
    [ "$stage_start" -eq 0 ] || stage_end
    stage_name=$1
    stage_start=$(date +%s%N)
    echo "=== package: $stage_name"
}
stage_end() {
    local ms=$((($(date +%s%N) - stage_start) / 1000000))
    timings+=("$(printf '%-38s %4d.%01d s' "$stage_name" $((ms / 1000)) $((ms % 1000 / 100)))")
    stage_start=0
}
timings=()

fail() {
    echo "check_package: FAILED: $*" >&2
    failed=1
}

# A command inside the chroot, as root.
in_root=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
in_root() {
    "${in_root[@]}" "$@"
}
# A command inside the chroot, as the desktop user; an array, so that a command started in the
# background is the process itself (a function there would run in a subshell of its own).
as_user=(chroot "$root" /usr/bin/setpriv --reuid=$user_id --regid=$user_id --clear-groups
    /usr/bin/env -i PATH=/usr/bin:/bin HOME=$user_home XDG_CONFIG_HOME=$user_home/.config
    LANG=C.UTF-8)
as_user() {
    "${as_user[@]}" "$@"
}

# Every path of the chroot but the kernel's, the temporary and apt's and dpkg's own bookkeeping.
listing() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./tmp \
        -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/log \
        -o -path ./root \) -prune -o -print | sed 's/^\.//' | sort)
}

mkdir -p "$work"
stage "package build"
cmake --workflow --preset linux-package >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "the package did not build"; exit 1; }
debs=("$repo"/build/linux-package/routerdesk_*.deb)
[ ${#debs[@]} -eq 1 ] || { fail "expected one package, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Section Depends

stage "lintian"
# As root lintian says so on stderr; its findings go to stdout.
lintian_out=$(lintian --display-info --pedantic "$deb" 2>/dev/null) || true
echo "${lintian_out:-(no findings)}"
if grep -q '^E:' <<<"$lintian_out"; then
    fail "lintian reports errors"
fi

stage "simulator and tools"
# The simulator and the settings writer of the Linux build, which the other tests use too.
if [ ! -f build/linux/build.ninja ]; then
    cmake --preset linux >/dev/null
fi
cmake --build --preset linux -j 2 --target routerdesk-sim routerdesk-bench >/dev/null
sim=$repo/build/linux/tools/router-sim/routerdesk-sim
bench=$repo/build/linux/bench/routerdesk-bench

stage "chroot"
remove_root || exit 1
mkdir -p "$root"
if [ -f "$base" ]; then
    tar -xf "$base" -C "$root"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; exit 1; }
    tar -cf "$base.part" -C "$root" . && mv "$base.part" "$base"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/proc"
mount -t proc proc "$root/proc"
mounts+=("$root/proc")
bind /dev /dev
bind /dev/pts /dev/pts
mkdir -p /tmp/.X11-unix
bind /tmp/.X11-unix /tmp/.X11-unix
in_root useradd --create-home --home-dir $user_home --uid $user_id --user-group desk

stage "dependencies"
# The package's dependencies and recommendations first (of alternatives the first, as apt
# takes it), so that the listing before the install holds them and the comparison after the
# purge sees the package's own files alone.
depends=$(dpkg-deb -f "$deb" Depends Recommends | sed 's/^[A-Za-z-]*://' | tr ',' '\n' |
    sed 's/(.*)//; s/|.*//; s/ //g' | grep .)
in_root apt-get update -q >"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "apt-get update failed"; exit 1; }
# dbus-daemon is the test's own: the session bus of the program's run (see below).
# shellcheck disable=SC2086
in_root apt-get install -y -q --no-install-recommends $depends dbus-daemon >>"$work/apt.log" 2>&1 ||
    { tail -20 "$work/apt.log"; fail "the dependencies did not install"; exit 1; }
listing >"$work/before.txt"

stage "apt install"
cp "$deb" "$root/tmp/"
in_root apt install -y "./tmp/$(basename "$deb")" 2>&1 | grep -v "^WARNING: apt does not" |
    tee -a "$work/apt.log" | grep -E "^(Setting up|Unpacking|E:)" || true
in_root dpkg-query -W -f='${Status}\n' routerdesk | grep -q "install ok installed" ||
    { fail "routerdesk is not installed"; exit 1; }
in_root dpkg -L routerdesk >"$work/files.txt"

stage "versions"
version=$(dpkg-deb -f "$deb" Version)
for program in routerdesk routerdesk-cli; do
    # Without DISPLAY: the GUI must answer --version before it looks for a display.
    out=$(as_user /usr/bin/$program --version 2>&1) || fail "$program --version failed: $out"
    echo "$out"
    [ "$out" = "$program $version" ] || fail "$program --version said '$out'"
done
as_user man -w routerdesk routerdesk-cli >/dev/null 2>&1 ||
    echo "(man is not in minbase; the pages were checked by lintian)"

stage "validators"
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files.txt")
metainfo=$(grep '^/usr/share/metainfo/.*\.xml$' "$work/files.txt")
echo "desktop-file-validate $desktop"
desktop-file-validate "$root$desktop" || fail "desktop-file-validate"
echo "appstreamcli validate --no-net $metainfo"
appstreamcli validate --no-net "$root$metainfo" || fail "appstreamcli validate"
# The names the entry and the metainfo use must be what the package holds.
icon=$(sed -n 's/^Icon=//p' "$root$desktop")
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', not installed"
for size in 16x16 48x48 scalable; do
    ls "$root/usr/share/icons/hicolor/$size/apps/$icon".* >/dev/null 2>&1 ||
        fail "no $size icon '$icon' in hicolor"
done
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$root$metainfo" ||
    fail "the metainfo does not launch $(basename "$desktop")"

# Waits for the main window of the process PID to be shown on $display.
wait_for_window() {
    local window
    for _ in $(seq 300); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$1" \
            --name 'TP-Link TL-WR745N' 2>/dev/null | head -1) || true
        if [ -n "$window" ]; then
            echo "main window mapped: $(DISPLAY=$display xdotool getwindowname "$window")"
            return 0
        fi
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stage "GUI against the simulator"
ssid="RouterDesk 检查"
"$sim" --port 0 --ssid "$ssid" --log "$work/sim.log" >"$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    grep -q '^http://' "$work/sim.out" 2>/dev/null && break
    sleep 0.1
done
port=$(sed -n 's|^http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/sim.out" | head -1)
[ -n "$port" ] || { cat "$work/sim.out"; fail "the simulator did not start"; exit 1; }
# The settings file where the installed program looks for it: /usr/bin is not the user's to
# write, so the user's configuration folder.
mkdir -p "$root$user_home/.config/routerdesk"
"$bench" write-settings "$root$user_home/.config/routerdesk" "$port"
chown -R $user_id:$user_id "$root$user_home/.config"

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 -u "$displayfd" display_number
display=":$display_number"

# A desktop's session bus with a tray on it: the bus in the chroot (its daemon looks the users
# up, and the chroot's user is not the host's) on an abstract socket, which the host reaches
# since the chroot shares its network; the tray on the host, the end-to-end tests'
# StatusNotifierWatcher. It shows where the installed program tells a tray to find its pictures.
tray=$work/tray
rm -rf "$tray"
mkdir -p "$tray"
bus=unix:abstract=routerdesk-package-check-$$
cat >"$root/tmp/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
in_root dbus-daemon --config-file=/tmp/bus.conf --nofork --nopidfile >"$tray/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --dest=org.freedesktop.DBus --print-reply \
        / org.freedesktop.DBus.ListNames >/dev/null 2>&1 && break
    sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$bus PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 \
    "$repo/tests/e2e/gtk/desktop_bus.py" "$tray/records.jsonl" >"$tray/serve.out" \
    2>"$tray/serve.err" &
pids+=($!)
for _ in $(seq 100); do
    grep -q ready "$tray/serve.out" 2>/dev/null && break
    sleep 0.1
done
grep -q ready "$tray/serve.out" || { cat "$tray/bus.log" "$tray/serve.err"; fail "no tray"; }

"${as_user[@]}" DISPLAY="$display" NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
    DBUS_SESSION_BUS_ADDRESS=$bus /usr/bin/routerdesk >"$work/gui.log" 2>&1 &
gui=$!
pids+=($gui)
if wait_for_window "$gui"; then
    # One pass after the window: the first ran before it was shown.
    sleep 4
    DISPLAY=$display import -window root "$work/gui.png" 2>/dev/null || true
    echo "screenshot: $work/gui.png"
else
    cat "$work/gui.log"
    fail "the main window never mapped"
fi
for page in /userRpm/StatusRpm.htm /userRpm/WlanNetworkRpm.htm /userRpm/WlanStationRpm.htm; do
    count=$(grep -c "$page" "$work/sim.log" || true)
    echo "the simulator served $page $count times"
    [ "$count" -ge 2 ] || fail "the GUI did not ask for $page twice"
done
# The tray item of the program (its process id is the same outside the chroot): its theme
# folder must be the installed one, and hold the picture it names.
DBUS_SESSION_BUS_ADDRESS=$bus PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 - "$repo/tests/e2e/gtk" "$tray/records.jsonl" "$gui" "$root" <<'EOF' ||
import json, os, sys, time
sys.path.insert(0, sys.argv[1])
import dbus
import desktop_bus
records, pid, root = sys.argv[2], int(sys.argv[3]), sys.argv[4]
item = None
for _ in range(100):
    with open(records, encoding="utf-8") as lines:
        rows = [json.loads(line) for line in lines if line.strip()]
    items = [row for row in rows if row["event"] == "item" and row["pid"] == pid]
    if items:
        item = desktop_bus.TrayItem(dbus.SessionBus(), items[-1]["bus_name"], items[-1]["path"])
        break
    time.sleep(0.2)
if item is None:
    sys.exit("the program put no icon in the tray")
folder, picture = str(item.prop("IconThemePath")), item.icon_file("22x22")
print("tray icon:", item.prop("IconName"), "from", folder)
if folder != "/usr/share/routerdesk/icons":
    sys.exit("the tray is told to look in " + folder)
if not os.path.isfile(root + picture):
    sys.exit("the tray's picture is not installed: " + picture)
# The simulator's devices join at the first pass: their notifications show a picture too.
with open(records, encoding="utf-8") as lines:
    rows = [json.loads(line) for line in lines if line.strip()]
for notice in [row for row in rows if row["event"] == "notify" and row["pid"] == pid]:
    print("notification:", notice["summary"], "with", notice["app_icon"])
    if not notice["app_icon"].startswith(folder + "/") or \
            not os.path.isfile(root + notice["app_icon"]):
        sys.exit("the notification's picture is not installed: " + notice["app_icon"])
EOF
    fail "the tray icon's folder"

stage "routerdesk-cli against the simulator"
# With no --settings: the same file the GUI took, found by the same rule.
cli_out=$(as_user /usr/bin/routerdesk-cli status 2>&1) || fail "routerdesk-cli status: $cli_out"
echo "$cli_out"
grep -qF "$ssid" <<<"$cli_out" || fail "routerdesk-cli status does not show the SSID '$ssid'"
as_user /usr/bin/routerdesk-cli status --json >"$work/status.json" 2>&1 ||
    fail "status --json: $(cat "$work/status.json")"
# Debian's Python, which has jsonschema (scripts/install-deps.sh).
/usr/bin/python3 -c '
import json, sys
import jsonschema
jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))
print("status --json follows the installed schema")
' "$root/usr/share/routerdesk/status.schema.json" "$work/status.json" ||
    fail "status --json against the installed schema"
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || true

stage "as root"
# Root may write to /usr/bin, yet an installed program keeps its settings in root's own folder:
# the window comes up with the login found there, and the comparison after the purge shows that
# nothing landed beside the program (/root itself is not compared).
mkdir -p "$root/root/.config/routerdesk"
"$bench" write-settings "$root/root/.config/routerdesk" "$port"
"${in_root[@]}" DISPLAY="$display" NO_AT_BRIDGE=1 GDK_BACKEND=x11 /usr/bin/routerdesk \
    >"$work/gui-root.log" 2>&1 &
gui=$!
pids+=($gui)
wait_for_window "$gui" || { cat "$work/gui-root.log"; fail "root's window never mapped"; }
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || true
root_out=$(in_root /usr/bin/routerdesk-cli status 2>&1) || fail "root's routerdesk-cli: $root_out"
grep -qF "$ssid" <<<"$root_out" && echo "root's routerdesk-cli status shows the SSID"
ls "$root/root/.config/routerdesk"

stage "purge"
in_root apt-get purge -y -q routerdesk >>"$work/apt.log" 2>&1 || fail "apt-get purge failed"
left=0
while read -r path; do
    if [ -f "$root$path" ] || [ -L "$root$path" ]; then
        echo "left behind: $path"
        left=1
    elif [ -d "$root$path" ] && ! in_root dpkg-query -S "$path" >/dev/null 2>&1; then
        echo "folder left behind: $path"
        left=1
    fi
done <"$work/files.txt"
[ "$left" -eq 0 ] || fail "the purge left files of the package"
echo "$(grep -c . "$work/files.txt") paths of the package: all gone"
listing >"$work/after.txt"
# What is new since before the install. The user's own configuration folder stays: it holds
# the router login and the logs, which are the user's, not the package's. So does an empty
# ~/.cache: GLib makes the user's cache folder at a GTK program's start, and nothing of ours
# goes into it (a file in it would be listed, and fail).
comm -13 "$work/before.txt" "$work/after.txt" >"$work/new.txt"
comm -23 "$work/before.txt" "$work/after.txt" >"$work/gone.txt"
unexpected=$(grep -v -e "^$user_home/.config\(/routerdesk\(/.*\)\?\)\?$" -e "^$user_home/.cache$" \
    "$work/new.txt" || true)
echo "new since the install: $(grep -c . "$work/new.txt" || true) paths, of which not the user's" \
    "settings: $(grep -c . <<<"$unexpected" || true)"
sed 's/^/  /' "$work/new.txt"
if [ -n "$unexpected" ]; then
    fail "left behind by the package or its run: $(tr '\n' ' ' <<<"$unexpected")"
fi
if [ -s "$work/gone.txt" ]; then
    sed 's/^/  gone: /' "$work/gone.txt"
    fail "the install and purge removed files that were there before"
fi
stage_end

echo "=== package: stage timings"
printf '  %s\n' "${timings[@]}"
if [ "$failed" -ne 0 ]; then
    echo "=== package: FAILED"
    exit 1
fi
echo "=== package: passed"
