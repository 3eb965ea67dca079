/*
 * Drives and releases the forced analog output through status words 50 and 51, and reads the
 * measuring window 25..27. Each turns a failed link operation into a message and a result 1 (or
 * false).
 */
#include "calib/out_drive.h"

#include <cmath>
#include <exception>

#include "link/register_images.h"
#include "link/transactions.h"
#include "mainwin/device_ops_common.h"
#include "platform/fault.h"
#include "texts/messages.h"
#include "ui/app.h"
#include "ui/services.h"

namespace dvx::calib {

std::int16_t write_reg_50(double value) {
    // The value is converted as a 16-bit integer is: rounded half to even.
    const double v = std::nearbyint(value);
    // NaN fails both comparisons, so it is refused like an out-of-range value.
    if (!(v >= -32768.0 && v <= 32767.0)) {
        ui::msg_box(platform::fault_text(platform::FaultText::overflow), ui::mb_ok);
        return 1;
    }
    link::status_regs[50] = static_cast<std::int16_t>(v);
    link::status_regs[51] = 1;
    // One write of two registers starting at 50 carries the value and the strobe together.
    if (link::write_regs(50, 2) != 0) {
        mainwin::ops::show(texts::msg_out_calib_aborted);
        return 1;
    }
    return 0;
}

void clear_out_cal_flag() {
    release_output();
}

bool release_output() {
    try {
        link::status_regs[51] = 0;
        return link::write_regs(51, 1) == 0;
    } catch (const std::exception&) {
        return false;  // releasing the output is best effort: the page is closing
    }
}

std::int16_t check_measure_window() {
    // The window's start and count must be set before the read that uses them.
    link::reg_win_start = 25;
    link::reg_win_count = 3;
    if (link::read_reg_window() != 0) {
        mainwin::ops::show(texts::msg_calib_aborted);
        ui::set_mouse_pointer(ui::mp_default);
        return 1;
    }
    return 0;
}

}  // namespace dvx::calib
