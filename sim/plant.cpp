/*
 * Answers one complete bus request frame and logs it, the device role that SimPort and the pty
 * program put a line around. handle checks the CRC and decodes the request, consumes the matching
 * faults and asks answer for the outcome. It then builds the reply frame and lets the wire faults
 * act on it; every request past the CRC check is logged. answer turns away malformed or refused
 * requests, otherwise dispatch sends them to direct, a map of transmitters by address, or to
 * via_gateway, the gateway with its racks and slots. echo_plan runs once per block the master
 * sends and leaves its echo fault names in pending_echo_fault_; the next handle moves them into
 * its log entry and clears them.
 */
#include "sim/plant.h"

#include <algorithm>

#include "sim/crc.h"
#include "sim/wire_faults.h"

namespace dvx::sim {

namespace {

// Answer delays after the end of a request, beside the two in plant.h.
constexpr double gateway_turnaround = 0.005;   // the gateway's own registers
// The answer delay of an exception for a rack or slot the gateway cannot reach, unless the gateway
// is set to stay silent then.
constexpr double unreachable_timeout = 0.100;  // the gateway's internal time-out

// Exception codes, sent after function|0x80 in an exception answer.
constexpr int exc_function = 0x01, exc_address = 0x02, exc_value = 0x03, exc_no_rack = 0x0A,
              exc_no_device = 0x0B;

// Count limits decode_request enforces; a count of 0, or one above the limit, is answered with
// exc_value.
constexpr int max_read = 125, max_write = 123;

}  // namespace

// Any mode other than 1 or 2, such as -1, gets the 9600 settings.
std::string settings_for_bus_mode(int bus_mode) {
    switch (bus_mode) {
        case 1:
            return "19200,E,8,1";
        case 2:
            return "57600,E,8,1";
        default:
            return "9600,E,8,1";
    }
}

// What answer and its helpers decide; answered false means silence, delay counts from the end of
// the request and words holds the read values.
struct Plant::Outcome {
    bool answered = false;
    int exception = 0;
    std::vector<std::uint16_t> words;
    std::string device;
    double delay = 0;
    std::optional<int> echo_start;  // a write answer's start register, if not the request's
};

// Only modes 1 and 2 get a gateway; any other mode leaves gateway_ empty, so gateway() throws and
// add() is allowed.
Plant::Plant(int bus_mode) : bus_mode_(bus_mode) {
    if (bus_mode == 1) gateway_.emplace(1, 32, 203);
    if (bus_mode == 2) gateway_.emplace(2, 34, 210);
}

Transmitter& Plant::add(int address, Transmitter t) {
    if (bus_mode_ == 1 || bus_mode_ == 2)
        throw std::logic_error("transmitters behind a gateway sit in racks");
    if (address < 1 || address > 255)
        throw std::invalid_argument("address " + std::to_string(address) + " outside 1..255");
    if (has(address))
        throw std::invalid_argument("address " + std::to_string(address) +
                                    " already taken (use Fault::collision())");
    // The device knows its own address in the high byte of word 113.
    const int low = static_cast<std::uint16_t>(t.param(113)) & 0xFF;
    t.set_param(113, address << 8 | low);
    return devices_.emplace(address, std::move(t)).first->second;
}

void Plant::remove(int address) {
    devices_.erase(address);
}

Transmitter& Plant::device(int address) {
    auto it = devices_.find(address);
    if (it == devices_.end())
        throw std::out_of_range("no device at address " + std::to_string(address));
    return it->second;
}

Gateway& Plant::gateway() {
    if (!gateway_) throw std::logic_error("the direct bus has no gateway");
    return *gateway_;
}

// Starts from the echo_ setting. A block under 4 bytes or with a bad CRC keeps that default and
// consumes no fault. unexpected_echo is taken only while echo is still off and echo_delayed only
// once it is on, so list order matters. With echo_ off, an echo_delayed fault listed before the
// unexpected_echo one is passed over. Delays add up.
EchoPlan Plant::echo_plan(std::span<const std::uint8_t> block) {
    EchoPlan plan{echo_, 0};
    // Names from an earlier block must not reach the next logged request.
    pending_echo_fault_.clear();
    if (block.size() < 4 || !crc_ok(block)) return plan;  // the probe byte and noise
    const int unit = block[0], function = block[1], start = word_at(block, 2);
    for (auto& f : faults_) {
        if (!f.matches(unit, function, start)) continue;
        if (f.kind() == FaultKind::unexpected_echo && !plan.echo) {
            if (!f.use()) continue;
            plan.echo = true;
            pending_echo_fault_ = fault_name(f.kind());
        } else if (f.kind() == FaultKind::echo_delayed && plan.echo) {
            if (!f.use()) continue;
            plan.delay += f.seconds();
            if (!pending_echo_fault_.empty()) pending_echo_fault_ += "+";
            pending_echo_fault_ += fault_name(f.kind());
        }
    }
    return plan;
}

namespace {

// Decodes a request into `entry` (start, count, written values) and returns the
// exception a malformed one is answered with, 0 for a sound one.
int decode_request(std::span<const std::uint8_t> frame, LogEntry& entry) {
    // Function 3 is exactly unit, function, start, count and CRC: 8 bytes.
    if (entry.function == 3) {
        if (frame.size() != 8) return exc_value;
        entry.start = word_at(frame, 2);
        entry.count = word_at(frame, 4);
        return entry.count < 1 || entry.count > max_read ? exc_value : 0;
    }
    // Any other function gets exc_function with start and count left 0.
    if (entry.function != 16) return exc_function;
    if (frame.size() < 9) return exc_value;
    entry.start = word_at(frame, 2);
    entry.count = word_at(frame, 4);
    const std::size_t bytes = frame[6];
    // The byte count must match the word count and the frame length: count 2 needs 4 bytes and a
    // 13-byte frame.
    if (entry.count < 1 || entry.count > max_write || bytes != 2u * entry.count ||
        frame.size() != 9 + bytes)
        return exc_value;
    for (int i = 0; i < entry.count; ++i)
        entry.values.push_back(static_cast<std::uint16_t>(word_at(frame, 7 + 2 * i)));
    return 0;
}

}  // namespace

std::optional<Reply> Plant::handle(std::span<const std::uint8_t> frame, double now) {
    // Dropped before logging, so a corrupt frame leaves no log entry.
    if (!crc_ok(frame)) return std::nullopt;  // a device ignores a frame with a bad CRC
    LogEntry entry;
    entry.time = now;
    entry.unit = frame[0];
    entry.function = frame[1];
    // The echo fault names from the preceding echo_plan belong to this request; the clear leaves
    // the moved-from member empty for the next block.
    entry.fault = std::move(pending_echo_fault_);
    pending_echo_fault_.clear();

    // A malformed request is answered with an exception by whoever owns the unit.
    const int bad_request = decode_request(frame, entry);

    // Unit 0 is the broadcast address: nobody answers and the plant ignores it.
    const bool someone = entry.unit != 0 && (bus_mode_ == 1 || bus_mode_ == 2 || has(entry.unit));

    // Faults that decide whether the request reaches a device at all.
    std::vector<Fault*> applied;
    // Faults are consumed only when someone could answer, so a broadcast or an empty direct
    // address uses none. Echo kinds are left to echo_plan.
    if (someone) {
        for (auto& f : faults_)
            if (f.matches(entry.unit, entry.function, entry.start) &&
                f.kind() != FaultKind::echo_delayed && f.kind() != FaultKind::unexpected_echo &&
                f.use())
                applied.push_back(&f);
    }
    // Joins the echo names first, then each applied fault, with "+": echo name A and faults B and
    // C give "A+B+C".
    auto names = [&] {
        std::string s = entry.fault;
        for (auto* f : applied) s += (s.empty() ? "" : "+") + std::string(fault_name(f->kind()));
        return s;
    };
    // A silent fault overrides everything, a malformed request included: logged with all applied
    // names, no answer.
    for (auto* f : applied)
        if (f->kind() == FaultKind::silent) {
            entry.fault = names();
            log_.push_back(std::move(entry));
            return std::nullopt;
        }

    const Fault* refusal = nullptr;
    // Of several refused faults the last in the list supplies the code.
    for (auto* f : applied)
        if (f->kind() == FaultKind::refused) refusal = f;
    const Outcome out = answer(entry, bad_request, someone, refusal, now);

    entry.device = out.answered ? out.device : "";
    entry.answered = out.answered;
    entry.exception = out.exception;
    entry.fault = names();
    if (!out.answered) {
        log_.push_back(std::move(entry));
        return std::nullopt;
    }

    // The answer frame, then what the wire does to it.
    std::vector<std::uint8_t> f{static_cast<std::uint8_t>(entry.unit)};
    // A gateway may echo the transmitter's register rather than the one on the wire.
    const int echo_start = out.echo_start.value_or(entry.start);
    if (out.exception) {
        // Function 3 becomes 0x83.
        f.push_back(static_cast<std::uint8_t>(entry.function | 0x80));
        f.push_back(static_cast<std::uint8_t>(out.exception));
    } else if (entry.function == 3) {
        f.push_back(3);
        // Two bytes per word: 10 words give a byte count of 20.
        f.push_back(static_cast<std::uint8_t>(2 * out.words.size()));
        for (auto w : out.words) put_word(f, w);
    } else {
        f.push_back(16);
        put_word(f, echo_start);
        put_word(f, entry.count);
    }
    append_crc(f);

    Reply reply{std::move(f), out.delay};
    entry.exception = apply_wire_faults(
        reply, applied, {entry.unit, entry.function, entry.count, echo_start, out.words},
        entry.exception);
    log_.push_back(std::move(entry));
    return reply;
}

// Order: broadcast silence, malformed request, refusal, then the device itself.
Plant::Outcome Plant::answer(const LogEntry& entry, int bad_request, bool someone,
                             const Fault* refusal, double now) {
    // Who turns a request away before carrying it out: the unit's owner.
    auto turned_away = [&](int code, double delay) {
        Outcome o;
        o.answered = true;
        o.exception = code;
        o.delay = delay;
        // Unit 1 is the gateway; other units name rack unit/2, so unit 7 is "rack 3".
        o.device = bus_mode_ == 1 || bus_mode_ == 2
                       ? (entry.unit == 1 ? "gateway" : "rack " + std::to_string(entry.unit / 2))
                       : std::to_string(entry.unit);
        return o;
    };
    if (entry.unit == 0) return {};
    // A malformed request to an address nobody owns gets no answer.
    if (bad_request)
        return someone ? turned_away(bad_request, direct_turnaround_seconds) : Outcome{};
    if (refusal) {
        const bool gateway = bus_mode_ == 1 || bus_mode_ == 2;
        // On the direct bus a silent device ignores the refusal too. Rack units get the forwarding
        // delay, the gateway and direct devices 5 ms.
        if (gateway || !device(entry.unit).silent())
            return turned_away(refusal->code(), gateway && entry.unit != 1
                                                    ? forwarding_delay_seconds
                                                    : direct_turnaround_seconds);
        return {};
    }
    return dispatch(entry.unit, entry.function, entry.start, entry.values, entry.count, now);
}

Plant::Outcome Plant::dispatch(int unit, int function, int start,
                               std::span<const std::uint16_t> values, int count, double now) {
    if (bus_mode_ == 1 || bus_mode_ == 2)
        return via_gateway(unit, function, start, values, count, now);
    return direct(unit, function, start, values, count, now);
}

Plant::Outcome Plant::direct(int unit, int function, int start,
                             std::span<const std::uint16_t> values, int count, double now) {
    Outcome out;
    auto it = devices_.find(unit);
    // An absent or silent device leaves the outcome unanswered.
    if (it == devices_.end() || it->second.silent()) return out;
    Transmitter& t = it->second;
    out.answered = true;
    out.device = std::to_string(unit);
    out.delay = direct_turnaround_seconds;
    // start 0xFFFF with count 2 reaches 0x10001 and gets exc_address.
    if (start + count > 0x10000) {
        out.exception = exc_address;
        return out;
    }
    if (function == 3) {
        out.exception = t.read(start, count, out.words, now, strict_);
        return out;
    }
    out.exception = t.write(start, values, now, strict_);
    // A new bus address in word 113 takes effect after the answer to the store command
    // (the answer still comes from the old address); a taken address is not moved to.
    const bool store = !out.exception && start <= reg_store && start + count > reg_store &&
                       values[reg_store - start] == 1;
    if (store) {
        // The stored address, not the working one, decides the move; 0, the same address or a
        // taken one keeps the device where it is.
        const int moved_to = (static_cast<std::uint16_t>(t.stored_param(113)) >> 8) & 0xFF;
        if (moved_to >= 1 && moved_to != unit && !has(moved_to)) {
            // Moved out before erase, since erase destroys the element t refers to.
            Transmitter moved = std::move(t);
            devices_.erase(it);
            devices_.emplace(moved_to, std::move(moved));
        }
    }
    return out;
}

Plant::Outcome Plant::via_gateway(int unit, int function, int start,
                                  std::span<const std::uint16_t> values, int count, double now) {
    Outcome out;
    Gateway& gw = *gateway_;
    // Brings the gateway up to now before any register is read or written.
    gw.tick(now);
    out.answered = true;
    // The range check precedes the unit check, so it answers for the gateway and racks alike.
    if (start + count > 0x10000) {
        out.exception = exc_address;
        out.delay = gateway_turnaround;
        return out;
    }
    if (unit == 1) {
        out.device = "gateway";
        out.delay = gateway_turnaround;
        out.exception =
            function == 3 ? gw.read_own(start, count, out.words, now) : gw.write_own(start, values);
        return out;
    }
    // The gateway cannot reach the rack or the transmitter: exception after its own
    // time-out, or no answer at all when so configured.
    auto unreachable = [&](int code, std::string who) {
        // With silent_when_unreachable set, the outcome stays unanswered.
        if (gw.silent_when_unreachable()) return Outcome{};
        Outcome o;
        o.answered = true;
        o.exception = code;
        o.device = std::move(who);
        o.delay = unreachable_timeout;
        return o;
    };
    // Unit 2 is rack 1 half 0, unit 7 rack 3 half 1.
    const int rack = unit / 2, half = unit % 2;
    if (!gw.has_rack(rack)) return unreachable(exc_no_rack, "gateway");
    Concentrator& conc = gw.rack(rack);
    if (conc.silent()) {
        // Marks the rack as missing an answer before reporting it unreachable.
        gw.set_diag(Diag::missing_answer, rack, true);
        return unreachable(exc_no_rack, "gateway");
    }
    out.delay = forwarding_delay_seconds;
    const bool hzl3 = gw.is_hzl3();
    // HZL3 slots start at 1000, 4000 registers each; HZL at 5000, 5000 each. HZL3 start 9005 on
    // unit 3: index 2, slot 2+1+16 = 19, reg 5. HZL start 12010 on unit 2: index 1, slot 2, reg
    // 2010.
    const int window = hzl3 ? 4000 : 5000;
    const int first_window = hzl3 ? 1000 : 5000;
    if (start >= first_window) {
        const int index = (start - first_window) / window;  // 0-based slot within the half
        const int per_half = hzl3 ? 16 : 10;
        if (index >= per_half) {
            out.device = "rack " + std::to_string(rack);
            out.exception = exc_address;
            return out;
        }
        const int slot = index + 1 + per_half * half;
        const int reg = hzl3 ? (start - 1000) % 4000 : start % 5000;
        const std::string who = "rack " + std::to_string(rack) + " slot " + std::to_string(slot);
        if (!conc.has(slot)) return unreachable(exc_no_device, "rack " + std::to_string(rack));
        Transmitter& t = conc.slot(slot);
        if (t.silent()) {
            conc.set_diag(Diag::missing_answer, slot, true);
            gw.set_diag(Diag::remote_timeout, rack, true);
            return unreachable(exc_no_device, "rack " + std::to_string(rack));
        }
        out.device = who;
        out.exception = function == 3 ? t.read(reg, count, out.words, now, strict_)
                                      : t.write(reg, values, now, strict_);
        // The write answer then carries the transmitter's register instead of the wire's.
        if (function == 16 && gw.passes_transmitter_echo()) out.echo_start = reg;
        return out;
    }
    // Below the first window: the concentrator's own blocks on 2R, nothing on 2R + 1.
    out.device = "rack " + std::to_string(rack);
    // Half 1 has no concentrator blocks below the first window.
    if (half == 1) {
        out.exception = exc_address;
        return out;
    }
    // Process data starts at 100 on HZL3 and 1000 on HZL; a request wholly below it reaches the
    // settings.
    const int process_base = hzl3 ? 100 : 1000;
    const int last = start + count - 1;
    if (last < process_base) {
        out.exception = function == 3 ? conc.read_settings(start, count, out.words)
                                      : conc.write_settings(start, values);
        return out;
    }
    // Only reads within the 80 process words: HZL start 1010 count 4 returns data[10..13].
    if (function == 3 && start >= process_base && last < process_base + 80) {
        const auto data = conc.process_data(now);
        out.words.assign(data.begin() + (start - process_base),
                         data.begin() + (last - process_base + 1));
        return out;
    }
    // Writes to process data, requests straddling the base and the gap up to the first window end
    // here.
    out.exception = exc_address;
    return out;
}

}  // namespace dvx::sim
