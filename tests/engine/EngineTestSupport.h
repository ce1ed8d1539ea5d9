/*
 * Gives each engine test its own Director, view and running scene, and lets it drive frames and
 * touches by hand. The Director is a singleton, so destroying it in TearDown is what keeps one
 * test's nodes and listeners from reaching the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

// A fresh headless engine per test: a 640x960 view at 1:1, one running scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("test", cocos2d::Rect(0, 0, 640, 960));
        view->setDesignResolutionSize(640, 960, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    static void tick(float dt = 1.0f / 60.0f) { cocos2d::Director::getInstance()->tick(dt); }

    // Touches in design points (y up), converted to the frame's pixels (y down).
    static void touch(int phase, float x, float y, intptr_t id = 1) {
        // With the 960 high frame, a touch at y = 10 is sent as 950. Phases 0, 1 and 2 are begin,
        // move and end; other values send nothing.
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        float fx = x, fy = view->getFrameSize().height - y;
        if (phase == 0) view->handleTouchesBegin(1, &id, &fx, &fy);
        if (phase == 1) view->handleTouchesMove(1, &id, &fx, &fy);
        if (phase == 2) view->handleTouchesEnd(1, &id, &fx, &fy);
    }
    static void tap(float x, float y) {
        // Both halves use the default finger id, so the end matches its begin.
        touch(0, x, y);
        touch(2, x, y);
    }

    cocos2d::Scene* scene = nullptr;
};
