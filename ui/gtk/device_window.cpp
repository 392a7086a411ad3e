// The rows are updated in place after each pass, found by MAC: the selection, the scroll position
// and the sort stay as the user left them, and a name being typed is never pulled from under the
// entry.
#include "ui/gtk/device_window.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/device_rows.h"
#include "app/device_texts.h"
#include "ui/gtk/layout_controls.h"
#include "ui/gtk/message_dialog.h"
#include "ui/gtk/signal_guard.h"
#include "ui/layout/typed_text.h"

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
    record_.add(mac_);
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
            return compareRows(a, b, info.column);
        });
        if (info.column == DeviceColumn::name) {
            nameColumn_ = column;
            nameRenderer_ = renderer;
        }
    }
    // Until a header is clicked, the rows keep the list's own order: online first, by name.
    store_->set_default_sort_func(
        [this](const Gtk::TreeModel::iterator& a, const Gtk::TreeModel::iterator& b) {
            const auto rank = [this](const Gtk::TreeModel::iterator& row) {
                const auto found = listOrder_.find(std::string((*row)[mac_]));
                return found == listOrder_.end() ? listOrder_.size() : found->second;
            };
            const std::size_t left = rank(a);
            const std::size_t right = rank(b);
            return left < right ? -1 : (left > right ? 1 : 0);
        });
    store_->set_sort_column(Gtk::TreeSortable::DEFAULT_SORT_COLUMN_ID, Gtk::SORT_ASCENDING);

    if (nameRenderer_ != nullptr) {
        nameRenderer_->property_editable() = true;
        editSignals_.push_back(nameRenderer_->signal_editing_started().connect(
            [this](Gtk::CellEditable* editable, const Glib::ustring& path) {
                shielded([&] { editingStarted(editable, path); });
            }));
        editSignals_.push_back(nameRenderer_->signal_editing_canceled().connect([this] {
            shielded([this] {
                editingEnded();
                // The passes that came while the name was typed, shown once the entry is gone.
                Glib::signal_idle().connect_once(
                    sigc::track_obj([this] { shielded([this] { refill(); }); }, *this));
            });
        }));
        editSignals_.push_back(nameRenderer_->signal_edited().connect(
            [this](const Glib::ustring&, const Glib::ustring& typed) {
                shielded([&] {
                    std::string mac = editedMac_;
                    editingEnded();
                    // After the entry is gone: a refused name's message box must not run its
                    // loop inside the tree view's own end of the edit.
                    Glib::signal_idle().connect_once(sigc::bind(
                        sigc::mem_fun(*this, &DeviceWindow::finishRename), std::move(mac), typed));
                });
            }));
    }
    // F2 names the selected device, as in a file manager; Enter too, as the list has no other
    // use for it.
    view_.signal_key_press_event().connect(
        [this](GdkEventKey* event) {
            bool handled = false;
            shielded([&] {
                if (event->keyval == GDK_KEY_F2 || event->keyval == GDK_KEY_Return ||
                    event->keyval == GDK_KEY_KP_Enter) {
                    handled = startRenameOfSelected();
                }
            });
            return handled;
        },
        false);

    view_.set_model(store_);
    // A screen reader names the list as the window does, not by its first column.
    if (const Glib::RefPtr<Atk::Object> accessible = view_.get_accessible()) {
        accessible->set_name(toUtf8(texts::kDeviceWindowTitle));
    }
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.add(view_);
    add(scroller_);
    show_all_children();
}

DeviceWindow::~DeviceWindow() {
    for (sigc::connection& connection : editSignals_) {
        connection.disconnect();
    }
}

void DeviceWindow::open() {
    devices_.setWindowOpen(true);
    devices_.onListRead = [this] { shielded([this] { refill(); }); };
    refill();
    present();
    view_.grab_focus();
}

bool DeviceWindow::on_delete_event(GdkEventAny*) {
    hideList();
    return true;  // kept for the next open, with its size and sort order
}

bool DeviceWindow::on_key_press_event(GdkEventKey* event) {
    // The entry of a name being typed takes its Esc first, to give up the typing.
    if (Gtk::Window::on_key_press_event(event)) {
        return true;
    }
    if (event->keyval == GDK_KEY_Escape) {
        shielded([this] { hideList(); });
        return true;
    }
    return false;
}

void DeviceWindow::hideList() {
    // A name half typed is kept, as leaving the entry any other way keeps it.
    if (editable_ != nullptr) {
        editable_->editing_done();
    }
    // A closed window costs the router nothing: the DHCP list is asked for while it is open.
    devices_.setWindowOpen(false);
    devices_.onListRead = nullptr;
    hide();
}

int DeviceWindow::compareRows(const Gtk::TreeModel::iterator& a, const Gtk::TreeModel::iterator& b,
                              DeviceColumn column) const {
    const auto left = shown_.find(std::string((*a)[mac_]));
    const auto right = shown_.find(std::string((*b)[mac_]));
    if (left == shown_.end() || right == shown_.end()) {
        return 0;  // a row being filled
    }
    if (deviceBefore(left->second, right->second, column)) {
        return -1;
    }
    return deviceBefore(right->second, left->second, column) ? 1 : 0;
}

void DeviceWindow::fillRow(const Gtk::TreeModel::Row& row, const Device& device) {
    const std::vector<std::string> texts = deviceRowTexts(device);
    if (std::string(row[mac_]) != device.mac) {
        row[mac_] = device.mac;
    }
    for (std::size_t c = 0; c < texts.size() && c < texts_.size(); ++c) {
        const Glib::ustring text = toUtf8(texts[c]);
        if (Glib::ustring(row[texts_[c]]) != text) {
            row[texts_[c]] = text;
        }
    }
}

void DeviceWindow::refill() {
    if (editable_ != nullptr) {
        refillWaiting_ = true;
        return;
    }
    refillWaiting_ = false;
    const std::vector<Device> devices = devices_.list().devices();
    shown_.clear();
    listOrder_.clear();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        shown_.emplace(devices[i].mac, devices[i]);
        listOrder_.emplace(devices[i].mac, i);
    }

    // Unsorted while the rows change, so that each change moves nothing; the sort set back
    // afterwards puts every row in its place at once.
    int sortColumn = Gtk::TreeSortable::DEFAULT_SORT_COLUMN_ID;
    Gtk::SortType order = Gtk::SORT_ASCENDING;
    store_->get_sort_column_id(sortColumn, order);
    store_->set_sort_column(Gtk::TreeSortable::DEFAULT_UNSORTED_COLUMN_ID, order);

    std::map<std::string, bool, std::less<>> placed;
    for (Gtk::TreeModel::iterator row = store_->children().begin(); row;) {
        const auto found = shown_.find(std::string((*row)[mac_]));
        if (found == shown_.end()) {
            row = store_->erase(row);
            continue;
        }
        fillRow(*row, found->second);
        placed[found->first] = true;
        ++row;
    }
    for (const Device& device : devices) {
        if (!placed.contains(device.mac)) {
            fillRow(*store_->append(), device);
        }
    }
    store_->set_sort_column(sortColumn, order);
}

bool DeviceWindow::startRenameOfSelected() {
    const Gtk::TreeModel::iterator selected = view_.get_selection()->get_selected();
    if (!selected || nameColumn_ == nullptr || editable_ != nullptr) {
        return false;
    }
    view_.set_cursor(store_->get_path(selected), *nameColumn_, true);
    return true;
}

void DeviceWindow::editingStarted(Gtk::CellEditable* editable, const Glib::ustring& path) {
    editable_ = editable;
    editedMac_.clear();
    if (const Gtk::TreeModel::iterator row = store_->get_iter(path)) {
        editedMac_ = std::string((*row)[mac_]);
    }
}

void DeviceWindow::editingEnded() {
    editable_ = nullptr;
}

void DeviceWindow::finishRename(const std::string& mac, const Glib::ustring& typed) {
    shielded([&] {
        const auto device = shown_.find(mac);
        const layout::TypedText name =
            layout::checkTypedName(deviceColumns()[0].title, typed.raw());
        // Given up, or left as it showed: nothing to keep. Unchanged, a host name would
        // otherwise become a name of the user's and stop following the router's.
        if (device != shown_.end() && (!name.gbk || *name.gbk != device->second.shownName())) {
            if (name.gbk) {
                // Shown as typed either way; a save that failed is said here, where the name
                // was typed, as the notification of it comes once a run.
                if (!devices_.rename(mac, *name.gbk) && !devices_.saveProblem().empty()) {
                    showMessageDialog(
                        toUtf8(std::string(texts::kNamesNotSaved) + "\n" + devices_.saveProblem()));
                }
            } else {
                showMessageDialog(toUtf8(name.refusal));
            }
        }
        refill();
    });
}

}  // namespace routerdesk::gtk
