#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/FixedSlotPool.h"
#include "TavoAppFramework/graphics/RenderStateManager.h"

namespace {

using Manager = Tavo::RenderStateManager;
using Value = Manager::StateValue;

// Three integer states A, B, C; group 1 states apply by logging "<name>=<value>", group 2 states
// need no sending. Applying A while "rearm" is set re-arms C the way a vertex-format change
// re-arms a program state.
class TestStateManager : public Manager {
public:
    Manager::State a, b, c, silent;
    std::vector<std::string> log;
    bool rearm = false;
    bool failB = false;

    TestStateManager() {
        a.Setup(this, 1, 0);
        b.Setup(this, 1, 1);
        c.Setup(this, 1, 2);
        silent.Setup(this, 2, 0);
        a.InitWithReset(Value::Int(0), Value::Int(5), "A");
        b.InitAndRegister(Value::Int(0), "B");
        c.InitAndRegister(Value::Int(0), "C");
        silent.InitAndRegister(Value::Int(0), "S");
    }
    ApplyFunction GetApplyFunction(const State& s) override {
        return s.GetGroup() == 1 ? &Apply : nullptr;
    }
    void InitDevice() override {}
    void ForgetDeviceState() override {}
    void OnStateChanging() override { ++changingCalls; }
    int changingCalls = 0;

    static bool Apply(State& s) {
        auto* m = static_cast<TestStateManager*>(s.GetOwner());
        m->log.push_back(s.GetName() + "=" + std::to_string(s.GetValue().mInt));
        s.Unlink(true);
        if (&s == &m->a && m->rearm) {
            m->c.ResetToHardwareDefault();
            m->c.MarkDirty();
        }
        return !(&s == &m->b && m->failB);
    }
    int Get(const State& s) const { return s.GetValue().mInt; }
};

TEST(RenderStateManager, SettingTheSameValueRecordsNothing) {
    TestStateManager m;
    m.a.SetValue(Value::Int(0));
    EXPECT_FALSE(m.a.IsDirty());
    EXPECT_EQ(m.GetRootContext()->GetChangeCount(), 0u);
    EXPECT_EQ(m.changingCalls, 0);
    EXPECT_FALSE(m.HasPendingChanges());
}

TEST(RenderStateManager, ValuesCompareByType) {
    EXPECT_TRUE(Value::Float(0.0f).Equals(Value::Float(-0.0f)));
    EXPECT_FALSE(Value::Int(1).Equals(Value::Float(1.0f)));
    EXPECT_TRUE(Value::Floats(1, 2, 3, 4).Equals(Value::Floats(1, 2, 3, 4)));
    EXPECT_FALSE(Value::Words(1, 2, 3, 4).Equals(Value::Words(1, 2, 3, 5)));
    int x = 0;
    EXPECT_TRUE(Value::Pointer(&x).Equals(Value::Pointer(&x)));
    Value odd = Value::Int(1);
    odd.mType = 9;
    EXPECT_FALSE(odd.Equals(odd));
}

TEST(RenderStateManager, FlushSendsOldestFirstAndOnlyRealChanges) {
    TestStateManager m;
    m.c.SetValue(Value::Int(3));
    m.a.SetValue(Value::Int(1));
    m.b.SetValue(Value::Int(2));
    m.b.SetValue(Value::Int(0));  // changed back: dirty but equal to what was sent
    m.silent.SetValue(Value::Int(4));
    EXPECT_TRUE(m.HasPendingChanges());
    EXPECT_EQ(m.GetDirtyCount(), 4u);
    EXPECT_TRUE(m.ApplyChanges());
    EXPECT_EQ(m.log, (std::vector<std::string>{"C=3", "A=1"}));
    EXPECT_EQ(m.GetDirtyCount(), 0u);
    EXPECT_FALSE(m.HasPendingChanges());
    EXPECT_EQ(m.silent.GetAppliedValue().mInt, 4);
}

TEST(RenderStateManager, StateReArmedDuringAFlushIsSentInTheSameFlush) {
    TestStateManager m;
    m.c.SetValue(Value::Int(7));
    m.ApplyChanges();
    m.log.clear();
    m.rearm = true;
    m.a.SetValue(Value::Int(1));
    EXPECT_TRUE(m.ApplyChanges());
    EXPECT_EQ(m.log, (std::vector<std::string>{"A=1", "C=7"}));
    EXPECT_EQ(m.GetDirtyCount(), 0u);
}

TEST(RenderStateManager, FailedApplyIsReported) {
    TestStateManager m;
    m.failB = true;
    m.a.SetValue(Value::Int(1));
    m.b.SetValue(Value::Int(1));
    EXPECT_FALSE(m.ApplyChanges());
    EXPECT_TRUE(m.ApplyChanges());  // nothing left
}

TEST(RenderStateManager, PushAndPopStateUndoTheChangesInBetween) {
    TestStateManager m;
    Manager::Context* root = m.GetRootContext();
    m.a.SetValue(Value::Int(1));
    m.ApplyChanges();
    root->PushState();
    m.a.SetValue(Value::Int(2));
    m.b.SetValue(Value::Int(9));
    root->PopState();
    EXPECT_EQ(m.Get(m.a), 1);
    EXPECT_EQ(m.Get(m.b), 0);
    EXPECT_TRUE(m.a.IsDirty());
    EXPECT_EQ(root->GetChangeCount(), 1u);
    // A pop without a saved mark reverts to the current mark (now 0) and leaves it.
    m.c.SetValue(Value::Int(4));
    root->PopState();
    EXPECT_EQ(m.Get(m.c), 0);
    EXPECT_EQ(m.Get(m.a), 0);
    EXPECT_EQ(root->GetChangeCount(), 0u);
}

TEST(RenderStateManager, SwitchingContextsUndoesAndRedoes) {
    TestStateManager m;
    m.a.SetValue(Value::Int(1));  // root
    Manager::Context x(m.GetRootContext());
    Manager::Context y(m.GetRootContext());

    m.SetContext(&x);
    m.b.SetValue(Value::Int(10));
    Manager::Context xChild(&x);
    m.SetContext(&xChild);
    m.c.SetValue(Value::Int(20));
    m.SetContext(&y);  // unrelated: x's chain undone, y's re-applied
    EXPECT_EQ(m.Get(m.a), 1);
    EXPECT_EQ(m.Get(m.b), 0);
    EXPECT_EQ(m.Get(m.c), 0);
    m.a.SetValue(Value::Int(30));
    m.SetContext(&xChild);
    EXPECT_EQ(m.Get(m.a), 1);
    EXPECT_EQ(m.Get(m.b), 10);
    EXPECT_EQ(m.Get(m.c), 20);
    m.SetContext(&x);  // parent: only the child's records undone
    EXPECT_EQ(m.Get(m.b), 10);
    EXPECT_EQ(m.Get(m.c), 0);
    m.SetContext(nullptr);
    EXPECT_EQ(m.Get(m.a), 1);
    EXPECT_EQ(m.Get(m.b), 0);
    m.SetContext(&y);
    EXPECT_EQ(m.Get(m.a), 30);
    // Undoing keeps the records: y's change comes back when y is current again.
    m.UndoContextChanges();
    EXPECT_EQ(m.Get(m.a), 0);
    EXPECT_EQ(y.GetChangeCount(), 1u);
}

TEST(RenderStateManager, ChildKeepsItsParentsStateWhenTheParentChangesLater) {
    TestStateManager m;
    Manager::Context parent(m.GetRootContext());
    m.SetContext(&parent);
    m.a.SetValue(Value::Int(1));
    Manager::Context child(&parent);
    m.b.SetValue(Value::Int(2));  // parent changes after the child was made
    EXPECT_EQ(child.GetParent(), m.GetRootContext());
    EXPECT_EQ(child.GetChangeCount(), 1u);  // took over the parent's earlier record
    m.SetContext(&child);
    EXPECT_EQ(m.Get(m.a), 1);
    EXPECT_EQ(m.Get(m.b), 0);
}

TEST(RenderStateManager, DestroyingTheCurrentContextReturnsToItsParent) {
    TestStateManager m;
    {
        Manager::Context c(m.GetRootContext());
        m.SetContext(&c);
        m.a.SetValue(Value::Int(3));
    }
    EXPECT_EQ(m.GetCurrentContext(), m.GetRootContext());
    EXPECT_EQ(m.Get(m.a), 0);
}

TEST(RenderStateManager, ResetsUseDefaultsOrResetValues) {
    TestStateManager m;
    m.a.SetValue(Value::Int(1));
    m.b.SetValue(Value::Int(1));
    m.ApplyChanges();
    m.ResetAllStates();  // only A is on the reset list
    EXPECT_EQ(m.Get(m.a), 5);
    EXPECT_EQ(m.Get(m.b), 1);
    m.ResetAllToDefault();
    EXPECT_EQ(m.Get(m.a), 0);
    EXPECT_EQ(m.Get(m.b), 0);
    EXPECT_TRUE(m.b.IsDirty());
}

TEST(RenderStateManager, MoreContextsThanPoolSlotsStillWork) {
    Tavo::FixedSlotPool& pool = Manager::GetPool(Manager::Pool_Changes);
    TestStateManager m;
    std::vector<std::unique_ptr<Manager::Context>> contexts;
    for (int i = 0; i < 24; ++i) {
        contexts.push_back(std::make_unique<Manager::Context>(m.GetRootContext()));
        m.SetContext(contexts.back().get());
        m.a.SetValue(Value::Int(i + 100));
    }
    EXPECT_LE(pool.GetLiveCount(), pool.GetCapacity());
    m.SetContext(contexts[3].get());
    EXPECT_EQ(m.Get(m.a), 103);
    // A log longer than a slot moves to the heap.
    for (int i = 0; i < 1500; ++i)
        m.b.SetValue(Value::Int(i + 1));
    EXPECT_EQ(contexts[3]->GetChangeCount(), 1501u);
    m.SetContext(nullptr);
    contexts.clear();
    EXPECT_EQ(m.Get(m.b), 0);
}

}  // namespace
