// Text through the graphics context: colour escapes in strings and word-wrapped layout.
//
// A colour escape is "^" and seven more characters: "^RRGGBB?" sets red, green and blue from
// hex digits (other characters count as 0) keeping the base colour's alpha; "^oldclr?" goes
// back to the colour the call started with. "^^" draws one "^". Escapes take no width.
#include <algorithm>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"

namespace Tavo {

namespace {

int GraphicsHexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

// The colour an escape at text[at] ("^" then seven characters) asks for.
Color GraphicsEscapeColor(const std::wstring& text, std::size_t at, std::uint32_t oldColor,
                          int alpha) {
    // The caller must make sure that the seven characters after the "^" exist, as nothing is
    // checked here. Six of them are read; the seventh may be any character. "FF8000" gives red 15
    // * 16 + 15 = 255, green 8 * 16 + 0 = 128 and blue 0.
    const wchar_t* p = text.data() + at + 1;
    if (p[0] == L'o') {
        if (std::wstring(p, 6) == L"oldclr")
            return Color(static_cast<int>((oldColor >> 16) & 0xFF),
                         static_cast<int>((oldColor >> 8) & 0xFF),
                         static_cast<int>(oldColor & 0xFF), alpha);
        return Color(0, 0, 0, alpha);
    }
    return Color(GraphicsHexDigit(p[0]) * 16 + GraphicsHexDigit(p[1]),
                 GraphicsHexDigit(p[2]) * 16 + GraphicsHexDigit(p[3]),
                 GraphicsHexDigit(p[4]) * 16 + GraphicsHexDigit(p[5]), alpha);
}

}  // namespace

void Graphics::DrawString(const std::wstring& text, int x, int y) {
    if (Font* font = mState.mFont)
        font->DrawString(this, x, y, text, GetFinalColor(), mState.mClipRect);
}

int Graphics::StringWidth(const std::wstring& text) {
    return mState.mFont ? mState.mFont->StringWidth(text) : 0;
}

int Graphics::WriteString(const std::wstring& text, int x, int y, std::int32_t oldColor) {
    return WriteString(text, x, y, -1, -1, true, 0, -1, oldColor);
}

int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification,
                          bool draw, int offset, int length, std::int32_t oldColor) {
    Font* font = mState.mFont;
    if (!font)
        return 0;
    // -1 means that the caller gave no base colour. It is settled before any escape changes the
    // colour, so that "oldclr" still finds the starting colour later in the string.
    if (oldColor == -1)
        oldColor = static_cast<std::int32_t>(GetFinalColor().ToPacked());
    // 0 centres and 1 right-aligns; other values start at x. The line is first measured by a call
    // with draw off and justification -1, which does not recurse again. With width 100 and a
    // measured 40, x moves by 30 when centred and by 60 when right-aligned.
    if (draw && (justification == 0 || justification == 1)) {
        int w = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x += justification == 1 ? width - w : (width - w) / 2;
    }
    std::size_t size = text.size();
    std::size_t begin = offset < 0 ? 0 : std::min(size, static_cast<std::size_t>(offset));
    std::size_t end = length < 0 ? size : std::min(size, begin + static_cast<std::size_t>(length));
    int widthSoFar = 0;
    std::wstring piece;
    auto flush = [&]() {
        if (draw)
            DrawString(piece, x + widthSoFar, y);
        widthSoFar += font->StringWidth(piece);
        piece.clear();
    };
    for (std::size_t i = begin; i < end; ++i) {
        wchar_t ch = text[i];
        if (ch != L'^' || !mState.mWriteColoredString) {
            piece += ch;
            continue;
        }
        // Both halves of the pair must lie inside the range; a lone "^" at its end falls through
        // to the cut-off check below.
        if (i + 1 < end && text[i + 1] == L'^') {
            piece += L'^';
            ++i;
            continue;
        }
        if (i + 8 > end)
            break;  // an escape cut off by the end of the range ends the drawing
        Color next = GraphicsEscapeColor(text, i, static_cast<std::uint32_t>(oldColor),
                                         mState.mColor.mAlpha);
        // The gathered text belongs to the previous colour, so it goes out before SetColor. The
        // new colour stays set after the return, which is how WriteWordWrapped carries it from one
        // line to the next.
        flush();
        if (draw)
            SetColor(next);
        i += 7;
    }
    flush();
    return widthSoFar;
}

int Graphics::WriteWordWrapped(const std::wstring& text, int x, int y, int width,
                               int lineSpacing, int justification, int* maxWidth) {
    Font* font = mState.mFont;
    if (!font)
        return 0;
    // y is the baseline of the first line, while the rectangle form counts from the top.
    // Subtracting the ascent less its padding cancels the amount which that form adds for its
    // first line.
    Rect rect(x, y - font->GetAscent() + font->GetAscentPadding(), width, 0);
    return WriteWordWrapped(rect, text, lineSpacing, justification, maxWidth, -1, nullptr,
                            nullptr, true, nullptr);
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing,
                                   int* maxWidth, int* lineCount) {
    Graphics scratch(nullptr);
    scratch.SetFont(mState.mFont);
    return scratch.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1,
                                    nullptr, lineCount, true, nullptr);
}

// Walks the text, remembers the last space or line feed, and on overflow writes the line up to
// there and resumes behind it. lastWidth works both ways: on entry it indents the first line, so
// text can follow on from an earlier call, and it is updated when the final line is written.
// lineStarts maps a written line's y to the index of its first character.
int Graphics::WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing,
                               int justification, int* maxWidth, int length, int* lastWidth,
                               int* lineCount, bool draw, std::map<int, int>* lineStarts) {
    Font* font = mState.mFont;
    if (!font)
        return 0;
    Color savedColor = mState.mColor;
    std::uint32_t packed = savedColor.ToPacked();
    if (savedColor.mAlpha == 255)
        packed &= 0xFFFFFF;  // so that opaque white is not taken for -1
    auto oldColor = static_cast<std::int32_t>(packed);
    const int n = static_cast<int>(text.size());
    const int limit = length < 0 ? n : std::min(length, n);
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();
    const bool escapes = mState.mWriteColoredString;
    const Rect& clip = mState.mClipRect;
    // The bottom edge is widened by one line spacing, because a line whose baseline is just below
    // the clip can still reach into it.
    auto baselineVisible = [&](int curY) {
        int baseline = rect.mY + curY + TransIntY();
        return baseline >= clip.mY && baseline < clip.mY + clip.mHeight + lineSpacing;
    };
    // Writes [start, start + count) capped at the limit; -1 when nothing is left to write.
    auto writeLine = [&](int start, int count, int xOffset, int curY) {
        count = std::min(count, limit - start);
        if (count < 1)
            return -1;
        return WriteString(text, rect.mX + xOffset, rect.mY + curY, rect.mWidth, justification,
                           draw, start, count, oldColor);
    };

    int curY = font->GetAscent() - font->GetAscentPadding();
    int xOffset = lastWidth ? *lastWidth : 0;
    int running = xOffset;
    int lineStart = 0;
    int lastSpace = -1;
    int widthAtSpace = 0;  // the line's width up to its last space or line feed
    wchar_t prev = 0;
    wchar_t lastTaken = 0;
    int longest = 0;
    int breaks = 0;
    bool stopped = false;
    int i = 0;
    while (i < n) {
        wchar_t ch = text[i];
        if (ch == L'\n') {
            widthAtSpace = running;
            // A width one past the limit forces the overflow branch, and lastSpace makes the break
            // fall on the line feed itself.
            running = rect.mWidth + 1;
            lastSpace = i;
        } else if (ch == L' ') {
            widthAtSpace = running;
            lastSpace = i;
        } else if (ch == L'^' && escapes) {
            if (i + 1 < n && text[i + 1] == L'^') {
                ++i;  // the pair counts as one "^"
            } else {
                i += 8;  // an escape takes no width; the character after it is taken instead
                continue;
            }
        }
        running += font->CharWidthKern(ch, prev);
        prev = ch;
        lastTaken = ch;
        if (running <= rect.mWidth) {
            ++i;
            continue;
        }
        ++breaks;
        int lineWidth = 0;
        if (lastSpace < 0) {
            // With no space to break at, the line ends before the character that overflowed. If
            // that is the line's first character it is taken anyway, since a count of 0 would make
            // writeLine return -1 and stop the layout.
            int brk = i == lineStart ? i + 1 : i;
            lineWidth = writeLine(lineStart, brk - lineStart, xOffset, curY);
            if (lineWidth < 0) {
                stopped = true;
                break;
            }
            if (lineStarts)
                (*lineStarts)[rect.mY + curY] = lineStart;
            if (lastWidth)
                *lastWidth = lineWidth;
            lineStart = brk;
        } else {
            int brk = lastSpace;
            if (baselineVisible(curY) && writeLine(lineStart, brk - lineStart, xOffset, curY) >= 0 &&
                lineStarts)
                (*lineStarts)[rect.mY + curY] = lineStart;
            // The line ends before the space: its width is what came before it (counting the
            // overflowing word, or the width forced by a line feed, would overstate it).
            lineWidth = widthAtSpace;
            if (lineWidth < 0) {
                stopped = true;
                break;
            }
            lineStart = brk + 1;
            // After a space the rest of the run of spaces is dropped, so the next line starts on a
            // word. After a line feed leading spaces are kept as indentation.
            if (text[brk] != L'\n') {
                while (lineStart < n && text[lineStart] == L' ')
                    ++lineStart;
            }
        }
        longest = std::max(longest, lineWidth);
        curY += lineSpacing;
        xOffset = 0;
        // Characters past the break are measured again from the start of the new line, with no
        // indent and no character before them for kerning.
        running = 0;
        lastSpace = -1;
        prev = 0;
        i = lineStart;
    }
    if (!stopped) {
        bool visible = clip.mHeight == 0 || baselineVisible(curY);
        if (lineStart < limit && visible) {
            int w = writeLine(lineStart, limit - lineStart, xOffset, curY);
            if (lineStarts)
                (*lineStarts)[rect.mY + curY] = lineStart;
            longest = std::max(longest, w);
            if (lastWidth)
                *lastWidth = w;
            curY += lineSpacing;
        } else if (lastTaken == L'\n') {
            // Text that ends in a line feed gets an empty last line: "a\n" is one line spacing
            // taller than "a".
            curY += lineSpacing;
            if (lastWidth)
                *lastWidth = 0;
        }
    }
    SetColor(savedColor);
    if (maxWidth)
        *maxWidth = longest;
    if (lineCount)
        *lineCount = breaks;
    // curY has already moved on to a line that was not written, so one spacing comes off. With
    // ascent 20, padding 2, spacing 24 and descent 5, two lines take curY from 18 to 66, giving 66
    // - 24 + 5 = 47.
    return curY - lineSpacing + font->GetDescent();
}

}  // namespace Tavo
