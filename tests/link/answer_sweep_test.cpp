// Every read that says done holds its own words: swept over the port's delivery block
// (byte by byte up to 255 ms, the blocks at several alignments), the three bus modes, how
// late the device answers (0.9..3.5 s) and how (one request and its resend late, every
// answer late, answers queued one behind the other), with values held and moving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/link/bus_fixture.h"

namespace dvx::link {
namespace {

using sim::Fault;

// How the device is late.
// Where the link learns the port's delivery block.
enum class Told {
    system,      // the system tells it (a USB adapter's latency timer)
    configured,  // ports.conf sets it
    nothing,     // nothing tells it (a pseudo-terminal, a plain serial port)
};

enum class Lateness {
    pair,    // a request and its resend answered late, the others at once
    always,  // every answer late
    queued,  // a request answered late, its resend queued behind that answer and as late
};

// How late: the first answer `first`, the ones after it `spread` later than it, or each
// `spread` later than the one before (growing, up to the fourth).
struct Late {
    double first;
    double spread = 0;
    bool growing = false;
    double nth(int k) const {
        return first + (k == 0 ? 0 : growing ? std::min(k, 3) * spread : spread);
    }
};

// Bytes that are no answer, put on the line `at` seconds after a late read begins: in
// its windows, in the pauses after its sends, in the quiet before a resend.
struct Stray {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<double> at;
    bool unit_first = false;  // the read's unit byte goes before the bytes
};

// One read of the sequence and how its words are checked.
struct Step {
    int slot;  // address on the direct bus, slot behind a gateway (rack 1)
    int start;
    int count;
    bool late;  // the fault of a pair or a queue is aimed at this read
    enum class Words { params, status_value, results } words;
};

// The process signal (0.01 % of the range, status word 49) rises steadily through the
// whole run: a word from an earlier answer is lower than any the read's own sends can give.
constexpr double signal_period = 1000;
double signal_at(double t0, double t) {
    const double angle = -std::numbers::pi / 4 + 2 * std::numbers::pi * (t - t0) / signal_period;
    return 5000 * (1 + std::sin(angle));
}

class AnswerSweep : public BusFixture, public ::testing::WithParamInterface<int> {
  protected:
    sim::Transmitter& device(int mode, int slot) {
        return mode == 0 ? plant().device(slot) : plant().device(1, slot);
    }

    // The reads of one bus mode: blocks of different registers one after the other (a
    // parameter set, a gateway scan, result pages) and the same registers twice (a poll).
    static std::vector<Step> steps(int mode, bool moving) {
        using W = Step::Words;
        if (mode == 0)
            return {{1, 1000, 16, false, W::params},     {1, 1016, 16, true, W::params},
                    {1, 1032, 16, false, W::params},     {1, 5, 60, true, W::status_value},
                    {1, 5, 60, false, W::status_value}};
        // A scan's identity reads, slot after slot (the upper half of an HZL3 rack on a
        // unit of its own).
        const int second = mode == 1 ? 2 : 16, third = mode == 1 ? 11 : 17;
        std::vector<Step> s = {{1, 1119, 8, true, W::params},
                               {second, 1119, 8, false, W::params},
                               {third, 1119, 8, false, W::params},
                               {1, 5, 60, true, W::status_value},
                               {1, 5, 60, false, W::status_value}};
        if (!moving) {  // result words follow the measured values
            s.push_back({1, 24000, 50, true, W::results});
            s.push_back({1, 24050, 50, false, W::results});
        }
        return s;
    }

    void run(int mode, double block, double phase, double late, Lateness how, bool moving,
             Told told) {
        run(mode, block, phase, Late{late}, how, moving, told, steps(mode, moving), nullptr);
    }

    // Runs the reads; every failure of a done read's words is reported. `stray`: put on
    // the line in each late read.
    void run(int mode, double block, double phase, Late late, Lateness how, bool moving,
             Told told, const std::vector<Step>& reads, const Stray* stray) {
        loop_.set_guard(1'000'000, 3600);  // each run its own bounds: the sweep takes hours
        attach(sim::Plant::preset(mode));
        for (const Step& s : reads)
            if (mode == 0 && !plant().has(s.slot)) plant().add(s.slot, sim::Transmitter());
        port().set_delivery_interval(block, phase);
        if (told == Told::configured)
            port().tell_delivery_block(
                platform::DeliveryBlock{std::min(block, configured_), false});
        if (told == Told::nothing) port().tell_delivery_block(std::nullopt);
        port().set_answers_queued(how == Lateness::queued);
        const double t0 = clock_.peek();
        for (const Step& s : reads) {
            sim::Transmitter& t = device(mode, s.slot);
            for (int i = 0; i < 119; ++i) t.set_param(i, 100 * s.slot + 3 * i);
            if (moving)
                t.live().set_signal(sim::Signal::swing(0, 10000, signal_period, 0));
        }
        if (moving)  // the phase that puts the rise where the run begins
            device(mode, 1).live().set_signal(sim::Signal::swing(
                0, 10000, signal_period, -signal_period / 8 - t0));
        for (const Step& s : reads) {
            if (how == Lateness::always || !s.late) continue;
            const UnitRegister wire = map_address(mode, s.slot - 1, 0, s.start);
            for (int k = 0; k < 2; ++k)
                plant().fault(Fault::delayed(late.nth(k))
                                  .unit(wire.unit)
                                  .registers(wire.reg, wire.reg)
                                  .after(k)
                                  .next(1));
        }
        if (how == Lateness::always) {
            for (int k = 0; k < 3; ++k) plant().fault(Fault::delayed(late.nth(k)).after(k).next(1));
            plant().fault(Fault::delayed(late.nth(3)).after(3));
        }

        for (const Step& s : reads) {
            SCOPED_TRACE("slot " + std::to_string(s.slot) + ", read " + std::to_string(s.start) +
                         "/" + std::to_string(s.count));
            detached_controls().adr_select = s.slot - 1;
            detached_controls().cmb_rack = 0;
            model::param_image.fill(0);
            status_regs.fill(0);
            const double began = clock_.peek();
            if (stray && (s.late || how == Lateness::always)) {
                const UnitRegister wire = map_address(mode, s.slot - 1, 0, s.start);
                std::vector<std::uint8_t> bytes = stray->bytes;
                if (stray->unit_first)
                    bytes.insert(bytes.begin(), static_cast<std::uint8_t>(wire.unit));
                for (const double at : stray->at) port().put_on_line(bytes, began + at);
            }
            const TransactionResult r = read_transaction(s.start, s.count);
            const double done = clock_.peek();
            if (r.status != link_status::done) continue;
            ++done_reads_;
            check(mode, s, began, done, t0);
        }
    }

    void check(int mode, const Step& s, double began, double done, double t0) {
        sim::Transmitter& t = device(mode, s.slot);
        switch (s.words) {
            case Step::Words::params:
                for (int i = 0; i < s.count && s.start - 1000 + i < model::param_count; ++i) {
                    const auto w = static_cast<std::size_t>(s.start - 1000 + i);
                    ASSERT_EQ(model::param_image[w], t.param(static_cast<int>(w))) << "word " << w;
                }
                break;
            case Step::Words::status_value: {
                const int v = status_regs[49];
                if (!t.live().signal()) {
                    ASSERT_EQ(v, t.status(49));
                    break;
                }
                // Answered to one of the read's own sends: between the value at its first
                // send and the one at its end.
                ASSERT_GE(v, std::floor(signal_at(t0, began)) - 1) << "an earlier answer";
                ASSERT_LE(v, std::ceil(signal_at(t0, done)) + 1);
                break;
            }
            case Step::Words::results: {
                const auto words = plant().gateway().results(done);
                for (int k = 0; k < s.count; ++k) {
                    const int o = s.start - 24000 + k;
                    const std::string cell =
                        mode == 1 ? bindings().hzl.flg_result.get(o / 10 + 1, o % 10 + 1)
                                  : bindings().hzl3.flg_result.get(k / 10 + 1, k % 10 + 1);
                    ASSERT_EQ(cell, std::to_string(static_cast<std::int16_t>(
                                        words[static_cast<std::size_t>(o)])))
                        << "result " << o;
                }
                break;
            }
        }
    }
    int done_reads_ = 0;
    // The block configured for the port, where it is shorter than the adapter's.
    double configured_ = max_delivery_block_seconds;
};

// One bus mode a test, so the three run side by side.
TEST_P(AnswerSweep, EveryReadThatSaysDoneHoldsItsOwnWords) {
    const int mode = GetParam();
    const double blocks[] = {0, 0.008, 0.016, 0.032, 0.064, 0.255};
    const Lateness hows[] = {Lateness::pair, Lateness::always, Lateness::queued};
    const char* how_names[] = {"pair", "always", "queued"};
    const char* told_names[] = {" told", " configured", " told nothing"};
    int runs = 0;
    for (const double block : blocks)
        for (const double half : {0.0, 0.5})
            for (int tenth = 9; tenth <= 35; ++tenth)
                for (int h = 0; h < 3; ++h) {
                    if (block == 0 && half > 0) continue;
                    const double late = tenth / 10.0;
                    // Where the blocks begin moves with the lateness and the kind too, so
                    // the runs meet the blocks at many alignments.
                    const double turn = half + 0.37 * tenth + 0.29 * h;
                    const double align = turn - std::floor(turn);
                    // Held and moving values in turn, each lateness with both; the block
                    // told by the system, configured, or not known at all, in turn.
                    const bool moving = (tenth + h) % 2 == 1;
                    const auto told = static_cast<Told>(tenth % 3);
                    SCOPED_TRACE("block " + std::to_string(block) + " at " +
                                 std::to_string(align) + told_names[tenth % 3] +
                                 ", late " + std::to_string(late) + " " + how_names[h] +
                                 (moving ? ", moving" : ", held"));
                    run(mode, block, align * block, late, hows[h], moving, told);
                    ++runs;
                    if (HasFatalFailure()) return;
                }
    EXPECT_EQ(runs, 11 * 27 * 3);
    // Most reads get through: a link that failed them all would pass the checks above.
    EXPECT_GT(done_reads_, runs * 3) << done_reads_ << " reads done";
}

// Cases between the sweep's steps, found by a finer one: 200 and 100 ms blocks, where the
// tail of one answer reaches the port after the quiet before a resend has ended.
TEST_F(AnswerSweep, CasesBetweenItsSteps) {
    struct Case {
        int mode;
        double block, phase, late;
        Lateness how;
        Told told;
    };
    const Case cases[] = {
        {2, 0.2, 0.0, 2.58, Lateness::always, Told::system},
        {2, 0.2, 0.1, 2.58, Lateness::always, Told::system},
        {0, 0.2, 0.0, 2.08, Lateness::always, Told::nothing},
        {0, 0.2, 0.1, 2.08, Lateness::always, Told::nothing},
        {2, 0.2, 0.0, 2.18, Lateness::always, Told::nothing},
        {2, 0.2, 0.0, 2.18, Lateness::pair, Told::nothing},
        {0, 0.1, 0.0, 3.22, Lateness::queued, Told::nothing},
        {0, 0.1, 0.05, 3.22, Lateness::queued, Told::nothing},
    };
    for (const Case& c : cases)
        for (const bool moving : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " block " + std::to_string(c.block) +
                         " at " + std::to_string(c.phase) + ", late " + std::to_string(c.late) +
                         (moving ? ", moving" : ", held"));
            run(c.mode, c.block, c.phase, c.late, c.how, moving, c.told);
            if (HasFatalFailure()) return;
        }
}

// The reads of the second sweep: long answers (125 and 100 words, at 9600 baud 0.29 s)
// and short ones of the same unit, one block after another. `count_is_unit`: the short
// answers' byte count equals the unit byte (address 4 and 2 words on the direct bus, 1
// word from unit 2 behind a gateway), so the unit byte and the function before an
// answer begin a head.
std::vector<Step> long_and_short_steps(int mode, bool moving, bool count_is_unit) {
    using W = Step::Words;
    const int slot = mode == 0 && count_is_unit ? 4 : 1;
    const int words = mode != 0 && count_is_unit ? 1 : 2;
    std::vector<Step> s = {{slot, 1000, 125, true, W::params},
                           {slot, 1002, 125, false, W::params},
                           {slot, 1100, words, true, W::params},
                           {slot, 1100 + words, words, false, W::params}};
    if (mode == 0 || moving) {  // result words follow the measured values
        s.push_back({slot, 1010, 100, true, W::params});
        s.push_back({slot, 1020, 100, false, W::params});
    } else {
        s.push_back({1, 24000, 100, true, W::results});
        s.push_back({1, 24100, 100, false, W::results});
    }
    return s;
}

// The grid of the second sweep, one case a number: stray bytes (noise, another unit's
// frame, the unit byte alone or with the function) in a window, a pause or a quiet;
// answers after the first earlier or later by 2 ms to 0.3 s, or each later than the one
// before; long and short answers, the short ones' byte count the unit byte or not; the
// block told, configured or not known. The suite runs every 811th case
// (a prime, so the sample meets every value of every axis); DORVANEX_SWEEP_STRIDE=1 runs
// all of them, counting the runs with a wrong read rather than stopping at the first
// (by hand, in the release build: three minutes a bus mode).
struct Grid {
    static constexpr double blocks[] = {0, 0.008, 0.016, 0.032, 0.064, 0.255};
    static constexpr double spreads[] = {-0.3, -0.1, 0.002, 0.01, 0.05, 0.1, 0.2, 0.3};
    static constexpr int lates = 13;  // 0.9 .. 3.3 s
    static constexpr int spread_kinds = 1 + 2 * std::size(spreads);  // none, same, growing
    static constexpr int strays = 13;
    static constexpr int cases = std::size(blocks) * 2 * 3 * lates * spread_kinds * 3 * strays * 2;
};

Frame other_units_frame() {
    Frame f{7, 3, 2, 0, 1};
    append_crc(f);
    return f;
}

TEST_P(AnswerSweep, StrayBytesLatenessThatVariesAndLongAnswers) {
    const int mode = GetParam();
    const std::vector<std::uint8_t> noise = {0xFF, 0x00, 0x11};
    const std::vector<Stray> strays = {
        {"no stray bytes", {}, {}},
        {"noise in the first pause", noise, {1.05}},
        {"noise in the first window", noise, {0.6}},
        {"noise in the second window", noise, {1.6}},
        {"noise in the quiet before the resend", noise, {1.106}},
        {"noise in every pause", noise, {1.05, 2.18, 3.3}},
        {"unit byte in the first window", {}, {0.6}, true},
        {"unit byte in the first pause", {}, {1.05}, true},
        {"unit byte in the quiet before the resend", {}, {1.106}, true},
        {"another unit's frame in the first pause", other_units_frame(), {1.05}},
        {"another unit's frame in the second window", other_units_frame(), {1.6}},
        {"unit and function in the first pause", {3}, {1.05}, true},
        {"unit and function in the quiet before the resend", {3}, {1.106}, true},
    };
    static_assert(Grid::strays == 13);
    const Lateness hows[] = {Lateness::pair, Lateness::always, Lateness::queued};
    const char* how_names[] = {"pair", "always", "queued"};
    const char* told_names[] = {" told", " configured", " told nothing"};
    const char* stride_set = std::getenv("DORVANEX_SWEEP_STRIDE");
    const bool wide = stride_set && std::atoi(stride_set) > 0;
    // By hand, DORVANEX_SWEEP_CONFIGURED=MS configures MS where the adapter's block is
    // longer: what a configured value too short costs.
    if (const char* ms = std::getenv("DORVANEX_SWEEP_CONFIGURED"); ms && wide)
        configured_ = std::atoi(ms) / 1000.0;
    const int stride = wide ? std::atoi(stride_set) : 811;
    const auto parts = [] {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test->result()->total_part_count();
    };
    // DORVANEX_SWEEP_CASE=N runs case N alone (as a failure names it).
    const char* one = std::getenv("DORVANEX_SWEEP_CASE");
    int runs = 0, wrong = 0;
    for (int n = one ? std::atoi(one) : mode * 97 % stride; n < Grid::cases;
         n = one ? Grid::cases : n + stride) {
        int i = n;
        const auto next = [&](int size) {
            const int v = i % size;
            i /= size;
            return v;
        };
        const double block = Grid::blocks[next(std::size(Grid::blocks))];
        const double half = next(2) * 0.5;
        const int told = next(3);
        const double first = 0.9 + 0.2 * next(Grid::lates);
        const int spread = next(Grid::spread_kinds);
        const int h = next(3);
        const Stray& stray = strays[static_cast<std::size_t>(next(Grid::strays))];
        const bool count_is_unit = next(2) == 1;
        if (block == 0 && half > 0) continue;
        const Late late{first, spread == 0 ? 0 : Grid::spreads[(spread - 1) / 2],
                        spread > 0 && spread % 2 == 0};
        const bool moving = n % 2 == 1;
        SCOPED_TRACE("case " + std::to_string(n) + ": block " + std::to_string(block) + " at " +
                     std::to_string(half) + told_names[told] + ", late " + std::to_string(first) +
                     (late.growing ? " growing by " : " then ") + std::to_string(late.spread) +
                     " " + how_names[h] + ", " + stray.name + (moving ? ", moving" : ", held") +
                     (count_is_unit ? ", the short answers' count the unit" : ""));
        const int before = parts();
        run(mode, block, half * block, late, hows[h], moving, static_cast<Told>(told),
            long_and_short_steps(mode, moving, count_is_unit), stray.at.empty() ? nullptr : &stray);
        ++runs;
        if (parts() != before) ++wrong;
        if (HasFatalFailure() && !wide) return;
    }
    std::printf("bus mode %d: %d runs, %d reads done, %d runs with a wrong read\n", mode, runs,
                done_reads_, wrong);
    EXPECT_GT(done_reads_, runs * 2) << done_reads_ << " reads done";
}

INSTANTIATE_TEST_SUITE_P(Link, AnswerSweep, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "bus_mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace dvx::link
