#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/types/RClassMembers.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"

#include <vector>

namespace Reflection {

namespace {

// Reaches the object word of a delegate, so that a member-function invoker
// can be pointed at the instance for the length of one call.
struct DelegateTarget : Tavo::DelegateBase {
    static void*& Of(Tavo::DelegateBase& delegate) { return delegate.*(&DelegateTarget::m_target); }
};

// A delegate reads one record per parameter it has. The list is padded so
// that a delegate with more parameters than the caller gave never reads past
// the end.
constexpr std::size_t kPaddedArguments = 16;

}  // namespace

bool RMethod::Invoke(RArg* result, void* instance, const std::vector<RArg>& arguments) const
{
    if (mInvoker == nullptr)
        return false;
    Tavo::DelegateBase& invoker = *mInvoker;
    const bool hasObjectType = mFunctionType != nullptr && mFunctionType->mThisType != nullptr;
    const bool memberBound = invoker.GetBinding() == Tavo::DelegateBase::Binding::Member;

    std::vector<RArg> list;
    list.reserve(arguments.size() + 1 + kPaddedArguments);
    if (!hasObjectType || memberBound) {
        list = arguments;
    } else {
        // A free function that stands for a method takes the object first.
        RArg self;
        self.kind = RArg::kPointer;
        self.payload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(instance));
        list.push_back(self);
        list.insert(list.end(), arguments.begin(), arguments.end());
    }
    const bool empty = list.empty();
    list.resize(list.size() + kPaddedArguments);

    // A member function runs on the given instance; without one it keeps the
    // object it was bound to rather than being called on nothing.
    const bool retarget = memberBound && instance != nullptr;
    void* savedTarget = nullptr;
    if (retarget) {
        savedTarget = DelegateTarget::Of(invoker);
        DelegateTarget::Of(invoker) = instance;
    }
    invoker.InvokeWithStatus(result, empty ? nullptr : list.data());
    if (retarget)
        DelegateTarget::Of(invoker) = savedTarget;
    return true;
}

}  // namespace Reflection
