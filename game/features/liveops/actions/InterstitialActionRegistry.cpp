/*
 * Turns a command text into a running action: the word picks a factory from the map, and that
 * factory makes the action from the parameters cut out of the same text. Running and asking share
 * this path, but only a run keeps its action as the current one. The map is filled through
 * GetInstance before the first look-up.
 */
#include "game/features/liveops/actions/InterstitialActionRegistry.h"

#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/features/liveops/actions/InterstitialActions.h"

namespace Tavo {

InterstitialActionRegistry& InterstitialActionRegistry::GetInstance()
{
    static InterstitialActionRegistry registry;
    // An empty map marks the first use. The filling works on the reference passed here; calling
    // GetInstance from inside it before the first word is added would recurse.
    if (registry.mFactories.empty())
        RegisterInterstitialActions(registry);
    return registry;
}

std::string InterstitialActionRegistry::ParseActionName(const std::string& command)
{
    return command.substr(0, command.find('='));
}

std::vector<std::string> InterstitialActionRegistry::ParseActionParameters(const std::string& command)
{
    std::vector<std::string> parameters;
    const size_t equals = command.find('=');
    if (equals == std::string::npos)
        return parameters;
    size_t start = equals + 1;
    while (start < command.size()) {
        // "w=a,,b," gives "a", "" and "b": after the last comma start equals the size and the loop
        // ends.
        const size_t comma = command.find(',', start);
        if (comma == std::string::npos) {
            parameters.push_back(command.substr(start));
            break;
        }
        parameters.push_back(command.substr(start, comma - start));
        start = comma + 1;
    }
    return parameters;
}

bool InterstitialActionRegistry::ExecuteAction(const std::string& command)
{
    if (command.size() > kMaxCommandLength)
        return false;
    const auto found = mFactories.find(ParseActionName(command));
    if (found == mFactories.end())
        return false;
    std::shared_ptr<InterstitialAction> action = found->second->Create(ParseActionParameters(command));
    mCurrentAction.reset();
    // The local pointer keeps the action alive through Execute even if the action runs another
    // command, which would replace the member.
    mCurrentAction = action;
    const uint64_t unwired = UnwiredCallCount();
    action->Execute();
    return UnwiredCallCount() == unwired;
}

bool InterstitialActionRegistry::CanExecuteAction(const std::string& command) const
{
    if (command.size() > kMaxCommandLength)
        return false;
    const auto found = mFactories.find(ParseActionName(command));
    return found != mFactories.end() && found->second->Create(ParseActionParameters(command))->CanExecute();
}

void InterstitialActionRegistry::Register(const std::string& word, std::unique_ptr<InterstitialActionFactory> factory)
{
    mFactories.emplace(word, std::move(factory));
}

}  // namespace Tavo
