/*
 * Builds and checks Modbus RTU frames, and scans received bytes for answers. AnswerSearch collects
 * bytes from one unit until a frame of the expected length (or, with any, the length its head
 * tells) has a matching CRC. On a mismatch it slides to the next plausible start, and it keeps the
 * bytes after a complete frame for next(). AnswerHeads counts, in a stream of bytes, the heads
 * that fit one request. For each it keeps the length, the timing and whether the CRC held, and it
 * sets aside heads that overlap another answer or the request's own echo.
 */
#include "link/rtu_frame.h"

#include <algorithm>

namespace dvx::link {

void init_crc_tables() {}

std::uint16_t crc16_modbus(std::span<const std::uint8_t> data) {
    // A is the CRC's low byte (sent first), B its high byte.
    std::uint8_t a = 0xFF;
    std::uint8_t b = 0xFF;
    for (const std::uint8_t c : data) {
        const std::uint8_t i = c ^ a;
        a = crc_hi_table[i] ^ b;
        b = crc_lo_table[i];
    }
    // The high byte goes above the low one; append_crc sends the low byte first.
    return static_cast<std::uint16_t>(b << 8 | a);
}

void append_crc(Frame& frame) {
    const std::uint16_t crc = crc16_modbus(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

bool crc_matches(std::span<const std::uint8_t> frame) {
    // A frame of fewer than two bytes has no room for a CRC, so it never matches.
    if (frame.size() < 2) return false;
    const std::size_t n = frame.size() - 2;
    const std::uint16_t crc = crc16_modbus(frame.first(n));
    return frame[n] == (crc & 0xFF) && frame[n + 1] == (crc >> 8);
}

bool answer_fits_request(std::span<const std::uint8_t> request,
                         std::span<const std::uint8_t> answer,
                         std::optional<std::uint16_t> other_start) {
    // A request needs unit, function and two words; an answer needs at least unit and function.
    if (request.size() < 6 || answer.size() < 2) return false;
    switch (request[1]) {
        case fn_read_holding:
            // A shorter answer padded out to the expected length (two zero bytes after
            // its CRC keep the CRC correct) says so only in its byte count.
            return answer.size() >= 3 && answer[2] == 2 * (request[4] << 8 | request[5]);
        case fn_write_single:  // echoes the register and its value
            return answer.size() >= 6 &&
                   std::equal(request.begin() + 2, request.begin() + 6, answer.begin() + 2);
        case fn_write_multiple: {  // echoes the start register and the count
            if (answer.size() < 6 ||
                !std::equal(request.begin() + 4, request.begin() + 6, answer.begin() + 4))
                return false;
            const int echoed = answer[2] << 8 | answer[3];
            return echoed == (request[2] << 8 | request[3]) ||
                   (other_start && echoed == *other_start);
        }
        default:
            // Answers to any other function are not checked.
            return true;
    }
}

// A result of 0 means too few bytes to tell yet, and nullopt means a head of no kind looked for.
// An exception is 5 bytes: unit, function, code and CRC. A read is 5 plus its byte count, so a
// count of 6 gives 11.
std::optional<std::size_t> answer_length_from_head(std::span<const std::uint8_t> head) {
    if (head.size() < 2) return 0;
    if (head[1] & 0x80) return 5;
    if (head[1] == fn_write_multiple) return static_cast<std::size_t>(write_answer_length()) + 2;
    if (head[1] != fn_read_holding) return std::nullopt;
    if (head.size() < 3) return 0;
    return 5u + head[2];
}

AnswerSearch::AnswerSearch(std::uint8_t unit, std::size_t length, bool any)
    : unit_(unit), length_(length), any_(any) {}

std::size_t AnswerSearch::full_length() const {
    // Without any, the length given at construction always holds.
    if (!any_) return length_;
    return answer_length_from_head(frame_).value_or(length_);
}

// frame_[at..] can be the head of an answer looked for, as far as it goes.
bool AnswerSearch::could_begin(std::size_t at) const {
    if (frame_[at] != unit_) return false;
    const auto length = answer_length_from_head(std::span(frame_).subspan(at));
    if (!length) return false;
    // A head still too short to tell its length passes for now.
    return *length == 0 || any_ || *length == length_;
}

AnswerSearch::Step AnswerSearch::settle() {
    for (;;) {
        const std::size_t n = full_length();
        // Either the length is not yet known or bytes are still missing.
        if (n == 0 || frame_.size() < n) return Step::more;
        if (crc_matches(std::span(frame_).first(n))) {
            // Bytes beyond the frame are kept, with their times, for next().
            rest_.assign(frame_.begin() + static_cast<std::ptrdiff_t>(n), frame_.end());
            rest_times_.assign(times_.begin() + static_cast<std::ptrdiff_t>(n), times_.end());
            frame_.resize(n);
            times_.resize(n);
            return Step::complete;
        }
        // On a CRC mismatch, look from the second byte on for a byte that could begin the answer.
        // If none can, the search fails.
        std::size_t at = 1;
        while (at < frame_.size() && !could_begin(at)) ++at;
        if (at == frame_.size()) return Step::failed;
        frame_.erase(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(at));
        times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

AnswerSearch::Step AnswerSearch::push(std::uint8_t b, double handed_on) {
    // Before a frame begins, bytes from other units are skipped.
    if (frame_.empty() && b != unit_) return Step::skipped;
    frame_.push_back(b);
    times_.push_back(handed_on);
    return settle();
}

AnswerSearch::Step AnswerSearch::next() {
    // The kept bytes are replayed from a cleared state. Whatever follows a frame that completes or
    // fails goes back to rest_; with nothing kept the result is skipped.
    Frame rest = std::move(rest_);
    std::vector<double> times = std::move(rest_times_);
    frame_.clear();
    times_.clear();
    rest_.clear();
    rest_times_.clear();
    Step step = Step::skipped;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        step = push(rest[i], times[i]);
        if (step == Step::complete || step == Step::failed) {
            const auto from = static_cast<std::ptrdiff_t>(i + 1);
            rest_.insert(rest_.end(), rest.begin() + from, rest.end());
            rest_times_.insert(rest_times_.end(), times.begin() + from, times.end());
            break;
        }
    }
    return step;
}

double AnswerSearch::longest_gap() const {
    double gap = 0;
    // The largest time between neighbouring bytes of the current frame; 0 with fewer than two
    // bytes.
    for (std::size_t i = 1; i < times_.size(); ++i) gap = std::max(gap, times_[i] - times_[i - 1]);
    return gap;
}

AnswerHeads::AnswerHeads(std::span<const std::uint8_t> request,
                         std::optional<std::uint16_t> other_start, bool echoed)
    : request_(request.begin(), request.end()), echoed_(echoed) {
    if (request_.size() < 6) {
        // A request too short to parse sets head size 0, which makes push ignore every byte.
        head_size_ = 0;
        return;
    }
    if (request_[1] == fn_read_holding) {
        // unit, 3, the byte count: twice the registers asked for
        head_size_ = 3;
        wanted_.push_back({request_[0], fn_read_holding,
                           static_cast<std::uint8_t>(2 * (request_[4] << 8 | request_[5]))});
        return;
    }
    // A write's answer echoes the request's first six bytes (a gateway passing on the
    // transmitter's answer echoes the register the transmitter knows).
    head_size_ = 6;
    wanted_.emplace_back(request_.begin(), request_.begin() + 6);
    // With other_start, a second head differs from the first only in the start register.
    if (other_start && request_[1] == fn_write_multiple) {
        Frame other = wanted_.front();
        other[2] = static_cast<std::uint8_t>(*other_start >> 8);
        other[3] = static_cast<std::uint8_t>(*other_start & 0xFF);
        wanted_.push_back(other);
    }
}

bool AnswerHeads::is_exception(std::size_t from) const {
    // An exception head is the request's unit and its function with the top bit set.
    return run_.size() - from >= 2 && run_[from].b == request_[0] &&
           run_[from + 1].b == (request_[1] | 0x80);
}

std::size_t AnswerHeads::length_told(std::size_t from) const {
    if (is_exception(from)) return 5;
    // A write's answer is 8 bytes: unit, function, register, count and CRC.
    return run_[from + 1].b == fn_read_holding ? 5u + run_[from + 2].b : 8u;
}

AnswerHeads::Fit AnswerHeads::fit(std::size_t from) const {
    const std::size_t size = run_.size() - from;
    // An exception head fits as soon as its two bytes are there.
    if (is_exception(from)) return Fit::head;
    const std::size_t n = std::min(size, head_size_);
    const bool begins = std::any_of(wanted_.begin(), wanted_.end(), [&](const Frame& w) {
        for (std::size_t i = 0; i < n; ++i)
            if (run_[from + i].b != w[i]) return false;
        return true;
    });
    if (!begins) return Fit::no;
    if (size < head_size_) return Fit::maybe;
    if (echoed_) {
        // The echo of the request begins as a write's answer does: told apart once the
        // bytes differ from the request or reach the answer's length.
        const std::size_t decides = std::min(length_told(from), request_.size());
        std::size_t same = 0;
        while (same < size && same < decides && run_[from + same].b == request_[same]) ++same;
        if (same == size && same < decides) return Fit::maybe;
        if (same == decides) return Fit::no;
    }
    return Fit::head;
}

void AnswerHeads::settle_pending() {
    // A pending head is settled once the front of the run lies at or beyond its end in stream
    // positions. No head began inside it, so it stays counted.
    if (!pending_ || (!run_.empty() && run_.front().n < pending_end_)) return;
    heads_[*pending_].pending = false;  // no head inside it after all: a frame that failed
    pending_.reset();
}

void AnswerHeads::drop_to_next_unit() {
    std::size_t at = 1;
    while (at < run_.size() && run_[at].b != request_[0]) ++at;
    // Drops the front byte and everything up to the next byte of the request's unit, or the whole
    // run if there is none.
    run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(std::min(at, run_.size())));
}

void AnswerHeads::settle() {
    while (!run_.empty()) {
        // counted_ tells that the head at the front of the run is already recorded in heads_.
        if (!counted_) {
            const Fit f = fit();
            if (f == Fit::maybe) return;
            if (f == Fit::no) {
                drop_to_next_unit();
                settle_pending();
                continue;
            }
            if (pending_) {
                // Begun inside the pending head: the same bytes are not two answers.
                heads_[*pending_].dropped = true;
                heads_[*pending_].pending = false;
                pending_.reset();
            }
            heads_.push_back({run_.front().n, run_.front().t, 0, 0, length_told()});
            heads_.back().exception = is_exception(0);
            counted_ = true;
        }
        Head& h = heads_.back();
        // Tracks how many of its bytes have come and the time of the latest one.
        h.have = std::min(run_.size(), h.length);
        h.last = run_[h.have - 1].t;
        if (run_.size() < h.length) return;
        Frame frame;
        for (std::size_t i = 0; i < h.length; ++i) frame.push_back(run_[i].b);
        counted_ = false;
        if (!crc_matches(frame)) {
            // An answer may begin inside it. Then one answer's bytes would count twice
            // (the failed head in the window of its first byte, the answer in its own),
            // so the failed head goes: one head fewer only makes more answers owed.
            Fit inside = Fit::no;
            for (std::size_t at = 1; at < h.length; ++at)
                if (run_[at].b == request_[0]) inside = std::max(inside, fit(at));
            // A failed exception head is also dropped.
            if (inside == Fit::head || h.exception) h.dropped = true;
            // An answer that may begin inside keeps the failed head pending until bytes up to its
            // end have come.
            if (inside == Fit::maybe) {
                h.pending = true;
                pending_ = heads_.size() - 1;
                pending_end_ = h.at + h.length;
            }
            // The search resumes at the next byte of the request's unit after the failed head's
            // first byte.
            drop_to_next_unit();
            settle_pending();
            continue;
        }
        h.good = true;
        for (std::size_t i = 1; i < h.length; ++i)
            h.longest_gap = std::max(h.longest_gap, run_[i].t - run_[i - 1].t);
        run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(h.length));
        // After a good frame, bytes that do not begin with the unit are dropped up to the next one
        // that does.
        if (!run_.empty() && run_.front().b != request_[0]) drop_to_next_unit();
    }
}

void AnswerHeads::push(std::uint8_t b, double handed_on) {
    // Every byte is numbered, even an ignored one, so a head's position is its place in the whole
    // stream.
    const std::uint64_t n = pushed_++;
    if (head_size_ == 0 || (run_.empty() && b != request_[0])) return;
    run_.push_back({b, handed_on, n});
    settle();
}

std::optional<AnswerHeads::UnderWay> AnswerHeads::under_way() const {
    if (run_.empty()) return std::nullopt;
    std::size_t to = head_size_;
    // For a recorded head, the wait is for its full length; for an echo not yet told apart, it is
    // for the deciding length.
    if (counted_)
        to = heads_.back().length;
    else if (echoed_ && run_.size() >= head_size_)
        to = std::min(length_told(), request_.size());
    // Bytes still awaited (at least 1) and the time of the latest byte. Example: a head of length
    // 11 with 4 bytes in is still owed 7.
    return UnderWay{to > run_.size() ? to - run_.size() : 1, run_.back().t};
}

static void append_word(Frame& f, std::uint16_t w) {
    // Words go on the wire high byte first.
    f.push_back(static_cast<std::uint8_t>(w >> 8));
    f.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

Frame build_read_request(std::uint8_t unit, std::uint16_t reg, std::uint16_t count) {
    Frame f{unit, fn_read_holding};
    append_word(f, reg);
    append_word(f, count);
    append_crc(f);
    return f;
}

// The frame is unit, function, start, count, byte count, the values and CRC. Two values give 7 + 4
// + 2 = 13 bytes.
Frame build_write_request(std::uint8_t unit, std::uint16_t reg,
                          std::span<const std::int16_t> values) {
    Frame f{unit, fn_write_multiple};
    append_word(f, reg);
    append_word(f, static_cast<std::uint16_t>(values.size()));
    f.push_back(static_cast<std::uint8_t>(2 * values.size()));
    // A negative value is sent as its two's complement bit pattern.
    for (const std::int16_t v : values) append_word(f, static_cast<std::uint16_t>(v));
    append_crc(f);
    return f;
}

std::int16_t get_answer_word(std::span<const std::uint8_t> answer, std::size_t pos) {
    // A word that would run past the end of the answer reads as 0.
    if (pos + 1 >= answer.size()) return 0;
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(answer[pos] << 8 | answer[pos + 1]));
}

}  // namespace dvx::link
