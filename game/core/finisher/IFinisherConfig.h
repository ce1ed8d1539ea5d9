#pragma once

namespace KruspCore {

class IFinisherConfigState;
class IFinisherFrame;

// The rules core's read-only view of one finisher's configuration: what its actor reads. The
// configuration keeps everything it hands out.
class IFinisherConfig {
public:
    virtual ~IFinisherConfig() = default;
    // What the host shows when the finisher begins and when its last step has ended (may be null).
    virtual const IFinisherFrame* GetIntroFrame() const = 0;
    virtual const IFinisherFrame* GetExitFrame() const = 0;
    // How many times the steps run one after another (cycles).
    virtual int GetLoopState() const = 0;
    // Steps in one cycle.
    virtual int GetStateCount() const = 0;
    // The record of step index (below GetStateCount), or null.
    virtual IFinisherConfigState* GetState(int index) const = 0;
    // The kind of prop the host makes; the rules core passes it on unread.
    virtual bool GetPropVisibility() const = 0;
};

}  // namespace KruspCore
