// The commands that wait between their own requests: the HZL3's and the concentrator's
// reset of the error words (a write, 5 s or 2 s, the re-read) and the comment written in
// chunks (0.3 s after each). Every control with a handler of the command's window, and
// its frame, is used while the command waits between two requests: afterwards the
// simulator saw the command's requests and no other, and the device, the image, the
// settings store, the files and every field are what the command alone leaves; only the
// controls and the frame marked to run then take their action. The pointer is the
// hourglass during the wait, on the desktop too, and the arrow after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <functional>
#include <string>
#include <vector>

#include "link/transactions.h"
#include "mainwin/access_level.h"
#include "mainwin/hauptmenu.h"
#include "model/access.h"
#include "pages/comment.h"
#include "tests/app/busy_world.h"

namespace dvx::testing {
namespace {

// What the command did, with or without a use in its wait.
struct Outcome {
    World world;
    std::vector<std::string> requests, prompts, events;
    bool in_wait = false, hourglass = false, wait_cursor = false;
    int pointer_after = -1;
    bool cursor_after = false;
};

// A command: its bus, how its window is opened (a button or menu of the main window)
// and made ready, the window and the button that runs it by name.
struct Command {
    const char* name;
    int bus;
    ui::Control& (*opener)(mainwin::Hauptmenue&);
    const char* window;
    void (*ready)(ui::Form&);
    const char* button;
    int marked;  // entries marked to run meanwhile (Back, the frame)
};

class CommandWait : public BusyWorldFixture {
  protected:
    // The program started on the bus, level 2, the first device selected and read, the
    // command's window shown.
    ui::Form& fresh(const Command& c) {
        ui::reset_forms();
        reset_globals();
        for (const char* marker : {"HZL_mod.cfg", "HZL3_mod.cfg", "HZL_chart_enabled.cfg"})
            if (files_->exists(marker)) files_->remove(marker);
        if (c.bus == 2) {
            write_checked("HZL3_mod.cfg", "1");
            write_checked("HZL_chart_enabled.cfg", "1");
        }
        prepare(c.bus);
        EXPECT_TRUE(start(c.bus));
        model::entered_password = model::password_level_2_default;
        mainwin::apply_access_level();
        pump();
        select(1);
        read();
        pump();
        ui::Control& opener = c.opener(main());
        user([&opener] { ui::user_click(opener); });
        ui::Form* shown = ui::find_form(c.window);
        EXPECT_NE(shown, nullptr) << c.window << " not opened";
        ui::Form& f = *shown;
        c.ready(f);
        pump();
        return f;
    }

    static bool waiting_cursor() {
        const QCursor* c = QApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }

    // Runs the command's handler as its button's click would, with `use` at the first
    // pump after its first request while no link transaction is underway: between two of
    // its requests. The keys stay where the test put them.
    Outcome run(const Command& c, ui::Form& f, const std::function<void()>& use) {
        Outcome r;
        plant_->clear_log();
        boxes_.clear();
        bool running = false;
        std::function<void()> attempt = [&] {
            if (!running || plant_->log().empty() || link::transaction_underway()) {
                if (!r.in_wait) loop_.post_after(0.05, attempt);
                return;
            }
            r.in_wait = true;
            r.hourglass = ui::mouse_pointer() == ui::mp_hourglass;
            r.wait_cursor = waiting_cursor();
            log_.clear();
            if (use) use();
            r.events = log_.all();
        };
        loop_.post(attempt);
        ui::Control& b = *f.control(c.button);
        user([&b, &running] {
            running = true;
            b.on_click();
            running = false;
        });
        pump();
        loop_.run_for(0.1);
        r.requests = request_log(*plant_);
        r.prompts = prompts();
        r.world = world();
        r.pointer_after = ui::mouse_pointer();
        r.cursor_after = waiting_cursor();
        return r;
    }

    // Every entry of the command's window used in its wait, each after a fresh start.
    void every_entry(const Command& c) {
        SCOPED_TRACE(c.name);
        ui::Form& first = fresh(c);
        const std::vector<Entry> entries = entries_of(first);
        const Outcome alone = run(c, first, nullptr);
        ASSERT_TRUE(alone.in_wait) << "the command waited nowhere between its requests";
        EXPECT_TRUE(alone.hourglass);
        EXPECT_TRUE(alone.wait_cursor);
        EXPECT_EQ(alone.pointer_after, ui::mp_default);
        EXPECT_FALSE(alone.cursor_after);
        int refused = 0, allowed = 0;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.key);
            ui::Form& f = fresh(c);
            ui::Control* ctl = e.name.empty() ? nullptr : f.control(e.name, e.index);
            if (ctl && !usable(*ctl)) continue;  // not offered on this page
            Use u;
            if (ctl) u = use_of(*ctl);
            if (!ctl) u.acts.push_back([&f] { ui::user_close(f); });
            if (u.keys) {
                if (!ctl->can_focus()) continue;
                ctl->set_focus();
                pump();
                if (ui::focus_owner() != ctl) continue;
            }
            const Outcome with = run(c, f, [&u] {
                for (const auto& act : u.acts) act();
            });
            ASSERT_TRUE(with.in_wait);
            EXPECT_TRUE(with.hourglass);
            EXPECT_EQ(with.pointer_after, ui::mp_default);
            EXPECT_FALSE(with.cursor_after);
            std::vector<std::string> what = request_differences(alone.requests, with.requests);
            if (e.allowed) {
                const std::string event = ctl ? name_of(*ctl) + ".Click" : name_of(f) + ".Unload 0";
                EXPECT_TRUE(std::find(with.events.begin(), with.events.end(), event) !=
                            with.events.end())
                    << event << " was refused";
                for (const std::string& d : core_differences(alone.world, with.world))
                    what.push_back(d);
                ++allowed;
            } else {
                EXPECT_EQ(with.events, std::vector<std::string>{}) << "a handler ran";
                for (const std::string& d : differences(alone.world, with.world)) what.push_back(d);
                if (with.prompts != alone.prompts)
                    for (const std::string& p : with.prompts) what.push_back("box: " + p);
                ++refused;
            }
            EXPECT_EQ(what, std::vector<std::string>{})
                << e.key << " acted while the command waited";
        }
        EXPECT_GE(refused, 3);
        EXPECT_EQ(allowed, c.marked);
    }
};

void nothing_to_ready(ui::Form&) {}

// clang-format off
const Command hzl3_reset{"HZL3: reset of the error words", 2,
    [](mainwin::Hauptmenue& m) -> ui::Control& { return m.m_ub_hzl; },
    "HZL3_blatt", nothing_to_ready, "cmd_reset_err", 2};
const Command bnr_reset{"BNR: reset of the error words", 2,
    [](mainwin::Hauptmenue& m) -> ui::Control& { return m.m_ub_bnr; },
    "BNR_blatt", nothing_to_ready, "cmd_reset_err", 2};
// 80 characters: 41 words, two chunks with a pause after each.
const Command comment_write{"comment: written in chunks", 0,
    [](mainwin::Hauptmenue& m) -> ui::Control& { return m.B_comment; },
    "comment",
    [](ui::Form& f) { static_cast<pages::Comment&>(f).comment_txt.set_text(std::string(80, 'c')); },
    "B_save", 0};
// clang-format on

TEST_F(CommandWait, EveryControlOfTheHzl3PageWhileItsResetWaits) {
    every_entry(hzl3_reset);
}

TEST_F(CommandWait, EveryControlOfTheConcentratorPageWhileItsResetWaits) {
    every_entry(bnr_reset);
}

TEST_F(CommandWait, EveryControlOfTheCommentPageWhileItsChunksWait) {
    every_entry(comment_write);
}

}  // namespace
}  // namespace dvx::testing
