// What the main window's buttons do, for both faces: one table from a button to its command.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/program_context.h"
#include "ui/layout/window_layout.h"

namespace routerdesk {

// A button's command, and the box whose text that command sends to the router, so that a
// character GBK cannot hold is caught before anything is sent.
struct ButtonCommand {
    layout::Role role;
    void (*command)(ProgramContext&);
    std::optional<Field> sends;
};

std::span<const ButtonCommand> mainWindowButtons();

// The UTF-8 text the user has in a box of the main window, as the face's control holds it.
using TypedTextReader = std::function<std::string(Field)>;

// A click on the main window's button `role`: the typed text it would send is checked first (a
// refusal is shown and nothing is sent), then its command runs. A role that is no button does
// nothing.
void pressButton(ProgramContext& context, layout::Role role, const TypedTextReader& typedText);

}  // namespace routerdesk
