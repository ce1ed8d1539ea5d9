#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KruspCore {

// The root of every node of a boost script: actions (operations with named inputs) and parameters
// (typed values, or holders that stand for another parameter).
//
// A node may own other nodes (the inputs the script builder made for it, the value a holder was
// made with); those live exactly as long as the node. Input maps and holders otherwise only point.
class ProcessableNode {
public:
    // The random stream a fresh node draws from (the board stream).
    static constexpr int kDefaultKind = 2;

    ProcessableNode() = default;
    ProcessableNode(const ProcessableNode&) = delete;
    ProcessableNode& operator=(const ProcessableNode&) = delete;
    virtual ~ProcessableNode();

    virtual void SetName(const std::string& name) { m_name = name; }
    // "none" here; "action" for every action and "parameter" for every parameter.
    virtual std::string GetTypeName() const { return "none"; }
    virtual std::string GetName() const { return m_name; }
    // Renames the node (the builder names an action after the input it fills).
    virtual void SetId(const std::string& id) { m_name = id; }
    // The node's value: the result of Execute for actions and holders, null for every other node
    // (a bare value node reaches an action only through a holder).
    virtual ProcessableNode* Process() { return nullptr; }
    // Per-round reset hook; nothing by default.
    virtual void Reset() {}
    // AddInput for each node, in order.
    virtual void AddInputs(const std::vector<ProcessableNode*>& inputs);
    virtual void AddInput(ProcessableNode* input) { (void)input; }

    // The boost that runs the script; set again by the boost before every run.
    void SetOwnerName(const std::string& owner) { m_ownerName = owner; }
    const std::string& GetOwnerName() const { return m_ownerName; }
    // The id of the random stream the script's random nodes draw from.
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }

    // Takes ownership of a node that only this node refers to (an input the builder made).
    ProcessableNode* Adopt(std::unique_ptr<ProcessableNode> node);

private:
    std::string m_name;
    std::string m_ownerName;
    int m_kind = kDefaultKind;
    std::vector<std::unique_ptr<ProcessableNode>> m_owned;
};

} // namespace KruspCore
