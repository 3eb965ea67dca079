/*
 * Starts child processes for tests and reports how they ended. run_together forks children that
 * block on one shared pipe until the parent closes its write end, then run work and exit with its
 * result, and the parent collects the exit codes. as_plain_user wraps run_together with a single
 * child that drops root's rights first. killed_at_step traces a child with ptrace and kills it at
 * a chosen system-call stop. The remaining classes hold a stopped lock-holding child or a mounted
 * file system for their lifetime and undo it in the destructor.
 */
#include "tests/support/processes.h"

#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace dvx::testing {

std::vector<int> run_together(int count, const std::function<int(int)>& work) {
    int start[2];
    // Without the start pipe nothing is forked, and every index reports 102.
    if (::pipe(start) != 0) return std::vector<int>(static_cast<std::size_t>(count), 102);
    std::fflush(nullptr);  // nothing buffered is written twice
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            // read returns end of file only when no write end is open anywhere; each child closes
            // its own copy first, so the wait ends when the parent closes start[1] after the last
            // fork. EINTR is retried and any other error ends the wait early.
            char c;  // the start line: end of file once the parent lets go
            for (ssize_t n = 0; (n = ::read(start[0], &c, 1)) != 0;)
                if (n < 0 && errno != EINTR) break;
            int code = 101;
            try {
                code = work(i);
            } catch (...) {
            }
            ::_exit(code);
        }
        // A failed fork stores -1 here, which is reported as 103 below.
        pids.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::vector<int> codes;
    for (const pid_t pid : pids) {
        int status = 0;
        // 103 covers a failed fork or a failed wait; a child killed by SIGKILL (9) reports 137.
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
            codes.push_back(103);
        else
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return codes;
}

int as_plain_user(const std::function<int()>& work) {
    return run_together(1, [&](int) {
        // Returns 104 when the rights cannot be dropped. setgid comes first because after setuid
        // the process may no longer change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 104;
        return work();
    })[0];
}

bool killed_at_step(int step, const std::function<int()>& work, int& code) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);  // the tracer takes over here
        int result = 101;
        try {
            result = work();
        } catch (...) {
        }
        ::_exit(result);
    }
    // 105 stays when the child cannot be started or traced.
    code = 105;
    if (pid < 0) return false;
    int status = 0;
    // TRACESYSGOOD sets bit 0x80 in the signal of system-call stops, so they differ from a real
    // SIGTRAP. EXITKILL kills the child if the tracer dies.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    // The child's own stop is not passed on; any later signal is.
    int pass = 0;
    for (int stops = 0;;) {
        // Each PTRACE_SYSCALL resumes the child to its next system-call entry or exit. If resuming
        // or waiting fails, the loop ends and the child is killed with false returned.
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, pass) != 0 || ::waitpid(pid, &status, 0) != pid)
            break;
        pass = 0;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        // Any other stop is a signal meant for the child, and it is handed back on the next
        // resume.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        if (++stops == step) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return true;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

StoppedLockHolder::StoppedLockHolder(const std::filesystem::path& file) {
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        try {
            const platform::FileLock lock(file);
            ::raise(SIGSTOP);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED is needed to see a stop of a child that is not traced. If the lock throws, the
    // child exits instead of stopping, so stopped_ stays false.
    stopped_ = pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
}

StoppedLockHolder::~StoppedLockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, int kilobytes, bool read_only)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    // mode=0777 lets a child made a plain user by as_plain_user write there.
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
    mounted_ = ::mount("dvx-small", folder.c_str(), "tmpfs", read_only ? MS_RDONLY : 0,
                       options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH unmounts even while files in it are still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

OneSecondFileSystem::OneSecondFileSystem(const std::filesystem::path& folder)
    : folder_(folder), image_(folder.string() + ".img") {
    std::filesystem::create_directories(folder);
    std::error_code ec;
    std::filesystem::remove(image_, ec);
    { std::ofstream(image_, std::ios::binary); }
    // 8 << 20 bytes is 8 MiB.
    std::filesystem::resize_file(image_, 8 << 20, ec);
    if (ec) return;
    // mount(8) sets the loop device up and frees it again at the unmount.
    const std::string mkfs = "mkfs.ext4 -q -F -I 128 '" + image_.string() + "' >/dev/null 2>&1";
    const std::string mount =
        "mount -o loop '" + image_.string() + "' '" + folder.string() + "' >/dev/null 2>&1";
    mounted_ = std::system(mkfs.c_str()) == 0 && std::system(mount.c_str()) == 0;
    // The mounted file system's root replaces the folder's own permissions, so they are set after
    // the mount.
    if (mounted_) ::chmod(folder.c_str(), 0777);
}

OneSecondFileSystem::~OneSecondFileSystem() {
    if (mounted_) {
        const std::string umount = "umount '" + folder_.string() + "' >/dev/null 2>&1";
        if (std::system(umount.c_str()) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    std::error_code ec;
    std::filesystem::remove(image_, ec);
}

}  // namespace dvx::testing
