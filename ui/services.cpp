/*
 * Reaches the platform services (clock, event loop, message boxes, file dialogs, printer) through
 * one process-wide Services object, throwing a UiFault when a needed one is absent. do_events
 * first lets the layer note that a pump began, then runs the loop's own events, and wait_yielding
 * repeats it until a deadline. Message boxes and file dialogs share one modal wrapper, boxed,
 * which takes the focus through a BoxScope, pumps once, asks the service and gives the focus back,
 * answering at once while the program is closing. The printer's font setters each change one
 * attribute through set_font_field.
 */
#include "ui/services.h"

#include <utility>

#include "ui/fault.h"
#include "ui/ui_state.h"

namespace dvx::ui {

Services& services() {
    // A function-local static, built on first use and shared by every caller.
    static Services s;
    return s;
}

platform::Clock& clock() {
    if (!services().clock) throw UiFault(platform::FaultText::no_clock);
    return *services().clock;
}

void do_events() {
    detail::events_run();
    if (services().loop) services().loop->do_events();
}

void wait_yielding(double seconds) {
    // A zero or negative wait returns without pumping even once.
    if (seconds <= 0) return;
    platform::Clock& c = clock();
    // For example, with now at 10.0 and seconds at 0.5, it pumps, then idles or sleeps until 10.5,
    // and re-checks the clock after each pump.
    const double end = c.now() + seconds;
    for (;;) {
        do_events();
        if (c.now() >= end) return;
        if (services().loop)
            services().loop->idle_until(end);
        else
            c.sleep_until(end);
    }
}

int cancel_answer(int style) {
    // Only the low nibble picks the button set, so icon bits are ignored: 35 (yes/no/cancel plus
    // question) gives 3 and then id_cancel.
    switch (style & 0x0F) {
        case mb_ok_cancel:
        case mb_yes_no_cancel:
        case mb_retry_cancel:
            return id_cancel;
        case mb_abort_retry_ignore:
            return id_abort;
        case mb_yes_no:
            return id_no;
        default:
            return id_ok;
    }
}

// A modal box or dialog: takes the focus, runs its own pump (due timers tick, queued
// input waits), asks the service, and gives the focus back. While the program is
// closing no one is asked: the box gives `cancelled` at once, and `unseen` is told.
template <class Show, class Result, class Unseen>
static Result boxed(Show show, Result cancelled, Unseen unseen) {
    // When the program is already closing, no BoxScope is made, so the focus is never touched.
    if (closing()) {
        unseen();
        return cancelled;
    }
    detail::BoxScope box;
    // A handler run by this pump may begin closing, so closing is checked again before the service
    // is asked.
    do_events();
    Result result = cancelled;
    if (closing())
        unseen();
    else
        result = show();
    box.close();
    return result;
}

static int show_box(const MsgBoxRequest& req) {
    MessageBoxes* boxes = services().boxes;
    if (!boxes) throw UiFault(platform::FaultText::no_message_boxes);
    return boxed([&] { return boxes->show(req); }, cancel_answer(req.style),
                 [&] { boxes->answered_unseen(req); });
}

int msg_box(const std::string& prompt, int style) {
    return show_box({prompt, style, std::nullopt});
}

int msg_box(const std::string& prompt, int style, const std::string& title) {
    return show_box({prompt, style, title});
}

void show_titled(const std::string& prompt) {
    msg_box(prompt, mb_ok, program_title);
}

// ---- file dialogs and printer

void CommonDialog::show_open() {
    show(false);
}
void CommonDialog::show_save() {
    show(true);
}

void CommonDialog::show(bool save) {
    FileDialogs* d = services().dialogs;
    if (!d) throw UiFault(platform::FaultText::no_file_dialogs);
    FileDialogRequest req{save, dialog_title, flags, default_ext, file_name, filter, filter_index};
    // A dialog reports nothing unseen, and an empty optional stands both for the user's cancel and
    // for closing.
    auto chosen = boxed([&] { return d->show(req); }, std::optional<std::string>(), [] {});
    // On cancel, file_name is cleared before the optional cancel fault is thrown.
    if (!chosen) {
        file_name.clear();
        if (cancel_error) throw UiFault(platform::FaultText::cancel);
        return;
    }
    file_name = *chosen;
}

Printer& printer() {
    if (!services().printer) throw UiFault(platform::FaultText::printer);
    return *services().printer;
}

void Printer::set_font_name(const std::string& n) {
    detail::set_font_field(*this, &PrinterFont::name, n);
}
void Printer::set_font_size(double s) {
    detail::set_font_field(*this, &PrinterFont::size, s);
}
void Printer::set_font_bold(bool b) {
    detail::set_font_field(*this, &PrinterFont::bold, b);
}
void Printer::set_font_italic(bool b) {
    detail::set_font_field(*this, &PrinterFont::italic, b);
}
void Printer::set_font_strikethrough(bool b) {
    detail::set_font_field(*this, &PrinterFont::strikethrough, b);
}
void Printer::set_font_transparent(bool b) {
    detail::set_font_field(*this, &PrinterFont::transparent, b);
}
void Printer::set_font_underline(bool b) {
    detail::set_font_field(*this, &PrinterFont::underline, b);
}

}  // namespace dvx::ui
