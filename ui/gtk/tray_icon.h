// The tray icon on GTK: a StatusNotifierItem through libayatana-appindicator, with its menu.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tray.h"

typedef struct _AppIndicator AppIndicator;

namespace routerdesk::gtk {

// Where the tray's pictures are looked up by theme name: a folder holding hicolor/; the
// installed one beside the executable (<prefix>/share/routerdesk/icons for <prefix>/bin), else
// the build's.
std::string trayIconFolder();

class TrayIcon {
  public:
    // `onCommand` gets the menu's commands, and toggleMainWindow for the icon's own click.
    explicit TrayIcon(std::function<void(TrayCommand)> onCommand);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Picture and words (UTF-8); the first call puts the icon in the tray.
    void show(TrayState state, const Glib::ustring& words);

    // The commands that open a window of their own (change of login, reboot), greyed out while
    // another of the program's modal windows is open.
    void enableWindowCommands(bool enabled);

  private:
    struct IndicatorDeleter {
        void operator()(AppIndicator* indicator) const;
    };

    std::function<void(TrayCommand)> onCommand_;
    Gtk::Menu menu_;
    Gtk::MenuItem wordsItem_;
    Gtk::SeparatorMenuItem separator_;
    std::vector<std::unique_ptr<Gtk::MenuItem>> commandItems_;
    Gtk::MenuItem* toggleItem_ = nullptr;  // the middle click's target
    std::vector<Gtk::MenuItem*> windowItems_;
    std::unique_ptr<AppIndicator, IndicatorDeleter> indicator_;
};

}  // namespace routerdesk::gtk
