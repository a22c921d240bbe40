// SPDX-License-Identifier: MIT
#pragma once

#include "app/commands.h"

// Reads SDL's event queue up to the first event that stands for a command and
// returns that command: a press of a key in the key table, or the window's
// close request (CMD_QUIT). Every event read is removed; those passed over
// (other keys, releases, anything else) are dropped. The events behind the
// command stay queued for the next call. CMD_NONE when the queue runs dry.
Command pollCommand();
