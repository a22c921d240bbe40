// SPDX-License-Identifier: MIT
#pragma once

// The rows of the key table that the e2e tests press on either display, and
// what each should change of the pinned corners' dots on screen.

#include <X11/keysym.h>

#include "tests/e2e/view_model.h"
#include "tests/e2e/x_display.h"

constexpr Point3 kCorner0{0, 30, 0};     // particle 0, pinned
constexpr Point3 kCorner60{15, 30, 15};  // particle 60, pinned
// A pinned corner's dot sits within this of where the view puts it; a push
// or a view step moves it 6 pixels or more.
constexpr double kDotTolerance = 1.5;
// The selected spring 0 shows within this of particle 0's dot.
constexpr double kSpring0Reach = 25;

// Keys that are in no row of the key table, among them the main keys of the
// keypad's mapped labels and the keypad keys of the main row's.
constexpr unsigned long kUnmappedKeys[] = {XK_KP_1, XK_KP_3, XK_KP_5, XK_0,
                                           XK_8,    XK_F2,   XK_w,    XK_Tab};

// What the picture should show of the pinned corners after each key.
struct Expected {
    ViewModel view;
    Point3 corner0 = kCorner0;  // pushes move it and it stays there
    int selected = 0;           // the white particle
};

struct KeyRow {
    const char* what;
    unsigned long keysym;
    bool withShift;
    void (*apply)(Expected&);
};

inline void unchanged(Expected&) {}

inline const KeyRow kSelectionPushAndViewRows[] = {
    {"Space selects the other pinned corner", XK_space, false,
     [](Expected& e) { e.selected = 60; }},
    {"Space selects particle 0 again", XK_space, false, [](Expected& e) { e.selected = 0; }},
    {"1 selects particle 1", XK_1, false, [](Expected& e) { e.selected = 1; }},
    {"2 selects particle 0", XK_2, false, [](Expected& e) { e.selected = 0; }},
    {"2 wraps to particle 63", XK_2, false, [](Expected& e) { e.selected = 63; }},
    {"1 wraps to particle 0", XK_1, false, [](Expected& e) { e.selected = 0; }},
    {"Up pushes by y + 2", XK_Up, false, [](Expected& e) { e.corner0.y += 2; }},
    {"Down pushes by y - 2", XK_Down, false, [](Expected& e) { e.corner0.y -= 2; }},
    {"Right pushes by z + 2", XK_Right, false, [](Expected& e) { e.corner0.z += 2; }},
    {"Left pushes by z - 2", XK_Left, false, [](Expected& e) { e.corner0.z -= 2; }},
    {"Page Up pushes by x - 2", XK_Prior, false, [](Expected& e) { e.corner0.x -= 2; }},
    {"Page Down pushes by x + 2", XK_Next, false, [](Expected& e) { e.corner0.x += 2; }},
    // Particle 0 sits on the axis the view turns about; the far corner does not.
    {"Space selects the other pinned corner", XK_space, false,
     [](Expected& e) { e.selected = 60; }},
    {"d turns the view by + 0.1", XK_d, false, [](Expected& e) { e.view.azimuth += 0.1; }},
    {"s turns the view by - 0.1", XK_s, false, [](Expected& e) { e.view.azimuth -= 0.1; }},
    {"keypad . turns by + 0.1", XK_KP_Decimal, false, [](Expected& e) { e.view.azimuth += 0.1; }},
    {"keypad 0 turns by - 0.1", XK_KP_0, false, [](Expected& e) { e.view.azimuth -= 0.1; }},
    {"a moves the eye 20 closer", XK_a, false, [](Expected& e) { e.view.distance -= 20; }},
    {"q moves the eye 20 away", XK_q, false, [](Expected& e) { e.view.distance += 20; }},
    {"keypad + moves the eye 20 closer", XK_KP_Add, false,
     [](Expected& e) { e.view.distance -= 20; }},
    {"keypad - moves the eye 20 away", XK_KP_Subtract, false,
     [](Expected& e) { e.view.distance += 20; }},
    {"Shift+a acts as a", XK_a, true, [](Expected& e) { e.view.distance -= 20; }},
    {"Shift+q acts as q", XK_q, true, [](Expected& e) { e.view.distance += 20; }},
    {"keypad 2 moves the target by x + 10", XK_KP_2, false,
     [](Expected& e) { e.view.target.x += 10; }},
    {"keypad 8 moves the target by x - 10", XK_KP_8, false,
     [](Expected& e) { e.view.target.x -= 10; }},
    {"keypad 4 moves the target by z - 10", XK_KP_4, false,
     [](Expected& e) { e.view.target.z -= 10; }},
    {"keypad 6 moves the target by z + 10", XK_KP_6, false,
     [](Expected& e) { e.view.target.z += 10; }},
};

// The key panel's border, opaque and of a colour the scene never has.
constexpr std::uint32_t kPanelBorder = 0x6E82C8;

// Pixels that differ between two pictures of the window.
int differing(const Picture& a, const Picture& b);

// The white dot where expected shows it: on a pinned corner, to the pixel,
// or for a free particle away from both corners.
void expectWhiteDot(const Picture& picture, const Expected& expected);
