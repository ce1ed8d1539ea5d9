#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// Device descriptions and statistics for requests, reports and the support
// mail, plus stack capture for crash reports.
class IDiagDriver {
public:
    enum DeviceString : int { kOsVersion = 0, kHardwareModel = 1, kDeviceId = 2 };
    enum Statistic : int { kMeasuredFps = 0, kFreeMemory = 1, kResidentMemory = 2 };

    virtual ~IDiagDriver() = default;
    virtual bool Init() = 0;
    // Null for an unknown type. The text stays valid until the next call.
    virtual const char* GetDeviceString(int type) = 0;
    // The same, but "" in place of null.
    virtual const char* GetDeviceStringOrEmpty(int type) = 0;
    virtual double GetStatistic(int type) = 0;
    // Hardware watchpoints; null where the platform offers none.
    virtual void* WatchAddress(int type, const void* address, int sizeCode) = 0;
    virtual bool Unwatch(void* request) = 0;
    // Return addresses of the caller's stack (at most 63); with null `out` only
    // the count.
    virtual int CaptureStack(void** out, int max) = 0;
    virtual bool SymbolizeStack(void* const* addresses, int count, std::vector<std::string>& out) = 0;
    virtual void Update() {}
};

// Keeps the last returned text for the string queries.
class BaseDiagDriver : public IDiagDriver {
public:
    const char* GetDeviceStringOrEmpty(int type) override;
    double GetStatistic(int type) override { (void)type; return 0.0; }
    void* WatchAddress(int type, const void* address, int sizeCode) override;
    bool Unwatch(void* request) override;

protected:
    // Copies the text into the kept buffer and returns it.
    const char* Keep(const std::string& text);

private:
    std::string mLast;
};

} // namespace Tavo
