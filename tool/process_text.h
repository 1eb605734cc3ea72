#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "tool/run_context.h"

namespace vext {

enum class ProcessResult { Written, InputNotFound, InputIsOutput, OutputIsDataFile, InputIsDataFile };

// What an empty name stands for: standard input or output (command P), or no file at
// all (the screens of a level, whose empty name must not read what the caller types).
enum class EmptyName { StandardStream, NoFile };

// Copies inputName to outputName with every code replaced (depth two). A missing
// input, an output that is the input itself (standard input included), or an input or
// output that is a data file of the BBS or of the add-on prints its line and writes
// nothing.
ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              const std::string& outputName,
                              EmptyName emptyName = EmptyName::StandardStream);

// The text P would write, kept in memory instead (the editor's preview): at most limit
// bytes; cut tells that the text went on, and the rest of the input is not read.
struct TextInMemory {
  std::size_t limit = 0;
  std::string bytes;
  bool cut = false;
};
// The same checks and expansion, with output in place of a file; an empty input name
// is no file.
ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              TextInMemory& output);

// The host's files and the add-on's own (names as the board gives them), which P
// neither reads nor writes.
std::vector<std::string> DataFileNames(const RunContext& ctx);
// What P does with an input and an output known by their identities (nullopt: no
// regular file there): Written when it goes ahead, else the refusal. For a data file,
// dataName gets the name it matched.
ProcessResult RefusalFor(const RunContext& ctx, const std::optional<FileIdentity>& input,
                         const std::optional<FileIdentity>& output, bool inputIsStdin,
                         std::string* dataName = nullptr);

}  // namespace vext
