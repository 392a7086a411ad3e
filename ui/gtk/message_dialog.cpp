// Message boxes of our own rather than Gtk::MessageDialog: they have no owner window, and GTK
// objects to dialogs without one; and their buttons must read as the program says, not in the
// system's language.
#include "ui/gtk/message_dialog.h"

#include <glib.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/gtk/layout_controls.h"
#include "ui/gtk/signal_guard.h"
#include "ui/gtk/window_frame.h"
#include "ui/layout/window_layout.h"

namespace routerdesk::gtk {
namespace {

constexpr int kTextWidthChars = 36;
// A question is read before it is answered: one or two whole lines rather than a narrow column.
constexpr int kQuestionWidthChars = 48;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 24;
constexpr std::string_view kYes = "\xCA\xC7";  // 是
constexpr std::string_view kNo = "\xB7\xF1";   // 否

// Shows the text with a row of buttons and returns the index of the one pressed, or nothing
// when the close box shut the window. `focused` is the button Enter presses; the text wraps at
// about `textWidthChars` Latin characters.
std::optional<std::size_t> runMessageBox(const Glib::ustring& text,
                                         const std::vector<Glib::ustring>& buttonTexts,
                                         std::size_t focused, int textWidthChars) {
    Gtk::Window window;
    Gtk::HeaderBar titleBar;
    frameWindow(window, titleBar, toUtf8(layout::kMessageCaption));
    window.set_modal(true);
    window.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    // A screen reader announces an alert as it opens and reads its text; a plain frame it
    // passes over in silence.
    if (const Glib::RefPtr<Atk::Object> accessible = window.get_accessible()) {
        accessible->set_role(Atk::ROLE_ALERT);
    }

    Gtk::Box content(Gtk::ORIENTATION_VERTICAL, 12);
    content.set_border_width(12);
    Gtk::Label message(text);
    message.set_line_wrap(true);
    message.set_max_width_chars(textWidthChars);
    message.set_xalign(0.0f);
    message.get_style_context()->add_class("message-text");
    content.pack_start(message, Gtk::PACK_EXPAND_WIDGET);

    const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
    std::optional<std::size_t> pressed;
    Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_halign(Gtk::ALIGN_CENTER);
    std::vector<std::unique_ptr<Gtk::Button>> buttons;
    for (std::size_t i = 0; i < buttonTexts.size(); ++i) {
        auto& button = *buttons.emplace_back(std::make_unique<Gtk::Button>(buttonTexts[i], true));
        button.set_size_request(kButtonWidth, kButtonHeight);
        button.set_can_default(true);
        button.signal_clicked().connect([&loop, &pressed, i] {
            shielded([&] {
                pressed = i;
                loop->quit();
            });
        });
        row.pack_start(button, Gtk::PACK_SHRINK);
    }
    content.pack_start(row, Gtk::PACK_SHRINK);
    window.add(content);
    window.signal_delete_event().connect([&loop](GdkEventAny*) {
        shielded([&] { loop->quit(); });
        return true;
    });

    window.set_default(*buttons[focused]);
    window.show_all();
    buttons[focused]->grab_focus();
    window.present();
    loop->run();
    window.hide();
    return pressed;
}

}  // namespace

void showMessageDialog(const Glib::ustring& text) {
    // The system's own word for OK, in the user's language.
    runMessageBox(text, {g_dgettext("gtk30", "_OK")}, 0, kTextWidthChars);
}

bool askYesNoDialog(const Glib::ustring& text) {
    // 否 takes Enter: what is asked this way is not easily undone (a router's restart).
    const std::optional<std::size_t> pressed =
        runMessageBox(text, {toUtf8(kYes), toUtf8(kNo)}, 1, kQuestionWidthChars);
    return pressed == 0u;
}

}  // namespace routerdesk::gtk
