// The commands that wait between their own requests: the HZL3's and the concentrator's
// reset of the error words (a write, 5 s or 2 s, the re-read), the comment written in
// chunks (0.3 s after each) and the direct scan between its addresses. Every control with
// a handler of the command's window, and its frame, is used while the command waits
// between two requests: afterwards the simulator saw the command's requests and no other,
// and the device, the image, the settings store, the files and every field are what the
// command alone leaves; only the controls and the frame marked to run then take their
// action. The pointer is the hourglass during the wait, on the desktop too, but for the
// scan (its box's Cancel is the way out), and the arrow after it. The gateway pages poll
// ("Polling" ticked) through the reset's wait, the process data they show following the
// simulator's, whatever the user tries meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gateway/bnr_blatt.h"
#include "gateway/hzl3_blatt.h"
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
    std::string word_in_wait, word_after;  // the first process word shown by a polling page
};

// A command: its bus, how its window is opened (a button or menu of the main window, none
// for the main window's own) and made ready, the window and the button that runs it by
// name, and the pointer in its wait. A gateway page polls through it: the first process
// word it shows, and that word once rack 1's first transmitter has moved it in the wait.
struct Command {
    const char* name;
    int bus;
    ui::Control* (*opener)(mainwin::Hauptmenue&);
    const char* window;
    void (*ready)(ui::Form&, sim::Plant&);
    const char* button;
    int marked;  // entries marked to run meanwhile (Back, the frame)
    bool hourglass;
    bool keys_reach = true;  // the window keeps the keys in the wait (no box of the command's)
    std::string (*process_word)(ui::Form&) = nullptr;
    const char* moved_to = nullptr;
    const char* poll = nullptr;  // the poll's request, as request_log writes it
};

// The moved process word, and when in the wait it moves (before the page's first tick in
// it: the page ticks 1.5 s after it opened).
constexpr int moved_word = 1234;
constexpr double moves_after = 0.5;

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
        if (ui::Control* opener = c.opener(main())) user([opener] { ui::user_click(*opener); });
        ui::Form* shown = ui::find_form(c.window);
        EXPECT_NE(shown, nullptr) << c.window << " not opened";
        ui::Form& f = *shown;
        c.ready(f, *plant_);
        if (c.process_word) {
            ui::Control& polling = *f.control("chk_pool");
            user([&polling] { ui::user_click(polling); });
        }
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
        if (c.process_word) {
            // At a fixed time, so that every run moves it alike, polled or not.
            loop_.post_after(moves_after, [this, &c, &f, &r] {
                if (f.loaded()) r.word_in_wait = c.process_word(f);
                plant_->device(1, 1).set_status(48, moved_word);
            });
        }
        ui::Control& b = *f.control(c.button);
        user([&b, &running] {
            running = true;
            b.on_click();
            running = false;
        });
        if (c.process_word && f.loaded()) r.word_after = c.process_word(f);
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
        EXPECT_EQ(alone.hourglass, c.hourglass);
        EXPECT_EQ(alone.wait_cursor, c.hourglass);
        EXPECT_EQ(alone.pointer_after, ui::mp_default);
        EXPECT_FALSE(alone.cursor_after);
        if (c.process_word) {
            // The polls came between the command's write and its re-read, the last one
            // after the word moved, and the page shows what the simulator holds.
            const auto polls = std::count(alone.requests.begin(), alone.requests.end(), c.poll);
            EXPECT_GE(polls, 1) << "no poll in the wait";
            EXPECT_NE(alone.requests.front(), c.poll);
            EXPECT_NE(alone.requests.back(), c.poll);
            EXPECT_NE(alone.word_in_wait, c.moved_to);
            EXPECT_EQ(alone.word_after, c.moved_to) << "the process data stood still";
        }
        int refused = 0, allowed = 0;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.key);
            ui::Form& f = fresh(c);
            ui::Control* ctl = e.name.empty() ? nullptr : f.control(e.name, e.index);
            if (ctl && !usable(*ctl)) continue;  // not offered on this page
            Use u;
            if (ctl) u = use_of(*ctl, c.keys_reach);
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
            EXPECT_EQ(with.hourglass, c.hourglass);
            EXPECT_EQ(with.pointer_after, ui::mp_default);
            EXPECT_FALSE(with.cursor_after);
            std::vector<std::string> what = request_differences(alone.requests, with.requests);
            if (e.allowed) {
                // Back and the frame end the page and its polls: the command's own requests
                // are the same.
                what = request_differences(without(alone.requests, c.poll),
                                           without(with.requests, c.poll));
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

    static std::vector<std::string> without(std::vector<std::string> requests, const char* poll) {
        if (poll) std::erase(requests, std::string(poll));
        return requests;
    }
};

void nothing_to_ready(ui::Form&, sim::Plant&) {}

// clang-format off
const Command hzl3_reset{"HZL3: reset of the error words", 2,
    [](mainwin::Hauptmenue& m) -> ui::Control* { return &m.m_ub_hzl; },
    "HZL3_blatt", nothing_to_ready, "cmd_reset_err", 2, true, true,
    [](ui::Form& f) { return static_cast<gateway::HZL3_blatt&>(f).flg_result.text_matrix(1, 1); },
    "1234", "unit 1 fn 3 at 4000 x100"};
const Command bnr_reset{"BNR: reset of the error words", 2,
    [](mainwin::Hauptmenue& m) -> ui::Control* { return &m.m_ub_bnr; },
    "BNR_blatt", nothing_to_ready, "cmd_reset_err", 2, true, true,
    [](ui::Form& f) { return static_cast<gateway::BNR_blatt&>(f).lbl_data[0].caption(); },
    "04D2", "unit 2 fn 3 at 100 x80"};
// 80 characters: 41 words, two chunks with a pause after each.
const Command comment_write{"comment: written in chunks", 0,
    [](mainwin::Hauptmenue& m) -> ui::Control* { return &m.B_comment; },
    "comment",
    [](ui::Form& f, sim::Plant&) { static_cast<pages::Comment&>(f).comment_txt.set_text(std::string(80, 'c')); },
    "B_save", 0, true};
// From address 253: a copy of the transmitter at 33 is listed at 254, 253 and 255 are
// silent. The scan's progress box holds the keys.
const Command direct_scan{"direct scan: between its addresses", 0,
    [](mainwin::Hauptmenue&) -> ui::Control* { return nullptr; },
    "Hauptmenü",
    [](ui::Form& f, sim::Plant& p) {
        p.add(254, sim::Transmitter(p.device(33)));
        static_cast<mainwin::Hauptmenue&>(f).adr_select.set_list_index(252);
    },
    "Command3D4", 0, false, false};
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

TEST_F(CommandWait, EveryControlOfTheMainWindowWhileTheDirectScanWaits) {
    every_entry(direct_scan);
}

}  // namespace
}  // namespace dvx::testing
