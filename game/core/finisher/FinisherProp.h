#pragma once

namespace KruspCore {

class Gem;
class IFinisherActor;
class IFinisherUI;

// A prop in flight towards one gem. The host makes it (IFinisherUI::MakeProp) and draws it; each
// tick the actor moves it through the host until the host reports that it reached its gem.
class FinisherProp {
public:
    FinisherProp(IFinisherUI* ui, IFinisherActor* owner) : m_ui(ui), m_owner(owner) {}
    FinisherProp(const FinisherProp&) = delete;
    FinisherProp& operator=(const FinisherProp&) = delete;
    virtual ~FinisherProp() = default;

    // One tick: asks the host to move the prop towards its gem.
    virtual void Update(float step);
    virtual void SetTarget(Gem* gem, float value);
    virtual Gem* GetTarget() const { return m_target; }
    // Asks the host to take the prop off the board.
    virtual void Remove();

    float GetValue() const { return m_value; }
    IFinisherActor* GetOwner() const { return m_owner; }

private:
    Gem* m_target = nullptr;
    float m_value = 0.0f;
    IFinisherUI* m_ui;
    IFinisherActor* m_owner;
};

}  // namespace KruspCore
