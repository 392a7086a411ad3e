// Text the user typed, on its way to GBK: refused, never changed, when GBK cannot hold it. One
// check and one message for both faces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/layout/window_layout.h"

namespace routerdesk::layout {

struct TypedText {
    std::optional<std::string> gbk;  // absent when refused
    std::string refusal;             // GBK, for the user: which box holds which character
};

// `utf8` is what the user typed into `control` of `window`. A character GBK cannot hold would
// reach the router as "?" or not at all, so the whole text is refused instead; so is a text that
// is not UTF-8 at all.
TypedText checkTypedText(const WindowLayout& window, const ControlLayout& control,
                         std::string_view utf8);

// A name kept by the program itself (a device's, in the device window), not sent to the router:
// the same refusal, naming the column `captionGbk` instead of a box of a window. Blanks around it
// are dropped: invisible in a list, they would only tell apart two names that look the same, and
// a name of blanks alone is no name.
TypedText checkTypedName(std::string_view captionGbk, std::string_view utf8);

// The layout control behind a display field or a role; null when the window has none.
const ControlLayout* controlOfField(const WindowLayout& window, Field field);
const ControlLayout* controlOfRole(const WindowLayout& window, Role role);

}  // namespace routerdesk::layout
