// The focus frame after each way the keys move, in a window so far used with the mouse
// only: a control the keyboard (Tab, Shift+Tab, a label's or a button's access key) or
// the program's own move gives the keys to shows its frame, as after Qt's own keyboard
// moves; one a click gives them to shows none. Each case has a fresh window, as Qt never
// takes the frame away once a window showed it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "app/renderer.h"
#include "mainwin/hauptmenu.h"
#include "platform/cp1252.h"
#include "tests/app/qt_windows_fixture.h"
#include "tests/app/rendered_form.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace dvx::testing {
namespace {

class Address : public ui::Form {
  public:
    Address() : Form("address", {0, 0, 6000, 3000}) {
        on_load = [this] {
            lab_adr.set_caption("Ad&resse:");
            for (int i = 1; i <= 5; ++i) adr.add_item(std::to_string(i));
            adr.set_list_index(0);
            B_Read.set_caption("&Lesen");
            B_Next.set_caption("&Weiter");
            B_Next.on_click = [this] {
                ++next_clicks;
                adr.set_focus();
            };
        };
    }
    ui::TextBox txt{*this, "txt", {120, 120, 1500, 315}};
    ui::Label lab_adr{*this, "lab_adr", {120, 600, 1200, 255}};
    ui::ComboBox adr{*this, "adr", {1440, 540, 1200, 315}};
    ui::CommandButton B_Read{*this, "B_Read", {120, 1200, 1200, 375}};
    ui::CommandButton B_Next{*this, "B_Next", {1440, 1200, 1200, 375}};
    int next_clicks = 0;
};

// The reasons Qt's focus-in events on a widget gave.
class FocusReasons : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) reasons.push_back(static_cast<QFocusEvent*>(e)->reason());
        return false;
    }
    std::vector<Qt::FocusReason> reasons;
};

// What the style draws differs with the window's keyboard-focus-change mark alone: the
// frame of the widget with the keys, drawn when the window has the mark.
bool frame_drawn(QWidget* w) {
    QWidget* win = w->window();
    const bool mark = win->testAttribute(Qt::WA_KeyboardFocusChange);
    win->setAttribute(Qt::WA_KeyboardFocusChange, true);
    const QImage with = w->grab().toImage();
    win->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage without = w->grab().toImage();
    win->setAttribute(Qt::WA_KeyboardFocusChange, mark);
    return with != without && mark;
}

enum class Way { click, tab, back_tab, label_key, button_key, code };

struct Case {
    const char* name;
    Way way;
    ui::Control& (*target)(Address&);  // where the keys go
    Qt::FocusReason reason;
    bool frame;
};

ui::Control& list(Address& f) {
    return f.adr;
}
ui::Control& read(Address& f) {
    return f.B_Read;
}
ui::Control& last(Address& f) {
    return f.B_Next;
}

// From the text box: Tab reaches the list, Shift+Tab wraps to the last button; a click
// on "Next" moves the keys there, then its Click moves them to the list by code.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case cases[] = {
    {"Click", Way::click, read, Qt::MouseFocusReason, false},
    {"Tab", Way::tab, list, Qt::TabFocusReason, true},
    {"ShiftTab", Way::back_tab, last, Qt::BacktabFocusReason, true},
    {"LabelsAccessKeyToAList", Way::label_key, list, Qt::ShortcutFocusReason, true},
    {"ButtonsAccessKey", Way::button_key, read, Qt::ShortcutFocusReason, true},
    {"CodeInAClickHandler", Way::code, list, Qt::OtherFocusReason, true},
};

class FocusFrame : public RenderedForm<Address>, public ::testing::WithParamInterface<Case> {};

TEST_P(FocusFrame, AfterTheMouseTheKeyboardAndTheProgramShowTheFrameAClickDoesNot) {
    const Case& c = GetParam();
    QWidget* win = renderer_->window(*form_);
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win, 1000))
        GTEST_SKIP() << "this platform cannot activate windows";
    Address& f = *form_;
    // The mouse used first: the keys to the text box by a click.
    QTest::mouseClick(w(f.txt), Qt::LeftButton);
    settle();
    ASSERT_EQ(ui::focus_owner(), &f.txt);
    ASSERT_EQ(QApplication::focusWidget(), w(f.txt));
    ASSERT_FALSE(win->testAttribute(Qt::WA_KeyboardFocusChange));

    ui::Control& to = c.target(f);
    QWidget* tw = renderer_->focus_widget(to);
    FocusReasons seen;
    tw->installEventFilter(&seen);
    switch (c.way) {
        case Way::click:
            QTest::mouseClick(tw, Qt::LeftButton);
            break;
        case Way::tab:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        case Way::back_tab:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Way::label_key:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
            break;
        case Way::button_key: {
            int clicks = 0;
            f.B_Read.on_click = [&clicks] { ++clicks; };
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
            // Qt animates the press before the button reports its click.
            for (int i = 0; i < 100 && loop_.pending() == 0; ++i) QTest::qWait(10);
            settle();
            EXPECT_EQ(clicks, 1) << "the access key clicks the button";
            f.B_Read.on_click = nullptr;
            break;
        }
        case Way::code:
            QTest::mouseClick(w(f.B_Next), Qt::LeftButton);
            break;
    }
    settle();
    tw->removeEventFilter(&seen);

    EXPECT_EQ(ui::focus_owner(), &to);
    EXPECT_EQ(QApplication::focusWidget(), tw);
    ASSERT_FALSE(seen.reasons.empty()) << "Qt's keys never came to the control";
    EXPECT_EQ(seen.reasons.back(), c.reason);
    EXPECT_EQ(win->testAttribute(Qt::WA_KeyboardFocusChange), c.frame);
    EXPECT_EQ(frame_drawn(tw), c.frame);
}

INSTANTIATE_TEST_SUITE_P(EachWay, FocusFrame, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// A button's access key is no press: after a click on the button whose Click moved the
// keys away, its access key still clicks it (that press's click would be dropped with the
// keys elsewhere), and the keys come by the key.
class ButtonAccessKey : public RenderedForm<Address> {};

TEST_F(ButtonAccessKey, ClicksAfterAClickThatMovedTheKeysAway) {
    QWidget* win = renderer_->window(*form_);
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win, 1000))
        GTEST_SKIP() << "this platform cannot activate windows";
    Address& f = *form_;
    QTest::mouseClick(w(f.B_Next), Qt::LeftButton);
    settle();
    ASSERT_EQ(f.next_clicks, 1);
    ASSERT_EQ(ui::focus_owner(), &f.adr);
    FocusReasons seen;
    w(f.B_Next)->installEventFilter(&seen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
    // Qt animates the press before the button reports its click.
    for (int i = 0; i < 100 && loop_.pending() == 0; ++i) QTest::qWait(10);
    settle();
    w(f.B_Next)->removeEventFilter(&seen);
    EXPECT_EQ(f.next_clicks, 2);
    EXPECT_EQ(seen.reasons, std::vector<Qt::FocusReason>{Qt::ShortcutFocusReason});
    EXPECT_EQ(ui::focus_owner(), &f.adr) << "its Click moved the keys on again";
}

// The main window in German after the mouse: "KRV-Ad&resse:" and "PC-Sch&nittstelle:"
// give the keys to their lists with the frame shown, so the Down that follows is seen to
// change the address or the port. Each key in the window as the mouse alone left it.
class MainWindowFrame : public QtWindowsFixture {};

TEST_F(MainWindowFrame, ALabelsAccessKeyShowsTheFrameOnItsList) {
    ASSERT_TRUE(start(0, "D"));
    settle_qt(loop_, *renderer_);
    mainwin::Hauptmenue& m = main();
    QWidget* win = renderer_->window(m);
    ASSERT_NE(win, nullptr);
    win->activateWindow();
    if (!QTest::qWaitForWindowActive(win, 1000))
        GTEST_SKIP() << "this platform cannot activate windows";
    const struct {
        Qt::Key key;
        ui::Control* to;
    } cases[] = {{Qt::Key_R, &m.adr_select}, {Qt::Key_N, &m.Com_select}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::to_utf8(c.to->name()));
        win->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QTest::mouseClick(renderer_->widget(m.Komentar1), Qt::LeftButton);
        settle_qt(loop_, *renderer_);
        ASSERT_EQ(ui::focus_owner(), &m.Komentar1);
        QWidget* tw = renderer_->focus_widget(*c.to);
        FocusReasons seen;
        tw->installEventFilter(&seen);
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        settle_qt(loop_, *renderer_);
        tw->removeEventFilter(&seen);
        EXPECT_EQ(ui::focus_owner(), c.to);
        EXPECT_EQ(QApplication::focusWidget(), tw);
        EXPECT_EQ(seen.reasons, std::vector<Qt::FocusReason>{Qt::ShortcutFocusReason});
        EXPECT_TRUE(frame_drawn(tw));
    }
}

}  // namespace
}  // namespace dvx::testing
