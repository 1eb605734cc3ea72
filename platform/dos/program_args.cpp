// The tool's start on DOS: its words, taken back from the command interpreter where
// that dropped their quotes, and the directory its relative names lead to.
#include "platform/program_args.h"

#include <cstring>

#include "platform/command_words.h"
#include "platform/door_line.h"
#include "platform/dos/base_path.h"
#include "platform/dos/dos_call.h"
#include "platform/record_file.h"

namespace vext {

namespace {

// The command tail of the program segment prefix at segment, as dos::CommandTail.
std::string TailAt(std::uint32_t segment) {
  const volatile std::uint8_t* psp = dos::Linear(segment * 16u);
  std::string tail;
  const unsigned length = psp[0x80] > 127 ? 127 : psp[0x80];
  for (unsigned i = 0; i < length && psp[0x81 + i] != '\r'; ++i)
    tail += static_cast<char>(psp[0x81 + i]);
  return tail;
}

// The tail of the program that started this one (COMMAND.COM for a door), or "".
std::string ParentTail() {
  const std::uint32_t own = dos::Header().pspSegment;
  const volatile std::uint8_t* psp = dos::Linear(own * 16u);
  const std::uint32_t parent = psp[0x16] | (psp[0x17] << 8);
  return parent == 0 || parent == own ? std::string() : TailAt(parent);
}

bool IsFullName(const std::string& name) {
  return name.size() >= 3 && name[1] == ':' && name[2] == '\\';
}

// The full name of the directory program lies in ("C:\VEXT", "C:\"), or "".
std::string ProgramDirectory(std::string program) {
  if (!IsFullName(program)) {
    // DOS's own full name of it (int 21h 60h), from the current drive and directory.
    constexpr std::size_t kOut = 256;
    if (program.empty() || !dos::PutName(program.data(), program.size())) return {};
    dos::Registers r;
    r.eax = 0x6000;
    r.ds = r.es = dos::TransferSegment();
    r.esi = 0;
    r.edi = kOut;
    if (dos::Dos(r) != 0) return {};
    const auto* text = reinterpret_cast<const char*>(dos::Transfer() + kOut);
    program.assign(text, strnlen(text, 128));
    if (!IsFullName(program)) return {};
  }
  const std::size_t slash = program.find_last_of('\\');
  return program.substr(0, slash == 2 ? 3 : slash);
}

}  // namespace

std::vector<std::string> ProgramCommandWords(int argc, const char* const* argv) {
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  // A door starts in the host's directory: where that holds no set-up of the add-on
  // (nor the copy aside that a replace cut short leaves), the add-on's files are the
  // ones beside the program.
  if (!FileExists("VEXTDATA.DAT") && !FileExists("VEXTDATA.~DA"))
    dos::SetBaseDirectory(ProgramDirectory(program));
  return SplitDosWords(DoorTail(dos::CommandTail(), ParentTail(), program));
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return UnquotedWords(ProgramCommandWords(argc, argv));
}

}  // namespace vext
