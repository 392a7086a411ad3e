// The StatusNotifierItem: its picture by theme name, its words on the menu's first line, the
// menu's commands and the middle click.
#include "ui/gtk/tray_icon.h"

#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/tray.h"
#include "platform/files.h"
#include "ui/gtk/layout_controls.h"
#include "ui/gtk/signal_guard.h"

namespace routerdesk::gtk {

std::string trayIconFolder() {
    // Found from the executable's own place, not from the install prefix the build was given,
    // so that an installed tree moved elsewhere (a package unpacked into a folder, a chroot)
    // still finds its pictures. A program run from the build tree has no such folder beside it
    // and takes the build's own.
    static const std::string folder = [] {
        const std::filesystem::path installed =
            (programDirectory() / ROUTERDESK_INSTALLED_ICON_DIR).lexically_normal();
#ifdef ROUTERDESK_TRAY_ICON_DIR
        std::error_code error;
        if (!std::filesystem::is_directory(installed / "hicolor", error)) {
            return std::string(ROUTERDESK_TRAY_ICON_DIR);
        }
#endif
        return installed.string();
    }();
    return folder;
}

void TrayIcon::IndicatorDeleter::operator()(AppIndicator* indicator) const {
    g_object_unref(indicator);
}

TrayIcon::TrayIcon(std::function<void(TrayCommand)> onCommand) : onCommand_(std::move(onCommand)) {
    // The words stand where a tooltip would: most StatusNotifierItem hosts show none.
    wordsItem_.set_sensitive(false);
    menu_.append(wordsItem_);
    menu_.append(separator_);
    for (const TrayMenuItem& item : trayMenu()) {
        auto& menuItem =
            *commandItems_.emplace_back(std::make_unique<Gtk::MenuItem>(toUtf8(item.label)));
        menuItem.signal_activate().connect([this, command = item.command] {
            // After the menu's own handling: a command may open a modal window, and the menu
            // (and the D-Bus call that activated it) should not wait for that window to close.
            Glib::signal_idle().connect_once(
                [this, command] { shielded([&] { onCommand_(command); }); });
        });
        menu_.append(menuItem);
        if (item.command == TrayCommand::toggleMainWindow) {
            toggleItem_ = &menuItem;
        }
        if (item.command == TrayCommand::changeLogin || item.command == TrayCommand::rebootRouter) {
            windowItems_.push_back(&menuItem);
        }
    }
    menu_.show_all();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::enableWindowCommands(bool enabled) {
    for (Gtk::MenuItem* item : windowItems_) {
        item->set_sensitive(enabled);
    }
}

void TrayIcon::show(TrayState state, const Glib::ustring& words) {
    const std::string iconName(trayIconName(state));
    wordsItem_.set_label(words);
    if (!indicator_) {
        indicator_.reset(app_indicator_new("routerdesk", iconName.c_str(),
                                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
        app_indicator_set_icon_theme_path(indicator_.get(), trayIconFolder().c_str());
        app_indicator_set_menu(indicator_.get(), menu_.gobj());
        // There is no plain click on an indicator: hosts open the menu on a left click, whose
        // first command is show/hide; the middle click runs that command directly.
        if (toggleItem_ != nullptr) {
            app_indicator_set_secondary_activate_target(indicator_.get(),
                                                        GTK_WIDGET(toggleItem_->gobj()));
        }
    }
    app_indicator_set_icon_full(indicator_.get(), iconName.c_str(), words.c_str());
    app_indicator_set_title(indicator_.get(), words.c_str());
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
}

}  // namespace routerdesk::gtk
