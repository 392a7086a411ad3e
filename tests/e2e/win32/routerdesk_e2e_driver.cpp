// Drives RouterDesk.exe from outside, as a user would: finds its windows by title and its
// controls by their place in the layout, reads texts with WM_GETTEXT, types with WM_SETTEXT,
// clicks with BM_CLICK, reads colours off the screen and asks Active Accessibility what a screen
// reader would say; finds the program's icon in the shell's notification area and reads back its
// picture, tooltip and balloon; reads, sorts and edits the device window's list through the
// messages a user's clicks and keys give it. One command per run; the test script strings them
// together. Output is UTF-8, one record per line, fields separated by tabs.
#include <windows.h>
// After windows.h.
#include <commctrl.h>
#include <oleacc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_texts.h"
#include "platform/win32/wide_text.h"
#include "ui/layout/window_layout.h"

namespace {

using routerdesk::layout::ControlKind;
using routerdesk::layout::WindowLayout;
using routerdesk::win32::gbkToWide;
using routerdesk::win32::wideToUtf8;

constexpr int kPollMs = 100;

// Tabs and line breaks would break the records; they are written as \t, \r and \n.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT is marshalled between processes by the system.
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

const WindowLayout* layoutNamed(std::wstring_view name) {
    if (name == L"main") {
        return &routerdesk::layout::mainWindowLayout();
    }
    if (name == L"login") {
        return &routerdesk::layout::loginWindowLayout();
    }
    return nullptr;
}

HWND findTopLevel(const WindowLayout& layout) {
    return FindWindowW(nullptr, gbkToWide(layout.caption).c_str());
}

HWND findDeviceWindow() {
    return FindWindowW(nullptr, gbkToWide(routerdesk::texts::kDeviceWindowTitle).c_str());
}

HWND findMessageBox() {
    return FindWindowW(L"#32770", gbkToWide(routerdesk::layout::kMessageCaption).c_str());
}

std::vector<HWND> childrenOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

RECT clientRectOf(HWND child, HWND window) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool kindMatches(ControlKind kind, HWND child) {
    const std::wstring name = classOf(child);
    switch (kind) {
        case ControlKind::groupBox:
        case ControlKind::button:
            return _wcsicmp(name.c_str(), L"Button") == 0;
        case ControlKind::label:
            return _wcsicmp(name.c_str(), L"Static") == 0;
        case ControlKind::editBox:
            return _wcsicmp(name.c_str(), L"Edit") == 0;
    }
    return false;
}

// The child of the window that stands exactly where the layout puts control `index` (96 DPI).
HWND controlAt(HWND window, const WindowLayout& layout, std::size_t index) {
    const auto& control = layout.controls[index];
    const auto want = routerdesk::layout::windowRect(layout, control);
    for (HWND child : childrenOf(window)) {
        const RECT rect = clientRectOf(child, window);
        if (rect.left == want.x && rect.top == want.y && rect.right - rect.left == want.width &&
            rect.bottom - rect.top == want.height && kindMatches(control.kind, child)) {
            return child;
        }
    }
    return nullptr;
}

bool waitFor(int timeoutMs, auto condition) {
    for (int waited = 0;; waited += kPollMs) {
        if (condition()) {
            return true;
        }
        if (waited >= timeoutMs) {
            return false;
        }
        Sleep(kPollMs);
    }
}

int toInt(const wchar_t* text) {
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}

// What a control is called on the command line: its role or field, else its layout name.
std::string controlName(const routerdesk::layout::ControlLayout& control) {
    if (const std::string_view role = routerdesk::layout::roleName(control); !role.empty()) {
        return std::string(role);
    }
    return wideToUtf8(gbkToWide(control.name));
}

// A control given by its layout index or by its name.
int controlIndex(const WindowLayout& layout, const wchar_t* given) {
    const std::string name = wideToUtf8(given);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        if (controlName(layout.controls[i]) == name) {
            return static_cast<int>(i);
        }
    }
    wchar_t* end = nullptr;
    const long index = std::wcstol(given, &end, 10);
    if (end == given || *end != L'\0' || index < 0 ||
        static_cast<std::size_t>(index) >= layout.controls.size()) {
        return -1;
    }
    return static_cast<int>(index);
}

HWND controlNamed(const WindowLayout& layout, const wchar_t* given) {
    const int index = controlIndex(layout, given);
    HWND window = findTopLevel(layout);
    return window != nullptr && index >= 0
               ? controlAt(window, layout, static_cast<std::size_t>(index))
               : nullptr;
}

// state: prints for each window whether it exists, is visible and is enabled.
int commandState() {
    for (const wchar_t* name : {L"main", L"login"}) {
        HWND window = findTopLevel(*layoutNamed(name));
        print(wideToUtf8(name) + "\texists=" + (window ? "1" : "0") +
              "\tvisible=" + (window && IsWindowVisible(window) ? "1" : "0") +
              "\tenabled=" + (window && IsWindowEnabled(window) ? "1" : "0"));
    }
    HWND devices = findDeviceWindow();
    print(std::string("devices\texists=") + (devices ? "1" : "0") +
          "\tvisible=" + (devices && IsWindowVisible(devices) ? "1" : "0") +
          "\tforeground=" + (devices && GetForegroundWindow() == devices ? "1" : "0"));
    HWND box = findMessageBox();
    print(std::string("message\texists=") + (box ? "1" : "0"));
    return 0;
}

// wait WINDOW visible|gone TIMEOUT_MS
int commandWait(const WindowLayout& layout, std::wstring_view what, int timeoutMs) {
    const bool found = waitFor(timeoutMs, [&] {
        HWND window = findTopLevel(layout);
        return what == L"gone" ? window == nullptr : window != nullptr && IsWindowVisible(window);
    });
    return found ? 0 : 1;
}

// dump WINDOW: the window's frame, then every layout control as found at its place.
int commandDump(const WindowLayout& layout) {
    HWND window = findTopLevel(layout);
    if (window == nullptr) {
        print("error\tno such window");
        return 1;
    }
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    print("window\touter=" + std::to_string(outer.right - outer.left) + "x" +
          std::to_string(outer.bottom - outer.top) + "\tat=" + std::to_string(outer.left) + "," +
          std::to_string(outer.top) + "\tscreen=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) +
          "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)) +
          "\tclient=" + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
          "\tsizable=" + ((style & WS_THICKFRAME) ? "1" : "0") +
          "\tminbox=" + ((style & WS_MINIMIZEBOX) ? "1" : "0") +
          "\tmaxbox=" + ((style & WS_MAXIMIZEBOX) ? "1" : "0") +
          "\tdpi=" + std::to_string(GetDpiForWindow(window)) +
          "\tchildren=" + std::to_string(childrenOf(window).size()));
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        HWND control = controlAt(window, layout, i);
        print("control\t" + std::to_string(i) + "\tname=" + controlName(layout.controls[i]) +
              "\tfound=" + (control ? "1" : "0") +
              "\ttext=" + (control ? escaped(wideToUtf8(textOf(control))) : std::string()) +
              "\texpected=" + escaped(wideToUtf8(gbkToWide(layout.controls[i].text))));
    }
    return 0;
}

// text WINDOW CONTROL: one control's text.
int commandText(const WindowLayout& layout, const wchar_t* name) {
    HWND control = controlNamed(layout, name);
    if (control == nullptr) {
        return 1;
    }
    print("text\t" + escaped(wideToUtf8(textOf(control))));
    return 0;
}

// set WINDOW CONTROL TEXT: types into an edit box.
int commandSet(const WindowLayout& layout, const wchar_t* name, const wchar_t* text) {
    HWND control = controlNamed(layout, name);
    if (control == nullptr) {
        return 1;
    }
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return 0;
}

// click WINDOW INDEX: posted, so that a handler which opens a message box does not hold us.
int commandClick(const WindowLayout& layout, const wchar_t* name) {
    HWND control = controlNamed(layout, name);
    if (control == nullptr) {
        return 1;
    }
    return PostMessageW(control, BM_CLICK, 0, 0) ? 0 : 1;
}

// enter WINDOW CONTROL: the Enter key pressed in a control, through the program's message loop.
int commandEnter(const WindowLayout& layout, const wchar_t* name) {
    HWND control = controlNamed(layout, name);
    if (control == nullptr) {
        return 1;
    }
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16;
    const bool posted = PostMessageW(control, WM_KEYDOWN, VK_RETURN, 1 | scan) &&
                        PostMessageW(control, WM_KEYUP, VK_RETURN, 1 | scan | (3LL << 30));
    return posted ? 0 : 1;
}

// close WINDOW: what the close box does.
int commandClose(const WindowLayout& layout) {
    HWND window = findTopLevel(layout);
    return window && PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
}

// message TIMEOUT_MS: waits for a message box and prints its text and what it is made of.
int commandMessage(int timeoutMs) {
    HWND box = nullptr;
    if (!waitFor(timeoutMs,
                 [&] { return (box = findMessageBox()) != nullptr && IsWindowVisible(box); })) {
        print("error\tno message box");
        return 1;
    }
    int buttons = 0;
    int icons = 0;
    std::string text;
    std::string buttonTexts;
    std::string defaultButton;
    for (HWND child : childrenOf(box)) {
        const std::wstring name = classOf(child);
        if (_wcsicmp(name.c_str(), L"Button") == 0) {
            ++buttons;
            buttonTexts += (buttonTexts.empty() ? "" : "|") + wideToUtf8(textOf(child));
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                defaultButton = wideToUtf8(textOf(child));
            }
        } else if (_wcsicmp(name.c_str(), L"Static") == 0) {
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                if (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                    ++icons;
                }
            } else if (GetDlgCtrlID(child) == 0xFFFF) {
                text = wideToUtf8(textOf(child));
            }
        }
    }
    RECT outer;
    GetWindowRect(box, &outer);
    print("message\tbuttons=" + std::to_string(buttons) + "\ticons=" + std::to_string(icons) +
          "\touter=" + std::to_string(outer.right - outer.left) + "x" +
          std::to_string(outer.bottom - outer.top) + "\tat=" + std::to_string(outer.left) + "," +
          std::to_string(outer.top) + "\ttext=" + escaped(text) +
          "\tbutton_texts=" + escaped(buttonTexts) + "\tdefault=" + escaped(defaultButton));
    return 0;
}

// dismiss [ok|yes|no]: presses one of the message box's buttons, OK unless told.
int commandDismiss(std::wstring_view button) {
    HWND box = findMessageBox();
    if (box == nullptr) {
        return 1;
    }
    const int id = button == L"yes" ? IDYES : button == L"no" ? IDNO : IDOK;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return waitFor(5000, [] { return findMessageBox() == nullptr; }) ? 0 : 1;
}

// colours WINDOW INDEX: how many pixels of the control on screen have each of the colours the
// program writes text in.
int commandColours(const WindowLayout& layout, const wchar_t* name) {
    HWND control = controlNamed(layout, name);
    if (control == nullptr) {
        return 1;
    }
    RECT rect;
    GetWindowRect(control, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const std::map<std::string, DWORD> named = {{"blue", 0x0000FF},
                                                {"magenta", 0xFF00FF},
                                                {"red", 0xFF0000},
                                                {"purple", 0x800080},
                                                {"black", 0x000000}};  // as 0x00RRGGBB in a DIB
    std::map<std::string, int> counts;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) {
        for (const auto& [colour, value] : named) {
            if ((pixels[i] & 0xFFFFFF) == value) {
                ++counts[colour];
            }
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::string line = "colours";
    for (const auto& [colour, value] : named) {
        line += "\t" + colour + "=" + std::to_string(counts[colour]);
    }
    print(line);
    return 0;
}

// What Active Accessibility says of a window: the name and role a screen reader announces.
struct AccessibleView {
    HRESULT found = E_FAIL;
    HRESULT named = E_FAIL;
    std::string name;
    long role = 0;
    std::string roleText;
};

AccessibleView accessibleView(HWND window, LONG object) {
    AccessibleView view;
    IAccessible* accessible = nullptr;
    // MinGW's import library turns IID_IAccessible into a thunk's address; the compiler's own
    // copy of the identifier is the real one.
    view.found =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(object), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(view.found) || accessible == nullptr) {
        return view;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    view.named = accessible->get_accName(self, &name);
    if (name != nullptr) {
        view.name = wideToUtf8(std::wstring_view(name, SysStringLen(name)));
        SysFreeString(name);
    }
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
        view.role = role.lVal;
        wchar_t text[80] = {};
        GetRoleTextW(static_cast<DWORD>(role.lVal), text, 80);
        view.roleText = wideToUtf8(text);
    }
    VariantClear(&role);
    accessible->Release();
    return view;
}

std::string accessibleFields(const AccessibleView& view) {
    char codes[64];
    std::snprintf(codes, sizeof codes, "\tfound=0x%08lx\tnamed=0x%08lx",
                  static_cast<unsigned long>(view.found), static_cast<unsigned long>(view.named));
    return std::string(codes) + "\tacc_name=" + escaped(view.name) +
           "\trole=" + std::to_string(view.role) + "\trole_text=" + escaped(view.roleText);
}

std::string sizeOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// Active Accessibility lives in COM; one apartment for the command's life.
struct ComApartment {
    ComApartment() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (ok) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok;
};

// accessible WINDOW: each layout control's accessible name, role and size, by layout identifier.
int commandAccessible(const WindowLayout& layout) {
    const ComApartment com;
    HWND window = findTopLevel(layout);
    if (window == nullptr) {
        print("error\tno such window");
        return 1;
    }
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        HWND control = controlAt(window, layout, i);
        const std::string id = wideToUtf8(gbkToWide(layout.controls[i].name));
        if (control == nullptr) {
            print("accessible\tid=" + id + "\tfound=missing");
            continue;
        }
        print("accessible\tid=" + id + accessibleFields(accessibleView(control, OBJID_CLIENT)) +
              "\tsize=" + sizeOf(control) + "\ttext=" + escaped(wideToUtf8(textOf(control))));
    }
    return 0;
}

// accessible-message: the message box as Active Accessibility shows it, then each of its
// children with its window class.
int commandAccessibleMessage() {
    const ComApartment com;
    HWND box = findMessageBox();
    if (box == nullptr) {
        print("error\tno message box");
        return 1;
    }
    print("box" + accessibleFields(accessibleView(box, OBJID_CLIENT)) +
          "\tcaption=" + escaped(wideToUtf8(textOf(box))));
    print("frame" + accessibleFields(accessibleView(box, OBJID_WINDOW)));
    for (HWND child : childrenOf(box)) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        print("child\tclass=" + wideToUtf8(classOf(child)) +
              accessibleFields(accessibleView(child, OBJID_CLIENT)) +
              "\ttext=" + escaped(wideToUtf8(textOf(child))) + "\tsize=" + sizeOf(child));
    }
    return 0;
}

// The notification area as Wine keeps it: one window per icon, which paints the icon's picture,
// and tooltips owned by that window, one for the icon's tooltip and a balloon one for its
// notification. Without a desktop window of its own, Wine's X11 driver keeps the icons in its
// standalone tray window; in a desktop window, the shell's taskbar keeps them. Either way those
// windows live in another process, so their texts are read through memory lent in it.
constexpr const wchar_t* kTrayIconClasses[] = {L"__winex11_tray_icon", L"__wine_tray_icon"};
constexpr const wchar_t* kTrayClasses[] = {L"__winex11_standalone_tray", L"Shell_TrayWnd"};
constexpr const char* kTrayPictures[] = {"routerdesk-broadband-up", "routerdesk-broadband-down",
                                         "routerdesk-router-unreachable",
                                         "routerdesk-login-refused", "routerdesk-state-unknown"};

std::vector<HWND> trayIconWindows() {
    std::vector<HWND> found;
    auto collect = [](HWND window, LPARAM list) {
        const std::wstring name = classOf(window);
        for (const wchar_t* iconClass : kTrayIconClasses) {
            if (name == iconClass) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
        }
        return TRUE;
    };
    EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
    for (const wchar_t* trayClass : kTrayClasses) {
        HWND tray = nullptr;
        while ((tray = FindWindowExW(nullptr, tray, trayClass, nullptr)) != nullptr) {
            EnumChildWindows(tray, collect, reinterpret_cast<LPARAM>(&found));
        }
    }
    return found;
}

// An icon window that is a child has its tooltips owned by the window it is a child of.
std::vector<HWND> tooltipsOf(HWND icon) {
    std::vector<HWND> found;
    HWND owner = GetAncestor(icon, GA_ROOT);
    HWND tip = nullptr;
    while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
        if (GetWindow(tip, GW_OWNER) == owner || GetWindow(tip, GW_OWNER) == icon) {
            found.push_back(tip);
        }
    }
    return found;
}

// Memory in another process, for the messages whose arguments point to memory.
class RemoteMemory {
  public:
    RemoteMemory(HWND window, std::size_t size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               processId);
        if (process_ != nullptr) {
            address_ = static_cast<char*>(
                VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        }
    }
    ~RemoteMemory() {
        if (address_ != nullptr) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
        if (process_ != nullptr) {
            CloseHandle(process_);
        }
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* at(std::size_t offset) const { return address_ + offset; }
    bool ok() const { return address_ != nullptr; }
    bool write(std::size_t offset, const void* data, std::size_t size) const {
        return WriteProcessMemory(process_, at(offset), data, size, nullptr) != 0;
    }
    bool read(std::size_t offset, void* data, std::size_t size) const {
        return ReadProcessMemory(process_, at(offset), data, size, nullptr) != 0;
    }
    std::wstring readText(std::size_t offset, std::size_t chars) const {
        std::wstring text(chars, L'\0');
        if (!ReadProcessMemory(process_, at(offset), text.data(), chars * sizeof(wchar_t),
                               nullptr)) {
            return {};
        }
        text.resize(std::wcslen(text.c_str()));
        return text;
    }

  private:
    HANDLE process_ = nullptr;
    char* address_ = nullptr;
};

// The tooltip's text for the tool that is the icon window.
std::wstring tooltipText(HWND tooltip, HWND tool) {
    constexpr std::size_t kTextOffset = 1024;
    constexpr std::size_t kTextChars = 1024;  // the most a tooltip hands out
    const RemoteMemory memory(tooltip, kTextOffset + kTextChars * sizeof(wchar_t));
    if (!memory.ok()) {
        return {};
    }
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = tool;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = reinterpret_cast<wchar_t*>(memory.at(kTextOffset));
    const wchar_t nothing = L'\0';
    memory.write(kTextOffset, &nothing, sizeof(nothing));
    if (!memory.write(0, &info, sizeof(info))) {
        return {};
    }
    SendMessageW(tooltip, TTM_GETTEXTW, kTextChars, reinterpret_cast<LPARAM>(memory.at(0)));
    return memory.readText(kTextOffset, kTextChars);
}

// A 32-bit top-down picture of `width` x `height` that GDI can draw into.
struct Picture {
    Picture(int pictureWidth, int pictureHeight) : width(pictureWidth), height(pictureHeight) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels),
                                  nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Picture() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    DWORD at(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }

    int width;
    int height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* pixels = nullptr;
};

// How far two pictures of one size are apart: the mean difference of a colour channel, 0-255.
double distance(const Picture& a, const Picture& b) {
    double sum = 0;
    for (int i = 0; i < a.width * a.height; ++i) {
        for (int shift : {0, 8, 16}) {
            sum += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                            static_cast<int>((b.pixels[i] >> shift) & 0xFF));
        }
    }
    return sum / (3.0 * a.width * a.height);
}

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// tray ICON_DIR: for each icon in the notification area, where it is, which of the program's
// pictures (ICON_DIR/<name>.ico) the screen shows there and how near each one comes, its
// tooltip, and its balloon when one is up.
int commandTray(const wchar_t* iconDir) {
    const std::vector<HWND> icons = trayIconWindows();
    print("tray\ticons=" + std::to_string(icons.size()));
    const int size = GetSystemMetrics(SM_CXSMICON);
    for (HWND icon : icons) {
        RECT rect;
        GetWindowRect(icon, &rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        std::string line = "icon\tat=" + std::to_string(rect.left) + "," +
                           std::to_string(rect.top) + "\tsize=" + std::to_string(width) + "x" +
                           std::to_string(height) +
                           "\tvisible=" + (IsWindowVisible(icon) ? "1" : "0");
        std::string match;
        if (width > 0 && height > 0) {
            const Picture shown(width, height);
            HDC screen = GetDC(nullptr);
            BitBlt(shown.dc, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
            ReleaseDC(nullptr, screen);
            GdiFlush();
            // Each picture drawn as the tray draws it, centred on the same background.
            const DWORD background = shown.at(0, 0);
            double best = 1e9;
            for (const char* name : kTrayPictures) {
                const std::filesystem::path file =
                    std::filesystem::path(iconDir) / (std::string(name) + ".ico");
                auto* picture = static_cast<HICON>(LoadImageW(
                    nullptr, file.wstring().c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
                if (picture == nullptr) {
                    line += std::string("\t") + name + "=missing";
                    continue;
                }
                const Picture drawn(width, height);
                for (int i = 0; i < width * height; ++i) {
                    drawn.pixels[i] = background;
                }
                DrawIconEx(drawn.dc, (width - size) / 2, (height - size) / 2, picture, size, size,
                           0, nullptr, DI_NORMAL);
                GdiFlush();
                DestroyIcon(picture);
                const double apart = distance(shown, drawn);
                line += std::string("\t") + name + "=" + decimal(apart);
                if (apart < best) {
                    best = apart;
                    match = name;
                }
            }
        }
        line += "\tmatch=" + match;
        // A tooltip that has no tool for this icon gives no text.
        std::string tip;
        for (HWND tooltip : tooltipsOf(icon)) {
            const std::string text = wideToUtf8(tooltipText(tooltip, icon));
            if ((GetWindowLongW(tooltip, GWL_STYLE) & TTS_BALLOON) == 0) {
                tip = text.empty() ? tip : text;
            } else if (IsWindowVisible(tooltip) && !text.empty()) {
                // Wine's tooltips do not hand out their title; the text tells the balloon.
                print("balloon\ttext=" + escaped(text));
            }
        }
        print(line + "\ttooltip=" + escaped(tip));
    }
    return icons.empty() ? 1 : 0;
}

// tray-click left|right: a click of the mouse on the first icon in the notification area.
int commandTrayClick(std::wstring_view button) {
    const std::vector<HWND> icons = trayIconWindows();
    if (icons.empty()) {
        print("error\tno tray icon");
        return 1;
    }
    RECT rect;
    GetWindowRect(icons.front(), &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    Sleep(kPollMs);
    const bool left = button == L"left";
    std::array<INPUT, 2> clicks{};
    for (INPUT& input : clicks) {
        input.type = INPUT_MOUSE;
    }
    clicks[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    return SendInput(static_cast<UINT>(clicks.size()), clicks.data(), sizeof(INPUT)) ==
                   clicks.size()
               ? 0
               : 1;
}

// taskbar-created: what a shell that (re)starts tells every top-level window.
int commandTaskbarCreated() {
    const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0
               ? 0
               : 1;
}

// menu-pick INDEX MS: waits for a popup menu and chooses its item INDEX (from 0, separators not
// counted; -1 the last) with the keyboard, as a user without a mouse would.
int commandMenuPick(int index, int timeoutMs) {
    HWND menu = nullptr;
    if (!waitFor(timeoutMs, [&] {
            menu = FindWindowW(L"#32768", nullptr);
            return menu != nullptr && IsWindowVisible(menu);
        })) {
        print("error\tno menu");
        return 1;
    }
    // The menu's own loop takes the keys from its thread's queue.
    auto press = [menu](WPARAM key) {
        PostMessageW(menu, WM_KEYDOWN, key, 1);
        PostMessageW(menu, WM_KEYUP, key, 1 | (3LL << 30));
    };
    // Up from nothing, or from the first item, comes round to the last.
    if (index < 0) {
        press(VK_UP);
    }
    for (int i = 0; i <= index; ++i) {
        press(VK_DOWN);
    }
    press(VK_RETURN);
    return waitFor(5000,
                   [] {
                       HWND open = FindWindowW(L"#32768", nullptr);
                       return open == nullptr || !IsWindowVisible(open);
                   })
               ? 0
               : 1;
}

// The device window's list, and a window's frame as the screenshots and checks want it.
HWND deviceList() {
    HWND window = findDeviceWindow();
    return window != nullptr ? FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

std::string frameFields(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    return "\touter=" + std::to_string(outer.right - outer.left) + "x" +
           std::to_string(outer.bottom - outer.top) + "\tat=" + std::to_string(outer.left) + "," +
           std::to_string(outer.top) + "\tclient=" + std::to_string(client.right) + "x" +
           std::to_string(client.bottom) + "\tdpi=" + std::to_string(GetDpiForWindow(window));
}

constexpr std::size_t kRemoteTextOffset = 1024;
constexpr int kRemoteTextChars = 512;

std::wstring listItemText(const RemoteMemory& memory, HWND list, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kRemoteTextChars;
    item.pszText = reinterpret_cast<wchar_t*>(memory.at(kRemoteTextOffset));
    const wchar_t nothing = L'\0';
    if (!memory.write(kRemoteTextOffset, &nothing, sizeof(nothing)) ||
        !memory.write(0, &item, sizeof(item))) {
        return {};
    }
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(memory.at(0)));
    return memory.readText(kRemoteTextOffset, kRemoteTextChars);
}

// devices: the device window's frame; each column's title, width, alignment and sort arrow
// (up, down or none); each row's selection and texts, c0 c1 ... in the columns' order.
int commandDevices() {
    HWND window = findDeviceWindow();
    HWND list = deviceList();
    if (window == nullptr || list == nullptr) {
        print("error\tno device window");
        return 1;
    }
    RECT listRect = clientRectOf(list, window);
    print("window" + frameFields(window) + "\tvisible=" + (IsWindowVisible(window) ? "1" : "0") +
          "\tlist=" + std::to_string(listRect.right - listRect.left) + "x" +
          std::to_string(listRect.bottom - listRect.top) +
          "\tlist_style=" + std::to_string(GetWindowLongW(list, GWL_STYLE)) +
          "\tlist_ex=" + std::to_string(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)));
    const RemoteMemory memory(list, kRemoteTextOffset + kRemoteTextChars * sizeof(wchar_t));
    if (!memory.ok()) {
        print("error\tno memory in the program");
        return 1;
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_TEXT | HDI_WIDTH;
        item.cchTextMax = kRemoteTextChars;
        item.pszText = reinterpret_cast<wchar_t*>(memory.at(kRemoteTextOffset));
        memory.write(0, &item, sizeof(item));
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(memory.at(0)));
        HDITEMW got{};
        const std::wstring title = memory.readText(kRemoteTextOffset, kRemoteTextChars);
        memory.read(0, &got, sizeof(got));
        const char* arrow = (got.fmt & HDF_SORTUP) != 0     ? "up"
                            : (got.fmt & HDF_SORTDOWN) != 0 ? "down"
                                                            : "none";
        print("column\tindex=" + std::to_string(i) + "\ttitle=" + escaped(wideToUtf8(title)) +
              "\twidth=" + std::to_string(got.cxy) + "\tright=" +
              ((got.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? "1" : "0") + "\tsort=" + arrow);
    }
    const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const auto top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    print("rows\tcount=" + std::to_string(rows) + "\ttop=" + std::to_string(top));
    for (int row = 0; row < rows; ++row) {
        const auto state = static_cast<UINT>(
            SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED));
        std::string line = "row\tindex=" + std::to_string(row) +
                           "\tselected=" + ((state & LVIS_SELECTED) != 0 ? "1" : "0");
        for (int column = 0; column < columns; ++column) {
            line += "\tc" + std::to_string(column) + "=" +
                    escaped(wideToUtf8(listItemText(memory, list, row, column)));
        }
        print(line);
    }
    return 0;
}

// A click of the left mouse button at a point of the screen, as the user's hand gives it.
bool clickAt(POINT at) {
    SetCursorPos(at.x, at.y);
    Sleep(kPollMs);
    std::array<INPUT, 2> clicks{};
    for (INPUT& input : clicks) {
        input.type = INPUT_MOUSE;
    }
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(static_cast<UINT>(clicks.size()), clicks.data(), sizeof(INPUT)) ==
           clicks.size();
}

// devices-sort COLUMN: a click on the column's header, in the middle of its item.
int commandDevicesSort(int column) {
    HWND window = findDeviceWindow();
    HWND list = deviceList();
    if (list == nullptr) {
        return 1;
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const RemoteMemory memory(header, sizeof(RECT));
    RECT item{};
    if (!memory.ok() ||
        !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(memory.at(0))) ||
        !memory.read(0, &item, sizeof(item))) {
        print("error\tno such column");
        return 1;
    }
    SetForegroundWindow(window);
    Sleep(kPollMs);
    POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    MapWindowPoints(header, nullptr, &middle, 1);
    return clickAt(middle) ? 0 : 1;
}

// devices-click ROW: a click on the row's address, which selects the row and edits nothing.
int commandDevicesClick(int row) {
    HWND window = findDeviceWindow();
    HWND list = deviceList();
    if (list == nullptr) {
        return 1;
    }
    const RemoteMemory memory(list, sizeof(RECT));
    RECT cell{};
    cell.top = 1;  // the address column
    cell.left = LVIR_BOUNDS;
    if (!memory.ok() || !memory.write(0, &cell, sizeof(cell)) ||
        !SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(memory.at(0))) ||
        !memory.read(0, &cell, sizeof(cell))) {
        print("error\tno such row");
        return 1;
    }
    SetForegroundWindow(window);
    Sleep(kPollMs);
    POINT middle{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    MapWindowPoints(list, nullptr, &middle, 1);
    return clickAt(middle) ? 0 : 1;
}

// devices-rename ROW TEXT [esc|hold]: F2's edit box on the row's name, the text typed, Enter (or
// Esc). With hold, seven seconds (two refresh ticks) pass before Enter, and what the edit box
// holds then is printed.
int commandDevicesRename(int row, const wchar_t* text, std::wstring_view how) {
    HWND window = findDeviceWindow();
    HWND list = deviceList();
    if (list == nullptr) {
        return 1;
    }
    SetForegroundWindow(window);
    Sleep(kPollMs);
    auto* edit =
        reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(row), 0));
    if (edit == nullptr) {
        print("error\tno edit box");
        return 1;
    }
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    if (how == L"hold") {
        Sleep(7000);
        print(std::string("held\talive=") + (IsWindow(edit) && IsWindowVisible(edit) ? "1" : "0") +
              "\ttext=" + escaped(wideToUtf8(textOf(edit))));
    }
    const UINT key = how == L"esc" ? VK_ESCAPE : VK_RETURN;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(edit, WM_KEYDOWN, key, 1 | scan);
    PostMessageW(edit, WM_KEYUP, key, 1 | scan | (3LL << 30));
    return waitFor(5000, [edit] { return !IsWindow(edit) || !IsWindowVisible(edit); }) ? 0 : 1;
}

// devices-key esc|f2: a key pressed in the list.
int commandDevicesKey(std::wstring_view key) {
    HWND list = deviceList();
    if (list == nullptr) {
        return 1;
    }
    const WPARAM code = key == L"esc" ? VK_ESCAPE : VK_F2;
    const LPARAM scan =
        static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(code), MAPVK_VK_TO_VSC)) << 16;
    const bool posted = PostMessageW(list, WM_KEYDOWN, code, 1 | scan) &&
                        PostMessageW(list, WM_KEYUP, code, 1 | scan | (3LL << 30));
    return posted ? 0 : 1;
}

// devices-close: what the close box does.
int commandDevicesClose() {
    HWND window = findDeviceWindow();
    return window && PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
}

// system-menu main: the main window's system menu opened as Alt+Space opens it; its popup's
// frame once it shows.
int commandSystemMenu(const WindowLayout& layout) {
    HWND window = findTopLevel(layout);
    if (window == nullptr) {
        return 1;
    }
    SetForegroundWindow(window);
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
    HWND menu = nullptr;
    if (!waitFor(5000, [&] {
            menu = FindWindowW(L"#32768", nullptr);
            return menu != nullptr && IsWindowVisible(menu);
        })) {
        print("error\tno menu");
        return 1;
    }
    print("menu" + frameFields(menu));
    return 0;
}

int usage() {
    print(
        "usage: state | wait main|login visible|gone MS | dump main|login | "
        "text|click|enter|colours main|login CONTROL | set main|login CONTROL TEXT | "
        "close main|login | message MS | dismiss | accessible main|login | "
        "accessible-message | tray ICON_DIR | tray-click left|right | taskbar-created | "
        "menu-pick INDEX MS | devices | devices-sort COLUMN | devices-rename ROW TEXT [esc|hold] | "
        "devices-click ROW | "
        "devices-key esc|f2 | devices-close | system-menu main "
        "(CONTROL: a role, field or layout name, or a layout index)");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::wstring_view command = argv[1];
    if (command == L"state") {
        return commandState();
    }
    if (command == L"message" && argc == 3) {
        return commandMessage(toInt(argv[2]));
    }
    if (command == L"dismiss") {
        return commandDismiss(argc >= 3 ? argv[2] : L"ok");
    }
    if (command == L"tray" && argc == 3) {
        return commandTray(argv[2]);
    }
    if (command == L"tray-click" && argc == 3) {
        return commandTrayClick(argv[2]);
    }
    if (command == L"taskbar-created") {
        return commandTaskbarCreated();
    }
    if (command == L"menu-pick" && argc == 4) {
        return commandMenuPick(toInt(argv[2]), toInt(argv[3]));
    }
    if (command == L"devices") {
        return commandDevices();
    }
    if (command == L"devices-sort" && argc == 3) {
        return commandDevicesSort(toInt(argv[2]));
    }
    if (command == L"devices-rename" && (argc == 4 || argc == 5)) {
        return commandDevicesRename(toInt(argv[2]), argv[3], argc == 5 ? argv[4] : L"");
    }
    if (command == L"devices-click" && argc == 3) {
        return commandDevicesClick(toInt(argv[2]));
    }
    if (command == L"devices-key" && argc == 3) {
        return commandDevicesKey(argv[2]);
    }
    if (command == L"devices-close") {
        return commandDevicesClose();
    }
    if (command == L"accessible-message") {
        return commandAccessibleMessage();
    }
    const WindowLayout* layout = argc >= 3 ? layoutNamed(argv[2]) : nullptr;
    if (layout == nullptr) {
        return usage();
    }
    if (command == L"wait" && argc == 5) {
        return commandWait(*layout, argv[3], toInt(argv[4]));
    }
    if (command == L"dump") {
        return commandDump(*layout);
    }
    if (command == L"text" && argc == 4) {
        return commandText(*layout, argv[3]);
    }
    if (command == L"set" && argc == 5) {
        return commandSet(*layout, argv[3], argv[4]);
    }
    if (command == L"click" && argc == 4) {
        return commandClick(*layout, argv[3]);
    }
    if (command == L"enter" && argc == 4) {
        return commandEnter(*layout, argv[3]);
    }
    if (command == L"close") {
        return commandClose(*layout);
    }
    if (command == L"accessible") {
        return commandAccessible(*layout);
    }
    if (command == L"system-menu") {
        return commandSystemMenu(*layout);
    }
    if (command == L"colours" && argc == 4) {
        return commandColours(*layout, argv[3]);
    }
    return usage();
}
