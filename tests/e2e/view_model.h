// SPDX-License-Identifier: MIT
#pragma once

// Where the program's orbit camera shows a world point: the eye circles the
// target at a distance, a horizontal angle (0 on the +x side, growing toward
// +z) and a vertical angle, looks at the target with y up, through a
// vertical field of view of 0.75 onto the 800 x 600 window. The e2e tests
// predict from it where a pinned particle appears after a key.

struct Point3 {
    double x = 0, y = 0, z = 0;
};

struct ScreenPoint {
    double x = 0, y = 0;  // in pixel indices: the centre of pixel (0, 0) is (0, 0)
};

struct ViewModel {
    Point3 target{0, 25, 0};
    double distance = 100;
    double azimuth = 0;
    double elevation = 0.5;

    ScreenPoint project(const Point3& point) const;
};
