#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The one director of the engine layer: the running scene and the scene stack, the window and
// design sizes, the frame clock, and the scheduler, action manager, event dispatcher and renderer
// every node uses.
//
// There is no display link here. The host drives frames: tick(dt) advances the scheduler (and
// through it actions and timelines) and ends the frame's autorelease pool; drawScene() draws the
// running scene without advancing anything. Headless tests call tick() alone.
class Director {
public:
    static Director* getInstance();
    // Ends the running scene, drains the pools and destroys the director (tests use this to
    // start from a clean engine).
    static void destroyInstance();

    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    // The new scene becomes the running one at the end of the current tick.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    size_t getSceneCount() const { return _sceneStack.size(); }

    GLView* getOpenGLView() const { return _glView; }
    void setOpenGLView(GLView* view);
    // The design size in points (the frame size when there is no view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The screens' art scale for the frame (1 on the frame the layouts were made for); stored
    // for the screens that scale their pictures by it.
    void setContentScaleFactor(float scale) { _contentScaleFactor = scale; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // The scale at which the design area fits the frame; stored for the screens that ask.
    void setDesignFitScale(float scale) { _designFitScale = scale; }
    float getDesignFitScale() const { return _designFitScale; }
    // The size the screens' layouts were made for (zero until the application says).
    void setDesignReferenceSize(const Size& size) { _designReferenceSize = size; }
    const Size& getDesignReferenceSize() const { return _designReferenceSize; }

    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return _animationInterval; }
    void setDepthTest(bool enabled);
    bool isDepthTest() const { return _depthTest; }
    void setClearColor(const Color4F& color) { _clearColor = color; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }

    // Advances the clock by dt seconds (negative or non-finite dt counts as 0).
    void tick(float dt);
    // Draws the regular pass (cleared first) of the running scene.
    void drawScene();
    // Draws one pass of the running scene; the extra pass is drawn over what is there.
    void drawScenePass(int pass, bool clearFirst);
    // tick + drawScene.
    void mainLoop(float dt);

    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

private:
    Director();
    ~Director();
    void setNextScene();

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    Renderer* _renderer;
    TextureCache* _textureCache;
    GLView* _glView = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::vector<Scene*> _sceneStack;  // retained
    float _contentScaleFactor = 1.0f;
    float _designFitScale = 1.0f;
    Size _designReferenceSize;
    float _animationInterval = 1.0f / 60.0f;
    bool _depthTest = false;
    bool _paused = false;
    bool _sendCleanupToScene = false;
    Color4F _clearColor{0, 0, 0, 1};
    unsigned int _totalFrames = 0;
    float _deltaTime = 0.0f;
};

} // namespace cocos2d
