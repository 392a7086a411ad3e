// The login window: asked for at start-up when the saved login lacks an account or a password,
// and opened from the tray to change the login.
#pragma once

#include <windows.h>

#include "core/program_context.h"
#include "ui/win32/theme_painting.h"

namespace routerdesk::win32 {

// Opens the window modally, without an owner, with the other windows of the program disabled,
// and returns when it has closed: true when saved through its button, false when shut by its
// close box.
bool runLoginWindow(HINSTANCE instance, ProgramContext& context, const ThemePainting& painting,
                    HWND mainWindow, LoginWindowUse use);

}  // namespace routerdesk::win32
