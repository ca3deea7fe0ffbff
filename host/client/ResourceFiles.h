// Finding and reading the host's text resource files.
//
// Texts and help come as one file per language in the resource folder: the
// English file is always read first and a translation is read over it, so a
// number the translation lacks still has its English text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mdg::hostapp {

inline constexpr const char* kBaseLanguage = "en";

// The files to read for a language, base language first: <dir>/<prefix>en.txt
// and, for another language, <dir>/<prefix><language>.txt. A language name
// that is not letters, digits, '-' or '_' is refused (it would name a file
// outside the folder) and only the base file is read.
std::vector<std::filesystem::path> LanguageFiles(const std::filesystem::path& dir,
                                                 const std::string& prefix,
                                                 const std::string& language);

// The lines of a UTF-8 text file without their line ends (LF or CR LF);
// nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file);

}  // namespace mdg::hostapp
