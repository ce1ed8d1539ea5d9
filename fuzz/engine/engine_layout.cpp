// fuzz-deps: tavo_engine
// Arbitrary bytes as an engine layout file: the loader must refuse or build, never crash, and a
// built tree must survive a frame, a draw and its release. The same bytes also go to the
// timeline reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/GLView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        cocos2d::setLogSink([](const std::string&) {});
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLView::createWithRect("fuzz", cocos2d::Rect(0, 0, 320, 480)));
        director->runWithScene(cocos2d::Scene::create());
        return true;
    }();
    (void)ready;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Data bytes(data, size);
    if (cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(bytes, "fuzz.csb")) {
        director->getRunningScene()->addChild(root);
        if (auto* timeline = cocos2d::CSLoader::createTimeline(bytes, "fuzz.csb")) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
        }
        director->tick(0.1f);
        director->drawScene();
        root->removeFromParent();
    } else {
        cocos2d::CSLoader::createTimeline(bytes, "fuzz.csb");
    }
    director->tick(0.0f);  // drains the autorelease pool
    return 0;
}
