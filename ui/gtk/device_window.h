// The device window on GTK: who is on the network, in a sortable list refilled after each pass,
// whose name column takes the names the user gives the devices.
#pragma once

#include <gtkmm.h>

#include <map>
#include <string>
#include <vector>

#include "app/device_rows.h"
#include "app/devices.h"

namespace routerdesk::gtk {

class DeviceWindow : public Gtk::Window {
  public:
    // The window lives with the host, which outlives `devices` in main: it leaves the watch
    // alone when it goes.
    explicit DeviceWindow(DeviceWatch& devices);
    ~DeviceWindow() override;
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Shows the window filled from the list as it is, or brings it to the front.
    void open();

  private:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    void hideList();
    void refill();
    void fillRow(const Gtk::TreeModel::Row& row, const Device& device);
    int compareRows(const Gtk::TreeModel::iterator& a, const Gtk::TreeModel::iterator& b,
                    DeviceColumn column) const;

    bool startRenameOfSelected();
    void editingStarted(Gtk::CellEditable* editable, const Glib::ustring& path);
    void editingEnded();
    void finishRename(const std::string& mac, const Glib::ustring& typed);

    DeviceWatch& devices_;
    Gtk::HeaderBar titleBar_;
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView view_;
    Gtk::TreeModelColumnRecord record_;
    std::vector<Gtk::TreeModelColumn<Glib::ustring>> texts_;  // one for each column shown
    Gtk::TreeModelColumn<std::string> mac_;                   // the row's device
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::TreeViewColumn* nameColumn_ = nullptr;
    Gtk::CellRendererText* nameRenderer_ = nullptr;
    // What the rows show, by MAC; the sort compares these, not the texts, so that counts,
    // addresses and times sort by their values.
    std::map<std::string, Device, std::less<>> shown_;
    // Each device's place in the list's own order, for a list no column sorts yet.
    std::map<std::string, std::size_t, std::less<>> listOrder_;

    // A name being typed: the row under the entry must stay where it is until the entry goes,
    // so a pass's refill waits for it.
    Gtk::CellEditable* editable_ = nullptr;
    std::string editedMac_;
    bool refillWaiting_ = false;
    // The tree view ends an edit as it is destroyed, after the members its handlers use.
    std::vector<sigc::connection> editSignals_;
};

}  // namespace routerdesk::gtk
