// The operator texts of the host, by resource number (what GRS returns).
//
// Texts come from "number=text" files (see ResourceFiles.h for which files).
// In a text, %1 and %2 stand for the first and second value the caller
// gives; "\n" is a line break and "\\" a backslash. A number without a text
// gives a placeholder that names the number, so a missing text shows up on
// screen instead of failing the operation.
//
// Loaded once, then only read; safe to read from any thread.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/Convert.h"

namespace mdg::hostapp {

class ResourceTexts {
 public:
  ResourceTexts() = default;

  // The texts of a language from the resource folder. A file that cannot be
  // read is reported on stderr; its numbers then give placeholders.
  static ResourceTexts Load(const std::filesystem::path& dir, const std::string& language);

  // Reads one file over the texts already loaded. Lines that are empty or
  // start with '#' are skipped, as are malformed lines (reported on stderr).
  // Returns false when the file cannot be read.
  bool Merge(const std::filesystem::path& file);
  void Set(Integer id, std::string text) { texts_[id] = std::move(text); }

  bool Has(Integer id) const { return texts_.count(id) != 0; }
  // The text with the values put in, or the placeholder.
  std::string Get(Integer id, const std::vector<std::string>& values = {}) const;

  // Replaces %1 and %2 in one pass: a value that itself holds "%2" stays as
  // it is. A missing value is replaced by nothing. Any other '%' is kept.
  static std::string Substitute(std::string_view text, const std::vector<std::string>& values);
  // "[missing text 1234]", followed by the values when there are any.
  static std::string Placeholder(Integer id, const std::vector<std::string>& values);

 private:
  std::map<Integer, std::string> texts_;
};

}  // namespace mdg::hostapp
