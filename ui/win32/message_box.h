// The program's message boxes.
#pragma once

#include <string_view>

namespace routerdesk::win32 {

// No owner, the caption 信息：, one OK button, no icon, task-modal; returns when dismissed.
void showMessageBox(std::string_view gbkText);

// The same box asking a question, with the buttons 是 and 否 whatever the system's language;
// true for 是. 否 is the default, so that Enter alone never sets off what is asked about.
bool askYesNoBox(std::string_view gbkText);

}  // namespace routerdesk::win32
