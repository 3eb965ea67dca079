// The user's commands while a transaction waits in a link pause, on every window of the
// program: each control with a handler, and each window's close by its frame, used while
// a Read and while a Program wait in a retry pause (the simulator loses one answer).
// Afterwards the device's registers, the image, the settings store, the files and the
// fields shown are what they are without it, the simulator saw the operation's requests
// and no other (to any unit), and no box or file dialog came but the operation's own;
// only the controls and windows marked to run then take their action (mainwin/README.md
// lists them), and they change nothing but the windows shown. The windows are reached as the user
// reaches them (buttons and menus, a live page while it polls) or, for the boxes, shown by code;
// the list of windows and controls comes from the window layer, so a window or handler added later
// is used too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/renderer.h"
#include "calib/openers.h"
#include "gateway/openers.h"
#include "mainwin/access_level.h"
#include "mainwin/device_ops.h"
#include "mainwin/page_openers.h"
#include "model/access.h"
#include "model/param_image.h"
#include "pages/h_online.h"
#include "pages/openers.h"
#include "platform/cp1252.h"
#include "tests/app/busy_world.h"
#include "tests/app/layer_state.h"
#include "tests/app/qt_steps.h"
#include "tests/app/qt_test_app.h"
#include "tests/app/qt_windows_fixture.h"
#include "tests/mainwin/device_fixture.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/keyboard.h"

namespace dvx::testing {
namespace {

enum class Op { read, program };

struct Config {
    const char* name;
    int bus;
    int device;  // address, or slot of rack 1 behind a gateway
};
// KRV 4.05, DLX 4.02 and KRV 3.03 on the direct bus; a KRV 4.04 behind an HZL and a
// KRV 4.11 behind an HZL3 (the gateway pages, the rack list, the bulk set).
const Config configs[] = {{"direct, KRV 4.05", 0, 1},
                          {"direct, DLX 4.02", 0, 20},
                          {"direct, KRV 3.03", 0, 9},
                          {"HZL, KRV 4.04", 1, 1},
                          {"HZL3, KRV 4.11", 2, 1}};

// With the real renderer: the windows are drawn as the user sees them.
class BusyInventory : public BusyWorldFixture {
  protected:
    // The program started on the bus, level 2, the device selected and read.
    void fresh(const Config& c) {
        ui::reset_forms();
        reset_globals();
        for (const char* marker : {"HZL_mod.cfg", "HZL3_mod.cfg", "HZL_chart_enabled.cfg"})
            if (files_->exists(marker)) files_->remove(marker);
        if (c.bus != 0) {
            write_checked(c.bus == 1 ? "HZL_mod.cfg" : "HZL3_mod.cfg", "1");
            write_checked("HZL_chart_enabled.cfg", "1");
        }
        // Another device's configuration, for File > Load.
        std::string cfg = "other comment|OTHERTAG|3.03|0|";
        for (int i = 0; i < 1000; ++i) cfg += std::to_string(7 + i % 5) + "|";
        cfg += "1|1|";
        write_checked("other.krv", cfg);
        ASSERT_TRUE(start(c.bus));
        model::entered_password = model::password_level_2_default;
        mainwin::apply_access_level();
        pump();
        select(c.device);
        read();
        pump();
    }

    void run_op(Op op) {
        if (op == Op::read) {
            // The type read, then the blocks at 1000, 1016 and 1032: the third is lost.
            plant_->fault(sim::Fault::silent().function(read_fn).after(3).next(1));
            mainwin::B_FQN_Read_Click();
        } else {
            // The second block written is lost.
            plant_->fault(sim::Fault::silent().function(write_fn).after(1).next(1));
            mainwin::B_FQN_Write_Click();
        }
    }

    // Runs the operation with `use` in its first link pause. The prompts shown, and
    // whether the use came in a pause and the program ended.
    struct Outcome {
        std::vector<std::string> prompts;
        std::size_t dialogs = 0;
        bool in_pause = false, ended = false, modal_waited = false;
        std::vector<std::string> events;    // raised during the use
        std::vector<std::string> requests;  // the simulator saw, to any unit
    };
    Outcome operate(Op op, const std::function<void()>& use) {
        boxes_.clear();
        dialogs_.clear();
        for (int i = 0; i < 4; ++i) dialogs_.choose(i % 2 ? "saved.krv" : "other.krv");
        Outcome o;
        in_next_pause([&] {
            o.in_pause = true;
            if (!use) return;
            log_.clear();
            use();
            o.events = log_.all();
        });
        plant_->clear_log();
        try {
            run_op(op);
            pump();
        } catch (const ui::ProgramEnded&) {
            o.ended = true;
        } catch (const ui::LoopGuardTripped&) {
            o.modal_waited = true;
            loop_.clear_guard();
        }
        o.requests = request_log(*plant_);
        plant_->clear_faults();
        o.prompts = prompts();
        o.dialogs = dialogs_.shown().size();
        dialogs_.clear();
        return o;
    }

    // How a window is reached: the main window, a button or menu of it (a calibration
    // sheet's sister through the sheet's switch), or shown by code over the main window.
    struct Reach {
        int opener = -1;  // index into openers(); -1: the main window, or `slot`
        bool sister = false;
        ui::FormSlot* slot = nullptr;
    };

    std::vector<ui::Control*> openers() {
        auto& m = main();
        return {&m.B_io,       &m.B_Out,     &m.B_dout,    &m.B_Schk,   &m.B_comment, &m.B_online,
                &m.Command3D3, &m.m_cal_inp, &m.m_cal_out, &m.m_ub_hzl, &m.m_ub_bnr};
    }

    // Shows the window `r` leads to (a live page while it polls) and runs `work` on it.
    // False when `work` asks to start afresh (the window changed).
    bool open_by(const Reach& r, const std::function<bool(ui::Form&)>& work) {
        auto& m = main();
        if (r.slot) {
            if (r.slot->loaded()) return true;  // the main window
            ui::Form& f = r.slot->touch();
            f.show_modeless();
            pump();
            const bool done = work(f);
            if (f.loaded()) f.unload();
            pump();
            return done;
        }
        if (r.opener < 0) return work(m);
        ui::Control* opener = openers()[static_cast<std::size_t>(r.opener)];
        if (!usable(*opener)) return true;  // not offered on this bus
        bool done = true, ran = false;
        auto on_page = [&] {
            if (ran) return;
            ran = true;
            ui::Form* page = ui::active_form();
            if (!page || page == &m) return;  // refused here
            ui::Form* target = page;
            if (r.sister) {
                auto* other = dynamic_cast<ui::CommandButton*>(page->control("Command3D3"));
                if (!other || !other->usable()) return;
                user([other] { ui::user_click(*other); });
                target = ui::active_form();
                if (!target || target == page) return;
            }
            done = work(*target);
            for (ui::Form* f : ui::loaded_forms())
                if (f != &m && f->visible()) user([f] { ui::user_close(*f); });
        };
        step_after(loop_, 1.0, on_page);  // a live page: while it polls
        user([opener] { ui::user_click(*opener); });
        on_page();
        loop_.run_for(1.0);
        return done;
    }

    // Runs `work` on the window `r` leads to in `cfg`, starting afresh as often as it asks.
    void reach(std::size_t cfg, const Reach& r, const std::function<bool(ui::Form&)>& work) {
        SCOPED_TRACE(configs[cfg].name);
        for (int round = 0; round < 200; ++round) {
            fresh(configs[cfg]);
            if (::testing::Test::HasFatalFailure()) return;
            const bool done = open_by(r, [&](ui::Form& f) {
                SCOPED_TRACE(name_of(f));
                if (!reached_at_.count(name_of(f)))
                    reached_at_.emplace(name_of(f), std::pair{cfg, r});
                return work(f);
            });
            if (done) return;
        }
        ADD_FAILURE() << "a window kept changing";
    }

    // The main window, every page and sheet behind its buttons and menus, and a
    // calibration sheet's sister.
    std::vector<Reach> pages_reached() {
        fresh(configs[0]);
        std::vector<Reach> out{Reach{}};
        for (std::size_t k = 0; k < openers().size(); ++k) {
            out.push_back({static_cast<int>(k), false, nullptr});
            if (openers()[k] == &main().m_cal_inp)
                out.push_back({static_cast<int>(k), true, nullptr});
        }
        return out;
    }

    // Shows and enables the control, its containers and its tab page.
    static void make_usable(ui::Control& c) {
        for (ui::Control* k = &c; k; k = k->container()) {
            k->set_visible(true);
            k->set_enabled(true);
            if (k->tab_page() >= 0)
                static_cast<ui::TabControl*>(k->container())->set_tab(k->tab_page());
        }
    }

    // Uses every entry of `f` not yet covered in an operation; false when one changed the
    // window (the rest is done after a fresh start).
    bool use_all(ui::Form& f, Op op) {
        const std::vector<Entry> entries = entries_of(f);
        std::optional<std::vector<std::string>> own_prompts;
        std::vector<std::string> own_requests;
        for (const Entry& e : entries) {
            all_entries_.insert(e.key);
            if (covered_.count(e.key)) continue;
            SCOPED_TRACE(e.key);
            auto control = [&f, &e] {
                return e.name.empty() ? nullptr : f.control(e.name, e.index);
            };
            // Usable now, or made so by code in the last pass.
            auto ready = [&] {
                ui::Control* c = control();
                if (e.name.empty()) return f.loaded() && f.visible();
                if (c && force_ && !usable(*c)) make_usable(*c);
                return c && usable(*c);
            };
            if (!ready()) continue;
            if (!own_prompts) {
                // The operation alone, once: its own boxes, and the state it leaves.
                const Outcome alone = operate(op, nullptr);
                EXPECT_TRUE(alone.in_pause) << "no transaction waited in a pause";
                own_prompts = alone.prompts;
                own_requests = alone.requests;
                if (!f.loaded() || !f.visible()) return false;
                if (!ready()) continue;
            }
            ui::Control* c = control();
            Use u;
            if (c) u = use_of(*c);
            if (!c) u.acts.push_back([&f] { ui::user_close(f); });
            auto keys_on_it = [&] {
                if (!u.keys) return true;
                if (!c->can_focus()) return false;
                c->set_focus();
                pump();
                return ui::focus_owner() == c;
            };
            if (!keys_on_it()) continue;
            const ui::Control* forced = force_ ? c : nullptr;
            World before = world(forced);
            if (force_) {
                // What the operation itself does to a control made usable by code (it may
                // hide it again) is what the use is compared with.
                const Outcome alone = operate(op, nullptr);
                own_prompts = alone.prompts;
                own_requests = alone.requests;
                before = world(forced);
                if (!f.loaded() || !f.visible()) return false;
                if (!ready() || !keys_on_it()) continue;
            }
            bool was_ready = false;
            const Outcome o = operate(op, [&] {
                // The operation itself may have hidden it, or taken its keys, before its
                // pause.
                was_ready = ready();
                if (was_ready && u.keys && force_ && ui::focus_owner() != c && c->can_focus())
                    c->set_focus();
                was_ready = was_ready && (!u.keys || ui::focus_owner() == c);
                if (!was_ready) return;
                for (const auto& act : u.acts) act();
            });
            EXPECT_TRUE(o.in_pause) << "the use came while no transaction waited";
            if (!was_ready) continue;
            covered_.insert(e.key);
            if (e.allowed) {
                // It runs: its event is raised, and it ends the window or the run. Apart
                // from the windows shown, nothing changes but what the operation does.
                const std::string event = c ? name_of(*c) + ".Click" : name_of(f) + ".Unload 0";
                EXPECT_TRUE(std::find(o.events.begin(), o.events.end(), event) != o.events.end())
                    << event << " was refused";
                std::vector<std::string> what = core_differences(before, world(forced));
                for (const std::string& r : request_differences(own_requests, o.requests))
                    what.push_back(r);
                EXPECT_EQ(what, std::vector<std::string>{})
                    << e.key << " changed more than its window";
                ++allowed_used_;
                return false;
            }
            std::vector<std::string> what = differences(before, world(forced));
            for (const std::string& r : request_differences(own_requests, o.requests))
                what.push_back(r);
            if (o.prompts != *own_prompts)
                for (const std::string& p : o.prompts) what.push_back("box: " + p);
            if (o.dialogs) what.push_back("a file dialog came");
            if (o.ended) what.push_back("the program ended");
            if (o.modal_waited) what.push_back("a modal window waited for the user");
            if (!what.empty()) {
                ADD_FAILURE() << e.key << " acted while the transaction waited:\n  "
                              << ::testing::PrintToString(what);
                return false;
            }
            ++refused_used_;
        }
        return true;
    }

    // Every window of every configuration, for one operation; then the windows no button
    // or menu showed (the boxes of the scan, the bulk set and the measuring run, the
    // password and language windows, the board pictures), shown by code; then, on the
    // window where each was met, the entries no configuration made usable (a field of
    // another input type, the serial number without its marker, the grid's cell editor),
    // made usable by code.
    void inventory(Op op) {
        auto each = [&](ui::Form& f) { return use_all(f, op); };
        const std::vector<Reach> pages = pages_reached();
        for (std::size_t cfg = 0; cfg < std::size(configs); ++cfg)
            for (const Reach& r : pages) reach(cfg, r, each);
        for (ui::FormSlot* slot : ui::window_classes()) {
            fresh(configs[0]);
            if (!slot->loaded() && !reached_at_.count(name_of(slot->touch())))
                reach(0, Reach{-1, false, slot}, each);
        }
        force_ = true;
        const auto met = reached_at_;
        for (const auto& [name, at] : met) {
            const std::string window = name;
            reach(at.first, at.second,
                  [&](ui::Form& f) { return name_of(f) != window || use_all(f, op); });
        }
        force_ = false;

        // Every window of the program was used, and every entry on one of them.
        fresh(configs[0]);
        for (ui::FormSlot* slot : ui::window_classes()) {
            const std::string name = name_of(slot->touch());
            EXPECT_TRUE(reached_at_.count(name)) << name << " was never used";
        }
        std::vector<std::string> never;
        for (const std::string& key : all_entries_)
            if (!covered_.count(key)) never.push_back(key);
        EXPECT_EQ(never, std::vector<std::string>{}) << "never used";
        EXPECT_GT(refused_used_, 300);
        EXPECT_GE(allowed_used_, 10);
    }

    std::set<std::string> covered_, all_entries_;
    std::map<std::string, std::pair<std::size_t, Reach>> reached_at_;  // where first met
    bool force_ = false;
    int refused_used_ = 0, allowed_used_ = 0;
};

TEST_F(BusyInventory, EveryCommandWhileAReadWaitsInARetryPause) {
    inventory(Op::read);
}

TEST_F(BusyInventory, EveryCommandWhileAProgramWaitsInARetryPause) {
    inventory(Op::program);
}

class BusyPointer : public QtWindowsFixture {};

// The online page left by Back while its poll waits in a retry pause: the main window is
// back, but the read still waits, so the desktop's pointer is the hourglass and the main
// window's buttons do nothing; once the read has ended the pointer is the arrow again.
TEST_F(BusyPointer, TheHourglassShowsWhileAPageLeftDuringItsRetryStillWaits) {
    ASSERT_TRUE(start());
    select(1);
    settle_qt(loop_, *renderer_);
    auto waiting = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    };
    bool back_shown = false, hourglass = false, wait_cursor = false, refused = false;
    step_after(loop_, 2.0, [&] {
        plant_->fault(sim::Fault::silent().registers(5, 5).next(1));
        in_next_pause([&] {
            ui::user_click(pages::h_online_inst->B_Zurueck);
            back_shown = main().visible();
            hourglass = ui::mouse_pointer() == ui::mp_hourglass;
            wait_cursor = waiting();
            refused = !ui::user_click(main().B_online);
        });
    });
    user([this] { ui::user_click(main().B_online); });
    settle_qt(loop_, *renderer_);
    EXPECT_TRUE(back_shown);
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(wait_cursor);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ui::transaction_underway());
    EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(pages::h_online_inst.loaded() && pages::h_online_inst->visible());
}

}  // namespace
}  // namespace dvx::testing
