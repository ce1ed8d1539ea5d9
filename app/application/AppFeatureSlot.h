#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace Tavo {

// The objects of a feature the application only holds, calling none of them: the program's
// record of them derives from this.
struct AppFeatureParts {
    virtual ~AppFeatureParts() = default;
};

// A feature the program's assembly makes for the application (app/program/<topic>/Program<Feature>.cpp)
// when the application's start-up reaches the feature's step: the object the application runs,
// and the end of the wiring the making set up around it (the process-wide services of the
// feature's screens, listeners of the object), run before the object goes, so that nothing
// reaches a feature that is gone. The application empties its slots at its end, in the reverse
// order of its start-up; an empty slot is a feature this run does without.
template <class T>
class AppFeatureSlot {
public:
    AppFeatureSlot() = default;
    AppFeatureSlot(const AppFeatureSlot&) = delete;
    AppFeatureSlot& operator=(const AppFeatureSlot&) = delete;
    ~AppFeatureSlot() { Reset(); }

    // The feature, what ends its wiring (none: nothing beyond the object to end), and what is
    // taken back once the object is gone (wiring the object's own end may still use).
    void Set(std::unique_ptr<T> object, std::function<void()> end = nullptr, std::function<void()> gone = nullptr)
    {
        Reset();
        mObject = std::move(object);
        mEnd = std::move(end);
        mGone = std::move(gone);
    }
    // The wiring alone: a feature whose making set up only process-wide services.
    void SetEnd(std::function<void()> end)
    {
        Reset();
        mEnd = std::move(end);
    }
    // The feature's own work in every update of the application, run in the feature's place
    // among the others (none: the feature has no work of its own each update). Set after Set.
    void SetStep(std::function<void()> step) { mStep = std::move(step); }
    void Step() const
    {
        if (mStep)
            mStep();
    }
    void Reset()
    {
        mStep = nullptr;
        if (std::function<void()> end = std::exchange(mEnd, nullptr))
            end();
        mObject.reset();
        if (std::function<void()> gone = std::exchange(mGone, nullptr))
            gone();
    }

    T* get() const { return mObject.get(); }
    T* operator->() const { return mObject.get(); }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    std::unique_ptr<T> mObject;
    std::function<void()> mEnd;
    std::function<void()> mGone;
    std::function<void()> mStep;
};

}  // namespace Tavo
