// The test's own X server: started and ended without leaving anything on
// the machine, and not outliving the test when the connection breaks.

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include "tests/e2e/x_display.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// The identity of the server's socket: another server may take the number as
// soon as ours is gone, and the file system may give its new socket the same
// inode, but not the same change time.
struct SocketIdentity {
    ino_t inode;
    timespec changed;
    bool operator==(const SocketIdentity& other) const {
        return inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<SocketIdentity> socketIdentity(const std::string& displayName) {
    struct stat info {};
    if (stat(("/tmp/.X11-unix/X" + displayName.substr(1)).c_str(), &info) != 0) return std::nullopt;
    return SocketIdentity{info.st_ino, info.st_ctim};
}

bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(XDisplayTest, EndsItsServerAndLeavesNoSocket) {
    std::string name;
    std::optional<SocketIdentity> socket;
    pid_t server = -1;
    {
        XDisplay x;
        name = x.name();
        server = x.serverPid();
        socket = socketIdentity(name);
        ASSERT_TRUE(socket.has_value()) << name;
        int px = 0, py = 0;
        x.pointer(&px, &py);  // a round trip: the connection is to that server
    }
    EXPECT_TRUE(gone(server));
    EXPECT_NE(socketIdentity(name), socket) << "the socket of " << name << " is left behind";
}

TEST(XDisplayTest, UsesTheServerNamedFromOutside) {
    XDisplay outer;
    ASSERT_EQ(setenv("VELMORA_E2E_DISPLAY", outer.name().c_str(), 1), 0);
    {
        XDisplay inner;
        EXPECT_EQ(inner.name(), outer.name());
        EXPECT_EQ(inner.serverPid(), -1);
    }
    unsetenv("VELMORA_E2E_DISPLAY");
    EXPECT_FALSE(gone(outer.serverPid())) << "a server it did not start was ended";
}

TEST(XDisplayDeathTest, ABrokenConnectionEndsTheChildrenAndTheTest) {
    char pids[] = "/tmp/velmora-e2e-pids-XXXXXX";
    const int fd = mkstemp(pids);
    ASSERT_GE(fd, 0);
    close(fd);
    const auto loseTheServer = [&pids] {
        XDisplay x;
        ChildProcess program("/bin/sleep", {"600"}, "", {});
        std::ofstream(pids) << x.serverPid() << ' ' << program.pid() << ' '
                            << program.standardErrorPath() << '\n';
        kill(x.serverPid(), SIGTERM);  // the server goes away under the test
        int px = 0, py = 0;
        for (;;) x.pointer(&px, &py);
    };
    EXPECT_EXIT(loseTheServer(), ::testing::ExitedWithCode(1), "connection to X server .* broke");
    pid_t server = -1, program = -1;
    std::string programOutput;
    std::ifstream(pids) >> server >> program >> programOutput;
    std::remove(pids);
    ASSERT_GT(program, 0);
    // Reaped by the test before it exited, so gone at once, not a zombie.
    EXPECT_TRUE(gone(server));
    EXPECT_TRUE(gone(program));
    EXPECT_FALSE(std::filesystem::exists(programOutput)) << "its captured output is left behind";
}

}  // namespace
