// GBK and typed texts in and out of window controls, always through code page 936 or UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace routerdesk::win32 {

// The control's text as GBK; a character GBK cannot hold becomes "?".
std::string windowTextGbk(HWND window);
// The control's text as typed, for the portable check of typed text: see wideToUtf8Exact.
std::string windowTextUtf8(HWND window);

void setWindowTextGbk(HWND window, std::string_view gbk);

}  // namespace routerdesk::win32
