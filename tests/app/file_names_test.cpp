// Names beyond ASCII as a technician meets them: a configuration file saved and loaded
// through Qt's own file dialog and the real file service, under the name typed, and the
// faults that name a path and give the system's reason, as the box shows them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt_services.h"
#include "mainwin/config_ops.h"
#include "platform/cp1252.h"
#include "platform/fault.h"
#include "platform/file_registry.h"
#include "platform/posix_serial_port.h"
#include "tests/app/qt_test_app.h"
#include "tests/mainwin/device_fixture.h"
#include "tests/support/locales.h"
#include "tests/support/processes.h"
#include "tests/support/real_line.h"
#include "texts/messages.h"
#include "ui/app.h"

namespace dvx::testing {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The main window with Qt's message boxes and file dialogs, answered as a user would: a
// file dialog gets the path typed into its name field (or its proposal as it stands) and
// Enter, a box is read and answered with Enter (Esc from the sixth since the last choice,
// so a save that keeps failing ends; Yes to Qt's question whether to overwrite a PDF). A dialog
// that is still up at its next look did not take the name: it is left with Esc and counted. Boxes
// have a timer of their own: a box that comes up from the Enter that answers a dialog is shown
// while the dialog's timer is still in its tick, and Qt fires no timer again from within its own
// tick.
class QtFileNames : public DeviceFixture {
  protected:
    void SetUp() override {
        qt_app();
        DeviceFixture::SetUp();
        ui::services().boxes = &qt_boxes_;
        ui::services().dialogs = &qt_dialogs_;
        QObject::connect(&answer_, &QTimer::timeout, [this] { answer_dialog(); });
        answer_.start(2);
        QObject::connect(&answer_boxes_, &QTimer::timeout, [this] { answer_box(); });
        answer_boxes_.start(2);
    }
    void TearDown() override {
        answer_.stop();
        answer_boxes_.stop();
        DeviceFixture::TearDown();
        pdf_printer_.reset();
    }

    // Qt's printer with no default printer, as the service: every print-out goes to a PDF
    // file, the one DORVANEX_PRINT_PDF names or one chosen in Qt's print dialog. The
    // services go back to the test doubles at the end.
    app::QtPrinter& pdf_printer() {
        app::QtPrinter& printer = pdf_printer_.emplace();
        printer.default_printer = [] { return std::unique_ptr<QPrinter>(); };
        ui::services().printer = &printer;
        return printer;
    }

    void answer_box() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxes_seen_.push_back(box->text().toStdString());
        // Qt's own question whether to overwrite the PDF file typed in its print dialog:
        // yes, as the technician who typed that name.
        if (qobject_cast<QPrintDialog*>(box->parentWidget()) && box->button(QMessageBox::Yes))
            return box->button(QMessageBox::Yes)->click();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box,
                        boxes_seen_.size() > 5 ? Qt::Key_Escape : Qt::Key_Return);
    }
    void answer_dialog() {
        if (auto* pd = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
            return answer_print(*pd);
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fd || !fd->isVisible()) return;
        if (fd == last_dialog_) {
            ++refused_;
            QTest::keyClick(fd, Qt::Key_Escape);
            return;
        }
        last_dialog_ = fd;
        auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed_ = name->text().toStdString();
        if (typed_) name->setText(QString::fromStdString(*typed_));
        QTest::keyClick(name, Qt::Key_Return);
    }
    // Qt's print dialog (no default printer): the PDF file typed into its name field and
    // Enter, which prints. One that is still up did not take it and is left with Esc.
    void answer_print(QPrintDialog& pd) {
        if (!pd.isVisible()) return;
        if (&pd == last_print_) {
            ++refused_;
            QTest::keyClick(&pd, Qt::Key_Escape);
            return;
        }
        last_print_ = &pd;
        auto* name = pd.findChild<QLineEdit*>("filename");
        ASSERT_NE(name, nullptr);
        if (typed_) name->setText(QString::fromStdString(*typed_));
        QTest::keyClick(name, Qt::Key_Return);
    }
    // The path typed, UTF-8 as Qt shows it (a byte that is no UTF-8 shows as U+FFFD);
    // none takes the proposal as it stands.
    void choose(const std::optional<std::string>& utf8_path) {
        typed_ = utf8_path;
        last_dialog_ = nullptr;
        last_print_ = nullptr;
        boxes_seen_.clear();
    }

    app::QtMessageBoxes qt_boxes_;
    app::QtFileDialogs qt_dialogs_;
    QTimer answer_, answer_boxes_;
    std::optional<app::QtPrinter> pdf_printer_;
    std::optional<std::string> typed_;
    std::string proposed_;  // what the name field showed when the dialog came up
    QPointer<QFileDialog> last_dialog_;
    QPointer<QPrintDialog> last_print_;
    int refused_ = 0;
    std::vector<std::string> boxes_seen_;  // UTF-8, as Qt shows them
};

// Each name is written as typed and read back from there. Beside it lies a decoy under
// the name's Windows-1252 bytes (the name the file used to get, "?" for a letter the
// code page lacks): the save neither asks to overwrite it nor touches it, and the load
// never reads it.
TEST_F(QtFileNames, AConfigurationIsSavedAndLoadedUnderTheNameTyped) {
    const struct {
        const char* what;
        std::string folder, file;  // UTF-8
    } cases[] = {
        {"a folder with an umlaut", "Kläranlage Nord", "TT-101.krv"},
        {"a file name with an umlaut", "", "Prüfstand.krv"},
        {"a letter outside Windows-1252", "Gdańsk", "Zakład.krv"},
    };
    ASSERT_TRUE(start());
    auto& m = main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / c.folder;
        const fs::path file = folder / c.file;
        const fs::path decoy = platform::system_to_cp1252(file.string());
        ASSERT_NE(decoy, file);
        fs::create_directories(folder);
        fs::create_directories(decoy.parent_path());
        { std::ofstream(decoy) << "not the file chosen\n"; }
        boxes_seen_.clear();
        refused_ = 0;

        const std::string comment = std::string("Pr\xFC") + "fung " + c.what;
        m.Komentar.set_text(comment);
        model::param_image[7] = 4711;
        choose(file.string());
        click(m.m_dat_save);
        EXPECT_EQ(refused_, 0);
        EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
        ASSERT_TRUE(fs::is_regular_file(file)) << "on disk under the name shown";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        if (!c.folder.empty()) {
            EXPECT_EQ(names, (std::vector<std::string>{c.file, c.file + ".lock"}))
                << "nothing else in the folder";
        }
        EXPECT_EQ(bytes_of(decoy), "not the file chosen\n");

        m.Komentar.set_text("changed");
        model::param_image[7] = 0;
        choose(file.string());
        click(m.m_dat_load);
        EXPECT_EQ(refused_, 0) << "the open dialog takes the name";
        EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
        EXPECT_EQ(m.Komentar.text(), comment);
        EXPECT_EQ(model::param_image[7], 4711);
        EXPECT_EQ(mainwin::config_file_name, file.string());
    }
}

// Every regular file under the folder but the connection settings the main window keeps
// in the working folder.
std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().rfind("krv_con.cfg", 0) != 0)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The process's working folder from construction to destruction.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : was_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(was_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    fs::path was_;
};

// The working folder and the folder a configuration goes to, each named in ASCII, in
// UTF-8 beyond ASCII and with a byte that is no UTF-8 (0xFC, an older system's umlaut):
// Qt shows that byte as U+FFFD and can neither list, stat nor enter such a folder. The
// name typed as Qt shows it (relative to the working folder at a first start there), the
// proposal of the last path taken as it stands while Qt's dialog opens in another folder
// and at a first start, and the path typed for the load: each is the file under exactly
// its bytes; a missing one is the load's own message. Qt shows no box of its own and
// nothing lands anywhere else.
TEST_F(QtFileNames, AConfigurationLandsUnderItsOwnBytesInEveryKindOfFolder) {
    const struct {
        const char* kind;
        std::string name;
    } folders[] = {{"ASCII", "Werk"},
                   {"UTF-8", "Kläranlage"},
                   {"0xFC",
                    "Pr\xFC"
                    "f"}};
    ASSERT_TRUE(start());
    auto& m = main();
    platform::DiskFiles files;  // paths from the working folder, as in the program
    ui::services().files = &files;
    const fs::path root = fs::canonical(dir_);
    // Qt's file dialog opens where the last one stood, as any dialog's setDirectory leaves
    // it. A folder that is gone, in a folder that is gone, opens it in the working folder,
    // as at a first start there.
    QFileDialog last;
    const auto next_dialog_opens_in = [&last](const fs::path& folder) {
        last.setDirectory(QFile::decodeName(folder.c_str()));
    };
    const fs::path gone = root / "gone" / "gone", elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string exists = platform::to_utf8(texts::msg_file_exists);
    const std::string not_config = platform::to_utf8(texts::msg_not_config_file);
    int row = 0;
    for (const auto& w : folders) {
        for (int t = -1; t < 3; ++t) {
            const std::string in = t < 0 ? std::string() : folders[t].name;
            SCOPED_TRACE(
                std::string("working folder ") + w.kind + ", the file " +
                (t < 0 ? "in it" : std::string("in a folder of it in ") + folders[t].kind));
            const fs::path work = root / ("row" + std::to_string(row++)) / w.name;
            const fs::path file = work / in / "TT-101.krv";
            fs::create_directories(file.parent_path());
            const InFolder working(work);
            m.Komentar1.set_text("");  // the save proposes the last path
            mainwin::config_file_name.clear();
            refused_ = 0;

            m.Komentar.set_text("first");
            next_dialog_opens_in(gone);
            choose((fs::path(in) / "TT-101.krv").string());
            click(m.m_dat_save);
            EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
            EXPECT_TRUE(fs::is_regular_file(file)) << "typed";

            const struct {
                const char* what;
                fs::path opens_in;
                const char* comment;
            } proposals[] = {{"another folder", elsewhere, "second"},
                             {"a first start", gone, "third"}};
            for (const auto& p : proposals) {
                SCOPED_TRACE(std::string("the proposal while the dialog opens in ") + p.what);
                m.Komentar.set_text(p.comment);
                next_dialog_opens_in(p.opens_in);
                choose(std::nullopt);
                click(m.m_dat_save);
                // The name alone where Qt enters its folder, else the path from where the
                // dialog stands.
                const fs::path from = p.opens_in == gone ? work : elsewhere;
                EXPECT_EQ(
                    proposed_,
                    file.string().find('\xFC') == std::string::npos
                        ? "TT-101.krv"
                        : QFile::decodeName(file.lexically_relative(from).c_str()).toStdString());
                EXPECT_EQ(boxes_seen_, std::vector<std::string>{exists});
                EXPECT_NE(bytes_of(file).find(p.comment), std::string::npos);
            }

            m.Komentar.set_text("changed");
            choose(file.string());
            click(m.m_dat_load);
            EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
            EXPECT_EQ(m.Komentar.text(), "third");
            EXPECT_EQ(mainwin::config_file_name, file.string());

            choose((file.parent_path() / "missing.krv").string());
            click(m.m_dat_load);
            EXPECT_EQ(boxes_seen_, std::vector<std::string>{not_config});

            EXPECT_EQ(refused_, 0) << "every dialog took its name";
            EXPECT_EQ(files_under(work.parent_path()),
                      (std::vector<fs::path>{file, file.string() + ".lock"}));
            EXPECT_EQ(files_under(elsewhere), std::vector<fs::path>{});
        }
    }
    for (const auto& e : fs::recursive_directory_iterator(root))
        EXPECT_EQ(e.path().string().find("\xEF\xBF\xBD"), std::string::npos) << e.path();
}

// A name that Qt shows with U+FFFD where no entry of its folder, or more than one, shows
// so cannot be given back as bytes: it is refused with the name and the reason, and the
// save writes nothing and the load takes nothing.
TEST_F(QtFileNames, ANameQtCannotGiveBackIsRefusedWithIt) {
    ASSERT_TRUE(start());
    auto& m = main();
    const std::string d = fs::canonical(dir_).string();
    fs::create_directories(dir_ /
                           "Pr\xFC"
                           "f");
    fs::create_directories(dir_ /
                           "Pr\xE4"
                           "f");
    const std::string shown_alike = d +
                                    "/Pr\xEF\xBF\xBD"
                                    "f/TT-101.krv";
    const std::string refused = "Path/File access error\n";
    const std::string reason = "\nInvalid or incomplete multibyte or wide character";
    const struct {
        const char* what;
        ui::Control& menu;
        std::string typed, box;
    } cases[] = {
        {"a save into either of two folders Qt shows alike", m.m_dat_save, shown_alike,
         refused + d + "/Pr?f/TT-101.krv" + reason},
        {"a load from either of them", m.m_dat_load, shown_alike,
         refused + d + "/Pr?f/TT-101.krv" + reason},
        {"a save into a folder no entry is shown as", m.m_dat_save,
         d + "/Kl\xEF\xBF\xBD"
             "r/TT-101.krv",
         refused + d + "/Kl?r/TT-101.krv" + reason},
        {"a load of a file no entry is shown as", m.m_dat_load, d + "/TT\xEF\xBF\xBD.krv",
         refused + d + "/TT?.krv" + reason},
    };
    const std::vector<fs::path> before = files_under(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mainwin::config_file_name = "before";
        m.Komentar.set_text("kept");
        refused_ = 0;
        choose(c.typed);
        click(c.menu);
        EXPECT_EQ(refused_, 0);
        EXPECT_EQ(boxes_seen_, std::vector<std::string>{c.box});
        EXPECT_EQ(mainwin::config_file_name, "before") << "as a cancel";
        EXPECT_EQ(m.Komentar.text(), "kept");
        EXPECT_EQ(files_under(dir_), before);
    }
}

// A print-out to DORVANEX_PRINT_PDF lands under exactly the bytes of its name, a byte that
// is no UTF-8 and a letter beyond ASCII alike; one that cannot be written is the printer
// fault first, then the file and the system's reason, as the box shows it. A PDF file
// chosen in Qt's print dialog (there is no default printer) goes the same way: a name Qt
// shows with U+FFFD for no entry is refused with it, and a full disk, which Qt's own PDF
// printer would leave a cut file on without a word, is told and leaves nothing.
TEST_F(QtFileNames, APrintOutLandsUnderItsNameOrIsToldWithIt) {
    ASSERT_TRUE(start());
    pdf_printer();
    platform::set_fault_language(platform::FaultLanguage::german);
    const SmallFileSystem read_only(dir_ / "ro", 64, true);
    const std::string d = dir_.string();
    const struct {
        const char* what;
        fs::path pdf;
        std::string box;  // UTF-8; none when the print-out is written
    } cases[] = {
        {"a byte that is no UTF-8",
         dir_ /
             "Pr\xFC"
             "f" /
             "TT-101\xFC.pdf",
         ""},
        {"UTF-8 beyond ASCII", dir_ / "Prüf" / "Schuß.pdf", ""},
        {"a missing folder", dir_ / "no-such-folder" / "x.pdf",
         "Druckerfehler\n" + d + "/no-such-folder/x.pdf\nNo such file or directory"},
        {"a missing folder that is no UTF-8", dir_ / "Kl\xE4r" / "x.pdf",
         "Druckerfehler\n" + d + "/Kl?r/x.pdf\nNo such file or directory"},
        {"a read-only file system", dir_ / "ro" / "x.pdf",
         "Druckerfehler\n" + d + "/ro/x.pdf\nRead-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pdf.parent_path() == dir_ / "ro" && !read_only.mounted()) continue;
        if (c.box.empty()) fs::create_directories(c.pdf.parent_path());
        const ScopedEnv env("DORVANEX_PRINT_PDF", c.pdf.string());
        boxes_seen_.clear();
        click(main().m_dat_print);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
            EXPECT_EQ(bytes_of(c.pdf).substr(0, 5), "%PDF-");
            std::vector<fs::path> names;
            for (const auto& e : fs::directory_iterator(c.pdf.parent_path()))
                names.push_back(e.path());
            EXPECT_EQ(names, std::vector<fs::path>{c.pdf}) << "nothing else in the folder";
        } else {
            EXPECT_EQ(boxes_seen_, std::vector<std::string>{c.box});
            EXPECT_FALSE(fs::exists(c.pdf));
        }
    }

    const SmallFileSystem full(dir_ / "full", 64);
    if (full.mounted()) {
        // Full to the last block: an empty file still goes in, as Qt's dialog tries one.
        std::ofstream fill(dir_ / "full" / "fill", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 128 && fill; ++i) fill << block << std::flush;
    }
    const struct {
        const char* what;
        std::string typed;  // UTF-8, as Qt shows it
        fs::path pdf;       // where it lands; empty when nowhere
        std::string box;
    } dialog_cases[] = {
        {"UTF-8 beyond ASCII", (dir_ / "Prüf" / "Maß.pdf").string(), dir_ / "Prüf" / "Maß.pdf", ""},
        {"a name Qt shows with U+FFFD for no entry",
         d + "/Pr\xEF\xBF\xBD"
             "f.pdf",
         {},
         "Fehler beim Zugriff auf Pfad/Datei\n" + d +
             "/Pr?f.pdf\nInvalid or incomplete multibyte or wide character"},
        {"a full disk",
         (dir_ / "full" / "x.pdf").string(),
         {},
         "Druckerfehler\n" + d + "/full/x.pdf\nNo space left on device"},
    };
    for (const auto& c : dialog_cases) {
        SCOPED_TRACE(std::string("print dialog: ") + c.what);
        if (c.typed.find("/full/") != std::string::npos && !full.mounted()) continue;
        const ScopedEnv env("DORVANEX_PRINT_PDF", std::nullopt);
        if (!c.pdf.empty()) fs::create_directories(c.pdf.parent_path());
        const std::vector<fs::path> before_print = files_under(dir_);
        choose(c.typed);
        refused_ = 0;
        click(main().m_dat_print);
        EXPECT_EQ(refused_, 0) << "the dialog took the name";
        if (c.box.empty()) {
            EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
            EXPECT_EQ(bytes_of(c.pdf).substr(0, 5), "%PDF-");
        } else {
            EXPECT_EQ(boxes_seen_, std::vector<std::string>{c.box});
            EXPECT_EQ(files_under(dir_), before_print) << "nothing left anywhere";
        }
    }
    platform::set_fault_language(platform::FaultLanguage::english);
}

// An earlier print-out stays whole unless the new one is written whole: a size limit that
// cuts the write short and a disk full to the last block (also for a PDF file chosen in
// Qt's print dialog) are told as any print-out that cannot be written, with the file and
// the reason, and leave no temporary file. A name that is a link to a file elsewhere
// (beyond ASCII, both) stays a link, and the file it names gets the whole print-out.
TEST_F(QtFileNames, AnEarlierPrintOutStaysUnlessTheNewOneIsWrittenWhole) {
    ASSERT_TRUE(start());
    pdf_printer();
    platform::set_fault_language(platform::FaultLanguage::german);
    const std::string earlier = "%PDF-1.4 an earlier print-out\n";
    const auto put = [](const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    };
    const auto temporaries = [](const fs::path& folder) {
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".new-") != std::string::npos)
                names.push_back(e.path());
        return names;
    };
    const auto whole_pdf = [](const std::string& b) {
        return b.rfind("%PDF-", 0) == 0 && b.find("%%EOF") != std::string::npos &&
               b.find("%%EOF") + 7 >= b.size();
    };

    const fs::path link = dir_ / "Berichte" / "letzter Prüfbericht.pdf";
    const fs::path target = dir_ / "Ablage" / "Prüfbericht Nr. 1.pdf";
    put(target, earlier);
    fs::create_directories(link.parent_path());
    fs::create_symlink("../Ablage/Prüfbericht Nr. 1.pdf", link);
    {
        const ScopedEnv env("DORVANEX_PRINT_PDF", link.string());
        boxes_seen_.clear();
        click(main().m_dat_print);
        EXPECT_TRUE(boxes_seen_.empty()) << boxes_seen_.front();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "../Ablage/Prüfbericht Nr. 1.pdf");
        EXPECT_TRUE(whole_pdf(bytes_of(target))) << bytes_of(target).size() << " bytes";
        EXPECT_EQ(temporaries(target.parent_path()), std::vector<fs::path>{});
    }

    const fs::path limited = dir_ / "Prüf" / "Maß.pdf";
    put(limited, earlier);
    {
        const ScopedEnv env("DORVANEX_PRINT_PDF", limited.string());
        boxes_seen_.clear();
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        rlimit small = was;
        small.rlim_cur = 1024;  // far less than a page of PDF
        const auto signal_was = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        click(main().m_dat_print);
        ::setrlimit(RLIMIT_FSIZE, &was);
        ::signal(SIGXFSZ, signal_was);
        EXPECT_EQ(boxes_seen_, std::vector<std::string>{"Druckerfehler\n" + limited.string() +
                                                        "\nFile too large"});
        EXPECT_EQ(bytes_of(limited), earlier);
        EXPECT_EQ(temporaries(limited.parent_path()), std::vector<fs::path>{});
    }

    const SmallFileSystem full(dir_ / "full", 64);
    if (!full.mounted()) {
        platform::set_fault_language(platform::FaultLanguage::english);
        GTEST_SKIP() << "this test may not mount a small file system";
    }
    const fs::path by_env = dir_ / "full" / "Schuß.pdf", by_dialog = dir_ / "full" / "Maß.pdf";
    put(by_env, earlier);
    put(by_dialog, earlier);
    {
        std::ofstream fill(dir_ / "full" / "fill", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 128 && fill; ++i) fill << block << std::flush;
    }
    {
        const ScopedEnv env("DORVANEX_PRINT_PDF", by_env.string());
        boxes_seen_.clear();
        click(main().m_dat_print);
        EXPECT_EQ(boxes_seen_, std::vector<std::string>{"Druckerfehler\n" + by_env.string() +
                                                        "\nNo space left on device"});
    }
    {
        const ScopedEnv env("DORVANEX_PRINT_PDF", std::nullopt);
        choose(by_dialog.string());
        refused_ = 0;
        click(main().m_dat_print);
        EXPECT_EQ(refused_, 0) << "the dialog took the name";
        // Qt's own question whether to overwrite it comes first.
        ASSERT_EQ(boxes_seen_.size(), 2U);
        EXPECT_NE(boxes_seen_[0].find("overwrite"), std::string::npos) << boxes_seen_[0];
        EXPECT_EQ(boxes_seen_[1],
                  "Druckerfehler\n" + by_dialog.string() + "\nNo space left on device");
    }
    EXPECT_EQ(bytes_of(by_env), earlier);
    EXPECT_EQ(bytes_of(by_dialog), earlier);
    EXPECT_EQ(temporaries(dir_ / "full"), std::vector<fs::path>{});
    platform::set_fault_language(platform::FaultLanguage::english);
}

// The services' faults name the path and give the system's reason as they came; the box
// shows every letter Windows-1252 has, "?" for the others and for a byte that is no
// UTF-8. German, as the technician's desktop speaks it.
TEST_F(QtFileNames, FaultsShowThePathAndTheSystemsReasonAsTheyCame) {
    const auto german = german_locale("UTF-8");
    if (!german) GTEST_SKIP() << "no German locale on this system";
    const UseLocale speaking(*german);
    ASSERT_TRUE(speaking.ok());
    platform::set_fault_language(platform::FaultLanguage::german);
    const std::string d = dir_.string();

    // Another program holds a pseudo-terminal that a link in a folder with an umlaut names.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    fs::create_directories(dir_ / "Gerät");
    fs::create_symlink(::ptsname(master), dir_ / "Gerät" / "Schnittstelle");

    const auto open_fault = [](const std::string& device,
                               platform::SerialPort* holder = nullptr) -> std::string {
        const ScopedEnv env("DORVANEX_COM1", device);
        if (holder) {
            holder->set_port_number(1);
            holder->open();
        }
        const auto port = platform::make_posix_serial_port();
        port->set_port_number(1);
        try {
            port->open();
        } catch (const platform::Fault& f) {
            return f.text();
        }
        return "opened";
    };
    const auto store_fault = [](const fs::path& file) -> std::string {
        platform::FileRegistry reg(file);
        try {
            reg.key_exists("K");
        } catch (const platform::Fault& f) {
            return f.text();
        }
        return "read";
    };
    fs::create_directories(dir_ / "Prüf");
    { std::ofstream(dir_ / "Prüf" / "registry") << "\x01 kein Einstellungsspeicher\n"; }
    fs::create_directories(dir_ / "Kläranlage" / "registry");
    fs::create_directories(dir_ / "Kläranlage Nord" / "TT-101.krv");
    const auto save_fault = [this](const std::string& file) -> std::string {
        try {
            files_->write_all(file, "x");
        } catch (const platform::Fault& f) {
            return f.text();
        }
        return "saved";
    };
    const auto holder = platform::make_posix_serial_port();

    const struct {
        const char* what;
        std::string text;  // the fault's text (Windows-1252)
        std::string box;   // what the box shows (UTF-8)
    } cases[] = {
        {"a port missing in a folder with an umlaut", open_fault(d + "/Prüf/ttyUSB0"),
         "Ungültige Schnittstellennummer (" + d +
             "/Prüf/ttyUSB0): Datei oder Verzeichnis nicht gefunden"},
        {"a port in use", open_fault(d + "/Gerät/Schnittstelle", holder.get()),
         "Schnittstelle wird bereits verwendet (" + d +
             "/Gerät/Schnittstelle): Das Gerät oder die Ressource ist belegt"},
        {"a letter Windows-1252 lacks", open_fault(d + "/Zakład/ttyUSB0"),
         "Ungültige Schnittstellennummer (" + d +
             "/Zak?ad/ttyUSB0): Datei oder Verzeichnis nicht gefunden"},
        {"a byte that is no UTF-8", open_fault(d + "/Pr\xFC" + "f/ttyUSB0"),
         "Ungültige Schnittstellennummer (" + d +
             "/Pr?f/ttyUSB0): Datei oder Verzeichnis nicht gefunden"},
        {"a damaged settings store", store_fault(dir_ / "Prüf" / "registry"),
         "Die Einstellungsdatei ist beschädigt\n" + d + "/Prüf/registry"},
        {"a settings store that is a folder", store_fault(dir_ / "Kläranlage" / "registry"),
         "Die Einstellungsdatei kann nicht gelesen werden\n" + d +
             "/Kläranlage/registry\nIst ein Verzeichnis"},
        {"a save over a folder", save_fault("Kläranlage Nord/TT-101.krv"),
         "Fehler beim Zugriff auf Pfad/Datei\n" + d + "/Kläranlage Nord/TT-101.krv"},
    };
    holder->close();
    ::close(master);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_seen_.clear();
        ui::msg_box(c.text, ui::mb_ok);
        ASSERT_EQ(boxes_seen_.size(), 1u);
        EXPECT_EQ(boxes_seen_[0], c.box);
    }
    platform::set_fault_language(platform::FaultLanguage::english);
}

}  // namespace
}  // namespace dvx::testing
