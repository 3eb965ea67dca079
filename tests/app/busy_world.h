#pragma once
// What the tests of the user's commands while the line is busy share: the world a command
// could change (the device, the image, the settings store, the files, every field, what
// was printed, the requests the simulator saw), how the user uses a control's handlers,
// and each window's list of such controls from the window layer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mainwin/device_ops.h"
#include "model/param_image.h"
#include "model/reg_settings.h"
#include "platform/cp1252.h"
#include "tests/app/layer_state.h"
#include "tests/app/qt_windows_fixture.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/keyboard.h"

namespace dvx::testing {

inline std::string name_of(const ui::Control& c) {
    return platform::to_utf8(c.name()) +
           (c.index() >= 0 ? "(" + std::to_string(c.index()) + ")" : "");
}
inline std::string name_of(const ui::Form& f) {
    return platform::to_utf8(f.name());
}

// The device in hand, the image, the settings store, the working folder, every field of
// every window and what was printed.
struct World {
    RegisterFile device;
    std::vector<std::int16_t> image;
    int count = 0;
    std::string snapshot;
    std::vector<std::string> store, files, fields;
    std::vector<std::string> placement;  // the windows' state, place and size in the store
    std::size_t printed = 0;
};

inline void list_differences(std::vector<std::string>& out, const char* what,
                             const std::vector<std::string>& x, const std::vector<std::string>& y) {
    for (const std::string& e : x)
        if (std::find(y.begin(), y.end(), e) == y.end())
            out.push_back(std::string(what) + " was " + e);
    for (const std::string& e : y)
        if (std::find(x.begin(), x.end(), e) == x.end())
            out.push_back(std::string(what) + " is " + e);
}

// The device in hand, the image, the parameter count and the settings store (but the
// windows' placement): what no command may change while the line is busy, not even one
// marked to run then.
inline std::vector<std::string> core_differences(const World& a, const World& b) {
    std::vector<std::string> out = changes(a.device, b.device);
    for (std::size_t i = 0; i < a.image.size(); ++i)
        if (a.image[i] != b.image[i])
            out.push_back("image word " + std::to_string(i) + ": " + std::to_string(a.image[i]) +
                          " -> " + std::to_string(b.image[i]));
    if (a.count != b.count) out.push_back("parameter count " + std::to_string(b.count));
    list_differences(out, "store", a.store, b.store);
    return out;
}

// A window's placement as the settings store keeps it.
inline bool placement_value(const std::string& name) {
    for (const char* p : {model::reg_form_state, model::reg_form_top, model::reg_form_left,
                          model::reg_form_width, model::reg_form_height})
        if (name == p) return true;
    return false;
}

inline std::vector<std::string> differences(const World& a, const World& b) {
    std::vector<std::string> out = core_differences(a, b);
    if (a.snapshot != b.snapshot) out.push_back("the snapshot of the set");
    auto lists = [&out](const char* what, const std::vector<std::string>& x,
                        const std::vector<std::string>& y) { list_differences(out, what, x, y); };
    lists("placement", a.placement, b.placement);
    lists("file", a.files, b.files);
    lists("field", a.fields, b.fields);
    if (a.printed != b.printed) out.push_back("printed");
    return out;
}

// How the user uses a control's handlers: clicks, choices, double clicks, the grid's
// cells and scrolling (rows and columns), the scroll bar, and the keys (typing, Enter, Esc, a
// paste, Tab to leave it) once it has them; without `keys` where they cannot reach it (a
// progress box of ours holds them).
struct Use {
    bool keys = false;  // the control is given the keys before the operation
    std::vector<std::function<void()>> acts;
};

inline Use use_of(ui::Control& c, bool keys_reach = true) {
    Use u;
    const bool click = static_cast<bool>(c.on_click);
    if (click) {
        switch (c.kind()) {
            case ui::Kind::combo_box:
            case ui::Kind::list_box: {
                auto& l = static_cast<ui::ListControl&>(c);
                u.acts.push_back([&l] {
                    if (l.list_count() > 0)
                        ui::user_select(l, (l.list_index() + 1) % l.list_count());
                });
                break;
            }
            case ui::Kind::list_view: {
                auto& v = static_cast<ui::ListView&>(c);
                u.acts.push_back([&v] { ui::user_select(v, 1); });
                break;
            }
            case ui::Kind::grid: {
                auto& g = static_cast<ui::Grid&>(c);
                u.acts.push_back([&g] { ui::user_click_cell(g, g.fixed_rows(), g.fixed_cols()); });
                break;
            }
            default:
                u.acts.push_back([&c] { ui::user_click(c); });
                break;
        }
    }
    if (c.on_dbl_click) {
        if (c.kind() == ui::Kind::list_view) {
            auto& v = static_cast<ui::ListView&>(c);
            u.acts.push_back([&v] { ui::user_select(v, 1, true); });
        } else {
            u.acts.push_back([&c] { ui::user_dbl_click(c); });
        }
    }
    if (auto* g = dynamic_cast<ui::Grid*>(&c); g && g->on_scroll) {
        u.acts.push_back([g] { ui::user_scroll(*g, g->top_row() + 1); });
        u.acts.push_back([g] { ui::user_scroll_cols(*g, g->left_col() + 1); });
    }
    if (auto* b = dynamic_cast<ui::VScrollBar*>(&c); b && (b->on_change || b->on_scroll)) {
        u.acts.push_back([b] { ui::user_scroll(*b, ui::ScrollAction::page_down); });
        u.acts.push_back([b] { ui::user_scroll(*b, ui::ScrollAction::drag, b->min()); });
    }
    auto* t = dynamic_cast<ui::TextBox*>(&c);
    const bool keys = c.on_key_press || c.on_key_down || c.on_key_up || c.on_lost_focus ||
                      c.on_got_focus || (t && (t->on_change || t->on_paste));
    if (keys && keys_reach && c.focusable_kind()) {
        u.keys = true;
        if (t) u.acts.push_back([t] { ui::user_paste(*t, "2"); });
        u.acts.push_back([] { ui::user_type("1"); });
        u.acts.push_back([] { ui::user_key(ui::vk_return); });
        u.acts.push_back([] { ui::user_key(ui::vk_escape); });
        u.acts.push_back([] { ui::user_key(ui::vk_tab); });
    }
    return u;
}

inline bool has_handler(ui::Control& c) {
    if (c.kind() == ui::Kind::timer) return false;  // ticks, not the user (tests/ui/busy_test.cpp)
    if (c.on_click || c.on_dbl_click || c.on_key_press || c.on_key_down || c.on_key_up ||
        c.on_lost_focus || c.on_got_focus)
        return true;
    if (auto* t = dynamic_cast<ui::TextBox*>(&c)) return t->on_change || t->on_paste;
    if (auto* g = dynamic_cast<ui::Grid*>(&c)) return static_cast<bool>(g->on_scroll);
    if (auto* b = dynamic_cast<ui::VScrollBar*>(&c)) return b->on_change || b->on_scroll;
    return false;
}

inline bool usable(ui::Control& c) {
    if (auto* m = dynamic_cast<ui::MenuItem*>(&c)) return m->alive() && m->reachable();
    return c.alive() && c.form().visible() && c.shown() && c.usable();
}

// One thing to use on a window: a control with a handler, or the frame's close.
struct Entry {
    std::string key;   // "window/control(index)", "window/(frame)"
    std::string name;  // the control's name, empty for the frame
    int index = -1;
    bool allowed = false;
};

// The window's controls with a handler, then its frame; those marked to run meanwhile
// last, since they end the window.
inline std::vector<Entry> entries_of(ui::Form& f) {
    std::vector<Entry> refused, allowed;
    for (ui::Control* c : f.controls()) {
        if (!has_handler(*c)) continue;
        Entry e{name_of(f) + "/" + name_of(*c), c->name(), c->index(), c->runs_while_busy()};
        (e.allowed ? allowed : refused).push_back(e);
    }
    Entry frame{name_of(f) + "/(frame)", "", -1, f.closes_while_busy()};
    (frame.allowed ? allowed : refused).push_back(frame);
    refused.insert(refused.end(), allowed.begin(), allowed.end());
    return refused;
}

// The requests the simulator saw since its log was cleared, as "unit 1 fn 16 at 2000 x25
// = 1 2 3" (the written values after "="), in order.
inline std::vector<std::string> request_log(const sim::Plant& plant) {
    std::vector<std::string> out;
    for (const sim::LogEntry& e : plant.log()) {
        std::string r = "unit " + std::to_string(e.unit) + " fn " + std::to_string(e.function) +
                        " at " + std::to_string(e.start) + " x" + std::to_string(e.count);
        if (!e.values.empty()) {
            r += " =";
            for (std::uint16_t v : e.values) r += " " + std::to_string(v);
        }
        out.push_back(r);
    }
    return out;
}

// The requests of a run with the user's use against those of the run without: each one
// sent besides or missing, in order of the first place they part.
inline std::vector<std::string> request_differences(const std::vector<std::string>& alone,
                                                    const std::vector<std::string>& with) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < alone.size() && i < with.size() && alone[i] == with[i]) ++i;
    for (std::size_t k = i; k < with.size(); ++k) out.push_back("request sent " + with[k]);
    for (std::size_t k = i; k < alone.size(); ++k) out.push_back("request missing " + alone[k]);
    return out;
}

class BusyWorldFixture : public QtWindowsFixture {
  protected:
    // `forced`: a control made usable by code; its own Visible and Enabled, and its
    // containers', are the test's.
    World world(const ui::Control* forced = nullptr) {
        auto made_usable = [forced](const ui::Control* c) {
            for (const ui::Control* k = forced; k; k = k->container())
                if (k == c) return true;
            return false;
        };
        World w;
        w.device = register_file(device());
        w.image.assign(model::param_image.begin(), model::param_image.end());
        w.count = model::param_count;
        w.snapshot = mainwin::param_snapshot;
        for (const auto& [key, values] : registry_.contents())
            for (const auto& [name, v] : values)
                (placement_value(name) ? w.placement : w.store)
                    .push_back(key + "\\" + name + "=" +
                               std::string(v.bytes.begin(), v.bytes.end()));
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            w.files.push_back(e.path().filename().string() + ": " + bytes.str());
        }
        for (ui::Form* f : ui::loaded_forms()) {
            w.fields.push_back(name_of(*f) + (f->visible() ? " shown " : " hidden ") +
                               f->caption());
            for (ui::Control* c : f->controls())
                w.fields.push_back(name_of(*f) + "/" + layer_state(*c, !made_usable(c)));
        }
        w.printed = printer_.lines().size();
        return w;
    }
};

}  // namespace dvx::testing
