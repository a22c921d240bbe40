// SPDX-License-Identifier: MIT
#include "app/key_help.h"

namespace {

// Holds the key descriptions as constant rows and lends them out as a span. The rows bind nothing:
// kKeyTable in app/poll_command.cpp does that, so a changed binding needs its row changed here
// too.
constexpr KeyHelpRow kRows[] = {
    {"1 / 2", "select the next / previous particle (the white one)"},
    {"3", "pin or unpin the selected particle"},
    {"4 / 5", "select the next / previous spring (the cyan one)"},
    {"Space", "jump the selection between particle 0 and the other pinned corner"},
    {"Up / Down", "push the selected particle by 2 units up / down"},
    {"Right / Left", "push it along +z / \u2212z"},
    {"Page Up / Page Down", "push it along \u2212x / +x"},
    {"= / -", "make every spring stiffer / softer (no limit: below zero springs push)"},
    {"d / s, keypad . / keypad 0", "turn the camera around its target"},
    {"a, keypad + / q, keypad \u2212", "move the camera closer / further"},
    {"keypad 4 / 6", "move the camera target along \u2212z / +z"},
    {"keypad 8 / 2", "move the camera target along \u2212x / +x"},
    {"r", "reset the body to its start (the selection and the camera stay)"},
    {"p", "pause or resume the simulation"},
    {"o", "one step while paused"},
    {"F12", "save the picture on screen as a PNG in the pictures folder"},
    {"F1", "show or hide the keys over the picture"},
    {"Escape, or closing the window", "quit"},
};

}  // namespace

// The rows have static storage, so the span stays valid for the whole run and needs no copy. Its
// length comes from the array, so an added row is picked up by itself.
std::span<const KeyHelpRow> keyHelpRows() { return kRows; }
