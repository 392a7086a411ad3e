// GTK hands out UTF-8, which the portable check takes as it is.
#include "ui/gtk/typed_text.h"

namespace routerdesk::gtk {

layout::TypedText readTypedText(const LayoutControls& controls, const Control& control) {
    const Glib::ustring typed = control.entry != nullptr ? control.entry->get_text() : "";
    return layout::checkTypedText(controls.window(), *control.layout, typed.raw());
}

}  // namespace routerdesk::gtk
