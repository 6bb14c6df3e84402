#pragma once

// What a key pressed on the library tab does, as a table apart from the
// window so it can be checked alone.
class LibraryKeys {
public:
    enum class Action {
        None,        // not for the library: the key goes on
        SelectFirst, // nothing selected yet: the first photo is shown
        RotateLeft,
        RotateRight,
        ZoomIn,
        ZoomOut,
        Reload,
        Delete,
        ToggleCheck,
        Move, // show the photo at target
    };
    struct Result {
        Action action = Action::None;
        int target = -1;      // Move, SelectFirst: the position to show
        bool handled = false; // true: the key goes no further
    };

    // key: a virtual-key code. count: tiles in the library. current: the
    // selected tile's position, -1 when nothing is selected, -2 when the
    // selected tile is no longer in the list.
    static Result route(int key, int count, int current);

    // The vertical scroll change that brings a newly shown tile into view:
    // tileTop is its top relative to the visible part of the box. At most one
    // row is scrolled per key.
    static int scrollStep(int tileTop);
};
