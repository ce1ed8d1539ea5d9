#include "engine/base/Director.h"

#include <cmath>

#include "engine/2d/ActionManager.h"
#include "engine/2d/Node.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

namespace {
Director* g_director = nullptr;
} // namespace

Director* Director::getInstance()
{
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance()
{
    if (!g_director) return;
    Director* director = g_director;
    if (director->_runningScene) {
        director->_runningScene->onExitTransitionDidStart();
        director->_runningScene->onExit();
        director->_runningScene->cleanup();
        director->_runningScene->release();
    }
    for (Scene* scene : director->_sceneStack) scene->release();
    director->_sceneStack.clear();
    director->_runningScene = nullptr;
    if (director->_nextScene) director->_nextScene->release();
    director->_nextScene = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    g_director = nullptr;
    delete director;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()),
      _renderer(new Renderer()), _textureCache(new TextureCache())
{
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director()
{
    if (_glView) _glView->release();
    _scheduler->unscheduleUpdate(_actionManager);
    _textureCache->release();
    _renderer->release();
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

void Director::runWithScene(Scene* scene)
{
    if (!scene || _runningScene) return;
    pushScene(scene);
    setNextScene();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _sceneStack.back()) return;
    _sendCleanupToScene = true;
    scene->retain();
    _sceneStack.back()->release();
    _sceneStack.back() = scene;
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
    _nextScene->retain();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    _sendCleanupToScene = false;
    scene->retain();
    _sceneStack.push_back(scene);
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
    _nextScene->retain();
}

void Director::setNextScene()
{
    if (!_nextScene) return;
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = next;  // takes over the reference held for _nextScene
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _glView) return;
    if (view) view->retain();
    if (_glView) _glView->release();
    _glView = view;
}

Size Director::getWinSize() const
{
    return _glView ? _glView->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const
{
    return _glView ? _glView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _glView ? _glView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setAnimationInterval(float seconds)
{
    if (seconds > 0.0f && std::isfinite(seconds)) _animationInterval = seconds;
}

void Director::setDepthTest(bool enabled)
{
    _depthTest = enabled;
    _renderer->setDepthTest(enabled);
}

void Director::tick(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    _deltaTime = dt;
    if (!_paused) _scheduler->update(dt);
    setNextScene();
    ++_totalFrames;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene()
{
    drawScenePass(Node::RENDER_PASS_REGULAR, true);
}

void Director::drawScenePass(int pass, bool clearFirst)
{
    setNextScene();
    _renderer->setCurrentPass(pass);
    if (clearFirst) _renderer->clear(_clearColor);
    if (_runningScene) _runningScene->visit(_renderer, AffineTransform::IDENTITY, 0);
    _renderer->render(getWinSize());
}

void Director::mainLoop(float dt)
{
    tick(dt);
    drawScene();
}

} // namespace cocos2d
