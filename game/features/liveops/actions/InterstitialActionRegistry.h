#pragma once

// Interstitial action commands: short texts in server data ("word" or "word=p1,p2,...") that
// make the game do something when the player taps them. The word is everything before the
// first "=", compared byte for byte; parameters are cut on ",", an empty one kept except a
// trailing one. One process-wide registry maps each word to the factory of its action.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class InterstitialAction {
public:
    explicit InterstitialAction(std::vector<std::string> parameters) : mParameters(std::move(parameters)) {}
    virtual ~InterstitialAction() = default;
    virtual void Execute() = 0;
    virtual bool CanExecute() { return true; }
    const std::vector<std::string>& GetParameters() const { return mParameters; }

private:
    const std::vector<std::string> mParameters;
};

class InterstitialActionFactory {
public:
    virtual ~InterstitialActionFactory() = default;
    virtual std::shared_ptr<InterstitialAction> Create(const std::vector<std::string>& parameters) const = 0;
};

// The factory of one action class: it makes the action in one shared-ownership block.
template <typename ActionClass>
class InterstitialActionFactoryOf : public InterstitialActionFactory {
public:
    using Action = ActionClass;
    std::shared_ptr<InterstitialAction> Create(const std::vector<std::string>& parameters) const override
    {
        return std::make_shared<Action>(parameters);
    }
};

class InterstitialActionRegistry {
public:
    // Filled with every action on first use.
    static InterstitialActionRegistry& GetInstance();

    // The longest command run or asked: the words come in server text (message links, promotion
    // buttons), and a real one is a word and a few short parameters.
    static constexpr size_t kMaxCommandLength = 4096;

    static std::string ParseActionName(const std::string& command);
    // The parameters after "=", cut at each comma (a trailing comma ends the list); in one pass
    // over the text, whatever its length.
    static std::vector<std::string> ParseActionParameters(const std::string& command);

    // True when the word is registered: the action was made the current one (the previous one
    // released first) and run, whatever it made of its parameters, and every service it called
    // itself was set. False when the word ran nothing, or called a service the application left
    // unset (that seam reported itself): the word did not do what it says. What a service the word
    // called meets in turn (the unset seams of a screen it opened) is that service's, not the
    // word's failure. A command longer than kMaxCommandLength is refused unparsed.
    bool ExecuteAction(const std::string& command);
    // CanExecute of a throwaway action; false for an unregistered word or a command too long.
    bool CanExecuteAction(const std::string& command) const;
    bool IsRegistered(const std::string& word) const { return mFactories.count(word) != 0; }

    // A word already registered keeps its factory.
    void Register(const std::string& word, std::unique_ptr<InterstitialActionFactory> factory);

private:
    InterstitialActionRegistry() = default;
    std::map<std::string, std::unique_ptr<InterstitialActionFactory>> mFactories;
    std::shared_ptr<InterstitialAction> mCurrentAction;
};

}  // namespace Tavo
