#pragma once

namespace KruspCore {

// Something that shows that a finisher is under way (the frame round the board) while the engine's
// finisher indicator counts down.
class IFinisherIndicator {
public:
    virtual ~IFinisherIndicator() = default;

    virtual void ShowIndicator() = 0;
    virtual void HideIndicator() = 0;
    // Two further notices an indicator may take; the indicator logic itself never sends them.
    virtual void OnIndicatorRefresh() {}
    virtual void OnIndicatorProgress(float progress) { (void)progress; }
};

}  // namespace KruspCore
