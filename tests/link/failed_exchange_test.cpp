// After an exchange whatever its four sends brought (answered at once, lost, answered late,
// garbled, cut short or refused, with stray bytes among them, from a device that queues
// its requests or not), the same unit's next read stores only its own words and its next
// write is told done only once the device has it; another unit's request is not held.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/address_map.h"
#include "tests/link/bus_fixture.h"

namespace dvx::link {
namespace {

using sim::Fault;

enum class Send { at_once, lost, late, garbled, truncated, refused };
constexpr const char* send_names[] = {"at once", "lost", "late", "garbled", "cut", "refused"};

enum class Told { system, configured, nothing };
constexpr const char* told_names[] = {"told", "configured", "told nothing"};

// Bytes that are no answer, put on the line at a point of the first exchange.
struct Stray {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool unit_first;  // the exchange's unit byte goes before the bytes
};

struct Grid {
    static constexpr int sends = 6;
    static constexpr int patterns = sends * sends * sends * sends;
    static constexpr double lates[] = {1.1, 1.5, 1.9, 2.3, 2.7, 3.0, 3.3};
    static constexpr double blocks[] = {0, 0.008, 0.016, 0.064, 0.128, 0.255};
    // Seconds after the first exchange begins: its windows, pauses, the quiets before
    // its resends, and after its end.
    static constexpr double stray_at[] = {0.6, 1.05, 1.106, 1.6, 2.2, 3.3, 4.5, 5.2};
    static constexpr int strays = 4;  // none, the unit byte, unit and function, noise
    static constexpr int cases = patterns * static_cast<int>(std::size(lates)) * 2 *
                                 static_cast<int>(std::size(blocks)) * 3 * strays *
                                 static_cast<int>(std::size(stray_at)) * 2 * 2 * 2;
};

const std::vector<Stray>& strays() {
    static const std::vector<Stray> s = {
        {"no stray bytes", {}, false},
        {"the unit byte", {}, true},
        {"unit and function", {}, true},  // the function goes in per exchange
        {"a noise burst", {0xFF, 0x00, 0x11, 0x5A, 0xA5, 0x03, 0x10}, false},
    };
    return s;
}

struct Case {
    int n;
    std::array<Send, 4> sends;
    double late;
    bool queued;
    double block;
    Told told;
    int stray;
    double stray_at;
    bool write;
    bool next_lost;      // the next request's first send is lost
    bool other_between;  // another unit's read comes between

    std::string name() const {
        std::string s = "case " + std::to_string(n) + ": " + (write ? "write" : "read") + " sends";
        for (const Send x : sends) s += std::string(" ") + send_names[static_cast<int>(x)];
        s += ", late " + std::to_string(late) + (queued ? ", queued" : "") + ", block " +
             std::to_string(block) + " " + told_names[static_cast<int>(told)] + ", " +
             strays()[static_cast<std::size_t>(stray)].name;
        if (stray) s += " at " + std::to_string(stray_at);
        if (next_lost) s += ", the next request's first send lost";
        if (other_between) s += ", another unit between";
        return s;
    }
};

Case decode(int n) {
    Case c{};
    c.n = n;
    int i = n;
    const auto next = [&](int size) {
        const int v = i % size;
        i /= size;
        return v;
    };
    for (Send& s : c.sends) s = static_cast<Send>(next(Grid::sends));
    c.late = Grid::lates[next(std::size(Grid::lates))];
    c.queued = next(2) == 1;
    c.block = Grid::blocks[next(std::size(Grid::blocks))];
    c.told = static_cast<Told>(next(3));
    c.stray = next(Grid::strays);
    c.stray_at = Grid::stray_at[next(std::size(Grid::stray_at))];
    c.write = next(2) == 1;
    c.next_lost = next(2) == 1;
    c.other_between = next(2) == 1;
    return c;
}

class FailedExchange : public BusFixture, public ::testing::WithParamInterface<int> {
  protected:
    // The device on the first exchange's unit, and one on another unit.
    static int slot(int) { return 1; }
    static int other_slot(int mode) { return mode == 0 ? 3 : mode == 1 ? 11 : 17; }
    sim::Transmitter& device(int mode, int s) {
        return mode == 0 ? plant().device(s) : plant().device(1, s);
    }
    void select(int s) {
        detached_controls().adr_select = s - 1;
        detached_controls().cmb_rack = 0;
    }

    static constexpr int start = 1000, count = 16;

    // What a case found: the first wrong word told done (empty: none), and whether the
    // first exchange was done with answers whose lateness jumped by more than the spread
    // the link allows between sends (a late answer and one at once), which it does not
    // promise to tell apart.
    struct Outcome {
        std::string wrong;  // of the held unit's own requests
        std::string other;  // of another unit's request: promised whatever the lateness
        bool lateness_jumped = false;
    };

    Outcome run(int mode, const Case& c) {
        loop_.set_guard(1'000'000, 3600);
        wrong_.clear();
        other_wrong_.clear();
        reset_link_state();  // each case a program started afresh
        attach(sim::Plant::preset(mode));
        if (mode == 0)
            for (const int s : {slot(mode), other_slot(mode)})
                if (!plant().has(s)) plant().add(s, sim::Transmitter());
        port().set_delivery_interval(c.block, 0.37 * c.block);
        if (c.told == Told::configured)
            port().tell_delivery_block(platform::DeliveryBlock{c.block, false});
        if (c.told == Told::nothing) port().tell_delivery_block(std::nullopt);
        port().set_answers_queued(c.queued);
        for (const int s : {slot(mode), other_slot(mode)})
            for (int w = 0; w < 64; ++w) device(mode, s).set_param(w, 1000 * s + 7 * w + 1);

        const std::uint8_t function = c.write ? fn_write_multiple : fn_read_holding;
        const UnitRegister wire = map_address(mode, slot(mode) - 1, 0, start);
        for (int k = 0; k < 4; ++k) {
            Fault f = Fault::silent();
            switch (c.sends[static_cast<std::size_t>(k)]) {
                case Send::at_once:
                    continue;
                case Send::lost:
                    break;
                case Send::late:  // late by c.late in all, the device's own turnaround with it
                    f = Fault::delayed(c.late - (mode == 0 ? sim::direct_turnaround_seconds
                                                           : sim::forwarding_delay_seconds));
                    break;
                case Send::garbled:
                    f = Fault::bad_crc();
                    break;
                case Send::truncated:
                    f = Fault::truncated(2);
                    break;
                case Send::refused:
                    f = Fault::exception(mode == 0 ? 6 : 0x0B);
                    break;
            }
            plant().fault(f.unit(wire.unit)
                              .function(function)
                              .registers(wire.reg, wire.reg)
                              .after(k)
                              .next(1));
        }
        select(slot(mode));
        const double began = clock_.peek();
        if (c.stray) {
            const Stray& s = strays()[static_cast<std::size_t>(c.stray)];
            std::vector<std::uint8_t> bytes = s.bytes;
            if (s.unit_first) bytes.insert(bytes.begin(), static_cast<std::uint8_t>(wire.unit));
            if (c.stray == 2) bytes.push_back(function);
            port().put_on_line(bytes, began + c.stray_at);
        }
        Outcome out;
        const TransactionResult first = exchange(mode, c.write, start, 1, "the first exchange");
        plant().clear_faults();
        if (first.status == link_status::done) {
            bool late = false, at_once = false;
            for (int k = 0; k < first.sends; ++k) {
                const Send x = c.sends[static_cast<std::size_t>(k)];
                late |= x == Send::late;
                at_once |= x != Send::late && x != Send::lost;
            }
            out.lateness_jumped = late && at_once;
        }

        if (c.other_between) other_unit(mode);
        // The same unit's next request of the same shape: the next block, or the same
        // registers written again with other words.
        select(slot(mode));
        const int next_wire = wire.reg + (c.write ? 0 : count);
        if (c.next_lost)
            plant().fault(Fault::silent()
                              .unit(wire.unit)
                              .function(function)
                              .registers(next_wire, next_wire)
                              .next(1));
        exchange(mode, c.write, c.write ? start : start + count, 2, "the next request");
        if (!c.other_between) other_unit(mode);
        out.wrong = wrong_;
        out.other = other_wrong_;
        return out;
    }

    void found(const std::string& what) {
        if (wrong_.empty()) wrong_ = what;
    }

    // One read or write of `count` words from `from`; the words a write sends carry `round`.
    TransactionResult exchange(int mode, bool write, int from, int round, const char* what) {
        sim::Transmitter& t = device(mode, slot(mode));
        if (write) {
            for (int w = 0; w < count; ++w)
                model::param_image[static_cast<std::size_t>(from - 1000 + w)] =
                    static_cast<std::int16_t>(round * 10000 + 13 * w + 5);
            const TransactionResult r = write_transaction(from, count);
            if (r.status != link_status::done) return r;
            ++done_;
            for (int w = 0; w < count; ++w) {
                const auto i = static_cast<std::size_t>(from - 1000 + w);
                if (t.param(static_cast<int>(i)) != model::param_image[i]) {
                    found(std::string(what) + " told done, but the device holds word " +
                          std::to_string(i) + " = " + std::to_string(t.param(static_cast<int>(i))));
                    break;
                }
            }
            return r;
        }
        model::param_image.fill(0);
        const TransactionResult r = read_transaction(from, count);
        if (r.status != link_status::done) return r;
        ++done_;
        for (int w = 0; w < count; ++w) {
            const auto i = static_cast<std::size_t>(from - 1000 + w);
            if (model::param_image[i] != t.param(static_cast<int>(i))) {
                found(std::string(what) + " stored word " + std::to_string(i) + " = " +
                      std::to_string(model::param_image[i]) + ", the device holds " +
                      std::to_string(t.param(static_cast<int>(i))));
                break;
            }
        }
        return r;
    }

    // Another unit's read goes without waiting for the held unit, and holds its own words.
    void other_unit(int mode) {
        select(other_slot(mode));
        const UnitRegister wire = map_address(mode, other_slot(mode) - 1, 0, start);
        const std::size_t logged = plant().log().size();
        const double asked = clock_.peek();
        model::param_image.fill(0);
        const TransactionResult r = read_transaction(start, count);
        const auto& log = plant().log();
        const auto sent = std::find_if(log.begin() + static_cast<std::ptrdiff_t>(logged), log.end(),
                                       [&](const sim::LogEntry& e) { return e.unit == wire.unit; });
        if (sent == log.end()) {
            other_wrong_ = "another unit's request never reached the line";
            return;
        }
        // At most the quiet a line with a late answer's tail on it takes.
        if (sent->time - asked > 0.8) {
            other_wrong_ =
                "another unit's request waited " + std::to_string(sent->time - asked) + " s";
            return;
        }
        if (r.status != link_status::done) return;
        ++done_;
        sim::Transmitter& t = device(mode, other_slot(mode));
        for (int w = 0; w < count; ++w)
            if (model::param_image[static_cast<std::size_t>(w)] != t.param(w)) {
                other_wrong_ = "another unit's read stored word " + std::to_string(w) + " = " +
                               std::to_string(model::param_image[static_cast<std::size_t>(w)]);
                return;
            }
    }

    std::string wrong_, other_wrong_;
    int done_ = 0;
};

// The suite runs every 104,729th case of each bus mode (a prime: the sample meets every value
// of every axis); DORVANEX_HOLD_STRIDE=N runs every Nth, counting the cases with a wrong
// word rather than stopping at the first; DORVANEX_HOLD_CASE=N runs case N alone.
TEST_P(FailedExchange, LeavesNoAnswerToTheUnitsNextRequest) {
    const int mode = GetParam();
    const char* stride_set = std::getenv("DORVANEX_HOLD_STRIDE");
    const bool wide = stride_set && std::atoi(stride_set) > 0;
    const int stride = wide ? std::atoi(stride_set) : 104729;
    const char* one = std::getenv("DORVANEX_HOLD_CASE");
    int runs = 0, wrong = 0, jumped = 0, jumped_wrong = 0;
    for (int n = one ? std::atoi(one) : mode * 131 % stride; n < Grid::cases;
         n = one ? Grid::cases : n + stride) {
        const Case c = decode(n);
        if (c.block == 0 && c.told == Told::configured) continue;
        ++runs;
        const Outcome out = run(mode, c);
        if (HasFatalFailure()) return;
        // Where the lateness jumped only the held unit's own words are not promised.
        std::string fault = out.other;
        if (out.lateness_jumped) {
            ++jumped;
            if (!out.wrong.empty()) ++jumped_wrong;
        } else if (fault.empty()) {
            fault = out.wrong;
        }
        if (fault.empty()) continue;
        ++wrong;
        ADD_FAILURE() << c.name() << ": " << fault;
        if (!wide) return;
    }
    std::printf(
        "bus mode %d: %d cases, %d requests done, %d cases with a wrong word; of %d cases "
        "whose lateness jumped between sends, %d with a wrong word\n",
        mode, runs, done_, wrong, jumped, jumped_wrong);
    EXPECT_GT(done_, 2 * runs) << "most requests get through";
}

// What refusals and holds cost, in virtual time: a refusal is an answer, so a read
// refused once costs the time-out and the pause, and an exchange refused at every send
// owes nothing; an exchange with a send unanswered holds the unit's next request until the
// line has been quiet for an answer three time-outs and 0.3 s late. Prints the figures of
// link/README.md.
class RefusalsAndHolds : public BusFixture {
  protected:
    static double retry_cycle_seconds() {
        return max_sends * (answer_seconds + retry_pause_seconds);
    }
};

TEST_F(RefusalsAndHolds, CostWhatTheLineCanStillOwe) {
    struct Case {
        const char* name;
        int mode;
        int slot;       // address, or slot behind the gateway (rack 1)
        int next_slot;  // the request after it
        std::vector<Fault> faults;
        int empty_slot = 0;               // behind the gateway: no transmitter there (answered 0B)
        double min_seconds, max_seconds;  // the first request
        double min_next_wait, max_next_wait;  // from asking to the next request's send
    };
    const int upper = 11;  // the first slot on the HZL rack's second unit
    // clang-format off
    const Case cases[] = {
        {"a read refused once", 0, 1, 1, {Fault::exception(6).next(1)}, 0, 1.1, 1.45, 0, 0.05},
        {"a read refused at every send, then the unit's next read", 0, 1, 1,
         {Fault::exception(6).next(4)}, 0, 4.4, 4.8, 0, 0.05},
        {"a read refused three times and lost once, then the unit's next read", 0, 1, 1,
         {Fault::exception(6).next(3), Fault::silent().after(3).next(1)}, 0, 4.4, 4.8, 2.2, 2.7},
        {"a gateway scan slot answered 0B, then the next slot of its unit", 1, 3, 4, {}, 3,
         4.4, 4.8, 0, 0.05},
        {"the last slot of its unit answered 0B, then the next unit's", 1, 10, upper, {}, 10,
         4.4, 4.8, 0, 0.05},
        {"a silent gateway slot, then the next slot of its unit", 1, 3, 4,
         {Fault::silent().unit(2)}, 0, 4.4, 4.8, 2.2, 2.7},
        {"a silent gateway slot, then a slot of the next unit", 1, 10, upper,
         {Fault::silent().unit(2)}, 0, 4.4, 4.8, 0, 0.05},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_link_state();
        attach(sim::Plant::preset(c.mode), c.slot);
        for (const int s : {c.slot, c.next_slot}) {
            if (c.mode == 0 && !plant().has(s)) plant().add(s, sim::Transmitter());
            if (c.mode != 0 && !plant().rack(1).has(s)) plant().rack(1).add(s, sim::Transmitter());
        }
        if (c.empty_slot) plant().rack(1).remove(c.empty_slot);
        port().set_delivery_interval(0.016);
        for (const Fault& f : c.faults) plant().fault(f);
        const double t0 = clock_.peek();
        const TransactionResult first = read_transaction(1119, 8);
        const double took = clock_.peek() - t0;
        plant().clear_faults();
        detached_controls().adr_select = c.next_slot - 1;
        const std::size_t logged = plant().log().size();
        const double asked = clock_.peek();
        const TransactionResult next = read_transaction(1119, 8);
        EXPECT_EQ(next.status, link_status::done);
        ASSERT_GT(plant().log().size(), logged);
        const double waited = plant().log()[logged].time - asked;
        EXPECT_GE(took, c.min_seconds);
        EXPECT_LE(took, c.max_seconds);
        EXPECT_GE(waited, c.min_next_wait);
        EXPECT_LE(waited, c.max_next_wait);
        std::printf("%s: %d sends, %.3f s; the next request sent after %.3f s\n", c.name,
                    first.sends, took, waited);
    }
}

// A line that never falls quiet (another talker's bytes back to back) holds the unit
// for one retry cycle of them; answers a queued device still owes, each a quiet after
// the one before, are waited out whole, past that cycle.
TEST_F(RefusalsAndHolds, ALineThatNeverFallsQuietIsGivenOneRetryCycle) {
    attach(sim::Plant::preset(0), 1);
    port().set_delivery_interval(0.016);
    plant().fault(Fault::silent().unit(1).next(4));
    ASSERT_NE(read_transaction(1000, 2).status, link_status::done);
    const double talker = clock_.peek() + 0.5;
    const double char_seconds = port().byte_time();
    port().put_on_line(std::vector<std::uint8_t>(static_cast<std::size_t>(20.0 / char_seconds), 7),
                       talker);
    const std::size_t logged = requests();
    read_transaction(1000, 2);  // its answers meet the talker's bytes
    ASSERT_GT(requests(), logged);
    const double sent = plant().log()[logged].time;
    EXPECT_GE(sent, talker + retry_cycle_seconds());
    // The quiet before the send gives the stream one longest frame and a block more.
    EXPECT_LT(sent, talker + retry_cycle_seconds() + 256 * char_seconds + 0.255 + 0.05);
}

INSTANTIATE_TEST_SUITE_P(Link, FailedExchange, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "bus_mode_" + std::to_string(info.param); });

}  // namespace
}  // namespace dvx::link
