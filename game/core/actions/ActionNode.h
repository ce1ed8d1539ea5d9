#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/core/actions/ParameterNodes.h"
#include "game/core/actions/ProcessableNode.h"

namespace KruspCore {

class ActionQueue;
class BoostV2;
class KruspLogic;

// An operation of a boost script with named inputs. Running it may change the round through the
// engine and may give a value node.
//
// Inputs are read by name: GetInput gives the input node (null when absent) and Process on it the
// value node, which may be null or of any value class; each action says what it does then. The
// input map does not own its nodes.
//
// A value node an action creates (a comparison's boolean, an arithmetic result, a random number)
// belongs to the action and stays valid until the action runs again or is destroyed; readers use
// it at once.
class ActionNode : public ProcessableNode {
public:
    ActionNode() = default;

    std::string GetTypeName() const override { return "action"; }
    ProcessableNode* Process() override { return Execute(); }
    // Files the node under its own name, replacing an input of the same name.
    void AddInput(ProcessableNode* input) override;

    // Names the node and sets the engine it acts on.
    virtual void Init(const std::string& name, KruspLogic* logic);
    // The action's effect and result; the base does nothing.
    virtual ProcessableNode* Execute() { return nullptr; }
    // The input filed under exactly that name, or null. Never adds an entry.
    virtual ProcessableNode* GetInput(const std::string& name) const;

    KruspLogic* GetLogic() const { return m_logic; }
    const std::map<std::string, ProcessableNode*>& GetInputs() const { return m_inputs; }

protected:
    // The value of the named input: null when the input is absent or yields nothing.
    ProcessableNode* ProcessInput(const std::string& name);
    // The named input's number; false (out untouched) when absent, empty or not a number.
    bool ReadNumber(const std::string& name, float& out);
    // The named input's text; false (out untouched) when absent, empty or not a text.
    bool ReadString(const std::string& name, std::string& out);

    // Keeps a value node this action made and hands it out.
    template <class T>
    T* KeepResult(std::unique_ptr<T> result) {
        T* raw = result.get();
        m_result = std::move(result);
        return raw;
    }
    ProcessableNode* KeepResult(std::nullptr_t) {
        m_result.reset();
        return nullptr;
    }

    // The boost whose script holds this node, found by the owner name in the round's boost logic;
    // null when the round has no boost of that name.
    BoostV2* FindOwnerBoost() const;
    // Hands one feedback record to the owning boost's feedback listeners; dropped when the round
    // has no boost of the owner's name.
    void SendFeedback(int kind, int firstValue, int secondValue);

private:
    std::map<std::string, ProcessableNode*> m_inputs;
    KruspLogic* m_logic = nullptr;
    std::unique_ptr<ProcessableNode> m_result;
};

// Truncation toward zero of a script number, safe for values outside the int range (which clamp)
// and NaN (which gives 0).
int TruncateToInt(float value);

} // namespace KruspCore
