// Screen and keyboard helpers. The editor writes straight into video memory (the
// Screen bundles it with the keyboard, display and speaker); the tool writes its
// banner, help pages and lines to the Console. Positions are 1-based; a column past
// 80 continues on the next row, as the offset arithmetic of video memory gives it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/video_memory.h"

namespace vext {

// Video memory with the devices around it: what the editor's code works on.
struct Screen {
  VideoMemory video;
  Keyboard* keyboard = nullptr;
  Display* display = nullptr;
  Speaker* speaker = nullptr;

  // Presents video memory, then blocks for the next DOS key byte.
  std::uint8_t ReadKeyByte();
};

// A full-screen image in video-memory layout; the last byte is spare.
using ScreenImage = std::array<std::uint8_t, 4001>;

// Segment of text video memory; colour (B800h) on this platform.
std::uint16_t VideoSegment();

void HideCursor(Screen& screen);
void ShowCursor(Screen& screen);
// Copies count bytes, correct for overlapping areas.
void MoveBytes(const void* source, void* dest, std::size_t count);
void Beep(Screen& screen, std::uint16_t frequency, std::uint16_t duration);

// Writes text at the cursor in Fg + 16 * Bg (+128 with blink) and moves the cursor to
// the cell after it (unless that lies outside the screen).
void WriteColour(Screen& screen, std::uint8_t bg, std::uint8_t fg, bool blink,
                 std::string_view text);
void WriteColour(Console& console, std::uint8_t bg, std::uint8_t fg, bool blink,
                 std::string_view text);
void PutCharAt(Screen& screen, int x, int y, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);
// Writes text obeying '#d', '#1d' (foreground) and '$d' (background) colour codes,
// starting in light grey on black.
void WriteCoded(Screen& screen, std::string_view text);
void WriteCoded(Console& console, std::string_view text);
void SaveScreenRect(const Screen& screen, int x1, int y1, int x2, int y2, ScreenImage& buffer);
void RestoreScreenRect(Screen& screen, int x1, int y1, int x2, int y2, const ScreenImage& buffer);
// WriteColour for a form value: "-1" and " " become a dark-grey C4h, "01/01/01"
// keeps its text in dark grey.
void WriteValue(Screen& screen, std::uint8_t bg, std::uint8_t fg, bool blink, std::string_view text);
// One pick-list line in style 1 (normal) or 2 (highlighted).
void WriteListLine(Screen& screen, int style, std::string_view text);
// Copies a 4000-byte image (or its first bytes) to the start of video memory.
void ShowImage(Screen& screen, const std::uint8_t* image, std::size_t count);

}  // namespace vext
