// The program ended by SIGINT, SIGTERM and SIGHUP from every state a technician can leave
// it in, as a real process: dorvanex_driven (the program itself, with a driver in place of
// the technician's hand) offscreen, COM1 led to the simulator program's pseudo-terminal,
// which leaves an exclusive mode on its line as the program leaves it. From each state the
// end closes what is up as cancelled and the windows through their own unload, lets a
// transaction end within its own waits and then ends as the main window does: exit code
// 0 (1 where it stopped a bulk set part way, EndWithWorkLeft below), no report of the
// sanitizers, the placement saved by the main window's end, the port's
// exclusive mode given back, nothing printed, and the device on its own input type with
// its analog output released and its calibration flag down, read over the line once the
// program has gone. The signals come from outside once the driver has reached the state,
// after a short random delay, so they land wherever the program is (Qt's loop, the wait
// for an answer, a file lock, a write); one signal of each state comes from within Qt's
// loop instead. The runs of a state go at once; every wait has a deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "link/address_map.h"
#include "link/rtu_frame.h"
#include "model/checked_file.h"
#include "model/reg_settings.h"
#include "platform/file_registry.h"
#include "sim/plant.h"
#include "tests/support/real_line.h"

namespace dvx::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct State {
    const char* name;
    int bus_mode;
    int address = 1;  // of the device looked at: on the direct bus, or its slot in rack 1
    // What the end says on stderr when it stops this state's work part way, and then ends
    // with exit code 1; work that finished before the signal ends with 0 and says nothing
    // of it.
    const char* stopped_says = nullptr;
};

void PrintTo(const State& s, std::ostream* os) {
    *os << s.name;
}

// Every state the end must come from: the boxes and dialogs, a modal window of ours, each
// kind of page, the calibrations at work, the transactions in their retry pauses.
const State states[] = {
    {"language_choice", 0},  // a first start: no language stored yet
    {"idle", 0},
    {"save_dialog", 0},
    {"open_dialog", 0},
    {"print_dialog", 0},
    {"print_overwrite", 0},  // Qt's own question over its print dialog
    {"quit_question", 0},
    {"read_box", 0},
    {"password_dialog", 0},
    {"input_page", 0},
    {"comment_page", 0},
    {"online_page", 0},
    {"diagnosis_page", 0},
    {"calibration_sheet", 0},
    {"measuring_run", 0},
    {"measuring_run_410", 0, 17},  // the calibration flag raised
    {"output_calibration", 0},
    {"output_driven", 0},
    {"read_retry", 0},
    {"program_retry", 0},
    {"bus_scan", 0},
    {"hzl_page", 1},
    {"bnr_page", 1},
    {"hzl3_page", 2},
    {"bulk_set", 2, 1, "Function aborted. Some devices are not updated."},
};

// What the driver leaves in the stored placement from the state reached on, and again
// after each window the end unloads before the main window's (driven_program.cpp).
constexpr char unsaved_mark[] = "7";
// A file of the working folder a print-out could land on (the print_overwrite state
// chooses it in Qt's print dialog).
constexpr char print_file[] = "print.pdf";
constexpr char print_file_content[] = "not a print-out\n";

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_checked(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary)
        << content << model::checked_end_mark << ' ' << model::checked_sum(content);
}

// Reads registers of a unit over the line as a master would: the simulator serves any
// client once the program has let the line go. None when no sound answer came in 2 s.
std::optional<std::vector<std::int16_t>> read_over_line(const std::string& path, int unit, int reg,
                                                        int count) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    std::optional<std::vector<std::int16_t>> words;
    for (int attempt = 0; attempt < 3 && !words; ++attempt) {
        ::tcflush(fd, TCIFLUSH);
        const link::Frame request = link::build_read_request(static_cast<std::uint8_t>(unit),
                                                             static_cast<std::uint16_t>(reg),
                                                             static_cast<std::uint16_t>(count));
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            continue;
        std::vector<std::uint8_t> answer;
        const std::size_t want = static_cast<std::size_t>(link::read_answer_length(count)) + 2;
        for (const auto end = Clock::now() + std::chrono::seconds(2);
             answer.size() < want && Clock::now() < end;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            std::uint8_t buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) answer.insert(answer.end(), buf, buf + n);
        }
        if (answer.size() != want || !link::crc_matches(answer) || answer[0] != unit ||
            answer[1] != link::fn_read_holding)
            continue;
        std::vector<std::int16_t> w;
        for (int i = 0; i < count; ++i)
            w.push_back(static_cast<std::int16_t>(answer[3 + 2 * i] << 8 | answer[4 + 2 * i]));
        words = w;
    }
    ::close(fd);
    return words;
}

// One logical register of the device a row looks at: its address on the direct bus, its
// slot in rack 1 behind a gateway.
std::optional<std::int16_t> device_word(const std::string& line, const State& state, int logical) {
    const link::UnitRegister at = link::map_address(state.bus_mode, state.address - 1, 0, logical);
    const auto words = read_over_line(line, at.unit, at.reg, 1);
    if (!words) return std::nullopt;
    return words->front();
}

sim::Transmitter& watched_device(sim::Plant& plant, const State& state) {
    return plant.bus_mode() == 0 ? plant.device(state.address) : plant.device(1, state.address);
}

// The line's exclusive mode as the program left it: root opens the line anyway and asks,
// anyone else is refused while it is set. None when neither tells.
std::optional<bool> line_exclusive(const std::string& line) {
    const int fd = ::open(line.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == EBUSY ? std::optional<bool>(true) : std::nullopt;
    int on = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &on) == 0;
    ::close(fd);
    return asked ? std::optional<bool>(on != 0) : std::nullopt;
}

// A text value of the settings store, without its closing zero.
std::optional<std::string> stored_text(const fs::path& registry, const char* name) {
    const auto v = platform::FileRegistry(registry).query(model::reg_key, name);
    if (!v) return std::nullopt;
    std::string text(v->bytes.begin(), v->bytes.end());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

struct Outcome {
    int status = -1;
    bool gone = false;
    std::string out, err;
    double seconds = 0;                  // from the start of the program to its end
    std::optional<bool> exclusive_left;  // looked at the moment it had gone
};

// How the signals reach the program: the driver sends them from within Qt's loop, or the
// test from outside, the first once the driver has reached the state and `delay` more
// has passed (a second one is for the driver only).
struct Delivery {
    std::vector<int> signals;
    bool from_outside = false;
    std::chrono::milliseconds delay{0};
    // The line's cable pulled just before the signal (from outside only), so every device
    // is silent during the end; plugged in again once the program has gone.
    bool pull_cable = false;
};

// How long the simulator program is given to take the pulled cable before the signal.
constexpr std::chrono::milliseconds cable_settle{50};

// What a run's line and settings hold besides the state: the plant on the line (the
// default plant of the bus mode when none) and the language stored.
struct LineSetup {
    const sim::Plant* plant = nullptr;
    const char* language = "GB";
};

// One run: a working folder, the simulator program on its line and the driven program
// ending from `state` on the signals of `delivery`.
class EndRun {
  public:
    EndRun(const fs::path& dir, const State& state, Delivery delivery, const LineSetup& setup = {})
        : dir_(dir), line_((dir / "bus").string()), delivery_(std::move(delivery)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "xdg");
        // The gateway rows have the transfer menu, which opens the gateway's page.
        if (state.bus_mode == 1) {
            write_checked(dir_ / "work" / "HZL_mod.cfg", "1");
            write_checked(dir_ / "work" / "HZL_chart_enabled.cfg", "1");
        } else if (state.bus_mode == 2) {
            write_checked(dir_ / "work" / "HZL3_mod.cfg", "1");
            write_checked(dir_ / "work" / "HZL_chart_enabled.cfg", "1");
        }
        std::ofstream(dir_ / "work" / print_file, std::ios::binary) << print_file_content;
        if (std::string(state.name) != "language_choice") {
            platform::FileRegistry reg(registry());
            reg.create_key(model::reg_key);
            platform::RegValue v{platform::reg_sz, {}};
            for (const char* c = setup.language; *c; ++c) v.bytes.push_back(*c);
            v.bytes.push_back(0);
            reg.set_value(model::reg_key, model::reg_language, v);
        }
        std::vector<std::string> sim_options{"--bus-mode", std::to_string(state.bus_mode),
                                             "--leave-exclusive"};
        if (setup.plant) {
            const fs::path preset = dir_ / "plant.preset";
            std::ofstream(preset, std::ios::binary) << setup.plant->to_text();
            sim_options.push_back("--preset");
            sim_options.push_back(preset.string());
        }
        sim_ = std::make_unique<SimProgram>(DVX_SIM_PROGRAM, line_, sim_options);
        if (!sim_->ready()) return;
        std::string signals;
        for (const int sig : delivery_.signals)
            signals += (signals.empty() ? "" : ",") + std::to_string(sig);
        if (delivery_.from_outside) signals.clear();
        // LOCPATH as another test of this program may have left it (a German locale of
        // ours) would make the C library keep a list the leak check reports.
        const std::string cmd =
            "cd '" + (dir_ / "work").string() +
            "' && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DORVANEX_PRINT_PDF -u LOCPATH HOME='" +
            dir_.string() + "' DORVANEX_REGISTRY='" + registry().string() + "' XDG_CONFIG_HOME='" +
            (dir_ / "xdg").string() + "' QT_QPA_PLATFORM=offscreen DORVANEX_COM1='" + line_ +
            "' DVX_DRIVE=" + state.name + " DVX_DRIVE_SIGNALS='" + signals + "' '" +
            DVX_DRIVEN_EXE + "' >'" + (dir_ / "out.txt").string() + "' 2>'" +
            (dir_ / "err.txt").string() + "'";
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~EndRun() {
        if (pid_ > 0 && !outcome_.gone) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        sim_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    EndRun(const EndRun&) = delete;
    EndRun& operator=(const EndRun&) = delete;

    bool started() const { return pid_ > 0; }
    fs::path registry() const { return dir_ / "registry"; }
    fs::path work() const { return dir_ / "work"; }
    const std::string& line() const { return line_; }

    // Sends a signal from outside when it is due: once the driver has written "reached"
    // and the delay has passed since this first saw it.
    void send_when_due() {
        if (!delivery_.from_outside || sent_ || outcome_.gone || pid_ <= 0) return;
        if (!reached_) {
            if (read_file(dir_ / "out.txt").find("reached") == std::string::npos) return;
            reached_ = Clock::now();
        }
        if (Clock::now() < *reached_ + delivery_.delay) return;
        if (delivery_.pull_cable && !pulled_) {
            sim_->set_cable(false);
            pulled_ = Clock::now();
        }
        if (pulled_ && Clock::now() < *pulled_ + cable_settle) return;
        ::kill(pid_, delivery_.signals.front());
        sent_ = true;
    }

    // Looks once whether the program has ended.
    bool ended() {
        if (outcome_.gone || pid_ <= 0) return true;
        if (::waitpid(pid_, &outcome_.status, WNOHANG) != pid_) return false;
        outcome_.exclusive_left = line_exclusive(line_);
        if (pulled_) sim_->set_cable(true);
        outcome_.gone = true;
        outcome_.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        outcome_.out = read_file(dir_ / "out.txt");
        outcome_.err = read_file(dir_ / "err.txt");
        return true;
    }
    const Outcome& outcome() const { return outcome_; }
    // What the driver has written so far.
    std::string said() const { return read_file(dir_ / "out.txt"); }

  private:
    fs::path dir_;
    std::string line_;
    Delivery delivery_;
    std::optional<Clock::time_point> reached_;
    std::optional<Clock::time_point> pulled_;
    bool sent_ = false;
    std::unique_ptr<SimProgram> sim_;
    pid_t pid_ = -1;
    Clock::time_point started_;
    Outcome outcome_;
};

fs::path run_dir(const std::string& what) {
    return fs::temp_directory_path() / ("dvx-end-" + std::to_string(::getpid()) + "-" + what);
}

// Sends the signals from outside as they fall due and waits for every run to end, 150 s
// at most in all (a state reached in a few seconds, an end within the link's own waits).
// Looked at every millisecond, so a delay is kept to about that.
void wait_all(std::vector<std::unique_ptr<EndRun>>& runs) {
    for (const auto end = Clock::now() + std::chrono::seconds(150); Clock::now() < end;) {
        bool all = true;
        for (auto& r : runs) {
            r->send_when_due();
            all = r->ended() && all;
        }
        if (all) return;
        ::poll(nullptr, 0, 1);
    }
}

// A delay of 0..50 ms: the states hold much longer (a retry pause lasts seconds), and
// within them the signal meets whatever the program does at that moment.
std::chrono::milliseconds random_delay() {
    static std::mt19937 pick{std::random_device{}()};
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 50)(pick));
}

bool sanitizer_spoke(const std::string& err) {
    for (const char* mark : {"Sanitizer", "runtime error:", "double free", "corruption"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

class EndFromEveryState : public ::testing::TestWithParam<State> {};

TEST_P(EndFromEveryState, EndsAsTheTechniciansHandWould) {
    const State& state = GetParam();
    struct Signal {
        const char* name;
        int number;
    };
    const Signal signals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    // Which signal of this state the driver sends from within Qt's loop: each in turn.
    const auto row =
        std::find_if(std::begin(states), std::end(states),
                     [&](const State& s) { return std::string(s.name) == state.name; }) -
        std::begin(states);
    std::vector<std::unique_ptr<EndRun>> runs;
    std::vector<std::string> traces;
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        const Signal& s = signals[i];
        const bool from_outside = static_cast<std::size_t>(row) % std::size(signals) != i;
        const Delivery d{
            {s.number}, from_outside, from_outside ? random_delay() : std::chrono::milliseconds(0)};
        traces.push_back(std::string(s.name) +
                         (from_outside
                              ? " from outside after " + std::to_string(d.delay.count()) + " ms"
                              : " from within Qt's loop"));
        runs.push_back(
            std::make_unique<EndRun>(run_dir(std::string(state.name) + "-" + s.name), state, d));
    }
    wait_all(runs);

    sim::Plant plant = sim::Plant::preset(state.bus_mode);
    const sim::Transmitter& own = watched_device(plant, state);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(traces[i]);
        EndRun& run = *runs[i];
        ASSERT_TRUE(run.started());
        const Outcome& o = run.outcome();
        ASSERT_TRUE(o.gone) << "did not end; " << run.said();
        EXPECT_NE(o.out.find("reached"), std::string::npos) << o.out << o.err;
        const bool stopped =
            state.stopped_says && o.err.find(state.stopped_says) != std::string::npos;
        EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == (stopped ? 1 : 0))
            << "status " << o.status << "\n"
            << o.err;
        EXPECT_FALSE(sanitizer_spoke(o.err)) << o.err;
        const auto placement = stored_text(run.registry(), model::reg_form_state);
        EXPECT_TRUE(placement && *placement != unsaved_mark)
            << "the placement saved by the main window's end: " << placement.value_or("none");
        EXPECT_EQ(o.exclusive_left, std::optional<bool>(false))
            << "the port's exclusive mode given back";
        const std::string print_file_now = read_file(run.work() / print_file);
        EXPECT_TRUE(print_file_now == print_file_content)
            << "nothing printed, but " << print_file << " holds " << print_file_now.size()
            << " bytes";
        EXPECT_EQ(device_word(run.line(), state, 1099), own.param(99))
            << "the device on its own input type";
        EXPECT_EQ(device_word(run.line(), state, 51), own.status(51))
            << "the analog output released";
        EXPECT_EQ(device_word(run.line(), state, 59), own.status(59))
            << "the calibration flag down";
    }
}

INSTANTIATE_TEST_SUITE_P(States, EndFromEveryState, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<State>& i) {
                             return std::string(i.param.name);
                         });

// The HZL3 plant of the bulk set caught part way: the default devices and rack 1 filled up,
// 35 in all, so the run lasts long enough for a signal from outside to catch it too; each
// holds 777 in word 97 (the first parameter offered), which the image of a fresh start
// does not hold, so a device written holds another word there.
sim::Plant bulk_plant() {
    sim::Plant p = sim::Plant::preset(2);
    sim::Concentrator& rack1 = p.rack(1);
    for (int slot = 1; slot <= p.gateway().max_slots(); ++slot)
        if (!rack1.has(slot)) rack1.add(slot, sim::Transmitter(11, 411));
    for (auto& [rack, concentrator] : p.gateway().racks())
        for (auto& [slot, device] : concentrator.slots()) device.set_param(97, 777);
    return p;
}

// Word 97 of every device of the plant in the scan's order (rack by rack, slot by slot),
// read over the line; -1 for one that did not answer.
std::vector<int> word_97_in_list_order(const std::string& line, sim::Plant& plant) {
    std::vector<int> words;
    for (auto& [rack, concentrator] : plant.gateway().racks())
        for (auto& [slot, device] : concentrator.slots()) {
            const link::UnitRegister at = link::map_address(2, slot - 1, rack - 1, 1097);
            const auto w = read_over_line(line, at.unit, at.reg, 1);
            words.push_back(w ? w->front() : -1);
        }
    return words;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Work the end cannot finish: it says so on stderr, in the program's language, as it
// writes every box it answers unseen, and ends with exit code 1. The device goes silent
// under a measuring run (the cable pulled just before the signal: the run's switch back
// cannot reach it) and under an output calibration driving the output (its release
// cannot), and a bulk set is caught part way. Once the program has gone the cable is
// plugged in again and the devices are read: the measuring run's type still in 1099, the
// output still driven, the bulk set's word in the devices of the list up to where it
// stopped and not after.
TEST(EndWithWorkLeft, SaysWhatItCouldNotFinishAndEndsWith1) {
    struct Row {
        const char* name;
        State state;
        const char* language;
        bool pull_cable;
        const char* says;  // once, after "dorvanex: DORVANEX: "
        std::function<void(const EndRun&, sim::Plant&)> holds;
    };
    sim::Plant bulk = bulk_plant();
    const Row rows[] = {
        {"measuring_run",
         {"measuring_run", 0},
         "GB",
         true,
         "No connection. Calibration aborted.",
         [](const EndRun& run, sim::Plant&) {
             EXPECT_EQ(device_word(run.line(), {"measuring_run", 0}, 1099), 1)
                 << "the thermocouple type under calibration, not the own 10";
         }},
        {"output_driven",
         {"output_driven", 0},
         "NL",
         true,
         "Er kan geen verbinding met het apparaat tot stand worden gebracht. Kalibratie "
         "afgebroken.",
         [](const EndRun& run, sim::Plant&) {
             EXPECT_EQ(device_word(run.line(), {"output_driven", 0}, 51), 1)
                 << "the analog output still driven";
         }},
        {"bulk_set",
         {"bulk_set", 2},
         "D",
         false,
         "Funktion abgebrochen. Einige Geräte wurden nicht aktualisiert.",
         [](const EndRun& run, sim::Plant& plant) {
             const std::vector<int> words = word_97_in_list_order(run.line(), plant);
             std::string shown;
             for (const int w : words) shown += std::to_string(w) + " ";
             ASSERT_GE(words.size(), 2u);
             EXPECT_EQ(std::count(words.begin(), words.end(), -1), 0)
                 << "every device read back: " << shown;
             EXPECT_NE(words.front(), 777) << "the first device written: " << shown;
             EXPECT_EQ(words.back(), 777) << "the last one not: " << shown;
             EXPECT_TRUE(std::is_partitioned(words.begin(), words.end(),
                                             [](int w) { return w != 777 && w != -1; }))
                 << "written up to where it stopped: " << shown;
         }},
    };
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    std::vector<std::unique_ptr<EndRun>> runs;
    std::vector<std::string> traces;
    for (const Row& r : rows)
        for (const int sig : signals) {
            // The cable is pulled from outside, so the signal comes from there too; the bulk
            // set gets its SIGTERM from within Qt's loop.
            const bool from_outside = r.pull_cable || sig != SIGTERM;
            const Delivery d{
                {sig}, from_outside, from_outside ? random_delay() : 0ms, r.pull_cable};
            traces.push_back(std::string(r.name) + " " + strsignal(sig) +
                             (from_outside
                                  ? " from outside after " + std::to_string(d.delay.count()) + " ms"
                                  : " from within Qt's loop"));
            const LineSetup setup{r.state.bus_mode == 2 ? &bulk : nullptr, r.language};
            runs.push_back(std::make_unique<EndRun>(
                run_dir(std::string("left-") + r.name + "-" + std::to_string(sig)), r.state, d,
                setup));
        }
    wait_all(runs);

    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(traces[i]);
        const Row& row = rows[i / std::size(signals)];
        EndRun& run = *runs[i];
        ASSERT_TRUE(run.started());
        const Outcome& o = run.outcome();
        ASSERT_TRUE(o.gone) << "did not end; " << run.said();
        EXPECT_NE(o.out.find("reached"), std::string::npos) << o.out << o.err;
        EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 1)
            << "status " << o.status << "\n"
            << o.err;
        EXPECT_EQ(count_of(o.err, std::string("dorvanex: DORVANEX: ") + row.says + "\n"), 1u)
            << o.err;
        EXPECT_FALSE(sanitizer_spoke(o.err)) << o.err;
        const auto placement = stored_text(run.registry(), model::reg_form_state);
        EXPECT_TRUE(placement && *placement != unsaved_mark)
            << "the placement saved by the main window's end: " << placement.value_or("none");
        EXPECT_EQ(o.exclusive_left, std::optional<bool>(false));
        row.holds(run, bulk);
    }
}

// A second signal while the end waits for a read's retries ends the program at once, by
// that signal, without waiting for them; a single one waits them out and ends with 0.
TEST(EndOnASecondSignal, EndsAtOnce) {
    const State retry{"read_retry", 0};
    struct Case {
        const char* name;
        std::vector<int> signals;
        bool at_once;
    };
    const Case cases[] = {
        {"SIGTERM alone", {SIGTERM}, false},
        {"SIGTERM, SIGINT", {SIGTERM, SIGINT}, true},
        {"SIGHUP, SIGHUP", {SIGHUP, SIGHUP}, true},
    };
    std::vector<std::unique_ptr<EndRun>> runs;
    for (const Case& c : cases)
        runs.push_back(std::make_unique<EndRun>(run_dir(std::string("second-") + c.name), retry,
                                                Delivery{c.signals}));
    wait_all(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runs[i]->started());
        const Outcome& o = runs[i]->outcome();
        ASSERT_TRUE(o.gone);
        EXPECT_NE(o.out.find("reached"), std::string::npos) << o.out << o.err;
        if (c.at_once) {
            const int last = c.signals.back();
            EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == last)
                << "status " << o.status << "\n"
                << o.err;
        } else {
            EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0)
                << "status " << o.status << "\n"
                << o.err;
        }
    }
}

// A handler's unhandled fault has the run-time error box up: a signal closes it as its OK
// would, and the program ends as that fault ends it (exit code 1), the port let go.
TEST(EndOnASignal, ClosesTheRunTimeErrorBox) {
    const State fault{"run_time_error", 0};
    struct Case {
        const char* name;
        Delivery delivery;
    };
    const Case cases[] = {{"SIGTERM from outside", {{SIGTERM}, true, random_delay()}},
                          {"SIGINT from within Qt loop", {{SIGINT}}}};
    std::vector<std::unique_ptr<EndRun>> runs;
    for (const Case& c : cases)
        runs.push_back(
            std::make_unique<EndRun>(run_dir(std::string("fault-") + c.name), fault, c.delivery));
    wait_all(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i]->started());
        const Outcome& o = runs[i]->outcome();
        ASSERT_TRUE(o.gone) << "did not end; " << runs[i]->said();
        EXPECT_NE(o.out.find("reached"), std::string::npos) << o.out << o.err;
        EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 1)
            << "status " << o.status << "\n"
            << o.err;
        EXPECT_NE(o.err.find("run-time error: driven fault"), std::string::npos) << o.err;
        EXPECT_FALSE(sanitizer_spoke(o.err)) << o.err;
        EXPECT_EQ(o.exclusive_left, std::optional<bool>(false));
    }
}

}  // namespace
}  // namespace dvx::testing
