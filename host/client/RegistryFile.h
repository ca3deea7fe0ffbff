// The stand-in for the machine's registry: a text file of "KEY PATH=value"
// lines, for example
//
//   HKLM\Software\Tolvek Electronics\Quorvane\Client\ApplicationRole=...
//
// Key paths compare ignoring ASCII case, as registry keys do; the key ends
// at the first '=', and blanks around key and value are dropped. Empty lines
// and lines starting with '#', ';' or '[' are kept but not read.
//
// Writing rewrites the whole file through a temporary file, so a reader
// never sees half a file; the file is made readable by its owner only.
#pragma once

#include <filesystem>
#include <string>

namespace mdg::hostapp {

class RegistryFile {
 public:
  explicit RegistryFile(std::filesystem::path file) : file_(std::move(file)) {}

  // Raises kFileError when the file cannot be read and kRegistryValueMissing
  // when no line has the key.
  std::string Read(const std::string& key_path) const;
  // Replaces the key's line, or adds one; every other line stays as it was.
  // Creates the file (and its folder) when missing. Raises kFileError.
  void Write(const std::string& key_path, const std::string& value) const;

  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace mdg::hostapp
