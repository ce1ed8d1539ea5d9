#pragma once

namespace Tavo {

// The resume record of a resumable download (filled in with the downloads).
class ResumableRequestInfo {
public:
    virtual ~ResumableRequestInfo() = default;
};

} // namespace Tavo
