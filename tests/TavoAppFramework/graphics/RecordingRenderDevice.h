/*
 * Turns each recorded call into a line made of the method name and its main arguments, appended to
 * mCalls in call order. The public fields steer the answers the device gives, such as whether it
 * can fill polygons or create contexts, and are set by a test before the calls it makes. Arguments
 * too bulky for a line, such as coverage bytes and triangle vertices, are copied into separate
 * members. Some arguments are left out of the text, so a matching line does not prove that those
 * were right.
 */
#pragma once

// A render device for tests: draws nothing and records every call as one line of text, so a
// test compares what a graphics context asked of its device with a table of expected lines.

#include <cstdio>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace TavoTest {

// Gives x, y, width, height. Four 32-bit integers need at most 44 characters plus three commas and
// the terminator, so 64 bytes are enough.
inline std::string RectText(const Tavo::Rect& r) {
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", r.mX, r.mY, r.mWidth, r.mHeight);
    return b;
}

// The order is red, green, blue, alpha, with alpha written even when opaque: white reads
// 255,255,255,255.
inline std::string ColorText(const Tavo::Color& c) {
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", c.mRed, c.mGreen, c.mBlue, c.mAlpha);
    return b;
}

class RecordingRenderDevice : public Tavo::RenderDevice3D {
public:
    std::vector<std::string> mCalls;
    // Drawing calls only (context switches and state pairs left out) when false.
    bool mRecordContextCalls = false;
    bool mCanFillPoly = false;
    // Makes CreateContext return 0, the refusal value, without counting a creation.
    bool mRefuseContexts = false;
    std::uint32_t mCapabilities = 0;
    int mContextsCreated = 0;
    int mContextsDeleted = 0;
    // One entry per BltTrianglesTex call, holding the x coordinate of each vertex as text.
    std::vector<std::vector<std::string>> mTriangleBatches;

    void Add(const std::string& s) { mCalls.push_back(s); }
    // Empties the text lines only; counters, triangle batches and the last coverage carry over.
    void Clear() { mCalls.clear(); }

    bool CanFillPoly() override { return mCanFillPoly; }
    Tavo::RenderContextHandle CreateContext(Tavo::Image*, void*) override {
        if (mRefuseContexts)
            return 0;
        ++mContextsCreated;
        // A fixed handle, the same one GetCurrentContext reports. Repeated creations can be told
        // apart only by the counter.
        return 7;
    }
    void DeleteContext(Tavo::RenderContextHandle*) override { ++mContextsDeleted; }
    void SetCurrentContext(Tavo::RenderContextHandle* h) override {
        // The handle is read only when context calls are recorded, so the pointer must be valid in
        // that case.
        if (mRecordContextCalls)
            Add("SetCurrentContext " + std::to_string(*h));
    }
    Tavo::RenderContextHandle GetCurrentContext() override { return 7; }
    void PushState() override {
        if (mRecordContextCalls)
            Add("PushState");
    }
    void PopState() override {
        if (mRecordContextCalls)
            Add("PopState");
    }
    void ClearRect(const Tavo::Rect& r) override { Add("ClearRect " + RectText(r)); }
    void FillRect(const Tavo::Rect& r, const Tavo::Color& c, int mode) override {
        Add("FillRect " + RectText(r) + " " + ColorText(c) + " " + std::to_string(mode));
    }
    void FillScanLinesWithCoverage(const Tavo::ScanLineSpan* spans, int count, const Tavo::Color&,
                                   int, const std::uint8_t* coverage, int left, int top,
                                   int width, int height) override {
        // Copies width * height bytes, so the coverage block must hold that many, stored row after
        // row without gaps. The copies stay readable after the caller's buffers are gone.
        mLastCoverage.assign(coverage, coverage + width * height);
        mLastCoverageBox = Tavo::Rect(left, top, width, height);
        mLastSpans.assign(spans, spans + count);
        Add("FillScanLinesWithCoverage " + std::to_string(count) + " " +
            RectText(mLastCoverageBox));
    }
    void FillPoly(const int (*)[2], int count, const Tavo::Rect* clip, const Tavo::Color&, int,
                  int tx, int ty) override {
        // A null clip is written as "-", which keeps it distinct from an empty rectangle. The
        // points and the colour are not recorded.
        Add("FillPoly " + std::to_string(count) + " " + (clip ? RectText(*clip) : "-") + " " +
            std::to_string(tx) + "," + std::to_string(ty));
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Tavo::Color&, int,
                  bool aa) override {
        char b[128];
        // %g drops trailing zeros and keeps six significant digits, so 5.0 reads 5 and 2.5 stays
        // 2.5.
        std::snprintf(b, sizeof b, "DrawLine %g,%g,%g,%g %d", x1, y1, x2, y2, aa ? 1 : 0);
        Add(b);
    }
    void Blt(Tavo::Image*, int x, int y, const Tavo::Rect& src, const Tavo::Color& c,
             int mode) override {
        Add("Blt " + std::to_string(x) + "," + std::to_string(y) + " " + RectText(src) + " " +
            ColorText(c) + " " + std::to_string(mode));
    }
    // Unlike Blt, this leaves the draw mode out of its line.
    void BltF(Tavo::Image*, float x, float y, const Tavo::Rect& src, const Tavo::Rect& clip,
              const Tavo::Color& c, int) override {
        char b[64];
        std::snprintf(b, sizeof b, "BltF %g,%g ", x, y);
        Add(b + RectText(src) + " " + RectText(clip) + " " + ColorText(c));
    }
    void BltRotated(Tavo::Image*, float x, float y, const Tavo::Rect& src, const Tavo::Rect& clip,
                    const Tavo::Color&, int, double angle, float cx, float cy) override {
        // Angle and centre come before the rectangles; colour and mode are not recorded.
        char b[96];
        std::snprintf(b, sizeof b, "BltRotated %g,%g a=%g c=%g,%g ", x, y, angle, cx, cy);
        Add(b + RectText(src) + " " + RectText(clip));
    }
    // The matrix is not recorded, so a test that cares about its values needs another way to check
    // them.
    void BltMatrix(Tavo::Image*, float x, float y, const Tavo::TavoMatrix3&,
                   const Tavo::Rect& clip, const Tavo::Color&, int, const Tavo::Rect& src,
                   bool smooth) override {
        char b[64];
        std::snprintf(b, sizeof b, "BltMatrix %g,%g ", x, y);
        Add(b + RectText(src) + " " + RectText(clip) + " " + (smooth ? "1" : "0"));
    }
    // The count is in triangles, so v must hold count * 3 vertices.
    void BltTrianglesTex(Tavo::Image*, const Tavo::TexturedVertex* v, int count,
                         const Tavo::Color&, int, bool, const Tavo::Rect* clip, float tx,
                         float ty) override {
        char b[96];
        std::snprintf(b, sizeof b, "BltTrianglesTex %d %g,%g ", count, tx, ty);
        Add(b + (clip ? RectText(*clip) : std::string("-")));
        std::vector<std::string> batch;
        for (int i = 0; i < count * 3; ++i)
            batch.push_back(std::to_string(static_cast<int>(v[i].mX)));
        mTriangleBatches.push_back(batch);
    }
    void BltMirror(Tavo::Image*, int x, int y, const Tavo::Rect& src, const Tavo::Color&,
                   int) override {
        Add("BltMirror " + std::to_string(x) + "," + std::to_string(y) + " " + RectText(src));
    }
    void BltStretched(Tavo::Image*, const Tavo::Rect& dest, const Tavo::Rect& src,
                      const Tavo::Rect& clip, const Tavo::Color&, int, bool fast,
                      bool mirror) override {
        // The suffixes appear only when set, and mirror comes before fast whatever the parameter
        // order.
        Add("BltStretched " + RectText(dest) + " " + RectText(src) + " " + RectText(clip) +
            (mirror ? " mirror" : "") + (fast ? " fast" : ""));
    }
    void BltStretchedFlipped(Tavo::Image*, const Tavo::Rect& dest, const Tavo::Rect& src,
                             const Tavo::Rect&, const Tavo::Color&, int, bool, bool fx,
                             bool fy) override {
        // The flips become two digits, x then y, so a horizontal flip alone ends in "10". The clip
        // and the fast flag are ignored.
        Add("BltStretchedFlipped " + RectText(dest) + " " + RectText(src) + " " +
            std::to_string(fx) + std::to_string(fy));
    }

    // ---- 3-D side ----
    bool Flush(std::uint32_t f) override {
        Add("Flush " + std::to_string(f));
        return true;
    }
    std::uint32_t GetCapabilities() override { return mCapabilities; }
    // No real screen stands behind the device, so it reports 0 x 0.
    void GetScreenSize(int& w, int& h) override { w = h = 0; }
    bool IsInScene() override { return false; }
    // Preparing an image succeeds but reading one back fails, so a purged picture cannot be
    // recovered through this device.
    bool PrepareImage(Tavo::MemoryImage*) override { return true; }
    void ReleaseImage(Tavo::Image*) override {}
    bool ReadBackImage(Tavo::MemoryImage*) override { return false; }
    bool SetRenderTarget(Tavo::Image*) override { return true; }
    void PushTransform(const Tavo::TavoMatrix3&, bool concat) override {
        Add(std::string("PushTransform ") + (concat ? "1" : "0"));
    }
    void PopTransform() override { Add("PopTransform"); }
    // Returns false, leaves the matrix untouched and records nothing, unlike PopTransform.
    bool PopTransformInto(Tavo::TavoMatrix3&) override { return false; }
    void SetBltDepth(float z) override {
        char b[48];
        std::snprintf(b, sizeof b, "SetBltDepth %g", z);
        Add(b);
    }
    void ClearColor(const Tavo::Color& c) override { Add("ClearColor " + ColorText(c)); }
    void ClearDepth() override { Add("ClearDepth"); }
    void SetDepthTest(int f, bool w) override {
        // A bool passed to to_string becomes 1 or 0, so the write flag is a digit here.
        Add("SetDepthTest " + std::to_string(f) + "," + std::to_string(w));
    }
    void SetAlphaTest(int f, int ref) override {
        Add("SetAlphaTest " + std::to_string(f) + "," + std::to_string(ref));
    }
    void SetColorWriteMask(bool, bool, bool, int) override { Add("SetColorWriteMask"); }
    void SetBlendOverride(int s, int d) override {
        Add("SetBlendOverride " + std::to_string(s) + "," + std::to_string(d));
    }
    // The empty methods from here on leave no trace in mCalls, so a test cannot tell whether they
    // were called.
    void SetCullMode(int) override {}
    void SetWorldTransform(const Tavo::TavoMatrix4*) override {}
    void SetViewTransform(const Tavo::TavoMatrix4*) override {}
    void SetProjectionTransform(const Tavo::TavoMatrix4*) override {}
    void SetViewportRect(int, int, int, int, float, float) override {}
    bool SetTextureImage(int, Tavo::Image*) override { return true; }
    void SetTextureWrap(int, bool, bool) override {}
    void SetTextureFilter(int, bool) override {}
    void DrawUserPrimitive(std::uint32_t, int, const void*, int, const Tavo::Color&, int, bool,
                           float, float) override {}

    // These three hold the latest FillScanLinesWithCoverage call only; each new call overwrites
    // them.
    std::vector<std::uint8_t> mLastCoverage;
    Tavo::Rect mLastCoverageBox;
    std::vector<Tavo::ScanLineSpan> mLastSpans;
};

}  // namespace TavoTest
