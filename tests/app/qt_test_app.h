#pragma once
// The one QApplication of the test program, on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another. Made on first use (not while tests are listed).
class QApplication;

namespace dvx::testing {

QApplication& qt_app();

// Undoes what a test can leave behind in the one QApplication, so the next test starts as
// a fresh program would: popups open, events posted, objects waiting for their deletion,
// the quit flag of a QCoreApplication::exit() called outside exec() (every later exec(),
// a box's or a dialog's, would return at once), a mouse button or a modifier key Qt
// still thinks held (a press Qt then ignores as a second button's), the override
// cursor, the screen's dpi and the nobody-answers mode. Run after every test of the
// program; nothing when no QApplication was made.
void qt_clean_slate();

}  // namespace dvx::testing
