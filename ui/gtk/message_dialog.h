// The program's blocking message boxes: the caption 信息：, the text, and OK or 是 and 否.
#pragma once

#include <gtkmm.h>

namespace routerdesk::gtk {

// Both return when the user has dismissed the box; events go on being dispatched meanwhile.
void showMessageDialog(const Glib::ustring& text);
// True for 是; 否 and the close box say no.
bool askYesNoDialog(const Glib::ustring& text);

}  // namespace routerdesk::gtk
