// The rows are rebuilt whole after each pass: a list of a few dozen devices costs nothing to
// refill, and the store keeps its sort column across the refill.
#include "ui/gtk/device_window.h"

#include <cstddef>
#include <string>

#include "app/device_rows.h"
#include "app/device_texts.h"
#include "ui/gtk/layout_controls.h"
#include "ui/gtk/signal_guard.h"

namespace routerdesk::gtk {
namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 360;

}  // namespace

DeviceWindow::DeviceWindow(DeviceWatch& devices) : devices_(devices) {
    // Drawn by GTK, as the program's other windows are: a close box and the caption even
    // where no window manager runs. Unlike theirs, this one is resizable.
    titleBar_.set_title(toUtf8(texts::kDeviceWindowTitle));
    titleBar_.set_show_close_button(true);
    set_titlebar(titleBar_);
    titleBar_.show();
    set_title(toUtf8(texts::kDeviceWindowTitle));
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_position(Gtk::WIN_POS_CENTER);

    const auto columns = deviceColumns();
    // Reserved first: the record keeps the columns' places, which a reallocation would move.
    texts_.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        record_.add(texts_.emplace_back());
    }
    record_.add(device_);
    store_ = Gtk::ListStore::create(record_);

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const DeviceColumnInfo info = columns[i];
        auto* renderer = Gtk::make_managed<Gtk::CellRendererText>();
        if (info.numeric) {
            renderer->property_xalign() = 1.0F;
        }
        auto* column = Gtk::make_managed<Gtk::TreeViewColumn>(toUtf8(info.title), *renderer);
        column->add_attribute(renderer->property_text(), texts_[i]);
        column->set_resizable(true);
        column->set_sort_column(texts_[i]);
        view_.append_column(*column);
        store_->set_sort_func(texts_[i], [this, info](const Gtk::TreeModel::iterator& a,
                                                      const Gtk::TreeModel::iterator& b) {
            const Device& left = shown_[(*a)[device_]];
            const Device& right = shown_[(*b)[device_]];
            if (deviceBefore(left, right, info.column)) {
                return -1;
            }
            return deviceBefore(right, left, info.column) ? 1 : 0;
        });
    }
    view_.set_model(store_);
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.add(view_);
    add(scroller_);
    show_all_children();
}

void DeviceWindow::open() {
    devices_.setWindowOpen(true);
    devices_.onListRead = [this] { shielded([this] { refill(); }); };
    refill();
    present();
}

bool DeviceWindow::on_delete_event(GdkEventAny*) {
    close();
    hide();
    return true;  // kept for the next open, with its size and sort order
}

void DeviceWindow::close() {
    // A closed window costs the router nothing: the DHCP list is asked for while it is open.
    devices_.setWindowOpen(false);
    devices_.onListRead = nullptr;
}

void DeviceWindow::refill() {
    // The selected device stays selected across the refill, whatever row it moves to.
    std::string selectedMac;
    if (const Gtk::TreeModel::iterator selected = view_.get_selection()->get_selected()) {
        selectedMac = shown_[(*selected)[device_]].mac;
    }
    store_->clear();
    shown_ = devices_.list().devices();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::vector<std::string> texts = deviceRowTexts(shown_[i]);
        Gtk::TreeModel::Row row = *store_->append();
        row[device_] = static_cast<unsigned>(i);
        for (std::size_t c = 0; c < texts.size() && c < texts_.size(); ++c) {
            row[texts_[c]] = toUtf8(texts[c]);
        }
        if (!selectedMac.empty() && shown_[i].mac == selectedMac) {
            view_.get_selection()->select(row);
        }
    }
}

}  // namespace routerdesk::gtk
