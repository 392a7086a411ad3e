// The device window on GTK: who is on the network, in a sortable list refilled after each pass.
#pragma once

#include <gtkmm.h>

#include <vector>

#include "app/devices.h"

namespace routerdesk::gtk {

class DeviceWindow : public Gtk::Window {
  public:
    // The window lives with the host, which outlives `devices` in main: it leaves the watch
    // alone when it goes.
    explicit DeviceWindow(DeviceWatch& devices);
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Shows the window filled from the list as it is, or brings it to the front.
    void open();

  private:
    bool on_delete_event(GdkEventAny* event) override;
    void close();
    void refill();

    DeviceWatch& devices_;
    Gtk::HeaderBar titleBar_;
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView view_;
    Gtk::TreeModelColumnRecord record_;
    std::vector<Gtk::TreeModelColumn<Glib::ustring>> texts_;  // one for each column shown
    Gtk::TreeModelColumn<unsigned> device_;                   // the row's place in shown_
    Glib::RefPtr<Gtk::ListStore> store_;
    // What the rows show; the sort compares these, not the texts, so that counts, addresses
    // and times sort by their values.
    std::vector<Device> shown_;
};

}  // namespace routerdesk::gtk
