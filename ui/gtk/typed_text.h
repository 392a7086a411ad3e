// Text the user typed into an entry, on its way to GBK (see ui/layout/typed_text.h).
#pragma once

#include "ui/gtk/layout_controls.h"
#include "ui/layout/typed_text.h"

namespace routerdesk::gtk {

// The entry's text checked as the Win32 face checks its boxes; the refusal is GBK.
layout::TypedText readTypedText(const LayoutControls& controls, const Control& control);

}  // namespace routerdesk::gtk
