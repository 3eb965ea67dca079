/*
 * Keeps one process-wide UI state (focus, active form and activation order, running timers, held
 * keys, open boxes, transactions, mouse pointer and the program-end flags) and implements every
 * operation that reads or changes it. Focus changes go through move_focus, which raises LostFocus
 * and GotFocus and uses a generation counter to notice when a handler moved the focus itself.
 * activate and form_gone keep the activation list and pick which form takes over. Message boxes
 * and transactions bracket their lifetime with scope objects that take focus or the busy pointer
 * away and restore them when the outermost one ends. Timers are polled by the event loop through
 * fire_due_timers, and end_program and reset_forms tear the state down.
 */
#include "ui/app.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "platform/cp1252.h"
#include "ui/controls.h"
#include "ui/fault.h"
#include "ui/input.h"
#include "ui/services.h"
#include "ui/ui_state.h"

namespace dvx::ui {
namespace detail {

State& st() {
    // Never destroyed: controls of forms still alive at exit unregister here.
    static State* s = new State;
    return *s;
}

// Bumps focus_gen before anything runs, so any focus change made by a LostFocus handler is seen by
// comparing generations, and this move then stops. A target that cannot take focus leaves the
// focus where it is.
void move_focus(Control* target, FocusCause why) {
    auto& s = st();
    const auto gen = ++s.focus_gen;
    Control* old = s.focus;
    if (old == target) return;
    if (old && old->alive()) {
        // Restores s.leaving to its value before this move even when the handler throws, so nested
        // moves each see their own leaving control.
        struct Leaving {
            Control*& slot;
            Control* saved;
            ~Leaving() { slot = saved; }
        } leaving{s.leaving, s.leaving};
        s.leaving = old;
        old->raise("LostFocus", old->on_lost_focus);
    }
    if (s.focus_gen != gen) return;  // the LostFocus handler moved the focus itself
    if (target && (!target->alive() || !target->can_focus())) {
        // The control left may have hidden itself meanwhile: it keeps no focus.
        if (old && s.focus == old && !old->can_focus()) pass_focus_on(*old);
        return;
    }
    // Keys-entered lasts from a keyboard entry (give_keys) until the focus moves on.
    for (Control* c : {old, target})
        if (c && c->alive() && c->kind() == Kind::text_box)
            static_cast<TextBox*>(c)->set_keys_entered(false);
    s.focus = target;
    if (target) target->form().set_focused(target);
    notify([&](Observer& o) { o.focus_changed(target, why); });
    if (target) target->raise("GotFocus", target->on_got_focus);
}

// Picks the form's remembered control if it is still alive and on this form, else the next one in
// tab order, else the first in tab order; null when the form has no focusable control.
Control* keys_target(Form& f) {
    Control* want = f.active_control();
    if (want && (!want->alive() || &want->form() != &f)) want = nullptr;
    if (want && !want->can_focus()) want = f.next_in_tab_order(*want);
    if (!want) {
        const auto order = f.tab_order();
        if (!order.empty()) want = order.front();
    }
    return want;
}

// Returns false when move_focus did not land on c, either because c refused or because a handler
// sent the focus elsewhere; keys-entered is only marked on success.
bool give_keys(Control& c, FocusCause why) {
    move_focus(&c, why);
    if (st().focus != &c) return false;
    if (c.kind() == Kind::text_box) static_cast<TextBox&>(c).set_keys_entered(true);
    return true;
}

// With no control able to take keys, the focus is cleared with a LostFocus and the form itself
// gets GotFocus; the generation bump stops any outer move_focus in progress.
void focus_form(Form& f, FocusCause why) {
    if (Control* t = keys_target(f)) {
        give_keys(*t, why);
        return;
    }
    auto& s = st();
    ++s.focus_gen;
    Control* old = s.focus;
    if (old && old->alive()) old->raise("LostFocus", old->on_lost_focus);
    s.focus = nullptr;
    notify([&](Observer& o) { o.focus_changed(nullptr, FocusCause::code); });
    f.raise("GotFocus", f.on_got_focus);
}

// A newly active form goes to the end of the activation list, e.g. [A, B] becomes [B, A] when A is
// activated. If the old form's Deactivate or this Activate handler activates another form, or
// hides this one, no control is focused. A form that is already active raises no Activate again.
void activate(Form& f, bool focus_control) {
    auto& s = st();
    if (!f.loaded()) return;
    if (s.active != &f) {
        Form* old = s.active;
        s.active = &f;
        auto& a = s.activation;
        a.erase(std::remove(a.begin(), a.end(), &f), a.end());
        a.push_back(&f);
        notify([&](Observer& o) { o.active_form_changed(&f); });
        if (old && old->loaded()) old->raise("Deactivate", old->on_deactivate);
        if (s.active != &f) return;
        f.raise("Activate", f.on_activate);
        if (s.active != &f || !f.visible()) return;
    }
    if (focus_control) {
        Control* c = s.focus;
        // A focus already on this form is kept, so re-activating it brings back the remembered
        // control instead of the first one.
        if (!c || &c->form() != &f) focus_form(f, FocusCause::window);
    }
}

// Clears the focus silently: no LostFocus is raised, only observers are told.
void drop_focus_of(Form& f) {
    auto& s = st();
    if (s.focus && &s.focus->form() == &f) {
        ++s.focus_gen;
        s.focus = nullptr;
        notify([&](Observer& o) { o.focus_changed(nullptr, FocusCause::code); });
    }
}

// Runs only when nothing holds the focus, no box is up, the program has not ended and the active
// form is loaded and visible.
void settle_focus() {
    auto& s = st();
    if (s.focus || s.box_depth > 0 || s.ended) return;
    Form* f = s.active;
    if (!f || !f->loaded() || !f->visible()) return;
    Control* want = keys_target(*f);
    if (!want) return;
    // Its GotFocus, and later its LostFocus, would run while the line waits.
    if (refused_while_busy(*want)) {
        s.settle_later = true;
        return;
    }
    give_keys(*want, FocusCause::window);
}

// Drops the focus now and leaves choosing the next holder to a posted settle_focus.
void pass_focus_on(Control& old) {
    drop_focus_of(old.form());
    request_focus_settle();
}

// At most one settle is posted at a time; the flag is cleared before settle_focus runs so that it
// may request another. Without an event loop nothing is posted.
void request_focus_settle() {
    auto& s = st();
    EventLoop* loop = services().loop;
    if (s.focus_settle_posted || s.ended || !loop) return;
    s.focus_settle_posted = true;
    loop->post([] {
        st().focus_settle_posted = false;
        settle_focus();
    });
}

// A form still loaded (hidden) keeps its place in the activation list so it can be reactivated
// later; an unloaded one is removed. If it was active, the most recently activated other form that
// is loaded and visible takes over, unless the Deactivate handler already activated one.
void form_gone(Form& f) {
    auto& s = st();
    drop_focus_of(f);
    auto& a = s.activation;
    if (!f.loaded()) a.erase(std::remove(a.begin(), a.end(), &f), a.end());
    if (s.active != &f) return;
    s.active = nullptr;
    notify([&](Observer& o) { o.active_form_changed(nullptr); });
    if (f.loaded()) f.raise("Deactivate", f.on_deactivate);
    if (s.active) return;
    for (auto it = a.rbegin(); it != a.rend(); ++it) {
        Form* next = *it;
        if (next != &f && next->loaded() && next->visible()) {
            activate(*next, true);
            return;
        }
    }
}

// Forgets c as focus holder without events or observer calls.
void clear_control(Control* c) {
    auto& s = st();
    if (s.focus == c) s.focus = nullptr;
}

// The due time is clock time plus the interval in seconds: interval 300 at clock 10.0 gives 10.3.
// Starting a running timer again restarts its rhythm; with no clock installed, counting starts at
// 0.
void timer_set(Timer* t, bool run) {
    if (!t) return;
    auto& ts = st().timers;
    auto it = std::find_if(ts.begin(), ts.end(), [&](const TimerEntry& e) { return e.timer == t; });
    if (!run) {
        if (it != ts.end()) ts.erase(it);
        return;
    }
    platform::Clock* c = services().clock;
    const double due = (c ? c->now() : 0.0) + t->interval() / 1000.0;
    if (it != ts.end())
        it->due = due;
    else
        ts.push_back({t, due});
}

bool timer_running(const Timer* t) {
    auto& ts = st().timers;
    return std::any_of(ts.begin(), ts.end(), [&](const TimerEntry& e) { return e.timer == t; });
}

void stop_timers_of(Form& f) {
    auto& ts = st().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(),
                            [&](const TimerEntry& e) { return &e.timer->form() == &f; }),
             ts.end());
}

// Counts holds per key (low byte of k) so overlapping holds of one key nest; shift is counted
// apart. Each constructor is undone by the destructor.
KeyHold::KeyHold(int k, int shift) : key(k & 0xFF), shifted((shift & shift_mask) != 0) {
    auto& s = st();
    ++s.keys_down[key];
    if (shifted) ++s.shift_down;
}

KeyHold::~KeyHold() {
    auto& s = st();
    --s.keys_down[key];
    if (shifted) --s.shift_down;
}

// Takes the focus away for the box's lifetime and remembers it in prev_; observers are told before
// the control's LostFocus runs.
BoxScope::BoxScope() {
    auto& s = st();
    prev_ = s.focus;
    ++s.box_depth;
    if (prev_) {
        s.focus = nullptr;
        notify([&](Observer& o) { o.focus_changed(nullptr, FocusCause::code); });
        if (prev_->alive()) prev_->raise("LostFocus", prev_->on_lost_focus);
    }
}

// Gives prev_ back with GotFocus but raises no Activate on its form. Nothing is restored if a
// handler set another focus meanwhile, the program ended or prev_ died.
void BoxScope::close() {
    auto& s = st();
    closed_ = true;
    --s.box_depth;
    if (!prev_ || s.focus || s.ended || !prev_->alive()) return;
    if (!prev_->can_focus()) {
        // Hidden or disabled while the box was up: its window's next control takes over.
        settle_focus();
        return;
    }
    s.focus = prev_;
    prev_->form().set_focused(prev_);
    notify([&](Observer& o) { o.focus_changed(prev_, FocusCause::window); });
    prev_->raise("GotFocus", prev_->on_got_focus);
}

BoxScope::~BoxScope() {
    if (!closed_) --st().box_depth;  // unwinding: no events
}

}  // namespace detail

using detail::st;

void add_observer(Observer* o) {
    if (o) st().observers.push_back(o);
}

void remove_observer(Observer* o) {
    auto& v = st().observers;
    v.erase(std::remove(v.begin(), v.end(), o), v.end());
}

// An exit code of 0 becomes exit_work_left when work was noted as left. Loaded forms are discarded
// from a copy of the list and no Unload runs; the call always ends by throwing ProgramEnded.
void end_program(int exit_code) {
    auto& s = st();
    s.ended = true;
    s.exit_code = exit_code == 0 && s.work_left ? exit_work_left : exit_code;
    auto forms = s.loaded;
    for (Form* f : forms) f->discard();
    s.active = nullptr;
    s.focus = nullptr;
    s.activation.clear();
    s.timers.clear();
    detail::notify([](Observer& o) { o.program_ended(); });
    throw ProgramEnded{};
}

bool program_ended() {
    return st().ended;
}

void begin_closing() {
    st().closing = true;
}

bool closing() {
    return st().closing;
}

// Work left counts only once begin_closing has run.
void note_work_left() {
    if (st().closing) st().work_left = true;
}

bool work_left() {
    return st().work_left;
}

// A nested call, e.g. from an Unload this loop raised, returns at once. Forms are unloaded newest
// first; Running clears the flag even when an Unload throws.
void close_windows_but(const Form* keep) {
    auto& s = st();
    if (s.closing_windows) return;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{s.closing_windows};
    s.closing_windows = true;
    const auto forms = s.loaded;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // An Unload may have unloaded others: only forms still in the list are touched.
        Form* f = *it;
        if (f == keep || std::find(s.loaded.begin(), s.loaded.end(), f) == s.loaded.end()) continue;
        f->unload();
    }
}

int program_exit_code() {
    return st().exit_code;
}

void set_mouse_pointer(int pointer) {
    st().pointer = pointer;
    const int shown = mouse_pointer();
    detail::notify([&](Observer& o) { o.mouse_pointer_changed(shown); });
}

// While a transaction has switched to the busy pointer, the hourglass is reported regardless of
// the pointer set.
int mouse_pointer() {
    return st().busy_pointer ? mp_hourglass : st().pointer;
}

// Transactions nest by count; scopes made with BusyPointer::as_set keep the busy pointer from
// being switched on while any of them is open.
TransactionScope::TransactionScope(BusyPointer pointer)
    : pointer_as_set_(pointer == BusyPointer::as_set) {
    ++st().transactions;
    if (pointer_as_set_) ++st().pointer_as_set;
}

// Only the outermost scope's end runs a deferred focus settle and drops the busy pointer.
// Observers are told only when the set pointer differs from the hourglass they already show.
TransactionScope::~TransactionScope() {
    auto& s = st();
    if (pointer_as_set_) --s.pointer_as_set;
    if (--s.transactions > 0) return;
    if (s.settle_later) {
        s.settle_later = false;
        detail::request_focus_settle();
    }
    if (!s.busy_pointer) return;
    s.busy_pointer = false;
    if (s.pointer != mp_hourglass)
        detail::notify([&](Observer& o) { o.mouse_pointer_changed(s.pointer); });
}

bool transaction_underway() {
    return st().transactions > 0;
}

namespace detail {

bool refused_while_busy(const Control& c) {
    return st().transactions > 0 && !c.runs_while_busy();
}

// The first event run inside a transaction switches to the hourglass, once per outermost
// transaction.
void events_run() {
    auto& s = st();
    if (s.transactions == 0 || s.busy_pointer || s.pointer_as_set > 0) return;
    s.busy_pointer = true;
    if (s.pointer != mp_hourglass)
        notify([](Observer& o) { o.mouse_pointer_changed(mp_hourglass); });
}

}  // namespace detail

Form* active_form() {
    return st().active;
}

// Throws UiFault no_object when there is no active form, it has no remembered control, or that
// control is gone.
Control& active_control() {
    Form* f = st().active;
    Control* c = f ? f->active_control() : nullptr;
    if (!c || !c->alive()) throw UiFault(platform::FaultText::no_object);
    return *c;
}

Control* focus_owner() {
    return st().focus;
}

namespace {

struct KeyName {
    const char* name;
    int key;
    int ascii;
};
// A name maps to a key code and the character it types; -1 marks keys that type nothing, which
// deliver_key routes through user_key.
constexpr KeyName key_names[] = {
    {"TAB", vk_tab, -1},      {"ESC", vk_escape, 27},    {"ESCAPE", vk_escape, 27},
    {"ENTER", vk_return, 13}, {"BS", vk_back, 8},        {"BACKSPACE", vk_back, 8},
    {"UP", vk_up, -1},        {"DOWN", vk_down, -1},     {"LEFT", vk_left, -1},
    {"RIGHT", vk_right, -1},  {"HOME", vk_home, -1},     {"END", vk_end, -1},
    {"DEL", vk_delete, -1},   {"DELETE", vk_delete, -1},
};

// Takes the name by value to upper-case it, so matching ignores case.
const KeyName* find_key(std::string name) {
    for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& k : key_names)
        if (name == k.name) return &k;
    return nullptr;
}

// The receiving control is looked up when the key is delivered, not when it was sent; with none,
// the key is dropped.
void deliver_key(int key, int shift, int ascii) {
    Control* c = detail::keys_control();
    if (!c) return;
    if (ascii < 0 || key == vk_return || key == vk_escape || key == vk_back)
        user_key(key, shift);
    else
        detail::dispatch_key(*c, key, shift, ascii);
}

}  // namespace

// The whole string is parsed before anything is posted, so a malformed one throws UiFault without
// sending any key. '+' shifts only the next key: "+a{ENTER}" gives a shifted 'a' and an unshifted
// Enter. The closing brace is searched from i + 2, so "{}}" yields the name "}" and sends a
// literal brace.
void send_keys(const std::string& keys) {
    struct Key {
        int key, shift, ascii;
    };
    std::vector<Key> parsed;
    int shift = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char ch = keys[i];
        if (ch == '+') {
            shift = shift_mask;
            continue;
        }
        if (ch == '{') {
            const auto end = keys.find('}', i + 2);
            if (end == std::string::npos) throw UiFault(platform::FaultText::invalid_call);
            const std::string name = keys.substr(i + 1, end - i - 1);
            if (name.size() == 1) {  // {+} {{} ...: the literal character
                int sh = 0;
                const int k = detail::char_key_code(static_cast<unsigned char>(name[0]), sh);
                parsed.push_back({k, sh | shift, static_cast<unsigned char>(name[0])});
            } else {
                const KeyName* k = find_key(name);
                if (!k) throw UiFault(platform::FaultText::invalid_call);
                parsed.push_back({k->key, shift, k->ascii});
            }
            i = end;
        } else if (ch == '~') {
            parsed.push_back({vk_return, shift, 13});
        } else {
            int sh = 0;
            const int k = detail::char_key_code(static_cast<unsigned char>(ch), sh);
            parsed.push_back({k, sh | shift, static_cast<unsigned char>(ch)});
        }
        shift = 0;
    }
    EventLoop* loop = services().loop;
    if (!loop) throw UiFault(platform::FaultText::no_event_loop);
    // One posted task per key keeps them in order and lets each key's handlers finish before the
    // next.
    for (const Key& k : parsed) loop->post([k] { deliver_key(k.key, k.shift, k.ascii); });
}

std::vector<Form*> loaded_forms() {
    return st().loaded;
}

// The name is converted to Windows-1252 before comparison, so "Hauptmenü" in UTF-8 and its
// Windows-1252 spelling find the same form.
Form* find_form(const std::string& name) {
    const std::string n = platform::to_cp1252(name);
    for (Form* f : st().loaded)
        if (f->name() == n) return f;
    return nullptr;
}

bool box_up() {
    return st().box_depth > 0;
}

// Due timers are gathered first, then each is checked again because an earlier tick may have
// stopped or restarted it. Interval 300 ms due at 10.3: at 10.35 the next due is 10.6; at 11.0,
// 10.6 is already past, so it ticks once and becomes due at 11.3. A timer refused during a
// transaction keeps its rhythm but skips the tick.
void fire_due_timers() {
    auto& s = st();
    if (s.timers.empty()) return;
    platform::Clock* c = services().clock;
    if (!c) return;
    const double now = c->now();
    std::vector<Timer*> due;
    for (const auto& e : s.timers)
        if (e.due <= now) due.push_back(e.timer);
    for (Timer* t : due) {
        auto it = std::find_if(s.timers.begin(), s.timers.end(),
                               [&](const detail::TimerEntry& e) { return e.timer == t; });
        if (it == s.timers.end() || it->due > now) continue;  // stopped or restarted meanwhile
        // Keep the timer's own rhythm; a timer late by a whole interval or more ticks
        // once and starts a new rhythm from now.
        const double period = t->interval() / 1000.0;
        it->due += period;
        if (it->due <= now) it->due = now + period;
        if (detail::refused_while_busy(*t)) continue;
        t->tick();
    }
}

// Infinity when no timer runs.
double next_timer_due() {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : st().timers) next = std::min(next, e.due);
    return next;
}

// Slots are detached first so form references stop pointing at the forms about to go. The owned
// forms are moved out before being destroyed, so their controls unregister from a state whose
// owned list is already empty.
void reset_forms() {
    auto& s = st();
    for (FormSlot* slot : s.slots) slot->form_ = nullptr;
    s.slots.clear();
    auto forms = s.loaded;
    for (Form* f : forms)
        if (f->alive()) f->discard();
    s.active = nullptr;
    s.focus = nullptr;
    s.activation.clear();
    s.timers.clear();
    s.box_depth = 0;
    s.focus_settle_posted = false;
    s.ended = false;
    s.exit_code = 0;
    s.closing = false;
    s.work_left = false;
    s.closing_windows = false;
    s.pointer = mp_default;
    s.busy_pointer = false;
    s.settle_later = false;
    std::fill(std::begin(s.keys_down), std::end(s.keys_down), 0);
    s.shift_down = 0;
    auto owned = std::move(s.owned);
    s.owned.clear();
    owned.clear();  // destroys the forms; their controls unregister from `s`
    s.loaded.clear();
}

// Dead forms are moved out and the resulting nulls erased before they are destroyed, so the owned
// list is consistent while destructors run.
void free_unloaded_forms() {
    auto& o = st().owned;
    std::vector<std::unique_ptr<Form>> dead;
    for (auto& f : o)
        if (!f->alive()) dead.push_back(std::move(f));
    o.erase(std::remove(o.begin(), o.end(), nullptr), o.end());
    dead.clear();
}

platform::Date today() {
    // An installed calendar wins; otherwise the system calendar is used.
    if (platform::Calendar* c = services().calendar) return c->today();
    static platform::SystemCalendar system;
    return system.today();
}

std::string date_text(const platform::Date& d) {
    char buf[16];
    // Day, month and year, zero-padded to two, two and four digits, separated by hyphens.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day, d.month, d.year);
    return buf;
}

bool key_down(int key_code) {
    // An installed keyboard state wins. Otherwise shift is true while any hold counts it, and
    // codes outside 0 to 255 read as not down.
    if (KeyboardState* k = services().keyboard) return k->is_down(key_code);
    auto& s = st();
    if (key_code == vk_shift && s.shift_down > 0) return true;
    return key_code >= 0 && key_code < 256 && s.keys_down[key_code] > 0;
}

}  // namespace dvx::ui
