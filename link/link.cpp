/*
 * Returns the link's module state to its program-start values, either just the line history or
 * everything.
 */
#include "link/link.h"

#include <limits>

namespace dvx::link {

void reset_line_history() {
    rx_buffer.clear();
    // Minus infinity: any later time counts as after it.
    line_quiet_since = -std::numeric_limits<double>::infinity();
    line_unsettled = false;
    line_threw_bytes = false;
    rx_block_at = 0;
    rx_heard_at = -std::numeric_limits<double>::infinity();
    watch_answers(nullptr);
    forget_owed_answers();
}

void reset_link_state() {
    port_status = 1;
    echo_on = 0;
    reset_line_history();
    status_regs.fill(0);
    comment_regs.fill(0);
    bnr_regs.fill(0);
    bnr_data_regs.fill(0);
    hzl_regs.fill(0);
    link_error_count = 0;
    reg_win_start = 0;
    reg_win_count = 0;
    // The detached controls are bound in place of the windows.
    bind_detached_controls();
}

}  // namespace dvx::link
