// The login window's controls; what its OK button does is the portable confirmLogin.
#include "ui/gtk/login_window.h"

#include <array>
#include <string>

#include "app/confirm_login.h"
#include "ui/gtk/message_dialog.h"
#include "ui/gtk/signal_guard.h"
#include "ui/gtk/typed_text.h"
#include "ui/gtk/window_frame.h"

namespace routerdesk::gtk {

using layout::Role;

LoginWindow::LoginWindow(ProgramContext& context, LoginWindowUse use)
    : context_(context),
      controls_(layout::loginWindowLayout(), fixed_),
      loop_(Glib::MainLoop::create()) {
    const layout::WindowLayout& layout = layout::loginWindowLayout();
    frameWindow(window_, titleBar_, toUtf8(layout.caption));
    window_.set_modal(true);
    window_.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    const ClientSize client = clientSizeOf(layout);
    fixed_.set_size_request(client.width, client.height);
    window_.add(fixed_);

    Gtk::Button& ok = *controls_.byRole(Role::loginOkButton).button;
    ok.signal_clicked().connect([this] { shielded([&] { onOk(); }); });
    ok.set_can_default(true);
    for (const Role role : {Role::accountBox, Role::passwordBox, Role::portBox, Role::ipBox}) {
        controls_.byRole(role).entry->set_activates_default(true);
    }
    // The close box closes without saving; start-up looks at the login it already has.
    window_.signal_delete_event().connect([this](GdkEventAny*) {
        shielded([&] { loop_->quit(); });
        return true;
    });
    window_.set_default(ok);
    if (use == LoginWindowUse::changeLogin) {
        controls_.setText(controls_.byRole(Role::accountBox), context_.login.account);
        controls_.setText(controls_.byRole(Role::passwordBox), "");
        controls_.setText(controls_.byRole(Role::portBox), context_.login.port);
        controls_.setText(controls_.byRole(Role::ipBox), context_.login.managementIp);
        focused_ = Role::passwordBox;
    }
}

bool LoginWindow::run() {
    window_.show_all();
    controls_.byRole(focused_).entry->grab_focus();
    // GTK focused the account box as the window appeared, which selected its text; a change of
    // login moves on to the password, and the account should not look about to be replaced.
    if (focused_ != Role::accountBox) {
        controls_.byRole(Role::accountBox).entry->select_region(0, 0);
    }
    window_.present();
    loop_->run();
    window_.hide();
    return saved_;
}

void LoginWindow::onOk() {
    std::array<std::string, 4> texts;
    const std::array roles = {Role::accountBox, Role::passwordBox, Role::portBox, Role::ipBox};
    for (std::size_t i = 0; i < roles.size(); ++i) {
        layout::TypedText typed = readTypedText(controls_, controls_.byRole(roles[i]));
        if (!typed.gbk) {
            showMessageDialog(toUtf8(typed.refusal));
            return;
        }
        texts[i] = std::move(*typed.gbk);
    }
    const RouterLogin typed{texts[0], texts[1], texts[2], texts[3]};
    if (confirmLogin(context_, typed)) {
        saved_ = true;
        loop_->quit();
    }
}

}  // namespace routerdesk::gtk
