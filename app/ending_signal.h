// SPDX-License-Identifier: MIT
#pragma once

// SIGINT and SIGTERM end the program as Escape does, through the frame loop
// and the same teardown, but with the status a shell gives a process that a
// signal ended: 128 + the signal's number (130, 143). SDL would turn them
// into its quit event, which does not tell them from the close button; it
// leaves a handler that is already set alone.

// Catches both, unless they are ignored (as a shell ignores them for a job in
// the background); call before SDL_Init. A second one ends the process at
// once, should the teardown hang.
void catchEndingSignals();

// 128 + the number of the signal caught; 0 while none is.
int endingSignalStatus();
