/*
 * Checks delegates, which bind a free function or an object and member function, and events, which
 * fire a list of them in order. Listeners append to a shared log, so the order and number of calls
 * can be compared as a whole. A large part covers events changed from inside their own firing:
 * delegates added, removed or destroyed, nested firings, and the event itself being deleted. The
 * last tests cover calls through generic argument records, where a result record reports the kind
 * and value of what came back.
 */
#include "TavoAppFramework/core/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tavo::Delegate0;
using Tavo::Delegate1;
using Tavo::Delegate1wRet;
using Tavo::Delegate2;
using Tavo::Delegate2wRet;
using Tavo::Event0;
using Tavo::Event1;
using Tavo::Event1wRet;
using Tavo::Event2;

// Global because free functions have no object that could carry the log. It points at the
// fixture's log from SetUp to TearDown and is null otherwise, so these functions must not run
// outside a test body.
std::vector<std::string>* g_log = nullptr;

void FreeA() { g_log->push_back("freeA"); }
void FreeB() { g_log->push_back("freeB"); }
// Floats are logged as tenths cut to an integer, so 1.5 appears as 15 and the text does not depend
// on float formatting.
void FreeWithArgs(int i, float f) { g_log->push_back("free:" + std::to_string(i) + "," + std::to_string(static_cast<int>(f * 10))); }

struct Listener {
    explicit Listener(std::string n) : name(std::move(n)) {}
    virtual ~Listener() = default;
    void OnPing() { g_log->push_back(name); }
    void OnOther() { g_log->push_back(name + ".other"); }
    void OnValues(int i, float f) { g_log->push_back(name + ":" + std::to_string(i) + "," + std::to_string(static_cast<int>(f * 10))); }
    // Being const, this also checks that a delegate can bind a const member function.
    void OnText(const std::string& s) const { g_log->push_back(name + "=" + s); }
    virtual void OnVirtual() { g_log->push_back(name + ".base"); }
    std::string name;
};

struct DerivedListener : Listener {
    using Listener::Listener;
    void OnVirtual() override { g_log->push_back(name + ".derived"); }
};

// A second base class puts the Listener part at a non-zero offset.
struct Padding {
    virtual ~Padding() = default;
    long long pad[3] = {1, 2, 3};
};
// Converting a pointer to this type into a Listener pointer shifts the address past Padding. A
// delegate that stored the unshifted address would read name from the wrong place.
struct OffsetListener : Padding, Listener {
    OffsetListener() : Listener("offset") {}
};

// gtest builds a new fixture for each test, so every log starts empty.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventTest, CallsMemberAndFreeFunctionsInOrderWithArguments)
{
    Listener a("a");
    OffsetListener off;
    Event2<int, float> event;
    event.Add(Delegate2<int, float>(&a, &Listener::OnValues));
    event.Add(Delegate2<int, float>(&FreeWithArgs));
    // Binds a function of the second base to the derived object, which needs the address shift
    // described at OffsetListener.
    event.Add(Delegate2<int, float>(&off, &Listener::OnValues));
    event.Fire(3, 1.5f);
    EXPECT_EQ(log, (Log{"a:3,15", "free:3,15", "offset:3,15"}));

    Event1<const std::string&> text;
    text.Add(Delegate1<const std::string&>(&a, &Listener::OnText));
    text.Fire("hi");
    EXPECT_EQ(log.back(), "a=hi");
}

TEST_F(EventTest, VirtualMemberFunctionsDispatchOnTheTargetsClass)
{
    DerivedListener d("d");
    Listener* asBase = &d;
    // The function is named through the base class, but the call must still reach the override in
    // DerivedListener.
    Delegate0 delegate(asBase, &Listener::OnVirtual);
    delegate.Invoke();
    EXPECT_EQ(log, (Log{"d.derived"}));
}

TEST_F(EventTest, SameDelegateAddedTwiceIsCalledTwiceAndRemovedTogether)
{
    Listener a("a"), b("b");
    Event0 event;
    event.Add(Delegate0(&a, &Listener::OnPing));
    event.Add(Delegate0(&b, &Listener::OnPing));
    event.Add(Delegate0(&a, &Listener::OnPing));
    event.Fire();
    EXPECT_EQ(log, (Log{"a", "b", "a"}));

    // A newly built delegate equals the stored ones, and one Remove takes out both entries for a,
    // leaving b alone.
    event.Remove(Delegate0(&a, &Listener::OnPing));
    EXPECT_EQ(event.Count(), 1u);
    log.clear();
    event.Fire();
    EXPECT_EQ(log, (Log{"b"}));
}

TEST_F(EventTest, IdentityIsFunctionTargetAndKind)
{
    Listener a("a"), b("b");
    Event0 event;
    event.Add(Delegate0(&a, &Listener::OnPing));
    event.Add(Delegate0(&b, &Listener::OnPing));
    event.Add(Delegate0(&a, &Listener::OnOther));
    event.Add(Delegate0(&FreeA));
    event.Add(Delegate0(&FreeB));

    // Both b and OnOther occur in the list, but not together, so matching on either one alone
    // would wrongly remove something.
    event.Remove(Delegate0(&b, &Listener::OnOther));  // never added: nothing happens
    EXPECT_EQ(event.Count(), 5u);

    event.Remove(Delegate0(&a, &Listener::OnPing));  // same function, other object stays
    event.Remove(Delegate0(&FreeA));                 // other free function stays
    event.Fire();
    // Five were added and two removed; the survivors keep their original order.
    EXPECT_EQ(log, (Log{"b", "a.other", "freeB"}));
}

TEST_F(EventTest, AddAtFrontRunsBeforeEarlierDelegates)
{
    Listener a("a"), b("b");
    Event0 event;
    event.Add(Delegate0(&a, &Listener::OnPing));
    // The second argument asks for insertion at the front, so b runs first although it was added
    // later.
    event.Add(Delegate0(&b, &Listener::OnPing), true);
    event.Fire();
    EXPECT_EQ(log, (Log{"b", "a"}));
}

TEST_F(EventTest, EmptyEventAndUnboundDelegateDoNothing)
{
    Event0 event;
    event.Fire();
    Delegate0 unbound;
    EXPECT_FALSE(unbound.IsBound());
    unbound.Invoke();
    EXPECT_TRUE(log.empty());

    Event1wRet<8, bool, int> ret;
    // With no delegates there is no result to combine, and the event answers false.
    EXPECT_FALSE(ret.Fire(1));
}

// A listener that changes the event while it is being fired.
struct Mutator {
    explicit Mutator(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void()> action;
    // Logs before acting, so the log shows the order in which calls begin even when the action
    // starts a nested firing.
    void OnFire()
    {
        g_log->push_back(name);
        if (action)
            action();
    }
    // Builds a new but equal delegate on each call, which is what lets Remove find the stored one.
    // It holds this object's address, so a Mutator must stay in place while it is registered.
    Delegate0 AsDelegate() { return Delegate0(this, &Mutator::OnFire); }
};

TEST_F(EventTest, DelegateAppendedDuringFiringRunsFromTheNextFiring)
{
    Event0 event;
    Mutator a{"a"}, late{"late"};
    bool added = false;
    a.action = [&] {
        // The flag limits the action to the first firing; otherwise the second firing would append
        // another "late" and a third would call it twice.
        if (!added) {
            added = true;
            event.Add(late.AsDelegate());
        }
    };
    event.Add(a.AsDelegate());
    event.Fire();
    EXPECT_EQ(log, (Log{"a"}));
    event.Fire();
    EXPECT_EQ(log, (Log{"a", "a", "late"}));
}

TEST_F(EventTest, RemovalDuringFiringSkipsTheRemovedAndKeepsTheRest)
{
    struct Case {
        const char* what;
        int remover;  // index of the delegate that removes
        int removed;  // index of the delegate it removes
        Log expected;
    };
    // Removal shifts the later entries down by one. In the third case m2 removes m0, so m3 moves
    // into m2's place, and a loop that simply advanced its index would step over it.
    const Case cases[] = {
        {"a later delegate is not called", 0, 1, {"m0", "m2", "m3"}},
        {"removing itself keeps the rest", 1, 1, {"m0", "m1", "m2", "m3"}},
        {"removing an earlier one does not skip the next", 2, 0, {"m0", "m1", "m2", "m3"}},
        {"removing the last one", 0, 3, {"m0", "m1", "m2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Event0 event;
        // Held by pointer so that each Mutator keeps its address while the vector grows.
        std::vector<std::unique_ptr<Mutator>> ms;
        for (int i = 0; i < 4; ++i)
            ms.push_back(std::make_unique<Mutator>("m" + std::to_string(i)));
        Mutator* victim = ms[c.removed].get();
        ms[c.remover]->action = [&event, victim] { event.Remove(victim->AsDelegate()); };
        for (auto& m : ms)
            event.Add(m->AsDelegate());
        event.Fire();
        EXPECT_EQ(log, c.expected);
        // One of four delegates was removed in each case, whether or not it had been called before
        // that.
        EXPECT_EQ(event.Count(), 3u);
    }
}

TEST_F(EventTest, RemovedTargetMayBeDestroyedDuringFiring)
{
    Event0 event;
    auto doomed = std::make_unique<Mutator>("doomed");
    Mutator killer{"killer"};
    killer.action = [&] {
        // Removal comes first: building the delegate to look for needs the living object, and the
        // event must have let go of the target before it is destroyed.
        event.Remove(doomed->AsDelegate());
        doomed.reset();
    };
    event.Add(killer.AsDelegate());
    event.Add(doomed->AsDelegate());
    event.Fire();  // the sanitizer build catches any call into the freed object
    EXPECT_EQ(log, (Log{"killer"}));
}

TEST_F(EventTest, FrontInsertionDuringFiringCallsEveryOldDelegateOnce)
{
    Event0 event;
    Mutator a{"a"}, b{"b"}, front{"front"};
    bool done = false;
    a.action = [&] {
        if (!done) {
            done = true;
            // Inserting at the front moves a from index 0 to 1. A firing that went on by plain
            // index would call a again, and the new front entry must wait for the next firing.
            event.Add(front.AsDelegate(), true);
        }
    };
    event.Add(a.AsDelegate());
    event.Add(b.AsDelegate());
    event.Fire();
    EXPECT_EQ(log, (Log{"a", "b"}));
    log.clear();
    event.Fire();
    EXPECT_EQ(log, (Log{"front", "a", "b"}));
}

TEST_F(EventTest, EventDestroyedByItsOwnDelegateStopsFiring)
{
    auto event = std::make_unique<Event0>();
    Mutator a{"a"}, b{"b"};
    // Deletes the event while its Fire is still running. After a returns, Fire must not touch the
    // event's members any more, so b is not called.
    a.action = [&] { event.reset(); };
    event->Add(a.AsDelegate());
    event->Add(b.AsDelegate());
    event->Fire();
    EXPECT_EQ(log, (Log{"a"}));
    EXPECT_EQ(event, nullptr);
}

TEST_F(EventTest, NestedFiringSeesRemovalsOfTheOuterOne)
{
    Event0 event;
    Mutator a{"a"}, b{"b"}, c{"c"};
    int depth = 0;
    a.action = [&] {
        // Only the outermost call fires again, which stops the recursion after one nested level.
        if (depth++ == 0)
            event.Fire();  // inner firing: a (no recursion), b removes c, b
    };
    b.action = [&] { event.Remove(c.AsDelegate()); };
    event.Add(a.AsDelegate());
    event.Add(b.AsDelegate());
    event.Add(c.AsDelegate());
    event.Fire();
    // Outer a, then inner a and inner b, which removes c before the inner firing reaches it. Back
    // outside, b runs and finds nothing to remove, and c is gone there too.
    EXPECT_EQ(log, (Log{"a", "a", "b", "b"}));
}

// Counts its calls, so a test can tell whether the event asked it at all.
struct Voter {
    bool answer;
    int calls = 0;
    bool Vote(int) { ++calls; return answer; }
};

TEST_F(EventTest, ValueReturningEventOrsEveryResultWithoutShortCut)
{
    Voter v1{false}, v2{true}, v3{false};
    Event1wRet<8, bool, int> event;
    for (Voter* v : {&v1, &v2, &v3})
        event.Add(Delegate1wRet<bool, int>(v, &Voter::Vote));
    EXPECT_TRUE(event.Fire(7));
    // v2 has already answered true before v3's turn, so a short-cut OR would give only 2 calls.
    EXPECT_EQ(v1.calls + v2.calls + v3.calls, 3);

    event.Remove(Delegate1wRet<bool, int>(&v2, &Voter::Vote));
    EXPECT_FALSE(event.Fire(7));

    // Starts with another kind and with set bits in the high half, so the checks below fail if
    // Fire leaves the record alone.
    Reflection::RArg result{Reflection::RArg::kPointer, 0xFFFFFFFF00000000ull};
    auto args = Tavo::MakeArgList(1);
    event.Add(Delegate1wRet<bool, int>(&v2, &Voter::Vote));
    event.Fire(&result, args.data());
    EXPECT_EQ(result.kind, Reflection::RArg::kValue);
    EXPECT_EQ(result.LowWord(), 1u);

    Event1wRet<8, bool, int> empty;
    empty.Fire(&result, args.data());
    EXPECT_EQ(result.kind, Reflection::RArg::kValue);
    // The low word was 1 from the previous firing, so an empty event has to write a zero and not
    // merely leave the record as it is.
    EXPECT_EQ(result.LowWord(), 0u);
}

// A stand-in for a run-time id: a value that tests as set or not set.
struct FakeId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

// A null pointer gives an unset id, as does a pointed-to 0; 7 gives a set one.
FakeId IdOf(const int* p) { return FakeId{p ? static_cast<unsigned long long>(*p) : 0}; }
int Sum(int a, long long b) { return a + static_cast<int>(b); }

TEST_F(EventTest, GenericCallsTakeArgumentsFromRecordsAndReportResults)
{
    // Plain delegate: arguments from the list, result "no value".
    Listener a("a");
    Delegate2<int, float> plain(&a, &Listener::OnValues);
    auto args = Tavo::MakeArgList(4, 0.5f);
    // Filled with a value beforehand: a call without a result has to change the kind and clear the
    // low word.
    Reflection::RArg status{Reflection::RArg::kValue, 0xABCD000000001234ull};
    plain.InvokeWithStatus(&status, args.data());
    EXPECT_EQ(log, (Log{"a:4,5"}));
    EXPECT_EQ(status.kind, Reflection::RArg::kNoValue);
    EXPECT_EQ(status.LowWord(), 0u);

    // Value-returning delegate: class results report whether they are set.
    Delegate1wRet<FakeId, const int*> id(&IdOf);
    int seven = 7;
    auto some = Tavo::MakeArgList(&seven);
    id.InvokeWithStatus(&status, some.data());
    EXPECT_EQ(status.kind, Reflection::RArg::kValue);
    // The id holds 7, but the status is 1: for a class result it tells set from unset and does not
    // carry the value.
    EXPECT_EQ(status.payload, 1u);
    auto none = Tavo::MakeArgList(static_cast<const int*>(nullptr));
    id.InvokeWithStatus(&status, none.data());
    EXPECT_EQ(status.payload, 0u);

    // Invoke stores the value into the result object.
    Delegate2wRet<int, int, long long> sum(&Sum);
    auto nums = Tavo::MakeArgList(-5, 2ll);
    int out = 0;
    // The result is written through an untyped address, so the variable must have the delegate's
    // return type, here int.
    sum.Invoke(&out, nums.data());
    EXPECT_EQ(out, -3);
    EXPECT_EQ(sum.Call(nums.data()), -3);
    sum.InvokeWithStatus(&status, nums.data());
    // Read at full width: the int -3 has to be sign-extended into the payload, or this would give
    // a large positive number.
    EXPECT_EQ(static_cast<long long>(status.payload), -3);

    // Events fire through the generic form too; references travel by address.
    Event1<const std::string&> text;
    text.Add(Delegate1<const std::string&>(&a, &Listener::OnText));
    // The argument record holds this string's address, so the string must stay alive until Fire
    // has returned.
    std::string word = "generic";
    auto wordArgs = Tavo::MakeArgList(word);
    // A null result pointer is allowed when the caller wants no status.
    text.Fire(nullptr, wordArgs.data());
    EXPECT_EQ(log.back(), "a=generic");
}

} // namespace
