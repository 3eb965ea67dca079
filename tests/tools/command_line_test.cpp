// What the programs and scripts say to their command line, run as real processes:
// --help prints the usage on stdout and ends with 0; a wrong argument names itself on
// stderr and ends with 2, before anything is installed, built or started. The scripts
// run with a PATH that has only bash and dirname, so one that went on past its options
// would fail at once instead of installing or building.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/locales.h"

namespace dvx::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Where and how a run goes beyond its arguments.
struct Setting {
    std::vector<std::string> env;  // "NAME=VALUE" in place of ours, or "NAME" for none
    fs::path folder;               // the folder it starts in, empty for ours
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("dvx-cli-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        for (const char* tool : {"bash", "dirname"})
            fs::create_symlink(fs::path("/usr/bin") / tool, dir_ / "bin" / tool);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // A started run: its process and the files its output goes to.
    struct Started {
        pid_t pid = 0;  // 0: not started
        fs::path out, err;
    };

    // Runs `args` in the test's folder with stdin from /dev/null; a run that hangs (a
    // program that went on to start) is ended after 20 s by timeout(1).
    Outcome run(const std::vector<std::string>& args, const Setting& setting = {}) {
        return finish(start(args, 0, setting));
    }

    // Starts `args` as run does, its output in files of its own (`tag`), so that several
    // runs can go at once. The environment holds only PATH (bin/), HOME (the test's
    // folder) and QT_QPA_PLATFORM=offscreen, as `setting` changes them.
    Started start(const std::vector<std::string>& args, int tag, const Setting& setting = {}) {
        std::vector<std::string> full = {"/usr/bin/timeout", "20"};
        full.insert(full.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : full) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"PATH=" + (dir_ / "bin").string(), "HOME=" + dir_.string(),
                                        "QT_QPA_PLATFORM=offscreen"};
        for (const std::string& change : setting.env) {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
            if (change.size() > name.size()) env.push_back(change);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        Started st;
        st.out = dir_ / ("out-" + std::to_string(tag) + ".txt");
        st.err = dir_ / ("err-" + std::to_string(tag) + ".txt");
        const fs::path& out = st.out;
        const fs::path& err = st.err;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (!setting.folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, setting.folder.c_str());
        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned == 0) st.pid = pid;
        return st;
    }

    static Outcome finish(const Started& st) {
        Outcome r;
        if (st.pid == 0) return r;
        int status = 0;
        ::waitpid(st.pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(st.out);
        r.err = read(st.err);
        return r;
    }

    fs::path dir_;
};

struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;  // on stdout for exit code 0, on stderr otherwise
};

void check(const Case& c, const Outcome& r) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(r.code, c.code) << "stdout: " << r.out << "\nstderr: " << r.err;
    const std::string& where = c.code == 0 ? r.out : r.err;
    EXPECT_NE(where.find(c.says), std::string::npos) << where;
    EXPECT_TRUE(is_utf8(r.out)) << r.out;
    EXPECT_TRUE(is_utf8(r.err)) << r.err;
    if (c.code == 0)
        EXPECT_EQ(r.err, "");
    else
        EXPECT_EQ(r.out, "");
}

TEST_F(CommandLine, ProgramsAnswerHelpAndNameAWrongArgument) {
    const std::string app = DVX_EXE, sim = DVX_SIM_PROGRAM;
    const std::string folder = dir_.string(), missing = (dir_ / "none.preset").string();
    const std::string link = (dir_ / "bus").string();
    std::vector<Case> cases = {
        {{app, "--help"}, 0, "Usage: dorvanex [--simulate]"},
        {{app, "-h"}, 0, "--preset [COMn=]FILE"},
        {{app, "--help"}, 0, "\n  DORVANEX_REGISTRY "},
        {{app, "--help"}, 0, "\n  DORVANEX_COM<n> "},
        {{app, "--help"}, 0, "\n  DORVANEX_PRINT_PDF "},
        {{app, "--help"}, 0, "\n  $XDG_CONFIG_HOME/dorvanex/ports.conf\n"},
        {{app, "--help"}, 0, "\nLanguage: German, English or Dutch, the LANGUAGE value"},
        {{app, "--help"}, 0, "\n  --workdir DIR "},
        {{app, "--help"}, 0, " dorvanex --workdir \"~/dorvanex\""},
        {{app, "--help"}, 0, "(~/dorvanex from the desktop entry)"},
        {{app, "--help"}, 0, "\nbulk set or a Program stopped part way. A second one ends it"},
        {{app, "--version"}, 0, "dorvanex " DVX_VERSION "\n"},
        {{app, "--simulate", "--version"}, 0, "dorvanex " DVX_VERSION "\n"},
        {{app, "--bogus"}, 2, "dorvanex: unknown option --bogus\nUsage: dorvanex"},
        {{app, "stray"}, 2, "dorvanex: unexpected argument stray\n"},
        {{app, "--simulate", "--bogus", "--help"}, 2, "unknown option --bogus"},
        {{app, "--preset", "COM99=x"}, 2, "dorvanex: no such port COM99\n"},
        {{app, "--preset", "COMx=a.preset"}, 2, "dorvanex: no such port COMx\n"},
        {{app, "--preset", "COM2="}, 2, "dorvanex: --preset COM2= names no file\n"},
        {{app, "--preset"}, 2, "dorvanex: --preset needs a file"},
        {{app, "--preset", "a", "--preset", "COM1=b"}, 2, "dorvanex: two presets for COM1\n"},
        {{app, "--screenshot"}, 2, "dorvanex: --screenshot needs a file\n"},
        {{app, "--workdir"}, 2, "dorvanex: --workdir needs a folder\nUsage: dorvanex"},
        {{app, "--simulate", "--workdir", ""}, 2, "dorvanex: --workdir needs a folder\n"},
        {{app, "--workdir", "a", "--workdir", "b"}, 2, "dorvanex: --workdir given twice\n"},
        // Made with its parents, but not through a file; told without the usage.
        {{app, "--simulate", "--workdir", folder + "/plain/work"},
         2,
         "dorvanex: cannot use the working folder " + folder + "/plain/work: Not a directory\n"},
        {{app, "--preset", missing},
         2,
         "dorvanex: cannot read preset file " + missing + ": No such file or directory\n"},
        {{app, "--preset", "COM3=" + folder},
         2,
         "dorvanex: cannot read preset file " + folder + ": Is a directory\n"},
        {{sim, "--help"}, 0, "Usage: dorvanex-sim --pty PATH"},
        {{sim, "--version"}, 0, "dorvanex-sim " DVX_VERSION "\n"},
        {{sim, "--bogus"}, 2, "dorvanex-sim: unknown option --bogus\nUsage: dorvanex-sim"},
        {{sim}, 2, "dorvanex-sim: --pty PATH is required\n"},
        {{sim, "--pty"}, 2, "dorvanex-sim: --pty needs a path\n"},
        {{sim, "--pty", link, "--bus-mode", "3"}, 2, "dorvanex-sim: --bus-mode takes 0, 1 or 2\n"},
        {{sim, "--pty", link, "--preset", missing},
         2,
         "dorvanex-sim: cannot read preset file " + missing + ": No such file or directory\n"},
        {{DVX_BENCH_APP, "--help"}, 0, "Usage: dorvanex_bench [PROGRAM]"},
        {{DVX_BENCH_APP, "--bogus"}, 2, "dorvanex_bench: unknown option --bogus\n"},
        {{DVX_BENCH_APP, missing},
         2,
         "dorvanex_bench: cannot run " + missing + ": No such file or directory\n"},
        {{DVX_BENCH_READ, "--help"}, 0, "Usage: read_program_bench"},
        {{DVX_BENCH_READ, "--bogus"}, 2, "read_program_bench: unknown option --bogus\n"},
        {{DVX_BENCH_LINK, "--help"}, 0, "Usage: link_bench [ROUNDS]"},
        {{DVX_BENCH_LINK, "--bogus"}, 2, "link_bench: unknown option --bogus\n"},
        {{DVX_BENCH_LINK, "0"}, 2, "link_bench: not a number of rounds from 1 to 1000000: 0\n"},
        {{DVX_BENCH_LINK, "20x"}, 2, "link_bench: not a number of rounds from 1 to 1000000: 20x\n"},
        // One rule everywhere: a wrong argument anywhere wins over --help and --version.
        {{app, "--help", "--bogus"}, 2, "dorvanex: unknown option --bogus\n"},
        {{sim, "--version", "stray"}, 2, "dorvanex-sim: unexpected argument stray\n"},
        {{sim, "--pty", link, "--pty", link}, 2, "dorvanex-sim: --pty given twice\n"},
        {{app, "--screenshot", "a.png", "--screenshot", "b.png"},
         2,
         "dorvanex: --screenshot given twice\n"},
        // What a value means is checked once the line is sound and asks for no usage.
        {{app, "--preset", "COM99=x", "--help"}, 0, "Usage: dorvanex [--simulate]"},
        {{sim, "--bus-mode", "7", "--version"}, 0, "dorvanex-sim " DVX_VERSION "\n"},
        {{DVX_BENCH_APP, "--version"}, 0, "dorvanex_bench " DVX_VERSION "\n"},
        {{DVX_BENCH_READ, "--version"}, 0, "read_program_bench " DVX_VERSION "\n"},
        {{DVX_BENCH_READ, "stray"}, 2, "read_program_bench: unexpected argument stray\n"},
        {{DVX_BENCH_LINK, "--version"}, 0, "link_bench " DVX_VERSION "\n"},
        {{DVX_BENCH_LINK, "5", "6"}, 2, "link_bench: unexpected argument 6\n"},
        {{DVX_BENCH_REGISTRY, "--help"}, 0, "Usage: registry_bench [FOLDER]"},
        {{DVX_BENCH_REGISTRY, "--version"}, 0, "registry_bench " DVX_VERSION "\n"},
        {{DVX_BENCH_REGISTRY, "--bogus"}, 2, "registry_bench: unknown option --bogus\nUsage: "},
        {{DVX_BENCH_REGISTRY, folder, "more"}, 2, "registry_bench: unexpected argument more\n"},
        // Whatever the arguments hold, the terminal gets UTF-8: a name as given, a byte
        // that is no UTF-8 as "?".
        {{app, "--bogus\xFC"}, 2, "dorvanex: unknown option --bogus?\n"},
        {{app, "--preset", folder + "/Prüf.preset"},
         2,
         "dorvanex: cannot read preset file " + folder +
             "/Prüf.preset: No such file or directory\n"},
        {{app, "--preset", folder + "/Pr\xFC.preset"},
         2,
         "dorvanex: cannot read preset file " + folder +
             "/Pr?.preset: No such file or directory\n"},
        {{sim, "--pty", link, "--preset", folder + "/Zakład\xFC.preset"},
         2,
         "dorvanex-sim: cannot read preset file " + folder +
             "/Zakład?.preset: No such file or directory\n"},
        {{DVX_BENCH_REGISTRY, "--bogus\xFC"}, 2, "registry_bench: unknown option --bogus?\n"},
    };
#ifdef DVX_BENCH_UI  // Google Benchmark's own flags
    cases.push_back({{DVX_BENCH_UI, "--help"}, 0, "--benchmark_filter"});
    cases.push_back({{DVX_BENCH_UI, "--bogus"}, 2, "unrecognized command-line flag: --bogus\n"});
#endif
    std::ofstream(dir_ / "plain") << "a file, not a folder\n";
    // Every run refuses or answers before it does anything, so they all go at once.
    std::vector<Started> started;
    for (std::size_t i = 0; i < cases.size(); ++i)
        started.push_back(start(cases[i].args, static_cast<int>(i)));
    for (std::size_t i = 0; i < cases.size(); ++i) check(cases[i], finish(started[i]));
    const Case no_home = {{app, "--simulate", "--workdir", "~/work"},
                          2,
                          "dorvanex: --workdir ~/work needs HOME\nUsage: dorvanex"};
    check(no_home, run(no_home.args, {{"HOME"}, {}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "a refused start leaves no link";
}

// The arguments of a desktop entry's Exec line: split at blanks, a double-quoted one
// whole, "\\" escaping the next character inside quotes.
std::vector<std::string> exec_arguments(const std::string& exec) {
    std::vector<std::string> args;
    std::string arg;
    bool quoted = false, in_arg = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            arg += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            in_arg = true;
        } else if (c == ' ' && !quoted) {
            if (in_arg) args.push_back(arg);
            arg.clear();
            in_arg = false;
        } else {
            arg += c;
            in_arg = true;
        }
    }
    if (in_arg) args.push_back(arg);
    return args;
}

// An install into a prefix of its own: the program with its desktop entry and both
// icons, the PNG a real 64-pixel picture, and the simulator program, which runs. The
// entry's Exec line, run from "/" as a desktop may start it, works in ~/dorvanex, made
// at that start.
TEST_F(CommandLine, InstallPutsTheIconsAndTheSimulatorInPlace) {
    const fs::path prefix = dir_ / "prefix";
    const Outcome r = run({DVX_CMAKE, "--install", DVX_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::vector<std::string> installed;
    for (const auto& e : fs::recursive_directory_iterator(prefix))
        if (e.is_regular_file()) installed.push_back(fs::relative(e.path(), prefix).string());
    std::sort(installed.begin(), installed.end());
    const std::vector<std::string> expected = {
        "bin/dorvanex",
        "bin/dorvanex-sim",
        "share/applications/dorvanex.desktop",
        "share/icons/hicolor/64x64/apps/dorvanex.png",
        "share/icons/hicolor/scalable/apps/dorvanex.svg",
    };
    EXPECT_EQ(installed, expected);

    // PNG signature, then the IHDR chunk's width and height.
    std::ifstream png(prefix / "share/icons/hicolor/64x64/apps/dorvanex.png", std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_EQ(png.gcount(), 24);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 64);
    EXPECT_EQ(be32(20), 64);

    check({{(prefix / "bin/dorvanex-sim").string(), "--version"}, 0, "dorvanex-sim " DVX_VERSION},
          run({(prefix / "bin/dorvanex-sim").string(), "--version"}));

    std::ifstream entry(prefix / "share/applications/dorvanex.desktop");
    std::string exec, icon;
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with("Exec=")) exec = line.substr(5);
        if (line.starts_with("Icon=")) icon = line.substr(5);
    }
    EXPECT_EQ(icon, "dorvanex");
    std::vector<std::string> args = exec_arguments(exec);
    ASSERT_EQ(args, (std::vector<std::string>{"dorvanex", "--workdir", "~/dorvanex"})) << exec;
    // The desktop finds the program on its PATH; ~/dorvanex is not there yet.
    args[0] = (prefix / "bin" / args[0]).string();
    const fs::path home = dir_ / "home", shot = dir_ / "first-window.png";
    fs::create_directories(home);
    args.insert(args.end(), {"--simulate", "--screenshot", shot.string()});
    const Outcome started = run(args, {{"HOME=" + home.string()}, "/"});
    EXPECT_EQ(started.code, 0) << started.err;
    EXPECT_NE(started.err.find("window \""), std::string::npos) << started.err;
    EXPECT_TRUE(fs::is_directory(home / "dorvanex"));
    EXPECT_TRUE(fs::is_regular_file(shot));
}

// Run from another folder, as a newcomer may; none of these installs or builds.
TEST_F(CommandLine, ScriptsAnswerHelpAndNameAWrongArgument) {
    const fs::path src = DVX_SOURCE_DIR;
    std::vector<Case> cases;
    for (const char* script : {"tools/run.sh", "tools/test.sh", "tools/clang-build.sh",
                               "tools/install-deps.sh", ".ci/run"}) {
        const std::string path = (src / script).string();
        const std::string name =
            fs::path(script).filename() == "run" ? ".ci/run" : fs::path(script).filename().string();
        cases.push_back({{path, "--help"}, 0, "Usage: " + std::string(script)});
        cases.push_back({{path, "--bogus"}, 2, name + ": unknown option --bogus\nUsage: "});
        cases.push_back({{path, "stray"}, 2, name + ": unexpected argument stray\n"});
    }
    const std::string run_sh = (src / "tools/run.sh").string();
    // Its own options in any order: --no-install after --bus is its own, not dorvanex's.
    cases.push_back({{run_sh, "--bus", "hzl", "--no-install", "--bogus"},
                     2,
                     "run.sh: unknown option --bogus\n"});
    cases.push_back({{run_sh, "--no-install", "--bus", "hzl4"},
                     2,
                     "run.sh: --bus takes direct, hzl or hzl3\n"});
    cases.push_back({{run_sh, "--bus"}, 2, "run.sh: --bus takes direct, hzl or hzl3\n"});
    cases.push_back({{run_sh, "--no-install", "--preset"}, 2, "run.sh: --preset needs a file\n"});
    for (const Case& c : cases) check(c, run(c.args));
}

// The packages a user without root and without sudo has: installed, the scripts go on
// (run.sh to its build, cmake, which the PATH lacks); one missing, both name it and
// run.sh's --no-install. The scripts run from a copy of tools/ with a list of packages of
// the test's own, beside the real dpkg-query, as user 65534 when the test runs as root.
TEST_F(CommandLine, InstallDepsNeedsNoRootWhenEveryPackageIsInstalled) {
    const fs::path src = DVX_SOURCE_DIR, copy = dir_ / "src";
    fs::create_directories(copy / "tools");
    for (const char* script : {"tools/install-deps.sh", "tools/run.sh", "tools/options.sh"})
        fs::copy_file(src / script, copy / script);
    fs::create_symlink("/usr/bin/dpkg-query", dir_ / "bin" / "dpkg-query");
    fs::permissions(dir_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    std::vector<std::string> as_user;
    if (::geteuid() == 0)
        as_user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    const std::string install = (copy / "tools/install-deps.sh").string();
    const std::string start_sh = (copy / "tools/run.sh").string();
    const std::string told_missing =
        "install-deps.sh: missing packages: dvx-no-such-package\n"
        "install-deps.sh: run it as root to install them (sudo is not installed); "
        "tools/run.sh --no-install builds and starts without installing\n";
    const struct {
        const char* what;
        std::string packages;  // tools/deb-packages.txt
        std::string script;
        int code;
        std::string out, err;  // what each holds
    } cases[] = {
        {"all installed", "bash\ndpkg\n", install, 0,
         "install-deps.sh: every package of tools/deb-packages.txt is installed\n", ""},
        {"all installed, run.sh", "bash\ndpkg\n", start_sh, 127,
         "install-deps.sh: every package of tools/deb-packages.txt is installed\n",
         "cmake: command not found"},
        // The last line without its line end counts too.
        {"one missing", "bash\ndvx-no-such-package\n\ndpkg", install, 1, "", told_missing},
        {"one missing, run.sh", "dvx-no-such-package", start_sh, 1, "", told_missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(copy / "tools/deb-packages.txt") << c.packages;
        std::vector<std::string> args = as_user;
        args.push_back(c.script);
        const Outcome r = run(args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.err.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace dvx::testing
