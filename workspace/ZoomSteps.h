#pragma once

// The preview's zoom buttons: steps of 25 % around 100 %, from 25 % to 200 %.
class ZoomSteps {
public:
    static constexpr int minStep = -3;
    static constexpr int maxStep = 4;

    // The step the current zoom stands on, cut toward zero (the automatic fit
    // leaves any zoom, 37.5 % is step -2).
    static int stepOf(double zoomPercent);
    static int zoomIn(double zoomPercent);  // the new step
    static int zoomOut(double zoomPercent); // the new step
    static int percentOf(int step) { return 100 + 25 * step; }
};
