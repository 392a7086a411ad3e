// GBK and typed texts in and out of window controls: the process's ANSI code page never takes
// part.
#include "ui/win32/window_text.h"

#include "platform/gbk.h"
#include "platform/win32/wide_text.h"

namespace routerdesk::win32 {
namespace {

std::wstring windowTextWide(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return wide;
}

}  // namespace

std::string windowTextGbk(HWND window) {
    return wideToGbk(windowTextWide(window));
}

std::string windowTextUtf8(HWND window) {
    return wideToUtf8Exact(windowTextWide(window));
}

void setWindowTextGbk(HWND window, std::string_view gbk) {
    SetWindowTextW(window, gbkToWide(gbk).c_str());
}

}  // namespace routerdesk::win32
