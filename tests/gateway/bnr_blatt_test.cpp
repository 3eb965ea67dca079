// The concentrator page behind both simulated gateways: opening from the transfer
// menu, the fields of each bus mode, writing, the error reset and the polled process
// data.
#include "gateway/bnr_blatt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "tests/gateway/gateway_fixture.h"

namespace dvx::testing {
namespace {

using gateway::bnr_blatt_inst;

// Message box text for a request that gets no answer. It is shared by the cases in which the link
// gives up.
constexpr const char* no_connection = "No connection !";

// Every helper reads the one instance held by bnr_blatt_inst, so none of them is usable before the
// page has been opened.
class BnrPage : public GatewayFixture {
  protected:
    // Dereferences the form reference without checking that it is loaded. Callers open the page
    // first, or assert loaded() before they use it.
    gateway::BNR_blatt& page() { return *bnr_blatt_inst.peek(); }
    sim::Concentrator& rack(int r) { return plant_->rack(r); }

    // Opens the page through the main window's concentrator menu item. It keeps any plant a test
    // prepared beforehand and clears the records, so only the test's own requests count.
    void open_page(int mode) { open_page_by(&mainwin::Hauptmenue::m_ub_bnr, bnr_blatt_inst, mode); }
    // Row r of the diagnosis grid, devices 1..32.
    std::vector<std::string> diag_row(int r) { return grid_row(page().flg_diag, r, 32); }
    // Expected cells of one status row for the 32 device columns, with a single space where there
    // is no mark. For example, marks({5}) is 32 cells with "X" at index 4.
    static std::vector<std::string> marks(std::initializer_list<int> devices) {
        return marks_of(32, " ", devices);
    }
    // Captions of the 60 process-data labels, index 0 first. On a page that has not polled yet,
    // each one reads "-1".
    std::vector<std::string> data_labels() {
        std::vector<std::string> out;
        for (int i = 0; i < 60; ++i) out.push_back(page().lbl_data[i].caption());
        return out;
    }
    // The three fields that only a concentrator behind an HZL3 has, with their labels.
    std::vector<ui::Control*> hzl3_fields() {
        // Label and box alternate, so the list holds three pairs for the loops that check
        // visibility.
        auto& p = page();
        return {&p.lbl_units_cnt, &p.txt_units_cnt, &p.lbl_data_mode,
                &p.txt_data_mode, &p.lbl_code_err,  &p.txt_code_err};
    }
};

// One bus mode together with what the page must read, show and send in it. Mode 1 is a
// concentrator behind an HZL, mode 2 one behind an HZL3.
struct ModeCase {
    const char* name;
    int mode;
    // Words read from register 0 when the page opens. The HZL3 block is three words longer because
    // words 23 to 25 hold the units count, data mode and error code.
    int block_words;
    const char* version;
    const char* data_length;
    // Devices marked in the active-devices row, counted from 1.
    std::vector<int> active;
    // Number of entries expected in the page's rack list.
    int racks;
    // Words written from register 20. These are the command, start and length, plus units count,
    // data mode and error code behind an HZL3, which gives 3 against 6.
    int write_words;
    int data_register;  // process data on the wire
};

// Each row is instantiated as its own test suite entry, named by its first field.
const ModeCase mode_cases[] = {
    {"behind_hzl", 1, 23, "1.05", "2", {1, 2, 11}, 30, 3, 1000},
    {"behind_hzl3", 2, 26, "1.20", "4", {1, 16, 17, 32}, 64, 6, 100},
};

class BnrPageByMode : public BnrPage, public ::testing::WithParamInterface<ModeCase> {};

// Opening sends exactly one read of the whole block. The page replaces the main window, with the
// pointer reset to default.
TEST_P(BnrPageByMode, OpensWithTheBlockOfTheBusMode) {
    const ModeCase& m = GetParam();
    start_gateway(m.mode);
    clear_records();
    open(main().m_ub_bnr);

    EXPECT_EQ(requests(), (std::vector<Request>{{read_fn, 0, m.block_words}}));
    // The first rack of the main window's list is addressed as unit 2.
    EXPECT_EQ(plant_->log()[0].unit, 2);
    EXPECT_TRUE(prompts().empty());
    EXPECT_TRUE(page().visible());
    EXPECT_FALSE(main().visible());
    EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
    EXPECT_EQ(page().caption(), "BNR-Chart");

    EXPECT_EQ(page().lbl_ver_txt.caption(), m.version);
    // The start address box shows 48 in both modes. Only the data length differs between the two
    // plants.
    EXPECT_EQ(page().Fui_val.text(), "48");
    EXPECT_EQ(page().txt_mlen.text(), m.data_length);
    EXPECT_TRUE(page().Fui_val.visible());
    EXPECT_TRUE(page().Command3D2.enabled());
    // The three label and box pairs show only behind an HZL3; the stream names the control that
    // fails.
    for (ui::Control* c : hzl3_fields()) EXPECT_EQ(c->visible(), m.mode == 2) << c->name();
    if (m.mode == 2) {
        EXPECT_EQ(page().txt_units_cnt.text(), "32");
        EXPECT_EQ(page().txt_data_mode.text(), "0");
        EXPECT_EQ(page().txt_code_err.text(), "0");
    }
    // Device d sets index d-1, so {1, 2, 11} marks cells 0, 1 and 10.
    std::vector<std::string> active(32, " ");
    for (int d : m.active) active[d - 1] = "X";
    EXPECT_EQ(diag_row(1), active);
    // Rows 2 to 6 are the five error bitmaps, and they are empty on the default plant.
    for (int r = 2; r <= 6; ++r) EXPECT_EQ(diag_row(r), marks({})) << r;
    EXPECT_EQ(page().flg_diag.text_matrix(0, 0), "Status: \\ Device:");
    EXPECT_EQ(page().flg_diag.text_matrix(0, 32), "32");
    EXPECT_EQ(page().flg_diag.text_matrix(6, 0), "Context Error");
    EXPECT_EQ(page().flg_diag.col_width(0), 1350);
    EXPECT_EQ(page().flg_diag.col_width(32), 260);

    // No poll has run yet, so every label still holds its "-1".
    EXPECT_EQ(data_labels(), std::vector<std::string>(60, "-1"));
    EXPECT_EQ(page().lbl_data[59].alignment(), 1);
    // The rack list follows the mode: 30 entries behind an HZL, 64 behind an HZL3.
    EXPECT_EQ(page().cmb_rack.list_count(), m.racks);
    EXPECT_EQ(page().cmb_rack.list_index(), 0);
}

TEST_P(BnrPageByMode, WriteSendsTheCommandAndTheSettingsOfTheBusMode) {
    const ModeCase& m = GetParam();
    open_page(m.mode);
    enter(page().Fui_val, "0");
    enter(page().txt_mlen, "8");
    // Command word 1, followed by the start 0 and length 8 that were typed.
    std::vector<std::uint16_t> sent{1, 0, 8};
    if (m.mode == 2) {
        enter(page().txt_units_cnt, "1");
        enter(page().txt_data_mode, "-32768");
        enter(page().txt_code_err, "32767");
        // -32768 goes out as its 16-bit pattern 0x8000.
        sent.insert(sent.end(), {1, 0x8000, 32767});
    }
    EXPECT_TRUE(prompts().empty());
    // Entries change only memory; nothing reaches the plant before the button is clicked.
    EXPECT_TRUE(requests().empty());
    click(page().Command3D2);
    EXPECT_EQ(requests(), (std::vector<Request>{{write_fn, 20, m.write_words}}));
    EXPECT_EQ(plant_->log()[0].values, sent);
    EXPECT_EQ(prompts(), std::vector<std::string>{"parameters transmited."});
    EXPECT_EQ(titles(), std::vector<std::string>{"(none)"});
    // The rack's word 21 holds the start and word 22 the length, so the command word lands at 20.
    EXPECT_EQ(rack(1).word(21), 0);
    EXPECT_EQ(rack(1).word(22), 8);

    clear_records();
    // With function 16 silenced the write gets no answer, and the click ends with the
    // no-connection message.
    plant_->fault(sim::Fault::silent().function(16));
    click(page().Command3D2);
    EXPECT_EQ(prompts(), std::vector<std::string>{no_connection});
}

TEST_P(BnrPageByMode, PollingShowsTheProcessDataAsHex) {
    const ModeCase& m = GetParam();
    open_page(m.mode);
    click(page().chk_pool);
    loop_.run_for(1.5);
    // One tick falls in 1.5 s. It reads 80 words from the mode's data register on unit 2.
    ASSERT_EQ(requests(), (std::vector<Request>{{read_fn, m.data_register, 80}}));
    EXPECT_EQ(plant_->log()[0].unit, 2);
    auto& first = plant_->device(1, 1);
    // Each label shows one word as four hex digits, starting from status word 48 of the first
    // device on rack 1.
    EXPECT_EQ(page().lbl_data[0].caption(), model::hex4(first.status(48)));
    EXPECT_EQ(page().lbl_data[1].caption(), model::hex4(first.status(49)));
    EXPECT_EQ(page().lbl_data[59].caption(), "0000");

    // 255 shows as "00FF" and -1 as "FFFF": a negative word is shown as its 16-bit pattern.
    first.set_status(48, 255);
    first.set_status(49, -1);
    loop_.run_for(1.5);
    EXPECT_EQ(page().lbl_data[0].caption(), "00FF");
    EXPECT_EQ(page().lbl_data[1].caption(), "FFFF");
    EXPECT_EQ(link::reg_win_start, 11000);
    EXPECT_EQ(link::reg_win_count, 80);
    EXPECT_EQ(requests().size(), 2u);

    // Another page's tick inside its read: this page's ticks do nothing.
    gateway::poll_busy = 1;
    clear_records();
    // 4.5 s covers three ticks, and none of them sends while poll_busy is set. The next tick after
    // it is cleared sends one read.
    loop_.run_for(4.5);
    EXPECT_TRUE(requests().empty());
    gateway::poll_busy = 0;
    loop_.run_for(1.5);
    EXPECT_EQ(requests().size(), 1u);
}

// Names each instance by the case, such as behind_hzl3.
INSTANTIATE_TEST_SUITE_P(Bus, BnrPageByMode, ::testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BnrPage, CaptionsAreTheDesignsOwn) {
    open_page(2);
    auto& p = page();
    const std::pair<ui::CaptionControl*, const char*> captions[] = {
        {&p.Label9, "Rack No.:"},
        {&p.Command3D1, "Read BNR Settings"},
        {&p.Command3D2, "Write BNR Settings"},
        {&p.cmd_reset_err, "Reset Errors"},
        {&p.B_Zurueck, "&Back to Main"},
        {&p.Frame3D1, "Settings"},
        {&p.Label7, "Start Address:"},
        {&p.Label5, "Data Length"},
        {&p.lbl_units_cnt, "Units Count"},
        {&p.lbl_data_mode, "Data Mode"},
        {&p.lbl_code_err, "Error Code"},
        {&p.Label3, "Ver.:"},
        {&p.Frame3D3, "Process Data"},
        {&p.chk_pool, "Polling"},
    };
    for (const auto& [control, caption] : captions) EXPECT_EQ(control->caption(), caption);
    std::vector<std::string> rows;
    // Label6 holds six row headers, one for each ten of the 60 process-data labels.
    for (int r = 0; r < 6; ++r) rows.push_back(p.Label6[r].caption());
    EXPECT_EQ(rows,
              (std::vector<std::string>{"  1-10", "11-20", "21-30", "31-40", "41-50", "51-60"}));
}

// Return stores the typed 12 in word 21, the start address. Focus then moves to the length box,
// the next one, without a prompt.
TEST_F(BnrPage, EnterStoresTheEntryAndMovesToTheNextBox) {
    open_page(2);
    type_into(page().Fui_val, "12");
    key(ui::vk_return);
    EXPECT_EQ(link::bnr_regs[21], 12);
    EXPECT_EQ(ui::focus_owner(), &page().txt_mlen);
    EXPECT_TRUE(prompts().empty());
}

// Word 2 of the block is the version. From 500 on, the start and length fields hide and Write is
// disabled.
TEST_F(BnrPage, BehindAnHzlTheVersionDecidesWhetherSettingsCanBeWritten) {
    open_page(1);
    struct Case {
        int version;
        bool settable;
    };
    // 105 comes after 500, which checks that a later lower version shows the fields again.
    for (const Case& c : {Case{499, true}, Case{500, false}, Case{105, true}}) {
        SCOPED_TRACE(c.version);
        rack(1).set_word(2, c.version);
        click(page().Command3D1);
        for (ui::Control* ctl :
             {static_cast<ui::Control*>(&page().Label7), static_cast<ui::Control*>(&page().Fui_val),
              static_cast<ui::Control*>(&page().Label5),
              static_cast<ui::Control*>(&page().txt_mlen)})
            EXPECT_EQ(ctl->visible(), c.settable) << ctl->name();
        EXPECT_EQ(page().Command3D2.enabled(), c.settable);
        // Behind an HZL the HZL3 fields stay hidden whatever the version.
        for (ui::Control* ctl : hzl3_fields()) EXPECT_FALSE(ctl->visible()) << ctl->name();
    }
}

// Each status takes two words, covering devices 1 to 16 and 17 to 32, and is shown in its own grid
// row.
TEST_F(BnrPage, BitmapPairsMarkDevicesOneToThirtyTwo) {
    prepare_gateway(2);
    rack(1).set_diag(sim::Diag::remote_timeout, 32, true);  // high word -32768
    rack(1).set_diag(sim::Diag::local_timeout, 1, true);    // low word 1
    rack(1).set_diag(sim::Diag::crc_error, 16, true);
    rack(1).set_diag(sim::Diag::crc_error, 17, true);
    rack(1).set_diag(sim::Diag::missing_answer, 5, true);
    rack(1).set_diag(sim::Diag::context_error, 20, true);
    open_page(2);
    // Word 8 is the high word of the remote time-out pair. Device 32 is its bit 15, so the signed
    // word reads -32768.
    EXPECT_EQ(link::bnr_regs[8], -32768);
    // Rows in grid order: remote time-out, local time-out, CRC error, missing answer, context
    // error.
    EXPECT_EQ(diag_row(2), marks({32}));
    EXPECT_EQ(diag_row(3), marks({1}));
    EXPECT_EQ(diag_row(4), marks({16, 17}));
    EXPECT_EQ(diag_row(5), marks({5}));
    EXPECT_EQ(diag_row(6), marks({20}));
}

// Ten zero words from register 7 clear the five pairs in words 7 to 16. The 26-word block is then
// read again 2 to 2.5 s later.
TEST_F(BnrPage, ResetErrorsWritesZerosAndRereadsAfterTwoSeconds) {
    prepare_gateway(2);
    rack(1).set_diag(sim::Diag::crc_error, 5, true);
    open_page(2);
    EXPECT_EQ(diag_row(4), marks({5}));
    click(page().cmd_reset_err);
    ASSERT_EQ(requests(), (std::vector<Request>{{write_fn, 7, 10}, {read_fn, 0, 26}}));
    EXPECT_EQ(plant_->log()[0].values, std::vector<std::uint16_t>(10, 0));
    const double waited = plant_->log()[1].time - plant_->log()[0].time;
    EXPECT_GE(waited, 2.0);
    EXPECT_LT(waited, 2.5);
    // The re-read block no longer holds the CRC bit, so the mark is gone.
    EXPECT_EQ(diag_row(4), marks({}));
    EXPECT_TRUE(prompts().empty());
    EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
}

// The page's polls go on in the reset's 2 s wait, each a whole request between the write
// and the re-read, and show the process data as they move; the page's commands stay
// refused meanwhile. A poll that is retried past the wait's end holds the re-read back
// until it has its answer: the two never meet on the line.
TEST_F(BnrPage, PollingGoesOnDuringTheResetsWait) {
    // poll_sends counts the poll requests inside the wait. That is one tick in 2 s, or that one
    // poll sent three times when its first two answers are lost.
    struct Row {
        const char* name;
        bool retried;
        int poll_sends;
    };
    for (const Row& row :
         {Row{"answered at once", false, 1}, Row{"retried past the wait", true, 3}}) {
        SCOPED_TRACE(row.name);
        prepare_gateway(2);
        rack(1).set_diag(sim::Diag::crc_error, 5, true);
        open_page(2);
        auto& p = page();
        // 100 is the mode-2 data register. The first process label is the value watched, and the
        // five commands are tried 0.1 s before the wait ends.
        const PolledReset r = reset_while_polling(
            p.chk_pool, p.cmd_reset_err, 2.0, 100, row.retried,
            [&p] { return p.lbl_data[0].caption(); },
            [&p] {
                return std::vector<bool>{ui::user_click(p.Command3D1), ui::user_click(p.Command3D2),
                                         ui::user_click(p.cmd_reset_err),
                                         ui::user_click(p.chk_pool),
                                         ui::user_select(p.cmb_rack, 1)};
            });
        // The page polled once before the reset, so its first label has left "-1".
        EXPECT_NE(r.before, "-1");
        // The re-read must come more than 3.0 s after the write when a poll is retried past the 2
        // s wait.
        expect_polled_reset(r, {write_fn, 7, 10}, {read_fn, 100, 80}, row.poll_sends,
                            {read_fn, 0, 26}, row.retried, 3.0);
        EXPECT_EQ(diag_row(4), marks({}));
        // The rack choice tried in the wait was refused, so the list stays at its first entry.
        EXPECT_EQ(p.cmb_rack.list_index(), 0);
        // Forms, globals and link state are reset so that the next row starts on a fresh plant and
        // page.
        ui::reset_forms();
        reset_globals();
        link::reset_link_state();
    }
}

TEST_F(BnrPage, AFailedResetKeepsTheBitsTheConcentratorStillHolds) {
    prepare_gateway(2);
    rack(1).set_diag(sim::Diag::crc_error, 5, true);
    open_page(2);
    plant_->fault(sim::Fault::silent().function(16));
    click(page().cmd_reset_err);
    EXPECT_EQ(prompts(), std::vector<std::string>{no_connection});
    // Four write sends and no re-read: a reset whose write fails does not read the block again.
    EXPECT_EQ(requests(), std::vector<Request>(4, {write_fn, 7, 10}));
    // Word 11 still holds 16, which is bit 4 of the low CRC word, that is device 5.
    EXPECT_EQ(link::bnr_regs[11], 16);
    EXPECT_TRUE(rack(1).diag(sim::Diag::crc_error, 5));
    EXPECT_EQ(diag_row(4), marks({5}));
}

// Behind an HZL the reset button sends nothing and changes no mark.
TEST_F(BnrPage, ResetDoesNothingBehindAnHzl) {
    prepare_gateway(1);
    rack(1).set_diag(sim::Diag::crc_error, 5, true);
    open_page(1);
    click(page().cmd_reset_err);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(prompts().empty());
    EXPECT_EQ(diag_row(4), marks({5}));
}

TEST_F(BnrPage, EntriesAreCheckedAgainstTheBoxLimits) {
    open_page(2);
    struct Case {
        const char* name;
        // A member pointer lets one loop drive each box of the page.
        ui::TextBox gateway::BNR_blatt::*box;
        int word;
        const char* typed;
        const char* prompt;  // "" accepted
        // Word value after the entry: the typed value when accepted, otherwise whatever the word
        // held before.
        int stored;
    };
    using P = gateway::BNR_blatt;
    const char* invalid = "Entered value isn not valid for this field !";
    // The cases run in order on one page, so a refused entry keeps what an earlier case stored.
    // For example, "minus inside" keeps the 32767 from "code highest".
    const Case cases[] = {
        {"start above", &P::Fui_val, 21, "71",
         "Entered value is to large.\r\nPlease, enter a value till 70", 48},
        {"start zero", &P::Fui_val, 21, "0", "", 0},
        {"length zero", &P::txt_mlen, 22, "0",
         "Entered value is to small.\r\nPlease, enter a value from 1", 4},
        {"units above", &P::txt_units_cnt, 23, "33",
         "Entered value is to large.\r\nPlease, enter a value till 32", 32},
        {"mode above", &P::txt_data_mode, 24, "32768",
         "Entered value is to large.\r\nPlease, enter a value till 32767", 0},
        {"mode below", &P::txt_data_mode, 24, "-32769",
         "Entered value is to small.\r\nPlease, enter a value from -32768", 0},
        {"code highest", &P::txt_code_err, 25, "32767", "", 32767},
        {"empty", &P::txt_mlen, 22, "", invalid, 4},
        {"minus inside", &P::txt_code_err, 25, "3-2", invalid, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The word is passed by reference, so the check reads it after the entry has been handled.
        expect_entry(page().*c.box, c.typed, link::bnr_regs[c.word], c.stored, c.prompt);
    }
    EXPECT_TRUE(requests().empty());
}

// A rack chosen on this page becomes the main window's choice and stays so after Back. Nothing is
// read until Read is clicked.
TEST_F(BnrPage, TheRackChosenHereIsTheMainWindowsRack) {
    open_page(2);
    user([this] { ui::user_select(page().cmb_rack, 1); });
    EXPECT_EQ(main().cmb_rack.list_index(), 1);
    EXPECT_TRUE(requests().empty());  // nothing read until the user reads
    click(page().Command3D1);
    ASSERT_EQ(requests(), (std::vector<Request>{{read_fn, 0, 26}}));
    // The second rack of the list is addressed as unit 4.
    EXPECT_EQ(plant_->log()[0].unit, 4);
    click(page().B_Zurueck);
    EXPECT_EQ(main().cmb_rack.list_index(), 1);
}

TEST_F(BnrPage, OpeningFailsWithTheMessageAndTheMainWindowStays) {
    struct Case {
        const char* name;
        std::function<void(sim::Plant&)> arrange;
        const char* prompt;
    };
    const Case cases[] = {
        {"silent concentrator", [](sim::Plant& p) { p.rack(1).set_silent(true); }, no_connection},
        {"type behind an hzl", [](sim::Plant& p) { p.rack(1).set_word(0, 31); },
         "Wrong device is connected !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading the forms lets each case open the page anew.
        ui::reset_forms();
        prepare_gateway(2);
        c.arrange(*plant_);
        ASSERT_TRUE(start(2));
        // Prompts from starting are dropped, so only the opening's message is compared.
        boxes_.clear();
        open(main().m_ub_bnr);
        EXPECT_EQ(prompts(), std::vector<std::string>{c.prompt});
        EXPECT_TRUE(main().visible());
        // The read has loaded the page, but a failed read leaves it hidden.
        ASSERT_TRUE(bnr_blatt_inst.loaded());
        EXPECT_FALSE(page().visible());
        EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
    }
}

TEST_F(BnrPage, NoRackChosenInTheMainWindowLeavesThePagesListWithoutOne) {
    start_gateway(2);
    main().cmb_rack.set_list_index(-1);
    clear_records();
    open(main().m_ub_bnr);
    // With list index -1 there is no unit to address, yet the no-connection message still appears.
    EXPECT_TRUE(requests().empty());  // the link has no unit to send to
    EXPECT_EQ(prompts(), std::vector<std::string>{no_connection});
    ASSERT_TRUE(bnr_blatt_inst.loaded());
    EXPECT_FALSE(page().visible());
    // The page's list is filled for mode 2 but has no selection, mirroring the main window.
    EXPECT_EQ(page().cmb_rack.list_count(), 64);
    EXPECT_EQ(page().cmb_rack.list_index(), -1);
}

// 12 s covers many ticks, but only one poll's four sends go out. Polling is then unticked and a
// single titled message is shown.
TEST_F(BnrPage, ALostConnectionStopsPollingWithOneTitledMessage) {
    open_page(2);
    click(page().chk_pool);
    plant_->fault(sim::Fault::silent());
    loop_.run_for(12.0);
    EXPECT_EQ(prompts(), std::vector<std::string>{no_connection});
    EXPECT_EQ(titles(), std::vector<std::string>{"DORVANEX"});
    EXPECT_EQ(page().chk_pool.value(), 0);
    EXPECT_EQ(requests().size(), 4u);
    EXPECT_EQ(data_labels(), std::vector<std::string>(60, "-1"));
    EXPECT_EQ(gateway::poll_busy, 0);
}

TEST_F(BnrPage, TicksWaitWhileAButtonsRequestIsRetried) {
    open_page(2);
    click(page().chk_pool);
    // next(3): the first three writes are lost and the fourth is answered, so the button still
    // reports success.
    plant_->fault(sim::Fault::silent().function(16).next(3));
    click(page().Command3D2);
    EXPECT_EQ(prompts(), std::vector<std::string>{"parameters transmited."});
    // The link keeps the line after the retried write for a late answer, so a tick may
    // come due meanwhile; it polls only after the button's four sends.
    const std::vector<Request> sent = requests();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<Request>(sent.begin(), sent.begin() + 4),
              std::vector<Request>(4, {write_fn, 20, 6}));
    // Anything sent after the button's four writes can only be a poll.
    for (std::size_t k = 4; k < sent.size(); ++k) EXPECT_EQ(sent[k].function, read_fn);
    EXPECT_EQ(page().chk_pool.value(), 1);
}

// Back unloads the page and hands its height to the main window.
TEST_F(BnrPage, BackGivesThePlacementToTheMainWindow) {
    open_page(2);
    page().set_height(9000);
    click(page().B_Zurueck);
    EXPECT_FALSE(bnr_blatt_inst.loaded());
    EXPECT_TRUE(main().visible());
    EXPECT_EQ(main().height(), 9000);
}

}  // namespace
}  // namespace dvx::testing
