#include "workspace/LibraryKeys.h"

#include "platform/VirtualKey.h"
#include "workspace/LibraryGrid.h"

#include <algorithm>

LibraryKeys::Result LibraryKeys::route(int key, int count, int current) {
    Result r;
    if (count <= 0)
        return r;
    if (current == -1) {
        // The first key only selects, whatever it is.
        r.action = Action::SelectFirst;
        r.target = 0;
        r.handled = true;
        return r;
    }
    if (current < 0 || current >= count)
        return r;

    int step = 0;
    switch (key) {
    case 'A':
        r.action = Action::RotateLeft;
        return r;
    case 'D':
        r.action = Action::RotateRight;
        return r;
    case 'W':
        r.action = Action::ZoomIn;
        return r;
    case 'S':
        r.action = Action::ZoomOut;
        return r;
    case 'R':
        r.action = Action::Reload;
        return r;
    case fx::VK_DELETE:
        r.action = Action::Delete;
        return r;
    case fx::VK_SPACE:
        r.action = Action::ToggleCheck;
        r.handled = true;
        return r;
    // The steps are a row and three rows of the narrow layout, whatever the
    // number of tiles a row actually holds.
    case fx::VK_PRIOR:
        step = -12;
        r.handled = true;
        break;
    case fx::VK_NEXT:
        step = 12;
        r.handled = true;
        break;
    case fx::VK_UP:
        step = -4;
        r.handled = true;
        break;
    case fx::VK_DOWN:
        step = 4;
        r.handled = true;
        break;
    case fx::VK_LEFT:
        step = -1;
        r.handled = true;
        break;
    case fx::VK_RIGHT:
        step = 1;
        r.handled = true;
        break;
    default:
        // Any other key shows the current photo again and goes on.
        break;
    }
    r.action = Action::Move;
    r.target = std::clamp(current + step, 0, count - 1);
    return r;
}

int LibraryKeys::scrollStep(int tileTop) {
    if (tileTop > 400)
        return LibraryGrid::stepY;
    if (tileTop < 0)
        return -LibraryGrid::stepY;
    return 0;
}
