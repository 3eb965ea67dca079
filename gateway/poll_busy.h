#pragma once
// The one busy flag of the three 1500 ms timers (HZL, HZL3 and concentrator pages).
// The link's retry pauses run events, so a tick can arrive while another page's tick
// is still inside its read; a tick that finds the flag set does nothing.
#include <cstdint>

#include "link/transactions.h"
#include "ui/app.h"

namespace dvx::gateway {

inline std::int16_t poll_busy = 0;

// True while a page's command waits between two of its requests with the line left to
// the polls (the reset's wait before its re-read): it holds the layer's guard, so the
// user's commands are refused, but nothing of it is on the line.
inline bool line_left_to_polls = false;

// A tick polls only when no other tick is inside its read and no request waits in a link
// pause (a button's, or a command's): the link would turn the read away, and the page would
// take that for a lost connection (its message, polling off) while the request goes on and
// may well succeed. Nor while a command holds the layer's guard between its requests (a
// scan, a bulk set, the comment's chunks), where the poll would come in its middle; but a
// reset's wait leaves the line to the polls, so the process data do not stand still for
// its 5 s. The tick runs nested in that wait, so the re-read follows only once the poll
// has ended.
inline bool poll_may_start() {
    if (poll_busy != 0 || link::transaction_underway()) return false;
    return !ui::transaction_underway() || line_left_to_polls;
}

// Leaves the line to the polls for the length of a command's wait between its requests.
class LineLeftToPolls {
  public:
    LineLeftToPolls() : before_(line_left_to_polls) { line_left_to_polls = true; }
    ~LineLeftToPolls() { line_left_to_polls = before_; }
    LineLeftToPolls(const LineLeftToPolls&) = delete;
    LineLeftToPolls& operator=(const LineLeftToPolls&) = delete;

  private:
    bool before_;
};

// Sets poll_busy for the length of one tick and clears it however the tick ends.
class PollTick {
  public:
    PollTick() { poll_busy = 1; }
    ~PollTick() { poll_busy = 0; }
    PollTick(const PollTick&) = delete;
    PollTick& operator=(const PollTick&) = delete;
};

}  // namespace dvx::gateway
