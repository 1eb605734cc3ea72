#include "core/setup_record.h"

#include <optional>

#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {

namespace {

// NAME.EXT gives NAME.!!!, beside it.
std::string TemporaryName(const std::string& dosName) {
  const std::size_t dot = dosName.find_last_of('.');
  const std::size_t separator = dosName.find_last_of("\\/:");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return dosName + ".!!!";
  return dosName.substr(0, dot) + ".!!!";
}

}  // namespace

SetupRecord DefaultSetupRecord() {
  SetupRecord setup;
  setup.Set(SetupRecord::BbsMainDir, "C:\\RG\\");
  return setup;
}

SetupRecord LoadSetupFile(const std::string& dosName) {
  int error = 0;
  std::optional<RecordFile> file =
      RecordFile::TryOpen(dosName, SetupRecord::kSize, RecordFile::Access::ReadWrite, &error);
  // Only a missing file is made anew; any other failure (a read-only file, say) is
  // reported, so an existing setup is never overwritten with the defaults.
  if (!file && error != kDosFileNotFound) file.emplace(RecordFile::Open(dosName, SetupRecord::kSize));
  if (!file) {
    // Made whole under a temporary name and renamed into place: a failure or a kill
    // on the way leaves no empty setup file behind that every later run would refuse.
    ReplaceThroughTemporary(dosName, TemporaryName(dosName), SetupRecord::kSize,
                            [](RecordFile& created) { created.Write(DefaultSetupRecord().data()); });
    file.emplace(RecordFile::Open(dosName, SetupRecord::kSize));
  }
  SetupRecord setup;
  file->Seek(0);
  file->Read(setup.data());
  file->Close();
  return setup;
}

void SaveSetupFile(const std::string& dosName, const SetupRecord& setup) {
  RecordFile file = RecordFile::Open(dosName, SetupRecord::kSize);
  file.Seek(0);
  file.Write(setup.data());
  file.Close();
}

}  // namespace vext
