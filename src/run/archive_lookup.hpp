// Finding, opening and checking an archive, the same way for a run and for a
// listing: the names it goes by and the directory it was found in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.hpp"

namespace velmext {

struct FoundArchive {
  // Nothing when no plain file matches the name, or when the one found is
  // no longer at its name.
  std::unique_ptr<File> file;
  // The file as it stands on disk: the path a script can open. For an
  // archive not found, the same as shown_name.
  std::string path;
  // The directory it was found in, as on disk, and the file's own name as
  // the tool forms it (in capitals from a command line): what the dialogue
  // shows, and what its outputs are named after.
  std::string shown_name;

  // The directory the archive was found in, as the disk spells it ("" or
  // ending in a separator): where its outputs go.
  std::string_view directory() const;
};

// Finds and opens the archive looked up by `looked_up` (the name as typed)
// and named `formed` by the tool. A failure of the lookup names the archive
// as on disk where it was found, else as shown. Throws Failure.
FoundArchive find_archive(FileSystem& files, std::string_view looked_up, std::string_view formed);

// What the outputs of a found archive are named after: its name in the
// directory it was found in, or, with an output directory, its own name in
// that directory as output_directory_on_disk takes it; directory parts as
// on disk.
std::string outputs_stem(FileSystem& files, const FoundArchive& archive,
                         std::optional<std::string_view> output_dir);

// Where the outputs of a found archive go: nothing for beside it; the
// output directory; with `parents`, the archive's directory part below it.
std::optional<std::string> outputs_directory(const FoundArchive& archive,
                                             const std::optional<std::string>& output_dir, bool parents);

// Whether an output is there already, for --no-clobber to keep. Throws
// Failure, naming the output.
bool output_kept(FileSystem& files, std::string_view output_name);

// "the directory of N entries needs B bytes, the file has S; this may not be
// a VELM speech archive" when the records the count announces do not fit in
// the file: for the listing and for a run.
std::optional<std::string> directory_overrun(int entry_count, std::uint64_t archive_size);

}  // namespace velmext
