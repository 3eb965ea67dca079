/*
 * Implements the base control of the window layer. Construction takes a tab index and an order
 * from the form and registers the control with it; destruction clears it from the layer state and
 * then from the form. Each property setter stores a value only when it differs, then reports the
 * property by name through changed(), which is silent while the form is not loaded or nobody
 * observes. The raise helpers tell observers of an event before calling its handler, and do
 * nothing once the form is no longer alive. Hiding or disabling works with the focus kept in
 * detail::st(), dropping it or asking for a settle.
 */
#include "ui/control.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/cp1252.h"
#include "ui/controls.h"
#include "ui/fault.h"
#include "ui/form.h"
#include "ui/ui_state.h"

namespace dvx::ui {

using detail::notify;

Parent::Parent(Form& f) : form(&f) {}

// A control can be a parent only when it is a container or a menu. A tab control is refused here;
// its pages take controls through the TabPage constructor, which also records the page index.
Parent::Parent(Control& c) : form(&c.form()), container(&c) {
    if ((!c.is_container() && c.kind() != Kind::menu) || c.kind() == Kind::tab_control)
        throw std::logic_error("control " + c.name() + " cannot hold controls");
}

Parent::Parent(TabPage p) : form(&p.tab->form()), container(p.tab), tab_page(p.index) {}

Control::Control(Kind kind, Parent parent, std::string name, Rect rect, int index)
    : kind_(kind),
      form_(parent.form),
      container_(parent.container),
      tab_page_(parent.tab_page),
      name_(platform::to_cp1252(name)),
      index_(index),
      rect_(rect) {
    tab_index_ = form_->next_tab_index();
    order_ = form_->next_order();
    form_->add_control(this);
}

// The layer state forgets this control first, and only then does the form drop it from its list.
Control::~Control() {
    detail::clear_control(this);
    form_->remove_control(this);
}

// A control is alive exactly while its form is, so every raise helper returns at once for a
// control of a form that is no longer alive.
bool Control::alive() const {
    return form_->alive();
}

void Control::changed(std::string_view property) {
    if (!form_->loaded() || !detail::observing()) return;
    notify([&](Observer& o) { o.property_changed(*this, property); });
}

// Observers hear of the event even when no handler is bound, and they hear it before the handler
// runs.
void Control::raise(std::string_view event, const std::function<void()>& slot) {
    if (!alive()) return;
    if (detail::observing()) notify([&](Observer& o) { o.event_raised({form_, this, event, {}}); });
    if (slot) {
        auto fn = slot;  // the handler may rebind its own slot
        fn();
    }
}

// The key is passed by reference so the handler can change it. Observers get key and shift as text
// taken before the handler runs: key 13 with shift 1 gives "13 1".
void Control::raise_key(std::string_view event, const std::function<void(int&, int)>& slot,
                        int& key, int shift) {
    if (!alive()) return;
    if (detail::observing()) {
        const std::string args = std::to_string(key) + " " + std::to_string(shift);
        notify([&](Observer& o) { o.event_raised({form_, this, event, args}); });
    }
    if (slot) {
        auto fn = slot;
        fn(key, shift);
    }
}

// KeyPress works the same way with one argument: ascii 65 is reported as "65".
void Control::raise_press(int& ascii) {
    if (!alive()) return;
    if (detail::observing()) {
        const std::string args = std::to_string(ascii);
        notify([&](Observer& o) { o.event_raised({form_, this, "KeyPress", args}); });
    }
    if (on_key_press) {
        auto fn = on_key_press;
        fn(ascii);
    }
}

// A focused control that can no longer hold the focus (hidden or disabled, itself or
// a container) loses it without LostFocus; its window settles the focus at the next
// pump, on it again when usable by then, else on the next control in tab order.
static void drop_focus_if_unusable() {
    Control* f = detail::st().focus;
    // A control that hides or disables itself while it is losing the focus does not
    // stop the move: the clicked control still gets the focus and its Click.
    if (f && !f->can_focus() && f != detail::st().leaving) detail::pass_focus_on(*f);
}

// Hiding a control drops its focus if it held it. Showing one while no control holds the focus
// asks for a settle at the next pump.
void Control::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed("Visible");
    if (!v) drop_focus_if_unusable();
    // A control usable again may take the keys nobody holds.
    if (v && !detail::st().focus) detail::request_focus_settle();
}

// Walks up the container chain. The result is false when the form or any container is hidden, or
// when a control on the way sits on a tab page other than its tab control's current tab. For
// example, a control on page 1 of a tab showing tab 0 is not shown.
bool Control::shown() const {
    if (!visible_ || !form_->visible()) return false;
    for (const Control* c = this; c->container_; c = c->container_) {
        const Control* k = c->container_;
        if (!k->visible_) return false;
        if (c->tab_page_ >= 0 && static_cast<const TabControl*>(k)->tab() != c->tab_page_)
            return false;
    }
    return true;
}

// The focus is handled as in set_visible. The enabled_changed hook then lets a subclass react, as
// Timer does.
void Control::set_enabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    changed("Enabled");
    if (!e) drop_focus_if_unusable();
    if (e && !detail::st().focus) detail::request_focus_settle();
    enabled_changed();
}

// A control is usable only when it and every container above it are enabled. Visibility and tab
// pages are left to shown().
bool Control::usable() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_) return false;
    return true;
}

void Control::set_tag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    changed("Tag");
}

void Control::set_left(int v) {
    if (v == rect_.left) return;
    rect_.left = v;
    changed("Left");
}
void Control::set_top(int v) {
    if (v == rect_.top) return;
    rect_.top = v;
    changed("Top");
}
void Control::set_width(int v) {
    // A negative size faults before the equality test, so nothing is stored; 0 is accepted.
    if (v < 0) throw UiFault(platform::FaultText::invalid_value);
    if (v == rect_.width) return;
    rect_.width = v;
    changed("Width");
}
void Control::set_height(int v) {
    if (v < 0) throw UiFault(platform::FaultText::invalid_value);
    if (v == rect_.height) return;
    rect_.height = v;
    changed("Height");
}
void Control::move(int left, int top) {
    set_left(left);
    set_top(top);
}
// Each part is set and reported on its own, so observers hear Left, Top, Width and Height in that
// order, and only for the parts that change.
void Control::move(int left, int top, int width, int height) {
    move(left, top);
    set_width(width);
    set_height(height);
}

void Control::set_font(const Font& f) {
    if (f == font_) return;
    font_ = f;
    changed("Font");
}

void Control::set_font_name(std::string n) {
    detail::set_font_field(*this, &Font::name, std::move(n));
}
// The size must be positive; 0 or less faults before any field is touched.
void Control::set_font_size(double s) {
    if (s <= 0) throw UiFault(platform::FaultText::invalid_value);
    detail::set_font_field(*this, &Font::size, s);
}
void Control::set_font_bold(bool b) {
    detail::set_font_field(*this, &Font::bold, b);
}
void Control::set_font_italic(bool b) {
    detail::set_font_field(*this, &Font::italic, b);
}
void Control::set_font_underline(bool b) {
    detail::set_font_field(*this, &Font::underline, b);
}
void Control::set_fore_color(std::uint32_t c) {
    if (c == fore_) return;
    fore_ = c;
    changed("ForeColor");
}
void Control::set_back_color(std::uint32_t c) {
    if (c == back_) return;
    back_ = c;
    changed("BackColor");
}

// The tab index and tab stop are stored without calling changed(), so observers are not told.
void Control::set_tab_index(int i) {
    if (i < 0) throw UiFault(platform::FaultText::invalid_value);
    tab_index_ = i;
}
void Control::set_tab_stop(bool s) {
    tab_stop_ = s;
}

// Focus needs a focusable kind, a loaded form, a control shown along its chain and a usable chain.
bool Control::can_focus() const {
    return focusable_kind() && form_->loaded() && shown() && usable();
}

bool Control::has_focus() const {
    return detail::st().focus == this;
}

// Activates the control's form first when another form is active, then moves the focus as a code
// move.
void Control::set_focus() {
    if (!can_focus()) throw UiFault(platform::FaultText::invalid_call);
    auto& s = detail::st();
    if (s.active != form_) detail::activate(*form_, false);
    detail::move_focus(this, FocusCause::code);
}

// Text exists only where a subclass overrides this, such as TextBox, ListControl and Grid.
std::string Control::text() const {
    throw UiFault(platform::FaultText::no_property);
}

void CaptionControl::set_caption(std::string c) {
    if (c == caption_) return;
    caption_ = std::move(c);
    changed("Caption");
}

// Observers are told of the new control only once its form is loaded.
void announce_control(Control& c) {
    if (!c.form().loaded()) return;
    notify([&](Observer& o) { o.control_created(c); });
}

// The fault text carries the missing index: element 5 gives a text with "5".
void throw_no_element(const std::string& name, int index) {
    throw UiFault(
        platform::fault_text(platform::FaultText::no_array_element, std::to_string(index)));
}

}  // namespace dvx::ui
