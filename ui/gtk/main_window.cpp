// The main window's controls and the events bound to them.
#include "ui/gtk/main_window.h"

#include <string>

#include "app/life_cycle.h"
#include "app/main_window_buttons.h"
#include "ui/gtk/message_dialog.h"
#include "ui/gtk/signal_guard.h"
#include "ui/gtk/window_frame.h"

namespace routerdesk::gtk {
using layout::Role;

MainWindow::MainWindow(ProgramContext& context)
    : context_(context), controls_(layout::mainWindowLayout(), fixed_) {
    const layout::WindowLayout& layout = layout::mainWindowLayout();
    frameWindow(window_, titleBar_, toUtf8(layout.caption));
    const ClientSize client = clientSizeOf(layout);
    fixed_.set_size_request(client.width, client.height);
    window_.add(fixed_);

    for (const ButtonCommand& button : mainWindowButtons()) {
        controls_.byRole(button.role).button->signal_clicked().connect([this, role = button.role] {
            shielded([&] { onButton(role); });
        });
    }
    window_.signal_delete_event().connect([this](GdkEventAny*) {
        shielded([&] { onCloseRequest(); });
        return false;
    });
    // Every child is marked visible now; the window itself waits for the end of start-up.
    titleBar_.show_all();
    fixed_.show_all();
    // The one box meant for typing; GTK would otherwise focus the first field and select it.
    window_.set_focus(*controls_.byField(Field::newSsidBox).entry);
}

std::string MainWindow::fieldText(Field field) {
    return controls_.text(controls_.byField(field));
}

void MainWindow::setFieldText(Field field, const std::string& text) {
    controls_.setText(controls_.byField(field), text);
}

void MainWindow::setFieldColor(Field field, Color color) {
    controls_.setTextColour(controls_.byField(field), color);
}

void MainWindow::showStatusLine(const std::string& text, Color color) {
    Control& statusLine = controls_.byRole(Role::statusLine);
    controls_.setText(statusLine, text);
    controls_.setTextColour(statusLine, color);
}

void MainWindow::activate() {
    if (window_.get_visible()) {
        window_.present();
    }
}

void MainWindow::show() {
    if (window_.get_visible()) {
        return;
    }
    // Active as it appears, also when it appears early while the first pass still waits: the
    // user has just started the program and expects its window in front.
    window_.present();
}

void MainWindow::hide() {
    window_.hide();
}

void MainWindow::close() {
    onCloseRequest();
}

void MainWindow::onButton(Role role) {
    pressButton(context_, role, [this](Field field) {
        const Control& box = controls_.byField(field);
        return box.entry != nullptr ? box.entry->get_text().raw() : std::string();
    });
}

void MainWindow::onCloseRequest() {
    handleCloseRequest(context_);
    window_.hide();
    endProgram(context_, kExitOk);
}

}  // namespace routerdesk::gtk
