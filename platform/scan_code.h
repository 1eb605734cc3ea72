// The PC keyboard's scan codes of the extended keys, which the editor reads after a
// 0 byte: what the terminal and console back ends produce and the editor expects.
#pragma once

#include <cstdint>

namespace vext::scan {

constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                       F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
// The first of ten (F1 to F10) with Shift, Ctrl or Alt held.
constexpr std::uint8_t ShiftF1 = 0x54, CtrlF1 = 0x5E, CtrlF2 = 0x5F, CtrlF3 = 0x60, AltF1 = 0x68;
// F11 and F12 come in pairs after the rest: plain, Shift, Ctrl, Alt.
constexpr std::uint8_t F11 = 0x85, ShiftF11 = 0x87, CtrlF11 = 0x89, AltF11 = 0x8B;
constexpr std::uint8_t ShiftTab = 0x0F;
constexpr std::uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D;
constexpr std::uint8_t Home = 0x47, End = 0x4F, PgUp = 0x49, PgDn = 0x51;
constexpr std::uint8_t Ins = 0x52, Del = 0x53;
constexpr std::uint8_t Center = 0x4C;  // the keypad's 5
constexpr std::uint8_t CtrlAt = 0x03;  // the NUL key
// Alt with a letter: the letter key's code, by keyboard row from these; Alt with a
// digit: Alt1 to Alt9, then Alt0.
constexpr std::uint8_t AltQ = 0x10, AltA = 0x1E, AltZ = 0x2C;
constexpr std::uint8_t Alt1 = 0x78, Alt0 = 0x81;

}  // namespace vext::scan
