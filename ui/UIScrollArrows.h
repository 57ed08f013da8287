#pragma once

class OVButton;
class OVWidget;

// The up and down arrows of a scrolling control (text box, list box). They
// start hidden and disabled, take no focus and stay out of the Tab order; the
// control shows them once its content overflows.
struct UIScrollArrows {
    OVButton* up = nullptr;
    OVButton* down = nullptr;
};

UIScrollArrows addScrollArrows(OVWidget& parent);
