#pragma once

// The program's own entry function, run by the process entry (main) in place
// of WinMain: no arguments, returns the exit status.
int appMain();
