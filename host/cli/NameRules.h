// The names the properties and Save As dialogs keep as typed.
//
// Their text boxes cut a name at 64 characters and drop "," and "%" as they
// are typed; control characters would be stored as they come and so would
// bytes that are not UTF-8. The tool refuses such a name before the request
// starts, so what is saved is always what the command line asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mdg::cli {

// Why the name cannot be used as given; nothing when it can.
std::optional<std::string> NameRefusal(std::string_view name);

}  // namespace mdg::cli
