// Builds the controls of a layout: group boxes first, then everything drawn above them.
#include "ui/gtk/layout_controls.h"

#include <stdexcept>

#include "platform/gbk.h"
#include "ui/gtk/theme_css.h"

namespace routerdesk::gtk {
namespace {

using layout::ControlKind;
using layout::ControlLayout;
using layout::Role;

constexpr int kFrameWidth = 3;
constexpr int kCaptionHeight = 19;

// A fixed caption that keeps the layout's width: GTK would widen a label to its text and push
// into the box beside it. A caption a few pixels too wide for this font is cut at the edge,
// which mostly costs the blank half of its closing "：", where an ellipsis would cost whole
// characters.
class CaptionLabel : public Gtk::Label {
  public:
    explicit CaptionLabel(const Glib::ustring& text) : Gtk::Label(text) {}

  protected:
    // The layout's size request is the width; the text asks for nothing beyond it.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        minimum = 0;
        natural = 0;
    }
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        minimum = 0;
        natural = 0;
    }
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
        cr->clip();
        return Gtk::Label::on_draw(cr);
    }
};

// A caption inside a button or a group box's frame: with another font it could be wider than
// the layout's place, and it is to give way rather than widen its control.
void ellipsizeChildLabel(Gtk::Widget* child) {
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
        label->set_ellipsize(Pango::ELLIPSIZE_END);
    }
}

}  // namespace

ClientSize clientSizeOf(const layout::WindowLayout& window) {
    return {window.outerWidth - 2 * kFrameWidth,
            window.outerHeight - 2 * kFrameWidth - kCaptionHeight};
}

Glib::ustring toUtf8(std::string_view gbk) {
    return Glib::ustring(gbkToUtf8(gbk));
}

LayoutControls::LayoutControls(const layout::WindowLayout& window, Gtk::Fixed& fixed)
    : window_(window) {
    controls_.reserve(window.controls.size());
    // Gtk::Fixed draws its children in the order they were added.
    for (const ControlLayout& control : window.controls) {
        if (control.kind == ControlKind::groupBox) {
            build(control, fixed);
        }
    }
    for (const ControlLayout& control : window.controls) {
        if (control.kind != ControlKind::groupBox) {
            build(control, fixed);
        }
    }
    linkRowLabels();
}

void LayoutControls::build(const ControlLayout& layoutOf, Gtk::Fixed& fixed) {
    Control control;
    control.layout = &layoutOf;
    const Glib::ustring text = toUtf8(layoutOf.text);
    switch (layoutOf.kind) {
        case ControlKind::groupBox: {
            auto* frame = Gtk::make_managed<Gtk::Frame>(text);
            frame->set_label_align(0.04f, 0.5f);
            ellipsizeChildLabel(frame->get_label_widget());
            control.widget = frame;
            break;
        }
        case ControlKind::label: {
            Gtk::Label* label = nullptr;
            if (layoutOf.role == Role::none) {
                label = Gtk::make_managed<CaptionLabel>(text);
            } else {
                // A text the program sets may be far wider than its place: an ellipsis shows
                // that something is left out, and the label asks for no more than its room.
                label = Gtk::make_managed<Gtk::Label>(text);
                label->set_ellipsize(Pango::ELLIPSIZE_END);
            }
            label->set_xalign(layoutOf.centred ? 0.5f : 0.0f);
            label->set_yalign(0.5f);
            label->set_single_line_mode(true);
            control.label = label;
            control.widget = label;
            break;
        }
        case ControlKind::editBox: {
            auto* entry = Gtk::make_managed<Gtk::Entry>();
            entry->set_text(text);
            // Without this an entry asks for room for some 20 characters, wider than most boxes.
            entry->set_width_chars(1);
            entry->set_has_frame(true);
            control.entry = entry;
            control.widget = entry;
            break;
        }
        case ControlKind::button: {
            auto* button = Gtk::make_managed<Gtk::Button>(text);
            ellipsizeChildLabel(button->get_child());
            control.button = button;
            control.widget = button;
            break;
        }
    }
    if (layoutOf.role == Role::statusLine) {
        control.widget->set_name("statusLine");
    }
    const layout::Rect rect = layout::windowRect(window_, layoutOf);
    control.widget->set_size_request(rect.width, rect.height);
    fixed.put(*control.widget, rect.x, rect.y);

    nameForScreenReaders(control);
    controls_.push_back(control);
    if (layoutOf.kind == ControlKind::label || layoutOf.kind == ControlKind::editBox) {
        setTextColour(controls_.back(), layoutOf.textColor);
    }
}

void LayoutControls::nameForScreenReaders(const Control& control) const {
    const Glib::RefPtr<Atk::Object> accessible = control.widget->get_accessible();
    if (!accessible) {
        return;
    }
    const ControlLayout& layoutOf = *control.layout;
    // A screen reader reads out the name: what the user sees, never the layout's identifier.
    // A label is left to GTK, which names it after its text as that changes.
    if (layoutOf.kind != ControlKind::label) {
        accessible->set_name(toUtf8(layout::accessibleName(window_, layoutOf)));
    }
    accessible->set_description(toUtf8(layout::accessibleDescription(window_, layoutOf)));
    // The identifier is what tools find a control by, whatever it shows.
    atk_object_set_accessible_id(accessible->gobj(), toUtf8(layoutOf.name).c_str());
}

void LayoutControls::linkRowLabels() {
    for (Control& control : controls_) {
        if (control.entry == nullptr) {
            continue;
        }
        const ControlLayout* rowLabel = layout::rowLabelOf(window_, *control.layout);
        for (Control& label : controls_) {
            if (label.layout == rowLabel && label.label != nullptr) {
                // Gives the label and the box the accessible relations that pair them.
                label.label->set_mnemonic_widget(*control.entry);
            }
        }
    }
}

Control& LayoutControls::byRole(layout::Role role) {
    for (Control& control : controls_) {
        if (control.layout->role == role) {
            return control;
        }
    }
    throw std::logic_error("no control of that role in the layout");
}

Control& LayoutControls::byField(Field field) {
    for (Control& control : controls_) {
        if (control.layout->field == field) {
            return control;
        }
    }
    throw std::logic_error("no control shows that field");
}

std::string LayoutControls::text(const Control& control) const {
    if (control.entry != nullptr) {
        return utf8ToGbk(control.entry->get_text().raw());
    }
    if (control.label != nullptr) {
        return utf8ToGbk(control.label->get_text().raw());
    }
    return {};
}

void LayoutControls::setText(Control& control, std::string_view gbk) {
    const Glib::ustring text = toUtf8(gbk);
    if (control.entry != nullptr) {
        control.entry->set_text(text);
    } else if (control.label != nullptr) {
        control.label->set_text(text);
    }
}

void LayoutControls::setTextColour(Control& control, Color colour) {
    if (!control.textColour) {
        control.textColour = Gtk::CssProvider::create();
        // Above the theme's sheet, so that a control's own colour wins over the theme's.
        control.widget->get_style_context()->add_provider(
            control.textColour, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    try {
        control.textColour->load_from_data("* { color: " + cssColour(colour) + "; }");
    } catch (const Glib::Error& error) {
        g_warning("routerdesk: text colour not set: %s", error.what().c_str());
    }
}

}  // namespace routerdesk::gtk
