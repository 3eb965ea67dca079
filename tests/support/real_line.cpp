/*
 * Starts the simulator program and sets environment variables for tests. SimProgram forks and
 * execs the program with --pty and the link, then counts it ready only once a full line arrives on
 * its standard output. The destructor sends SIGTERM and reaps the process, and set_cable signals
 * cable changes. ScopedEnv sets or removes one variable and puts back the earlier state at
 * destruction.
 */
#include "tests/support/real_line.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace dvx::testing {

SimProgram::SimProgram(const std::string& program, const std::string& link,
                       const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) return;
    // The argument list is built before the fork: the child only execs.
    std::vector<std::string> args{program, "--pty", link};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // data() gives the non-const char* that execv takes; the pointers stay valid because args
    // lives until the constructor ends.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        return;
    }
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Each poll waits up to 10 s; a timeout, end of file or read error ends the wait.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ready_ = line.find('\n') != std::string::npos;
}

SimProgram::~SimProgram() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

void SimProgram::set_cable(bool plugged) const {
    // SIGUSR2 means plugged, SIGUSR1 unplugged; nothing is sent when the start failed.
    if (pid_ > 0) ::kill(pid_, plugged ? SIGUSR2 : SIGUSR1);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // saved_ stays empty for a variable that was unset, so the destructor unsets it again.
    if (const char* old = ::getenv(name_.c_str())) saved_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace dvx::testing
