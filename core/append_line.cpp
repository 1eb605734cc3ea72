#include "core/append_line.h"

#include "platform/text_file.h"

namespace vext {

void AppendLine(const std::string& fileName, const std::string& line) {
  AppendTextLine(fileName, line);
}

}  // namespace vext
