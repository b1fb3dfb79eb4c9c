/*
 * FindProgram yields a full path, which Start needs because execl does not search PATH. Start
 * forks the server, then blocks on a pipe until the child writes its display number, which
 * display() returns afterwards. The destructor ends the child, so the server lives no longer than
 * the object.
 */
#pragma once
// A private X server for tests that open a real window: Xvfb picks a free display itself
// (-displayfd), so parallel tests never clash. Tests skip when no Xvfb is installed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace test {

// Returns the first executable match in PATH order, or an empty string if there is none.
inline std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

class Xvfb {
public:
    bool Start(const std::string& program) {
        std::string ignored;
        return Start(program, ignored);
    }
    bool Start(const std::string& program, std::string& error) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            error = "fork failed";
            return false;
        }
        if (pid_ == 0) {
            ::close(fds[0]);
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            // The write end stays open across exec, so the server can use this inherited
            // descriptor number.
            std::string fd = std::to_string(fds[1]);
            ::execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so only the newline marks it complete. The 10-second
        // limit applies to each wait, not the whole loop. If the child exits early, read returns
        // 0, as the parent has closed its own write end.
        while (number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 10000) <= 0) break;
            char buf[16];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            error = "Xvfb did not report a display";
            return false;
        }
        // Output of "99\n" becomes ":99".
        display_ = ":";
        display_.append(number, 0, number.find('\n'));
        return true;
    }
    ~Xvfb() {
        // The guard matters: kill with pid -1 would signal every process the user may signal. A
        // child that never reported a display is also stopped and reaped here.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test
