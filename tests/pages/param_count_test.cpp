// Every way the program reads a device's parameter block, after every parameter count
// that can be in force before it, followed by a Program of that device: the read asks
// the device's own count, so the Program gives every parameter word back as it was.
// A short read would leave words of the start, another device or a file in the image,
// which the Program then writes.
//
// Then the write side: every way an image comes to be programmed while the other family's
// option is shown, into a device that refuses a write past its set with exception 02.
// Program sends the device's own set and its store command, whatever the option says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mainwin/access_level.h"
#include "mainwin/device_ops.h"
#include "model/access.h"
#include "model/checked_file.h"
#include "model/param_image.h"
#include "pages/h_online.h"
#include "pages/wartung.h"
#include "tests/pages/live_fixture.h"

namespace dvx::testing {
namespace {

// What a device under test gets in every word but the input type (a DLX's is 19 on
// the device and in the image), the bus address and the TAG and serial number.
int marked(int p, int mark) {
    return (p * 211 + mark) % 60000 - 30000;
}
void mark_words(sim::Transmitter& t, int mark) {
    for (int p = 0; p < t.param_count(); ++p)
        if (p != 99 && p != 113 && (p < 119 || p > 126)) t.set_param(p, marked(p, mark));
}

// The devices a case reads, by kind, and the place of the device under test.
struct Kind {
    const char* name;
    int type_code, version, count;
};
const Kind krv_140{"krv140", 11, 416, 140};
const Kind krv_128{"krv128", 11, 405, 128};
const Kind dlx_127{"dlx127", 111, 306, 127};

struct Bus {
    const char* name;
    int mode;
    int krv_128, krv_140, dlx;  // addresses (slots of rack 1) of the default plant
    int target;                 // where the device under test is added
};
const Bus direct{"direct", 0, 1, 33, 3, 255};  // 255: a scan from there tries it alone
const Bus hzl3{"hzl3", 2, 17, 1, 16, 20};

// The count in force before the read: the start's 127, a device's, or a loaded file's.
enum class Before { start, krv_128, krv_140, dlx, file };
constexpr const char* before_names[] = {"after_start", "after_krv128", "after_krv140", "after_dlx",
                                        "after_file"};

enum class Path { read, online, diagnosis, scan, restore, list_double_click };
constexpr const char* path_names[] = {"read", "online",  "diagnosis",
                                      "scan", "restore", "list_double_click"};

struct Case {
    Bus bus;
    Before before;
    Path path;
    Kind target;
};
std::string case_name(const Case& c) {
    return std::string(c.bus.name) + "_" + path_names[static_cast<int>(c.path)] + "_" +
           before_names[static_cast<int>(c.before)] + "_" + c.target.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << case_name(c);
}

std::vector<Case> all_cases() {
    const Before befores[] = {Before::start, Before::krv_128, Before::krv_140, Before::dlx,
                              Before::file};
    const Kind targets[] = {krv_140, krv_128, dlx_127};
    const std::vector<std::pair<Bus, std::vector<Path>>> paths{
        {direct, {Path::read, Path::online, Path::diagnosis, Path::scan, Path::restore}},
        {hzl3, {Path::list_double_click, Path::online, Path::diagnosis}},
    };
    std::vector<Case> out;
    for (const auto& [bus, bus_paths] : paths)
        for (const Path p : bus_paths)
            for (const Before b : befores)
                for (const Kind& t : targets) out.push_back({bus, b, p, t});
    return out;
}

// A configuration file of a KRV 4.05 (128 words) whose 1000 words are all its own.
std::string config_file() {
    std::string content = "file comment|FILE-001|4.05|40|";
    for (int p = 0; p < 1000; ++p) content += std::to_string(marked(p, 13)) + "|";
    return content + "0|0|";
}

// The program started on `bus` at access level 2 (the calibration words are written too),
// with the device under test added where the bus puts it, its words marked 0, and every
// box answered OK.
class CountFixture : public LivePageFixture {
  protected:
    sim::Transmitter& start_with_target(const Bus& bus, Kind kind, const char* serial,
                                        const char* tag) {
        if (bus.mode != 0) write_checked("HZL3_mod.cfg", "1");
        EXPECT_TRUE(start(bus.mode));
        model::entered_password = model::password_level_2_default;
        mainwin::apply_access_level();
        sim::Transmitter t(kind.type_code, kind.version);
        t.set_serial(serial);
        t.set_tag(tag);
        mark_words(t, 0);
        sim::Transmitter& added =
            bus.mode == 0 ? plant_->add(bus.target, t) : plant_->rack(1).add(bus.target, t);
        EXPECT_EQ(added.param_count(), kind.count);
        boxes_.answer_all(ui::id_ok);
        return added;
    }
};

class ParamCount : public CountFixture, public ::testing::WithParamInterface<Case> {
  protected:
    sim::Transmitter& at(int place) {
        return GetParam().bus.mode == 0 ? plant_->device(place) : plant_->device(1, place);
    }

    void bring_in_force(Before before) {
        const Bus& bus = GetParam().bus;
        auto read_at = [this](int place, int mark) {
            mark_words(at(place), mark);
            select(place);
            read();
        };
        switch (before) {
            case Before::start:
                return;
            case Before::krv_128:
                return read_at(bus.krv_128, 7);
            case Before::krv_140:
                return read_at(bus.krv_140, 7);
            case Before::dlx:
                return read_at(bus.dlx, 7);
            case Before::file:
                write_checked("device.krv", config_file());
                dialogs_.choose("device.krv");
                click(main().m_dat_load);
                return;
        }
    }

    void run_path(Path path, sim::Transmitter& target) {
        const Bus& bus = GetParam().bus;
        auto& m = main();
        switch (path) {
            case Path::read:
                return read();
            case Path::online:
                return run_page(m.B_online, 1.0, [] {
                    if (auto* p = pages::h_online_inst.peek()) ui::user_click(p->B_Zurueck);
                });
            case Path::diagnosis:
                return run_page(m.Command3D3, 1.0, [] {
                    pages::DiagnosisPage* p = pages::wartung_inst.peek();
                    if (!p) p = pages::wartung_krv_inst.peek();
                    if (p) ui::user_click(p->B_Zurueck);
                });
            case Path::scan:
                return click(m.Command3D4);
            case Path::restore: {
                std::string copy;
                for (int p = 0; p < target.param_count(); ++p)
                    copy += (p ? "|" : "") + std::to_string(target.param(p));
                const bool krv = target.family() == sim::Family::krv;
                set_reg(mainwin::factory_copy_name(krv, target.serial()).c_str(), copy);
                return click(m.m_restore_cfg);
            }
            case Path::list_double_click: {
                click(m.Command3D4);
                for (int i = 1; i <= m.liv_scan.item_count(); ++i) {
                    const ui::ListItem& row = m.liv_scan.item(i);
                    if (row.text() == "1" && row.sub_item(1) == std::to_string(bus.target))
                        return user([&m, i] { ui::user_select(m.liv_scan, i, true); });
                }
                ADD_FAILURE() << "the device under test is not listed";
                return;
            }
        }
    }
};

TEST_P(ParamCount, ProgramAfterTheReadGivesTheDeviceEveryWordBack) {
    const Case& c = GetParam();
    sim::Transmitter& target = start_with_target(c.bus, c.target, "31415926", " TT-999 ");
    ASSERT_FALSE(HasFailure());

    bring_in_force(c.before);
    // A scan keeps the family selected: under the other family the firmware of the
    // device listed is none the program supports, and Program refuses it.
    const bool krv_target = c.target.type_code < 100;
    const bool refused = c.path == Path::scan && main().S_KRV.value() != krv_target;
    select(c.bus.target);
    const RegisterFile before = register_file(target);
    run_path(c.path, target);
    ASSERT_EQ(model::param_count, c.target.count) << "the device's own count";
    for (int p = 0; p < c.target.count; ++p)
        ASSERT_EQ(model::param_image[p], target.param(p)) << "image word " << p;

    clear_records();
    click(main().Check3D2);
    ASSERT_EQ(main().Check3D2.value(), 1);
    program();
    ASSERT_FALSE(prompts().empty());
    EXPECT_EQ(prompts().back(), !refused     ? "parameters transmited."
                                : krv_target ? "No support for this DLX software version."
                                             : "No support for this KRV software version.");
    RegisterFile after = register_file(target);
    after.status = before.status;  // the live words and commands are not the set
    after.comment = before.comment;
    EXPECT_EQ(changes(before, after), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryPathAfterEveryCount, ParamCount, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return case_name(info.param); });

// ---- The write side --------------------------------------------------------------

// Devices whose firmware both families list, so the version gate lets Program on under
// the other family's option, which gives another count: a DLX 4.02 or 3.02 counted 128
// words (register 1127 refused), a KRV 4.02 counted 127 (its word 127 left out).
const Kind dlx_402{"dlx402", 111, 402, 127};
const Kind dlx_302{"dlx302", 112, 302, 127};
const Kind krv_402{"krv402", 11, 402, 128};

// Where the image comes from before Program.
enum class Source { read, scan, online, diagnosis, list_double_click, file };
constexpr const char* source_names[] = {"read", "scan", "online", "diagnosis", "list_double_click",
                                        "file"};

struct ProgramCase {
    Bus bus;
    Source source;
    Kind target;
};
std::string program_case_name(const ProgramCase& c) {
    return std::string(c.bus.name) + "_" + source_names[static_cast<int>(c.source)] + "_" +
           c.target.name;
}
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << program_case_name(c);
}

std::vector<ProgramCase> program_cases() {
    const std::vector<std::pair<Bus, std::vector<Source>>> sources{
        {direct, {Source::read, Source::scan, Source::online, Source::diagnosis, Source::file}},
        {hzl3, {Source::list_double_click, Source::online, Source::diagnosis, Source::file}},
    };
    std::vector<ProgramCase> out;
    for (const auto& [bus, bus_sources] : sources)
        for (const Source s : bus_sources)
            for (const Kind& t : {dlx_402, dlx_302, krv_402}) out.push_back({bus, s, t});
    return out;
}

// A configuration file of the family other than the device's, with its firmware and
// output mode: 1000 words of its own, a serial number other than the device's; the input
// type and the bus address are the device's (the address would move it on the bus).
std::string other_family_file(const sim::Transmitter& device) {
    const int v = device.version();
    const std::string version =
        std::to_string(v / 100) + "." + (v % 100 < 10 ? "0" : "") + std::to_string(v % 100);
    std::string content =
        "file comment|FILE-002|" + version + "|" + std::to_string(device.status(26) >> 8) + "|";
    for (int p = 0; p < 1000; ++p)
        content += std::to_string(p == 99 || p == 113 ? device.param(p) : marked(p, 29)) + "|";
    const bool dlx_file = device.family() == sim::Family::krv;
    return content + "0|" + (dlx_file ? "1" : "0") + "|";
}

class ProgramCount : public CountFixture, public ::testing::WithParamInterface<ProgramCase> {
  protected:
    void show_family(bool krv) {
        click(krv ? main().S_KRV : main().S_DLX);
        ASSERT_EQ(main().S_KRV.value(), krv);
        ASSERT_EQ(main().S_DLX.value(), !krv);
    }
    // The image as the source leaves it, then the other family's option shown.
    void bring_image(const sim::Transmitter& target) {
        const ProgramCase& c = GetParam();
        const bool other_krv = c.target.type_code > 100;
        auto& m = main();
        switch (c.source) {
            case Source::read:
                read();
                return show_family(other_krv);
            case Source::scan:
                // The scan lists the device and leaves the option as it was.
                show_family(other_krv);
                return click(m.Command3D4);
            case Source::online:
                run_page(m.B_online, 1.0, [] {
                    if (auto* p = pages::h_online_inst.peek()) ui::user_click(p->B_Zurueck);
                });
                return show_family(other_krv);
            case Source::diagnosis:
                run_page(m.Command3D3, 1.0, [] {
                    pages::DiagnosisPage* p = pages::wartung_inst.peek();
                    if (!p) p = pages::wartung_krv_inst.peek();
                    if (p) ui::user_click(p->B_Zurueck);
                });
                return show_family(other_krv);
            case Source::list_double_click:
                click(m.Command3D4);
                for (int i = 1; i <= m.liv_scan.item_count(); ++i) {
                    const ui::ListItem& row = m.liv_scan.item(i);
                    if (row.text() == "1" && row.sub_item(1) == std::to_string(c.bus.target)) {
                        user([&m, i] { ui::user_select(m.liv_scan, i, true); });
                        return show_family(other_krv);
                    }
                }
                ADD_FAILURE() << "the device under test is not listed";
                return;
            case Source::file:
                // The file's option comes with it.
                write_checked("other.cfg", other_family_file(target));
                dialogs_.choose("other.cfg");
                click(m.m_dat_load);
                ASSERT_EQ(m.S_KRV.value(), other_krv);
                return;
        }
    }
};

TEST_P(ProgramCount, ProgramSendsTheDevicesOwnSetAndStoresIt) {
    const ProgramCase& c = GetParam();
    sim::Transmitter& target = start_with_target(c.bus, c.target, "27182818", " TT-777 ");
    ASSERT_FALSE(HasFailure());
    // Image word 127 is another device's, from an earlier read.
    sim::Transmitter& krv =
        c.bus.mode == 0 ? plant_->device(c.bus.krv_128) : plant_->device(1, c.bus.krv_128);
    mark_words(krv, 7);
    select(c.bus.krv_128);
    read();
    ASSERT_EQ(model::param_image[127], krv.param(127));

    select(c.bus.target);
    bring_image(target);
    ASSERT_EQ(main().curr_version.text().size(), 4u);
    // The technician's edits: a setting, and the last word past 126 the image holds.
    model::param_image[80] = static_cast<std::int16_t>(marked(80, 41));
    const int image_count = model::param_count;
    // Read from the device, the image holds its whole set: a Program that sent fewer words
    // would pass the check below only through the image's count.
    if (c.source != Source::file) {
        ASSERT_EQ(image_count, c.target.count);
    }
    if (image_count > 127) model::param_image[127] = static_cast<std::int16_t>(marked(127, 41));
    const auto image = model::param_image;
    const RegisterFile before = register_file(target);
    plant_->set_strict(true);  // a write past its set is refused with exception 02
    clear_records();
    click(main().Check3D2);
    ASSERT_EQ(main().Check3D2.value(), 1);

    program();

    ASSERT_FALSE(prompts().empty());
    EXPECT_EQ(prompts().back(), "parameters transmited.");
    for (const auto& e : plant_->log()) EXPECT_EQ(e.exception, 0) << "refused at " << e.start;
    EXPECT_EQ(model::param_count, image_count) << "the image keeps its count";
    EXPECT_EQ(model::param_image, image);
    // The serial number (serial editing locked) and, behind a gateway, the bus address
    // are the device's own; so are the words the image does not hold.
    for (int p = 0; p < sim::param_regs; ++p) {
        SCOPED_TRACE(p);
        const bool kept = p >= c.target.count || p >= image_count || (p >= 123 && p <= 126) ||
                          (p == 113 && c.bus.mode != 0);
        const int want = kept ? before.working[p] : image[p];
        ASSERT_EQ(target.param(p), want);
        ASSERT_EQ(target.stored_param(p), want) << "the store command was sent";
    }
}

INSTANTIATE_TEST_SUITE_P(EverySourceUnderTheOtherFamily, ProgramCount,
                         ::testing::ValuesIn(program_cases()),
                         [](const auto& info) { return program_case_name(info.param); });

}  // namespace
}  // namespace dvx::testing
