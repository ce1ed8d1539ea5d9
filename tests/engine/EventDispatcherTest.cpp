/*
 * Checks who receives touches and custom events, and in what order. Listeners append to a log or a
 * list of ids while touches enter through the view, as real ones would, and each test compares the
 * whole record, so an extra or misplaced call fails as surely as a missing one.
 */
#include <string>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_event_dispatcher_test {

using namespace cocos2d;

class EngineEventTest : public EngineTest {
protected:
    // A listener on a node that claims every touch and records it.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool swallow,
                                       std::vector<std::string>& log) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // Returning true claims the touch, without which the ended callback would not follow. The
        // log is held by reference and must outlive the listener's last touch, while the name is
        // copied.
        listener->onTouchBegan = [&log, name](Touch*, Event*) { log.push_back(name + ":began"); return true; };
        listener->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
};

TEST_F(EngineEventTest, FrontMostNodeFirstAndSwallowingStopsTheRest)
{
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    std::vector<std::string> log;
    listen(back, "back", false, log);
    listen(front, "front", false, log);
    // Neither listener swallows, so both get the touch, the higher z-order first.
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:ended", "back:ended"}));

    log.clear();
    auto* modal = Node::create();
    scene->addChild(modal, 10);
    listen(modal, "modal", true, log);
    // The modal node is in front and swallows, so the two listeners still registered behind it see
    // neither the begin nor the end.
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"modal:began", "modal:ended"}));
}

TEST_F(EngineEventTest, CustomEventsReachTheirListenersUntilRemoved)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> log;
    EventListenerCustom* first = dispatcher->addCustomEventListener("ping", [&](EventCustom* e) {
        log.push_back("first:" + std::string(static_cast<const char*>(e->getUserData())));
    });
    dispatcher->addCustomEventListener("ping", [&](EventCustom*) {
        log.push_back("second");
        dispatcher->removeEventListener(first);  // during delivery
    });
    dispatcher->addCustomEventListener("other", [&](EventCustom*) { log.push_back("other"); });
    // The first ping reaches both listeners, and the second of them then removes the first. The
    // next ping therefore logs just "second", and "y" never appears.
    dispatcher->dispatchCustomEvent("ping", const_cast<char*>("x"));
    dispatcher->dispatchCustomEvent("ping", const_cast<char*>("y"));
    EXPECT_EQ(log, (std::vector<std::string>{"first:x", "second", "second"}));

    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("other");
    // Still the three entries from before: an event sent while the dispatcher is disabled is
    // dropped.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EngineEventTest, ListenersOfRemovedNodesAreDropped)
{
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> log;
    listen(node, "node", false, log);
    node->removeFromParent();
    tap(1, 1);
    EXPECT_TRUE(log.empty());
    // An empty log could also mean the listener was skipped; the count shows it is no longer
    // registered.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(EngineEventTest, FingersGetDistinctIdsWhileDown)
{
    std::vector<int> ids;
    auto* listener = EventListenerTouchOneByOne::create();
    // Ids are noted at begin alone. Fingers 101 and 102 get 0 and 1, lifting 101 frees 0, and 103
    // takes it.
    listener->onTouchBegan = [&](Touch* t, Event*) { ids.push_back(t->getId()); return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    touch(0, 10, 10, 101);
    touch(0, 20, 20, 102);
    touch(2, 10, 10, 101);
    touch(0, 30, 30, 103);  // takes the id the first finger gave up
    touch(1, 5, 5, 999);    // a move of a finger never seen is ignored
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 0}));
}

} // namespace engine_event_dispatcher_test
