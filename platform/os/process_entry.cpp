// SPDX-License-Identifier: MIT
#include "platform/os/process_entry.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/message_line.h"
#include "platform/os/captured_stderr.h"

namespace {

// SDL's X display going away (the server ended or the connection broke)
// ends the program. Xlib's own handler would exit through the static
// destructors, whose teardown of SDL's window waits on the dead connection
// for ever, spinning; so this says so in one line and ends the process
// without them (the shared image goes with the process).
int endOnLostDisplay(Display* display) {
    endStandardErrorCapture();
    writeLine(stderr, {"lost the connection to the X display \"",
                       LinePiece::outside(DisplayString(display)), "\""});
    std::fflush(nullptr);
    _exit(1);
}

// Any request the server refuses ends the program with one line and status 1,
// as Xlib's own handler would end it with status 1 but in a dump of several
// lines, and through the destructors, whose teardown would only add errors of
// its own. Mostly this is the window being destroyed by another client: a
// forced end, like a killed connection, and unlike the close button.
int endOnRefusedRequest(Display* display, XErrorEvent* error) {
    endStandardErrorCapture();
    char reason[64] = "";
    XGetErrorText(display, error->error_code, reason, sizeof reason);
    const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
    writeLine(stderr,
              {windowGone ? "the window was destroyed by another program"
                          : "the X server refused a request",
               " (X error ", LinePiece::outside(reason), ", request ",
               std::to_string(error->request_code), ".", std::to_string(error->minor_code), ")"});
    std::fflush(nullptr);
    _exit(1);
}

// Started with a standard stream closed, the program's first file or socket
// would take its number: the X connection as descriptor 2 gets the error
// line in its protocol stream, and the next request waits for ever. So each
// closed one is opened on /dev/null before anything else is opened: read-only,
// so that a write to it still fails as it would on the closed stream (EBADF),
// and --help with standard output closed fails as on a full disk.
bool openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd itself, as the ones below it are open.
        if (open("/dev/null", O_RDONLY) != fd) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!openClosedStandardStreams()) {
        // Standard error may itself be the stream that could not be opened.
        writeLine(stderr,
                  {"cannot open /dev/null for a closed standard stream: ", std::strerror(errno)});
        return 1;
    }
    preferSoftwarePresentation();
    leaveWaylandUnprobed();
    // A write to a server that is gone then fails and reaches the handler,
    // instead of ending the process without a word.
    signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(endOnLostDisplay);
    XSetErrorHandler(endOnRefusedRequest);
    return appMain(argc, argv);
}
