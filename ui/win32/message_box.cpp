// Message boxes through the wide API, so that Chinese shows on a system of any code page.
#include "ui/win32/message_box.h"

#include <windows.h>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "ui/layout/window_layout.h"

namespace routerdesk::win32 {
namespace {

constexpr wchar_t kYes[] = L"\x662F";  // 是
constexpr wchar_t kNo[] = L"\x5426";   // 否

// The system words a box's Yes and No in its own language; ours are the program's words. A box
// of this thread is relabelled as it first becomes active; one without Yes and No keeps its own.
LRESULT CALLBACK relabelYesNo(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        HWND yes = GetDlgItem(box, IDYES);
        HWND no = GetDlgItem(box, IDNO);
        if (yes != nullptr && no != nullptr) {
            SetWindowTextW(yes, kYes);
            SetWindowTextW(no, kNo);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void showMessageBox(std::string_view gbkText) {
    MessageBoxW(nullptr, gbkToWide(gbkText).c_str(), gbkToWide(layout::kMessageCaption).c_str(),
                MB_OK | MB_TASKMODAL);
}

bool askYesNoBox(std::string_view gbkText) {
    const HookHandle hook(SetWindowsHookExW(WH_CBT, &relabelYesNo, nullptr, GetCurrentThreadId()));
    const int answer =
        MessageBoxW(nullptr, gbkToWide(gbkText).c_str(), gbkToWide(layout::kMessageCaption).c_str(),
                    MB_YESNO | MB_DEFBUTTON2 | MB_TASKMODAL | MB_SETFOREGROUND);
    return answer == IDYES;
}

}  // namespace routerdesk::win32
