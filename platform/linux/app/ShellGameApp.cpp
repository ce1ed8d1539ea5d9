/*
 * Runs a minimal application that starts the framework services and the log, then draws a moving
 * test frame. Init prepares the log before opening it, Update flushes it and counts steps, and
 * DrawEngineFrame turns that count and the last touch into rectangles. Drawing uses the render
 * device when the view has one and plain GL clears otherwise.
 */
#include "platform/linux/app/ShellGameApp.h"

#include <GLES2/gl2.h>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "platform/linux/GameView.h"

namespace Tavo {

namespace {

// Where the render device could not start: scissored clears draw solid
// rectangles with no shader at all.
void FillScreenRectWithoutDevice(int32_t viewHeight, int32_t x, int32_t y, int32_t width, int32_t height, float r,
                                 float g, float b)
{
    // glClear ignores the viewport but obeys the scissor box, so the box is what limits the fill
    // to a rectangle. The test is switched off again afterwards, or the next full-screen clear
    // would be cut to this box.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, viewHeight - y - height, width, height);  // GL counts rows from the bottom
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

ShellGameApp::ShellGameApp(AppPlatform platform) : TavoApp(std::move(platform)), mServices(*this)
{
    mRegistryKey = "Vexlin\\VantrelleKrusp";
    mProductName = "Vantrelle Krusp";
}

ShellGameApp::~ShellGameApp()
{
    // The services were built on this object, so they are uninstalled while its base class is
    // still alive.
    mServices.Uninstall();
    ConnectionLog::Close();
}

void ShellGameApp::Init()
{
    TavoApp::Init();
    SetBoolProperty("drivers.ios.use_displaylink", true);
    mServices.Install();
    const uint64_t started = mShell ? mShell->GetMillisecondClock() : 0;
    // A local copy lets the clock callback hold the shell pointer instead of this object.
    IPlatformShell* shell = mShell;
    ConnectionLog::SetCachesFolder(GetUserFolders()->GetCachesFolder());
    ConnectionLog::SetBundleVersion(mVersion);
    ConnectionLog::SetDiagDriver(GetDiagDriver());
    // Log times count from Init: with a shell clock of 5000 at the start, a line written at 5250
    // is stamped 250. Without a shell each time is 0.
    ConnectionLog::SetClock([shell, started] { return shell ? shell->GetMillisecondClock() - started : 0; });
    ConnectionLog::Open();
    ConnectionLog::LogInfo(__LINE__, "Init", PreviousRunEndedCleanly() ? "previous run ended cleanly"
                                                                       : "previous run did not end cleanly");
}

void ShellGameApp::Update()
{
    TavoApp::Update();
    ConnectionLog::Flush();
    ++mSteps;
}

void ShellGameApp::DrawEngineFrame()
{
    int32_t w = 0, h = 0;
    if (GetAppDriver())
        GetAppDriver()->GetViewPixelSize(w, h);
    // Without a driver both sizes stay 0, and the frame is skipped.
    if (w <= 0 || h <= 0)
        return;
    const int32_t block = std::max(16, w / 6);
    // At least 1, because a view 16 pixels wide or less would otherwise give a zero or negative
    // divisor for the phase.
    const int32_t travel = std::max(1, w - block);
    // The block runs right and then back. For w = 600 the block is 100 and the travel 500, so step
    // 700 gives phase 700 and x = 1000 - 700 = 300.
    const int32_t phase = static_cast<int32_t>(mSteps % (2 * travel));
    const int32_t x = phase < travel ? phase : 2 * travel - phase;

    if (iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr) {
        device->ClearColor(Color(23, 82, 107));
        device->FillRect(Rect(x, h / 2 - block / 2, block, block), Color(250, 199, 46), 0);
        device->FillRect(Rect(0, h - h / 10, w, h / 10), Color(217, 64, 89), 0);
        // Negative means no touch has happened yet. The mark stays at the last position after the
        // finger lifts.
        if (mTouchX >= 0)
            device->FillRect(Rect(mTouchX - 12, mTouchY - 12, 24, 24), Color(255, 255, 255), 0);
        return;
    }
    glViewport(0, 0, w, h);
    glClearColor(0.09f, 0.32f, 0.42f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FillScreenRectWithoutDevice(h, x, h / 2 - block / 2, block, block, 0.98f, 0.78f, 0.18f);
    FillScreenRectWithoutDevice(h, 0, h - h / 10, w, h / 10, 0.85f, 0.25f, 0.35f);
    if (mTouchX >= 0)
        FillScreenRectWithoutDevice(h, mTouchX - 12, mTouchY - 12, 24, 24, 1.0f, 1.0f, 1.0f);
}

void ShellGameApp::OnBackground()
{
    WriteRegistrySettings();
    ConnectionLog::LogInfo(__LINE__, "OnBackground", "settings written");
}

void ShellGameApp::OnTerminate()
{
    // A repeated call does nothing, so the closing line is logged once.
    if (mTerminated)
        return;
    mTerminated = true;
    ConnectionLog::LogInfo(__LINE__, "OnTerminate", "terminating");
    ConnectionLog::Close();
}

void ShellGameApp::OnTouchBegan(const TouchRecord& touch)
{
    TavoApp::OnTouchBegan(touch);
    mTouchX = touch.x;
    mTouchY = touch.y;
}

void ShellGameApp::OnTouchMoved(const TouchRecord& touch)
{
    TavoApp::OnTouchMoved(touch);
    mTouchX = touch.x;
    mTouchY = touch.y;
}

} // namespace Tavo
