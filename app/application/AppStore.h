#pragma once

// The store the application runs, as the program makes it (app/program/store/ProgramStore.cpp): the
// addresses its product list is requested at (the other features' requests go there too when
// the services gave none), its host over the player data and the currencies, its controller over
// the platform's purchase driver, and the request tasks it runs itself without a connected-data
// manager (the maker's step runs them in every update).

#include <memory>
#include <vector>

namespace Tavo {

class IDataTask;
class StoreAppHost;
class StoreController;
class URLManager;

struct AppStoreParts {
    AppStoreParts();
    ~AppStoreParts();
    std::shared_ptr<URLManager> urls;
    std::unique_ptr<StoreAppHost> host;
    std::unique_ptr<StoreController> controller;
    // They refer to the controller, so they go first.
    std::vector<std::unique_ptr<IDataTask>> tasks;
};

}  // namespace Tavo
