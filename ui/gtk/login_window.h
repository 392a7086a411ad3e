// The login window: account, password, port and management IP, asked for modally.
#pragma once

#include <gtkmm.h>

#include "core/program_context.h"
#include "ui/gtk/layout_controls.h"

namespace routerdesk::gtk {

class LoginWindow {
  public:
    // At start-up fresh from the layout: nothing typed earlier or saved is shown. For a change
    // of login, the account, port and IP in use are filled in; the password never is.
    LoginWindow(ProgramContext& context, LoginWindowUse use);
    LoginWindow(const LoginWindow&) = delete;
    LoginWindow& operator=(const LoginWindow&) = delete;

    // Shows the window and returns once it has closed: true when its OK saved a login, false
    // when its close box shut it.
    bool run();

  private:
    void onOk();

    ProgramContext& context_;
    Gtk::Window window_;
    Gtk::HeaderBar titleBar_;
    Gtk::Fixed fixed_;
    LayoutControls controls_;
    Glib::RefPtr<Glib::MainLoop> loop_;
    bool saved_ = false;
    // What is left to type: the account on a first login, the password on a change.
    layout::Role focused_ = layout::Role::accountBox;
};

}  // namespace routerdesk::gtk
