// The main window's buttons: one table, one check of the text a command sends.
#include "app/main_window_buttons.h"

#include <array>

#include "control/commands.h"
#include "ui/layout/typed_text.h"

namespace routerdesk {
namespace {

using layout::Role;

// Renaming sends the new name; the two switches send the name shown (or typed over it) in the
// SSID box.
constexpr std::array kButtons = {
    ButtonCommand{Role::hangUpButton, &hangUp, std::nullopt},
    ButtonCommand{Role::dialButton, &dial, std::nullopt},
    ButtonCommand{Role::wirelessButton, &toggleWireless, Field::ssidBox},
    ButtonCommand{Role::broadcastButton, &toggleSsidBroadcast, Field::ssidBox},
    ButtonCommand{Role::renameSsidButton, &renameSsid, Field::newSsidBox},
};

}  // namespace

std::span<const ButtonCommand> mainWindowButtons() {
    return kButtons;
}

void pressButton(ProgramContext& context, layout::Role role, const TypedTextReader& typedText) {
    for (const ButtonCommand& button : kButtons) {
        if (button.role != role) {
            continue;
        }
        if (button.sends) {
            const layout::WindowLayout& window = layout::mainWindowLayout();
            const layout::ControlLayout* box = layout::controlOfField(window, *button.sends);
            if (box != nullptr) {
                const layout::TypedText typed =
                    layout::checkTypedText(window, *box, typedText(*button.sends));
                if (!typed.gbk) {
                    context.host.showMessage(typed.refusal);
                    return;
                }
            }
        }
        button.command(context);
        return;
    }
}

}  // namespace routerdesk
