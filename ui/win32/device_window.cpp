// The rows are updated in place after each pass, cell by cell, and sorted here with the shared
// order rather than by the control: a refill then moves no scroll bar, loses no selection and
// repaints only what changed.
#include "ui/win32/device_window.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/device_texts.h"
#include "platform/win32/wide_text.h"
#include "ui/layout/typed_text.h"
#include "ui/win32/dpi_scaling.h"

namespace routerdesk::win32 {
namespace {

constexpr wchar_t kClassName[] = L"RouterDeskDeviceWindow";
constexpr UINT_PTR kListId = 1;
// Posted when an edit box has ended, so that what follows runs once the list is done with it.
constexpr UINT kAfterEditing = WM_APP + 1;

// At 96 DPI: every column of a typical row readable without a scroll bar on a 1280-pixel screen.
constexpr int kOuterWidth = 1040;
constexpr int kOuterHeight = 380;

int columnWidth(DeviceColumn column) {
    switch (column) {
        case DeviceColumn::name:
            return 150;
        case DeviceColumn::ip:
            return 110;
        case DeviceColumn::mac:
            return 130;
        case DeviceColumn::maker:
            return 180;
        case DeviceColumn::link:
            return 70;
        case DeviceColumn::received:
        case DeviceColumn::sent:
            return 65;
        case DeviceColumn::firstSeen:
        case DeviceColumn::lastSeen:
            return 120;
    }
    return 100;
}

}  // namespace

DeviceWindow::DeviceWindow(HINSTANCE instance, const ThemePainting& painting, DeviceWatch& devices,
                           std::function<void(const std::string&)> tell)
    : instance_(instance), painting_(painting), devices_(devices), tell_(std::move(tell)) {}

DeviceWindow::~DeviceWindow() {
    if (window_ != nullptr && IsWindow(window_)) {
        // The object goes first: the window's last messages must not reach it.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool DeviceWindow::open() {
    if (window_ == nullptr && !create()) {
        return false;
    }
    devices_.setWindowOpen(true);
    devices_.onListRead = [this] { listRead(); };
    refill();
    if (IsIconic(window_)) {
        ShowWindow(window_, SW_RESTORE);
    } else {
        ShowWindow(window_, SW_SHOW);
    }
    SetForegroundWindow(window_);
    SetFocus(list_);
    return true;
}

bool DeviceWindow::create() {
    if (!registerWindowClass(instance_, kClassName, &windowProcedure<DeviceWindow>)) {
        return false;
    }
    // No owner: the window has its own taskbar button and stays up while the main window is
    // hidden in the tray.
    HWND window =
        CreateWindowExW(WS_EX_APPWINDOW, kClassName, gbkToWide(texts::kDeviceWindowTitle).c_str(),
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, kOuterWidth, kOuterHeight,
                        nullptr, nullptr, instance_, this);
    if (window == nullptr || list_ == nullptr) {
        if (window != nullptr) {
            DestroyWindow(window);
        }
        window_ = nullptr;
        return false;
    }
    // Centred in the monitor's work area, and never wider than it: at a high DPI the columns'
    // widths could ask for more than a small screen has, and the scroll bar takes the rest.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        area = monitor.rcWork;
    }
    const int width = std::min(scaled(kOuterWidth, dpi_), static_cast<int>(area.right - area.left));
    const int height =
        std::min(scaled(kOuterHeight, dpi_), static_cast<int>(area.bottom - area.top));
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

LRESULT DeviceWindow::handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            onCreate();
            return list_ != nullptr ? 0 : -1;
        case WM_SIZE:
            MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            SetFocus(list_);
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom == list_) {
                return onNotify(*header, lParam);
            }
            break;
        }
        case WM_DPICHANGED:
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case kAfterEditing:
            afterEditing();
            return 0;
        case WM_CLOSE:
            close();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void DeviceWindow::onCreate() {
    dpi_ = dpiOf(window_);
    list_ = CreateWindowExW(
        0, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 0, 0,
        0, 0, window_, reinterpret_cast<HMENU>(kListId), instance_, nullptr);
    if (list_ == nullptr) {
        return;
    }
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    const auto columns = deviceColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::wstring title = gbkToWide(columns[i].title);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        // The first column is always drawn from the left, whatever is asked.
        column.fmt = columns[i].numeric && i > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = scaled(columnWidth(columns[i].column), dpi_);
        column.pszText = title.data();
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    restyle();
}

void DeviceWindow::restyle() {
    if (list_ == nullptr) {
        return;
    }
    font_ = painting_.makeUiFont(dpi_);
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void DeviceWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
    const UINT old = dpi_;
    dpi_ = dpi;
    const int count = static_cast<int>(deviceColumns().size());
    for (int i = 0; i < count; ++i) {
        // The user's own widths are kept, at the new scale.
        const int width = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, i, 0));
        SendMessageW(list_, LVM_SETCOLUMNWIDTH, i,
                     MulDiv(width, static_cast<int>(dpi), static_cast<int>(old)));
    }
    restyle();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DeviceWindow::onNotify(const NMHDR& header, LPARAM lParam) {
    switch (header.code) {
        case LVN_COLUMNCLICK:
            sortBy(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return 0;
        case LVN_KEYDOWN: {
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            if (key == VK_ESCAPE) {
                close();
            } else if (key == VK_F2) {
                startEditing();
            }
            return 0;
        }
        case LVN_BEGINLABELEDITW:
            editing_ = true;
            editCancelled_ = false;
            editBox_ = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETEDITCONTROL, 0, 0));
            if (editBox_ != nullptr) {
                SetWindowSubclass(editBox_, &DeviceWindow::editBoxProcedure, 1,
                                  reinterpret_cast<DWORD_PTR>(this));
            }
            return FALSE;  // the edit may go ahead
        case LVN_ENDLABELEDITW:
            return endEditing(*reinterpret_cast<const NMLVDISPINFOW*>(lParam)) ? TRUE : FALSE;
        default:
            return 0;
    }
}

void DeviceWindow::close() {
    if (editing_) {
        editCancelled_ = true;
        SendMessageW(list_, LVM_CANCELEDITLABEL, 0, 0);
    }
    ShowWindow(window_, SW_HIDE);
    // A closed window costs the router nothing: the DHCP list is asked for while it is open.
    devices_.setWindowOpen(false);
    devices_.onListRead = nullptr;
}

void DeviceWindow::listRead() {
    if (editing_) {
        refillWaiting_ = true;
        return;
    }
    refill();
}

void DeviceWindow::refill() {
    refillWaiting_ = false;
    std::vector<Device> devices = devices_.list().devices();
    if (sortColumn_) {
        const DeviceColumn column = deviceColumns()[static_cast<std::size_t>(*sortColumn_)].column;
        std::ranges::stable_sort(devices, [&](const Device& a, const Device& b) {
            return descending_ ? deviceBefore(b, a, column) : deviceBefore(a, b, column);
        });
    }

    // The selection and the focus follow their devices to wherever the refill puts them.
    std::set<std::string, std::less<>> selected;
    std::string focused;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const auto state = static_cast<UINT>(
            SendMessageW(list_, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED));
        if ((state & LVIS_SELECTED) != 0) {
            selected.insert(shown_[i].mac);
        }
        if ((state & LVIS_FOCUSED) != 0) {
            focused = shown_[i].mac;
        }
    }
    const auto top = static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));

    auto rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    while (rows < static_cast<int>(devices.size())) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = rows;
        item.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        ++rows;
    }
    while (rows > static_cast<int>(devices.size())) {
        SendMessageW(list_, LVM_DELETEITEM, --rows, 0);
    }
    cells_.resize(devices.size());

    for (std::size_t row = 0; row < devices.size(); ++row) {
        const std::vector<std::string> texts = deviceRowTexts(devices[row]);
        std::vector<std::wstring>& cells = cells_[row];
        cells.resize(texts.size());
        for (std::size_t column = 0; column < texts.size(); ++column) {
            std::wstring text = gbkToWide(texts[column]);
            if (text == cells[column]) {
                continue;
            }
            cells[column] = std::move(text);
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = cells[column].data();
            SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        }
        const UINT wanted = (selected.contains(devices[row].mac) ? LVIS_SELECTED : 0U) |
                            (devices[row].mac == focused ? LVIS_FOCUSED : 0U);
        const auto state = static_cast<UINT>(
            SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
        if (state != wanted) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = wanted;
            SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
    }
    shown_ = std::move(devices);

    // Rows taken away at the end may have scrolled the list; it goes back where the user had it.
    const auto nowTop = static_cast<int>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
    if (nowTop != top && !shown_.empty()) {
        RECT first{};
        first.left = LVIR_BOUNDS;
        if (SendMessageW(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first))) {
            SendMessageW(list_, LVM_SCROLL, 0, (top - nowTop) * (first.bottom - first.top));
        }
    }
}

void DeviceWindow::sortBy(int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= deviceColumns().size()) {
        return;
    }
    descending_ = sortColumn_ == column && !descending_;
    sortColumn_ = column;
    showSortArrow();
    refill();
    // The device the user was on stays in sight in its new place.
    const auto focused = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    if (focused >= 0) {
        SendMessageW(list_, LVM_ENSUREVISIBLE, focused, FALSE);
    }
}

void DeviceWindow::showSortArrow() {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(deviceColumns().size());
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) {
            continue;
        }
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (sortColumn_ == i) {
            item.fmt |= descending_ ? HDF_SORTDOWN : HDF_SORTUP;
        }
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

void DeviceWindow::startEditing() {
    const auto focused = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    const int row = focused >= 0
                        ? focused
                        : static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
    if (row >= 0) {
        SetFocus(list_);
        SendMessageW(list_, LVM_EDITLABELW, row, 0);
    }
}

bool DeviceWindow::endEditing(const NMLVDISPINFOW& edit) {
    editing_ = false;
    // Known as this edit's box no more, whatever happens to it.
    const HWND editBox = std::exchange(editBox_, nullptr);
    // Whatever was typed, the list's text is left alone: the refill after the edit shows what
    // the name now is (the host name again for an empty one).
    PostMessageW(window_, kAfterEditing, 0, 0);
    const auto row = static_cast<std::size_t>(edit.item.iItem);
    std::wstring typedText;
    if (edit.item.pszText != nullptr) {
        typedText = edit.item.pszText;
    } else if (!editCancelled_ && editBox != nullptr && IsWindow(editBox)) {
        typedText.resize(static_cast<std::size_t>(GetWindowTextLengthW(editBox)) + 1);
        typedText.resize(static_cast<std::size_t>(
            GetWindowTextW(editBox, typedText.data(), static_cast<int>(typedText.size()))));
    } else {
        return false;  // cancelled
    }
    if (row >= shown_.size()) {
        return false;
    }
    const Device& device = shown_[row];
    const layout::TypedText typed =
        layout::checkTypedName(deviceColumns()[0].title, wideToUtf8Exact(typedText));
    if (!typed.gbk) {
        refusal_ = typed.refusal;
        return false;
    }
    // Enter on the name as it showed changes nothing: a host name is not made the user's own.
    // A save that failed is said here, where the name was typed, as the notification of it
    // comes once a run.
    if (*typed.gbk != device.shownName() && !devices_.rename(device.mac, *typed.gbk) &&
        !devices_.saveProblem().empty()) {
        refusal_ = std::string(texts::kNamesNotSaved) + "\n" + devices_.saveProblem();
    }
    return false;
}

LRESULT CALLBACK DeviceWindow::editBoxProcedure(HWND edit, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR id, DWORD_PTR self) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        reinterpret_cast<DeviceWindow*>(self)->editCancelled_ = true;
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(edit, &DeviceWindow::editBoxProcedure, id);
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void DeviceWindow::afterEditing() {
    if (!refusal_.empty() && tell_) {
        tell_(std::exchange(refusal_, std::string()));
    }
    refill();
}

}  // namespace routerdesk::win32
