// routerdesk on Linux: builds the main window hidden, runs start-up, then shows it.
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/http_transport.h"
#include "app/devices.h"
#include "app/life_cycle.h"
#include "app/tray.h"
#include "core/program_context.h"
#include "ui/gtk/gtk_host.h"
#include "ui/gtk/main_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: routerdesk [GTK options]\n"
    "\n"
    "Shows the state of a TP-Link TL-WR745N (and its siblings) in one window, refreshed every\n"
    "three seconds, and switches it through the router's own web pages; keeps watch from the\n"
    "tray while the window is hidden.\n"
    "\n"
    // 无线路由配置.ini, in UTF-8 for the terminal
    "The router's login is kept in the settings file \xE6\x97\xA0\xE7\xBA\xBF\xE8\xB7\xAF"
    "\xE7\x94\xB1\xE9\x85\x8D\xE7\xBD\xAE.ini, for an installed\n"
    "program in $XDG_CONFIG_HOME/routerdesk/ (~/.config/routerdesk/ when unset); a copy that is\n"
    "not installed keeps it beside itself when it may write there. Without a login, the program\n"
    "asks for it at start.\n"
    "\n"
    "Options:\n"
    "  --display DISPLAY      the X display to use (and GTK's other standard options)\n"
    "  --help, --version      print this text or the version, and exit\n"
    "\n"
    "Exit codes: 0 the window was closed, or the login window was left without an account;\n"
    "1 the display could not be opened.\n"
    "The command-line tool routerdesk-cli reads and switches the router without a window.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace routerdesk;

    // Answered before GTK starts, so that they work without a display (a package's checks, a
    // user on a text console).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("routerdesk " ROUTERDESK_VERSION "\n", stdout);
            return kExitOk;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
    }

#if defined(__GLIBC__)
    // A fixed threshold instead of glibc's sliding one. Once a large response body is freed,
    // the sliding threshold rises to its size, and later bodies of up to that size are carved
    // from the heaps of the request threads' arenas, which keep their pages: a router that
    // answers with a few huge bodies would leave the program holding 100 MiB and more for the
    // rest of the run. Blocks from 1 MiB on are mapped on their own and go back when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif

    // The program draws nothing with OpenGL. Unless told otherwise, GDK would still load the GL
    // driver at start to rank the screen's visuals by it: with Mesa's software driver that was
    // half of the time to the first window. A GDK_GL the user set is left as it is.
    setenv("GDK_GL", "disable", 0);
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("routerdesk: cannot open the display (is DISPLAY set?)\n", stderr);
        return 1;
    }
    Gtk::Main gtkmm(argc, argv);

    gtk::GtkHost host;
    ProgramContext context(host, makeHttpTransport());
    gtk::MainWindow mainWindow(context);
    host.attach(context, mainWindow);
    DeviceWatch devices(context);
    Tray tray(context, &devices);
    host.attachTray(tray);
    tray.show();

    // May end the process (no account given); the main window has then never been shown.
    startUp(context);
    mainWindow.show();
    // The run ends only in endProgram, when the main window closes: hidden, it keeps the
    // program running in the tray.
    Gtk::Main::run();
    return kExitOk;
}
