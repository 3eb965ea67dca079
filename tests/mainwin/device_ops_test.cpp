// Reading and programming a device through the main window's buttons, as a user
// clicks them, against the simulated bus: what lands in the image and the fields, what
// changes in the device's registers (the whole register file compared), the factory
// copy in the registry, and what every refusal and broken link says and leaves.
#include "mainwin/device_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "link/register_images.h"
#include "link/transactions.h"
#include "mainwin/access_level.h"
#include "model/firmware.h"
#include "model/param_list.h"
#include "model/param_words.h"
#include "tests/mainwin/device_fixture.h"
#include "texts/messages.h"
#include "ui/app.h"

namespace dvx::testing {
namespace {

using sim::Fault;

// The prompts the tests expect, compared character for character with what the scripted boxes were
// shown, spelling and spacing included.
const std::string overwrite_q = "Overwrite existing parameters. Are You sure ?";
const std::string read_in = "Parameter read in.";
const std::string no_connection = "No connection !";
const std::string transmitted = "parameters transmited.";
const std::string not_transmitted = "Can't transmit parameters. No connection.";
const std::string jumper_box =
    "Programming not possible\r\nSelected output signal mode (current [mA] or voltage [V]) does "
    "not correspond to jumper settings (JP1/2 & JP3/4) on the KRV-200 board";

// The serial question when the image's serial and the device's serial differ: 21040001 is device
// 1's serial as read, 99887766 the one a row gives the device before programming.
const std::string serial_q =
    "Overwrite parameter set of device with serial-no.:\r\n99887766\r\nwith read in parameter "
    "set of device with serial-no.:\r\n21040001\r\nContinue ?";

// Builds a scripted answer that carries only a result code, for rows that answer a box with
// something other than OK.
ui::ScriptedBoxes::Answer reply(int result) {
    ui::ScriptedBoxes::Answer a;
    a.result = result;
    return a;
}

// The value mark_device_params gives parameter word p.
int marked(int p) {
    // Every parameter word gets its own value, all of them int16 values: for p from 0 to 139,
    // p*211 stays below 60000, so the result runs from -30000 (p = 0) to -671 (p = 139). For
    // example, p = 80 gives 16880 - 30000 = -13120. The values are distinct, and adding 1 stays in
    // range.
    return (p * 211) % 60000 - 30000;
}

// The devices of the default direct bus, one per family and firmware generation.
struct Device {
    // Used only to name the test instances and to print a Device in failure messages.
    const char* name;
    // Bus address: select() picks list index address - 1.
    int address;
    bool krv;
    // The text curr_version should show after a read.
    const char* version;
    // Number of parameter words the device holds, which is also param_count after a read: 127 for
    // the DLX rows, 128 or 140 for the KRV rows.
    int count;
    // The program language passed to start(), which decides read_text.
    const char* lang;
    const char* read_text;  // "Parameter read in." in that language
    bool echo;              // the bus adapter echoes what is sent
};
void PrintTo(const Device& d, std::ostream* os) {
    *os << d.name;
}
// Each row is a device of the default direct bus; mark_device_params and the register checks run
// against the simulated unit at that address.
const Device devices[] = {
    {"dlx_306", 3, false, "3.06", 127, "NL", "Parameters ingelezen.", false},
    {"dlx_402_echo", 20, false, "4.02", 127, "GB", "Parameter read in.", true},
    {"krv_303", 9, true, "3.03", 128, "GB", "Parameter read in.", false},
    {"krv_405", 1, true, "4.05", 128, "D", "Parameter eingelesen.", false},
    {"krv_416_echo", 17, true, "4.16", 140, "GB", "Parameter read in.", true},
};

// Adds the helpers the read and program tests share to the device fixture.
class DeviceOps : public DeviceFixture {
  protected:
    // Gives every parameter word of the device a value of its own (not the default
    // image), leaving the bus address and the TAG and serial texts alone.
    void mark_device_params() {
        // The skipped words are 113 and 119 to 126, which are registers 1113 and 1119 to 1126 when
        // word p sits at register 1000 + p.
        for (int p = 0; p < device().param_count(); ++p)
            if (p != 113 && (p < 119 || p > 126)) device().set_param(p, marked(p));
    }

    // The image the model set-up puts in place for the current variant.
    static std::array<std::int16_t, model::param_image_size> default_image() {
        // Saves the global image first, because reinit_tables overwrites model::param_image. The
        // default is captured and the image under test is put back, so calling this in the middle
        // of a test changes nothing.
        const auto kept = model::param_image;
        model::reinit_tables();
        const auto image = model::param_image;
        model::param_image = kept;
        return image;
    }
};

// --- Reading ----------------------------------------------------------------------------

class ReadDevice : public DeviceOps, public ::testing::WithParamInterface<Device> {};

// A full read: the type block, the parameter blocks, status word 26, then the factory copy. The
// image is pre-filled with -7, so a word the read never wrote fails the word-by-word comparison.
TEST_P(ReadDevice, FillsImageAndFieldsExactlyFromTheDevice) {
    const Device& d = GetParam();
    // start(0, lang) opens the direct bus in the device's language, so the read prompt arrives in
    // that language.
    ASSERT_TRUE(start(0, d.lang));
    auto& m = main();
    plant_->set_echo(d.echo);
    select(d.address);
    mark_device_params();
    ASSERT_EQ(device().param_count(), d.count);
    // The other family selected before: the type code switches it.
    click(d.krv ? m.S_DLX : m.S_KRV);
    model::param_image.fill(-7);
    boxes_.answer({ui::id_ok, d.read_text,
                   [&] {
                       // This callback runs while the read box is open: the hourglass is still
                       // showing and the fields are not yet filled.
                       EXPECT_EQ(ui::mouse_pointer(), ui::mp_hourglass);
                       EXPECT_EQ(m.in_use.text(), "0") << "fields change after the box is closed";
                   },
                   0, ui::mb_ok, "DORVANEX"});
    click(m.B_FQN_Read);

    EXPECT_EQ(prompts(), std::vector<std::string>{d.read_text});
    std::vector<Request> expected{{read_fn, 0, 5}};
    // Blocks of 16 from register 1000 until count is covered: for 127 or 128 words that is i =
    // 0..112, eight blocks. For 140 words it is nine blocks, the last one starting at 1128.
    for (int i = 0; i < d.count; i += 16) expected.push_back({read_fn, 1000 + i, 16});
    expected.push_back({read_fn, 26, 1});
    EXPECT_EQ(requests(), expected);

    EXPECT_EQ(model::param_count, d.count);
    for (int p = 0; p < d.count; ++p)
        ASSERT_EQ(model::param_image[p], device().param(p)) << "word " << p;
    EXPECT_EQ(m.S_KRV.value(), d.krv);
    EXPECT_EQ(m.S_DLX.value(), !d.krv);
    EXPECT_EQ(texts::is_krv, d.krv ? 1 : 0);
    EXPECT_EQ(m.curr_version.text(), d.version);
    // Shifting right by 8 keeps the high byte; this assumes status 26 is non-negative.
    EXPECT_EQ(m.v_mode.text(), std::to_string(device().status(26) >> 8));
    EXPECT_EQ(m.in_use.text(), "1");
    EXPECT_EQ(m.Komentar1.text(), device().tag());
    EXPECT_EQ(m.Ser_No.text(), device().serial());
    EXPECT_EQ(m.Krv_adr.list_index(), d.address - 1);
    // The snapshot is retaken from the image just read, so params_changed reports no edit.
    EXPECT_EQ(mainwin::param_snapshot, model::params_to_text());
    EXPECT_FALSE(mainwin::params_changed());
    EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);

    // The registry value name is the family prefix plus the serial text as the device holds it.
    const std::string name =
        (d.krv ? "KRV FACTORY SETTINGS " : "DLX FACTORY SETTINGS ") + device().serial();
    EXPECT_EQ(factory_copy(name), model::params_to_text());
}

// Each instance is named after the device row, for example EveryGeneration/ReadDevice.krv_405.
INSTANTIATE_TEST_SUITE_P(EveryGeneration, ReadDevice, ::testing::ValuesIn(devices),
                         [](const auto& info) { return std::string(info.param.name); });

// Device 1 on the default bus is the KRV 4.05 with serial 21040001, hence this name.
TEST_F(DeviceOps, FactoryCopyIsWrittenOnceAndNeverReplaced) {
    ASSERT_TRUE(start());
    select(1);
    const std::string name = "KRV FACTORY SETTINGS 21040001";
    read();
    const auto first = factory_copy(name);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, model::params_to_text());

    // The second read takes the new word 80 into the image, but the stored copy must still equal
    // the first set.
    device().set_param(80, 1234);
    read();
    EXPECT_EQ(model::param_image[80], 1234);
    EXPECT_EQ(factory_copy(name), first) << "a second read keeps the first set";

    // An empty value counts as missing.
    registry_.put_string(model::reg_key, name, "");
    read();
    EXPECT_EQ(factory_copy(name), model::params_to_text());

    // A serial number of blanks names no device: every such device would share its copy.
    device().set_serial("        ");
    device().set_param(81, 77);
    read();
    EXPECT_FALSE(factory_copy("KRV FACTORY SETTINGS         "));
    EXPECT_NE(factory_copy(name), model::params_to_text());
}

// A factory copy the registry does not keep is told at the read that should have kept
// it. The first set read stays the device's factory state for the rest of the run: a
// restore takes it, and a later read stores it, never the set the device holds after
// the technician's changes.
// What a read says when the device's factory copy could not be kept.
const std::string not_kept =
    "The factory settings of this device could not be stored ! Until the program ends, the "
    "next read stores them; after that a read stores the parameters the device holds then.";

TEST_F(DeviceOps, AFactoryCopyThatCouldNotBeKeptIsToldAndTheFirstSetStaysTheCopy) {
    ASSERT_TRUE(start());
    select(1);
    const std::string name = "KRV FACTORY SETTINGS 21040001";
    // The registry refuses every write, so the first read cannot keep the copy and shows not_kept
    // after the read box.
    registry_.refuse_set = true;
    read();
    EXPECT_EQ(prompts(), (std::vector<std::string>{read_in, not_kept}));
    EXPECT_EQ(boxes_.shown()[1].title, std::optional<std::string>("DORVANEX"));
    EXPECT_FALSE(factory_copy(name));
    const std::string first = model::params_to_text();
    // The device's word 80 before any change; the restore below must write this value back.
    const int factory_word = model::param_image[80];

    device().set_param(80, 1234);  // the technician's change, programmed
    read();
    // The second read keeps trying to store the first set, fails again, and says so again.
    EXPECT_EQ(prompts().back(), not_kept) << "told again: the copy is still not kept";
    boxes_.clear();
    boxes_.answer_all(ui::id_ok);
    // The restore menu entry writes the first set read, not the image that now holds 1234.
    click(main().m_restore_cfg);
    EXPECT_EQ(device().param(80), factory_word) << "the restore writes the first set read";

    // Word 80 is changed again before the registry accepts writes, so the stored copy shows
    // whether the read stored the first set or the current one.
    device().set_param(80, 1234);
    registry_.refuse_set = false;
    boxes_.clear();
    read();
    EXPECT_EQ(prompts(), std::vector<std::string>{read_in});
    EXPECT_EQ(factory_copy(name), first);
}

// A store that cannot be read at the first read keeps no copy either: that read says so,
// and the set the store gets once it can be read again is the first one read.
TEST_F(DeviceOps, AStoreThatCannotBeReadKeepsTheFirstSetForTheCopy) {
    ASSERT_TRUE(start());
    select(1);
    const std::string name = "KRV FACTORY SETTINGS 21040001";
    // While read_fault is set, registry reads fail with this text as their message.
    registry_.read_fault = "The settings file cannot be read";
    read();
    const auto told = prompts();
    // Only checks that not_kept is among the prompts; the next test fixes their order.
    EXPECT_NE(std::find(told.begin(), told.end(), not_kept), told.end());
    registry_.read_fault.reset();
    const std::string first = model::params_to_text();

    device().set_param(80, 1234);  // the technician's change, programmed
    boxes_.clear();
    read();
    EXPECT_EQ(factory_copy(name), first);
}

TEST_F(DeviceOps, UnreadableRegistryShowsItsFaultAndStoresNoCopy) {
    ASSERT_TRUE(start());
    select(1);
    registry_.read_fault = "Registry is locked";
    read();
    // In order: the read box, the registry's own message, then not_kept.
    ASSERT_EQ(prompts(), (std::vector<std::string>{read_in, "Registry is locked", not_kept}));
    // The box showing the registry message has no title of its own, unlike the DORVANEX boxes.
    EXPECT_FALSE(boxes_.shown()[1].title) << "the registry box has the default title";
    registry_.read_fault.reset();
    EXPECT_FALSE(factory_copy("KRV FACTORY SETTINGS 21040001"));
    EXPECT_EQ(mainwin::param_snapshot, model::params_to_text()) << "the read itself went through";
}

// What a read that cannot finish says and leaves. Device 1 (KRV 4.05) was read before;
// then the device at address 17 is read with the row's trouble.
TEST_F(DeviceOps, ReadThatCannotFinishSaysWhyAndTakesNothingHalfRead) {
    // What each row expects of the image: device 1's image with the unprogrammed edit, the
    // variant's default image, or device 17's whole set.
    enum class Image { unchanged, default_image, device_set };
    struct Row {
        const char* name;
        std::function<void(sim::Plant&)> trouble;
        std::string message;
        Image image;
        const char* version;  // curr_version afterwards
        std::vector<Request> requests;
    };
    // A silent block is asked for four times in all before the read gives up; here that is the
    // block at 1032, after two blocks that were answered.
    std::vector<Request> blocks_to_1032{{read_fn, 0, 5}, {read_fn, 1000, 16}, {read_fn, 1016, 16}};
    for (int i = 0; i < 4; ++i) blocks_to_1032.push_back({read_fn, 1032, 16});
    std::vector<Request> all_blocks{{read_fn, 0, 5}};
    // Device 17 holds 140 words, so nine blocks are read, followed by four unanswered tries at
    // word 26.
    for (int i = 0; i < 140; i += 16) all_blocks.push_back({read_fn, 1000 + i, 16});
    for (int i = 0; i < 4; ++i) all_blocks.push_back({read_fn, 26, 1});
    const std::vector<Request> type_only{{read_fn, 0, 5}};
    // With no unit at 17, the type block is asked for four times and gets no answer.
    const std::vector<Request> type_4x(4, Request{read_fn, 0, 5});

    // The version rows change a status word of device 17 after it is marked. krv_one_digit and
    // krv_99 show the padded text that device_version_text gives for words under 100.
    const Row rows[] = {
        {"no_device", [](sim::Plant& p) { p.remove(17); }, no_connection, Image::unchanged, "4.05",
         type_4x},
        {"gateway_code", [](sim::Plant& p) { p.device(17).set_status(0, 32); },
         "No support for this device version.", Image::unchanged, "4.05", type_only},
        {"krv_406", [](sim::Plant& p) { p.device(17).set_status(4, 406); },
         "No support for this KRV software version.", Image::default_image, "4.06", type_only},
        {"krv_one_digit", [](sim::Plant& p) { p.device(17).set_status(4, 5); },
         "No support for this KRV software version.", Image::default_image, ".05", type_only},
        {"krv_99", [](sim::Plant& p) { p.device(17).set_status(4, 99); },
         "No support for this KRV software version.", Image::default_image, ".99", type_only},
        {"dlx_405", [](sim::Plant& p) { p.device(17).set_status(0, 111); },
         "No support for this DLX software version.", Image::default_image, "4.16", type_only},
        {"silent_from_third_block",
         [](sim::Plant& p) { p.fault(Fault::silent().unit(17).registers(1032, 1199)); },
         no_connection, Image::default_image, "4.16", blocks_to_1032},
        {"silent_at_word_26",
         [](sim::Plant& p) { p.fault(Fault::silent().unit(17).registers(26, 26)); }, no_connection,
         Image::device_set, "4.16", all_blocks},
    };
    // Each row runs on a fresh start; the resets at the end of the loop body clear the forms and
    // globals that the row left behind.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(start());
        auto& m = main();
        select(1);
        // Device 1 is read first, so its image, fields and snapshot are what a failed read must
        // leave alone.
        read();
        const std::string snapshot = mainwin::param_snapshot;
        const auto fields =
            std::vector<std::string>{m.Komentar1.text(), m.Ser_No.text(), m.v_mode.text()};
        // Making the image differ from the snapshot means that params_changed must still be true
        // after the failed read.
        model::param_image[80] = 4321;  // an edit not yet programmed
        const auto image_before = model::param_image;
        // A copy of the registry's write record, to show that the failed read stored no factory
        // copy.
        const auto registry_writes = registry_.writes;

        select(17);
        mark_device_params();
        // The trouble is added after marking, so it hits device 17 with its marked set in place.
        row.trouble(*plant_);
        // Clearing here leaves only the second read's boxes and requests for the checks below.
        clear_records();
        read();

        EXPECT_EQ(prompts(), std::vector<std::string>{row.message});
        EXPECT_EQ(boxes_.shown().at(0).title, "DORVANEX");
        EXPECT_EQ(requests(), row.requests);
        EXPECT_EQ(m.curr_version.text(), row.version);
        if (row.image == Image::unchanged) {
            EXPECT_EQ(model::param_image, image_before);
        } else if (row.image == Image::default_image) {
            // Calls default_image() from the DeviceOps helpers, which rebuilds the default without
            // touching the image under test.
            EXPECT_EQ(model::param_image, default_image())
                << "nothing of a half-read set is taken over";
        } else {
            EXPECT_EQ(model::param_count, device().param_count());
            for (int p = 0; p < device().param_count(); ++p)
                ASSERT_EQ(model::param_image[p], device().param(p)) << "the whole set stays";
        }
        EXPECT_EQ((std::vector<std::string>{m.Komentar1.text(), m.Ser_No.text(), m.v_mode.text()}),
                  fields);
        EXPECT_EQ(mainwin::param_snapshot, snapshot);
        EXPECT_TRUE(mainwin::params_changed()) << "quitting still warns";
        EXPECT_EQ(registry_.writes, registry_writes) << "no factory copy";
        EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
        // Resets the forms and globals and calls prepare(0), so the next row's start() begins as
        // the first row's did.
        ui::reset_forms();
        reset_globals();
        prepare(0);
    }
}

// The adapter pulled out between two reads. Plugged back in, the next read opens the
// port again and works; gone for good, the read ends at the probe with "no connection"
// in the program's language and the device buttons go off as after a failed port
// choice, until the port is chosen again.
TEST_F(DeviceOps, PortLostBetweenReadsIsOpenedAgainOrEndsTheReadAtOnce) {
    // Runs once with the port able to reopen and once with the reopen failing.
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "plugged back in" : "gone for good");
        ASSERT_TRUE(start(0, "D"));
        auto& m = main();
        // The simulated port loses its line, so the next read has to open the port again.
        port_->lose_line();
        if (!back) port_->set_open_fault(sim::OpenFault::no_such_port);
        read();
        if (back) {
            EXPECT_EQ(prompts(), std::vector<std::string>{"Parameter eingelesen."});
            EXPECT_EQ(m.in_use.text(), "1");
            EXPECT_TRUE(m.B_FQN_Read.enabled());
        } else {
            // The port's reason in the program's language too.
            EXPECT_EQ(prompts(),
                      std::vector<std::string>{"Verbindung kann nicht aufgebaut werden "
                                               "!\r\nUng\xFCltige Schnittstellennummer"});
            EXPECT_EQ(boxes_.shown()[0].title, "DORVANEX");
            // An empty log means the read ended before any request reached the bus.
            EXPECT_TRUE(plant_->log().empty());
            EXPECT_EQ(m.in_use.text(), "0");
            // port_status is 1 after the failed open and 0 once COM1 (list index 0) is chosen
            // again.
            EXPECT_EQ(link::port_status, 1);
            for (ui::Control* c :
                 {&m.B_FQN_Read, &m.B_FQN_Write, &m.B_Out, &m.B_online, &m.Command3D3}) {
                SCOPED_TRACE(c->name());
                EXPECT_FALSE(c->enabled());
            }
            // Plugged back in and COM1 chosen again: the buttons come back.
            port_->set_open_fault(sim::OpenFault::none);
            user([&] { ui::user_select(m.Com_select, 0); });
            EXPECT_EQ(link::port_status, 0);
            EXPECT_TRUE(m.B_FQN_Read.enabled());
        }
        EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
        ui::reset_forms();
        reset_globals();
        clear_records();
    }
}

// A read of device 1 waits in a link pause after a lost request; there the user picks
// another port, address or rack. The choice is put back, the read goes on with device 1
// alone, and no word of the image is another device's.
TEST_F(DeviceOps, APortOrAddressChosenWhileAReadWaitsIsPutBack) {
    // list picks the combo box out of the window; choice is the list index the user picks, where
    // 16 is address 17 and 1 is the second port.
    struct Case {
        const char* name;
        ui::ComboBox& (*list)(mainwin::Hauptmenue&);
        int choice;
    };
    const Case cases[] = {
        {"address", [](mainwin::Hauptmenue& m) -> ui::ComboBox& { return m.adr_select; }, 16},
        {"port", [](mainwin::Hauptmenue& m) -> ui::ComboBox& { return m.Com_select; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(0, "GB"));
        auto& m = main();
        // Device 17 gets marked(p) and device 1 gets marked(p) + 1, so a word taken from device 17
        // would fail the check below.
        select(17);
        mark_device_params();
        select(1);
        for (int p = 0; p < device().param_count(); ++p)
            if (p != 113 && (p < 119 || p > 126)) device().set_param(p, marked(p) + 1);
        // Device 1 loses a request in its 1032 to 1199 range, so the read waits in a retry pause.
        plant_->fault(sim::Fault::silent().unit(1).registers(1032, 1199).next(1));
        bool in_pause = false;
        // The post fires 0.2 s into the read. It records whether a transaction was underway at
        // that moment, then makes the user's choice.
        loop_.post_after(0.2, [&] {
            in_pause = link::transaction_underway();
            ui::user_select(c.list(m), c.choice);
        });
        read();

        EXPECT_TRUE(in_pause) << "the choice came while the read waited";
        EXPECT_EQ(prompts(), std::vector<std::string>{"Parameter read in."});
        // Both lists back at index 0: the choice was undone, and the read went on with device 1 on
        // the first port.
        EXPECT_EQ(m.adr_select.list_index(), 0);
        EXPECT_EQ(m.Com_select.list_index(), 0);
        for (int p = 0; p < device().param_count(); ++p) {
            if (p == 113 || (p >= 119 && p <= 126)) continue;
            ASSERT_EQ(model::param_image[p], marked(p) + 1) << "word " << p;
        }
        // Every logged request had to go to unit 1, so none went to the newly chosen address.
        for (const auto& e : plant_->log()) EXPECT_EQ(e.unit, 1) << "a request to another device";
        ui::reset_forms();
        reset_globals();
        clear_records();
    }
}

// --- Programming ------------------------------------------------------------------------

struct EditCase {
    const char* name;
    Device device;
    int word;       // the edited parameter word
    bool with_cal;  // "Overwrite calibration values?" ticked
    bool written;   // whether the edit reaches the device
};
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramDevice : public DeviceOps, public ::testing::WithParamInterface<EditCase> {};

// Programs one edited word and checks each request and each changed register, with and without the
// calibration words.
TEST_P(ProgramDevice, ChangesExactlyTheEditedRegisters) {
    const EditCase& c = GetParam();
    const Device& d = c.device;
    ASSERT_TRUE(start(0, "GB"));
    auto& m = main();
    plant_->set_echo(d.echo);
    // The calibration box needs level 2: the level-2 password typed.
    model::entered_password = model::password_level_2_default;
    mainwin::apply_access_level();
    select(d.address);
    mark_device_params();
    read();
    if (c.with_cal) click(m.Check3D2);
    ASSERT_EQ(m.Check3D2.value(), c.with_cal ? 1 : 0);
    const RegisterFile before = register_file(device());
    const int old_value = model::param_image[c.word];
    // old_value + 1 stays within int16 because marked values run from -30000 to -671.
    const int new_value = old_value + 1;
    model::param_image[c.word] = static_cast<std::int16_t>(new_value);
    ASSERT_TRUE(mainwin::params_changed());
    clear_records();

    program();

    EXPECT_EQ(prompts(), (std::vector<std::string>{overwrite_q, transmitted}));
    // Checks before writing: the type block, status word 26 and the four serial words at 1123 to
    // 1126.
    std::vector<Request> expected{{read_fn, 0, 5}, {read_fn, 26, 1}, {read_fn, 1123, 4}};
    // With calibration, words 0 to 122 are written in blocks of 32 (32 + 32 + 32 + 27 = 123).
    // Without it, writing starts at word 70: 32 + 21 = 53 words, up to word 122.
    if (c.with_cal)
        for (auto r : {Request{write_fn, 1000, 32},
                       {write_fn, 1032, 32},
                       {write_fn, 1064, 32},
                       {write_fn, 1096, 27}})
            expected.push_back(r);
    else
        for (auto r : {Request{write_fn, 1070, 32}, {write_fn, 1102, 21}}) expected.push_back(r);
    // The serial words 123 to 126 are skipped, and words from 127 are written after them: 1 word
    // for a 128-word set, 13 for a 140-word set, none for the DLX rows with 127.
    if (d.count > 127) expected.push_back({write_fn, 1127, d.count - 127});
    // A final write to register 56 copies the working set into the stored one, so a written edit
    // shows in both.
    expected.push_back({write_fn, 56, 1});
    EXPECT_EQ(requests(), expected);

    std::vector<std::string> want;
    if (c.written) {
        const std::string w = std::to_string(c.word) + ": " + std::to_string(old_value) + " -> " +
                              std::to_string(new_value);
        // Only the edited word may differ, in both the working and the stored set; the status
        // words and comment memory stay unchanged.
        want = {"working " + w, "stored " + w};
    }
    EXPECT_EQ(changes(before, register_file(device())), want);
    EXPECT_EQ(model::param_image[c.word], new_value) << "programming leaves the image as it was";
    EXPECT_EQ(mainwin::param_snapshot, model::params_to_text());
    EXPECT_FALSE(mainwin::params_changed());
    EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
}

// krv_405_calibration_unticked edits word 10. That word lies below 70, so without the tick it is
// not in any write and the device does not change.
const EditCase edit_cases[] = {
    {"dlx_306_setting", devices[0], 80, false, true},
    {"dlx_402_calibration", devices[1], 10, true, true},
    {"krv_303_setting", devices[2], 99, false, true},
    {"krv_405_word_127", devices[3], 127, false, true},
    {"krv_405_calibration_unticked", devices[3], 10, false, false},
    {"krv_416_word_139", devices[4], 139, false, true},
    {"krv_416_calibration", devices[4], 0, true, true},
};

INSTANTIATE_TEST_SUITE_P(EveryGeneration, ProgramDevice, ::testing::ValuesIn(edit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Programming that is refused or broken off: the boxes in their order, the requests,
// what the device's registers show afterwards and whether the snapshot was retaken.
// The image is device 1's set (KRV 4.05) with word 80 edited.
TEST_F(DeviceOps, RefusedOrBrokenProgrammingSaysWhyAndReportsWhatWasWritten) {
    struct Row {
        const char* name;
        std::function<void()> setup;  // after the read and the edit
        std::vector<ui::ScriptedBoxes::Answer> answers;
        std::vector<std::string> prompts;
        std::vector<Request> requests;
        std::vector<std::string> changes;  // in the device's register file
    };
    // The three reads that come before any write when nothing is refused.
    const std::vector<Request> checks{{read_fn, 0, 5}, {read_fn, 26, 1}, {read_fn, 1123, 4}};
    const std::string edit_80 =
        "80: " + std::to_string(marked(80)) + " -> " + std::to_string(marked(80) + 1);
    const std::vector<std::string> word_80{"working " + edit_80, "stored " + edit_80};
    // Builds a row set-up that makes unit 1 silent for one function code over a register range. A
    // silent write range lets earlier blocks land and stops the rest.
    auto silent_from = [this](int function, int first, int last) {
        return [=, this] {
            plant_->fault(Fault::silent().unit(1).function(function).registers(first, last));
        };
    };
    // Four copies of a request: what a request that never gets an answer leaves in the log.
    auto times4 = [](Request r) { return std::vector<Request>(4, r); };
    auto concat = [](std::vector<Request> a, const std::vector<Request>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Row rows[] = {
        {"cancel_at_first_question", nullptr, {reply(ui::id_cancel)}, {overwrite_q}, {}, {}},
        {"image_version_unsupported",
         [this] { main().curr_version.set_text("4.06"); },
         {},
         {overwrite_q, "No support for this KRV software version."},
         {},
         {}},
        {"device_version_differs",
         [this] { device().set_status(4, 404); },
         {},
         {overwrite_q, "KRV version is wrong !"},
         {{read_fn, 0, 5}},
         {}},
        // The device's own set bounds the write: one whose set no table holds gets nothing.
        {"device_type_unknown",
         [this] { device().set_status(0, 77); },
         {},
         {overwrite_q, "No support for this device version."},
         {{read_fn, 0, 5}},
         {}},
        {"device_firmware_not_of_its_family",
         [this] { device().set_status(0, 111); },
         {},
         {overwrite_q, "No support for this DLX software version."},
         {{read_fn, 0, 5}},
         {}},
        {"jumpers_voltage_image_current",
         [this] { device().set_status(26, 10 << 8); },
         {},
         {overwrite_q, jumper_box},
         {{read_fn, 0, 5}, {read_fn, 26, 1}},
         {}},
        {"output_mode_not_a_number",
         [this] { main().v_mode.set_text("x40"); },
         {},
         {overwrite_q, jumper_box},
         {{read_fn, 0, 5}, {read_fn, 26, 1}},
         {}},
        {"silent_at_type_and_version",
         silent_from(read_fn, 0, 0),
         {},
         {overwrite_q, no_connection},
         times4({read_fn, 0, 5}),
         {}},
        {"silent_at_serial",
         silent_from(read_fn, 1123, 1126),
         {},
         {overwrite_q, no_connection},
         concat({{read_fn, 0, 5}, {read_fn, 26, 1}}, times4({read_fn, 1123, 4})),
         {}},
        {"serial_differs_cancel",
         [this] { device().set_serial("99887766"); },
         {reply(ui::id_ok), reply(ui::id_cancel)},
         {overwrite_q, serial_q},
         checks,
         {}},
        {"serial_differs_ok_serial_locked",
         [this] { device().set_serial("99887766"); },
         {},
         {overwrite_q, serial_q, transmitted},
         concat(
             checks,
             {{write_fn, 1070, 32}, {write_fn, 1102, 21}, {write_fn, 1127, 1}, {write_fn, 56, 1}}),
         word_80},
        {"stops_answering_in_the_second_block",
         silent_from(write_fn, 1102, 1199),
         {},
         {overwrite_q, not_transmitted},
         concat(concat(checks, {{write_fn, 1070, 32}}), times4({write_fn, 1102, 21})),
         {"working " + edit_80}},
        {"store_command_unanswered",
         silent_from(write_fn, 56, 56),
         {},
         {overwrite_q, not_transmitted},
         concat(checks, concat({{write_fn, 1070, 32}, {write_fn, 1102, 21}, {write_fn, 1127, 1}},
                               times4({write_fn, 56, 1}))),
         {"working " + edit_80}},
    };
    // Each row reads device 1, edits word 80 by 1, applies its set-up, then programs and compares.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(start());
        select(1);
        mark_device_params();
        read();
        ASSERT_EQ(model::param_image[80], marked(80));
        model::param_image[80] = static_cast<std::int16_t>(marked(80) + 1);
        const auto image = model::param_image;
        const std::string snapshot = mainwin::param_snapshot;
        // The set-up runs after the read, so the image and snapshot stay those of the unchanged
        // device.
        if (row.setup) row.setup();
        const RegisterFile before = register_file(device());
        clear_records();
        // A row's scripted answers are queued before program() adds its answer-all-OK.
        for (const auto& a : row.answers) boxes_.answer(a);

        program();

        EXPECT_EQ(prompts(), row.prompts);
        EXPECT_EQ(requests(), row.requests);
        EXPECT_EQ(changes(before, register_file(device())), row.changes);
        EXPECT_EQ(model::param_image, image) << "the image, its serial words included, is kept";
        // Only a run that ends in the transmitted box retakes the snapshot; every other run leaves
        // the edit pending.
        const bool all_written = !row.prompts.empty() && row.prompts.back() == transmitted;
        EXPECT_EQ(mainwin::param_snapshot, all_written ? model::params_to_text() : snapshot);
        EXPECT_EQ(mainwin::params_changed(), !all_written);
        EXPECT_EQ(ui::mouse_pointer(), ui::mp_default);
        // The jumper box has the default title; every other box carries DORVANEX.
        for (const auto& b : boxes_.shown())
            if (b.prompt == jumper_box)
                EXPECT_FALSE(b.title) << "the jumper box carries the default title";
            else
                EXPECT_EQ(b.title, "DORVANEX");
        ui::reset_forms();
        reset_globals();
        prepare(0);
    }
}

// Status word 26's high byte is the device's output code and v_mode is the image's. Only some
// pairs are refused, the blank pair among them.
TEST_F(DeviceOps, OutputJumpersMatchUnlessOneSideIsVoltageAndTheOtherCurrent) {
    struct Row {
        int device_code;
        const char* v_mode;
        bool refused;
    } rows[] = {
        {40, "0", true},   {10, "40", true},   {40, "10", true},  {0, "21", true},
        {20, "0", false},  {20, "40", false},  {40, "20", false}, {10, "20", false},
        {40, "40", false}, {10, " 0 ", false},
    };
    ASSERT_TRUE(start());
    select(1);
    read();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.device_code) + " / '" + row.v_mode + "'");
        // The high byte carries the code and the low byte is set to 128. For example, 40 << 8 |
        // 128 = 10368, so the row shows that the low byte does not take part in the match.
        device().set_status(26, row.device_code << 8 | 128);
        main().v_mode.set_text(row.v_mode);
        clear_records();
        program();
        // at(1) is the box after the overwrite question: the jumper box when refused, the
        // transmitted box otherwise.
        EXPECT_EQ(prompts().at(1), row.refused ? jumper_box : transmitted);
        EXPECT_EQ(writes().empty(), row.refused);
    }
}

TEST_F(DeviceOps, ProgrammingAnotherDevicesSetWritesItsSerialOnlyWhenUnlocked) {
    // With this file saying "enabled", programming writes the image's serial words too.
    write_checked("sn_chg.cfg", "enabled");
    ASSERT_TRUE(start());
    select(1);
    read();
    device().set_serial("99887766");
    program();
    // The device takes back the image's serial 21040001 in place of 99887766, and the stored word
    // 123 equals the image's word.
    EXPECT_EQ(device().serial(), "21040001");
    EXPECT_EQ(device().stored_param(123), model::param_image[123]);
    EXPECT_FALSE(mainwin::params_changed());
}

TEST_F(DeviceOps, BehindAGatewayTheBusAddressWordIsNeverWritten) {
    // The gateway set-up file is written before start(2), so the window comes up in gateway mode.
    write_checked("HZL3_mod.cfg", "1");
    ASSERT_TRUE(start(2));
    // device() maps the address to rack 1, slot 32 here; this unit holds 140 words.
    select(32);  // rack 1, slot 32: KRV 4.19
    mark_device_params();
    read();
    ASSERT_EQ(model::param_count, 140);
    for (int p = 0; p < 140; ++p)
        ASSERT_EQ(model::param_image[p], device().param(p)) << "word " << p;
    const RegisterFile before = register_file(device());
    model::param_image[80] = static_cast<std::int16_t>(marked(80) + 1);
    // Word 113's high byte is changed as well, but only word 80 may appear among the changes,
    // because behind a gateway word 113 is not written.
    model::param_image[113] = static_cast<std::int16_t>(model::param_image[113] + 0x0100);
    program();
    EXPECT_EQ(prompts().back(), transmitted);
    const std::string edit_80 =
        "80: " + std::to_string(marked(80)) + " -> " + std::to_string(marked(80) + 1);
    EXPECT_EQ(changes(before, register_file(device())),
              (std::vector<std::string>{"working " + edit_80, "stored " + edit_80}));
    EXPECT_FALSE(mainwin::params_changed());
}

// Prints the word as word / 100, a point, and the remainder as two digits: 1203 gives "12.03" and
// 5 gives ".05". Below 100 the integer part is left out, and -5 gives ".-5".
TEST(DeviceVersionText, PadsOneDigitWordsAndKeepsTheRest) {
    struct Row {
        std::int16_t word;
        const char* text;
    } rows[] = {{405, "4.05"}, {416, "4.16"}, {1203, "12.03"}, {99, ".99"},
                {10, ".10"},   {5, ".05"},    {0, ".00"},      {-5, ".-5"}};
    for (const Row& r : rows) EXPECT_EQ(mainwin::device_version_text(r.word), r.text) << r.word;
}

}  // namespace
}  // namespace dvx::testing
