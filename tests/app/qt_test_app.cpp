#include "tests/app/qt_test_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "app/qt_services.h"
#include "app/twips.h"

#if defined(__SANITIZE_ADDRESS__)
#define DVX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DVX_LEAK_CHECKED 1
#endif
#endif
#ifdef DVX_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

// Fontconfig keeps its caches until the process ends; the test program's QApplication
// is never destroyed, so those are not leaks of ours. On the xcb platform Qt's D-Bus
// thread leaves a read buffer of libdbus behind in the same way, and the C library its
// list of locale folders (tests/support/locales.cpp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus-1.so\nleak:__argz_add_sep\n";
}

namespace dvx::testing {

namespace {

// Takes the releases that tell Qt no button and no modifier key is held any more.
class ReleaseSink final : public QWidget {
  protected:
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

// The QApplication's loop flag QCoreApplication::exit() sets for the loops to come: an
// exec() then returns -1 at once. Only QCoreApplication::exec() clears it.
bool quit_pending() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    return probe.exec() == -1;
}

struct CleanSlateAfterEachTest final : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { qt_clean_slate(); }
};

}  // namespace

QApplication& qt_app() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own user settings (the file dialog's history) go to a folder of the test
        // program's, removed when it ends, never to the user's home folder.
        static const struct SettingsDir {
            std::filesystem::path path = std::filesystem::temp_directory_path() /
                                         ("dvx-qt-settings-" + std::to_string(::getpid()));
            ~SettingsDir() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } settings;
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope,
                               QString::fromStdString(settings.path.string()));
        QApplication* a = nullptr;
        {
            // What Qt and fontconfig keep for the whole process, made here with the
            // font database: the leak check skips it, so no leak of theirs has to be
            // matched against the suppressions above, which costs each test program a
            // third of a second of reading debug information at its end.
#ifdef DVX_LEAK_CHECKED
            const __lsan::ScopedDisabler qt_own;
#endif
            a = new QApplication(argc, argv);  // lives as long as the test program
            (void)QFontMetrics(QApplication::font()).height();
        }
        QApplication::setQuitOnLastWindowClosed(false);
        app::set_screen_dpi(96);  // twips to pixels exactly 15:1 in the expectations
        ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlateAfterEachTest);
        return a;
    }();
    return *app;
}

void qt_clean_slate() {
    if (!qApp) return;
    for (QWidget* p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget())
        p->close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (quit_pending()) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // QTest keeps the buttons of its presses until their releases (a double click of its
    // own is no more than the press), and Qt keeps the last event's modifiers.
    const Qt::MouseButtons held = QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons;
    if (held != Qt::NoButton || QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        ReleaseSink sink;
        for (const Qt::MouseButton b :
             {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
            if (held & b) QTest::mouseRelease(&sink, b);
        QTest::keyRelease(&sink, Qt::Key_Shift);
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    app::set_nobody_answers(false);
    app::set_screen_dpi(96);
}

}  // namespace dvx::testing
