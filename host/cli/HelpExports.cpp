/*
 * Walks the CLI11 command tree and writes it out twice, as a bash completion function and as a
 * roff man page. Completion flattens the tree into word lists, one for each command and for each
 * pair of command and subcommand, and lets the shell choose among them. The man page recurses
 * through the same tree, passing the words so far down as a prefix. Text taken from the
 * definitions goes through Roff before it reaches the page.
 */
#include "HelpExports.h"

#include <ostream>
#include <string>
#include <vector>

namespace mdg::cli {

namespace {

// The option's long names ("--db") and short ones ("-q").
std::vector<std::string> Names(const CLI::Option& option) {
  // CLI11 stores the names without dashes. A purely positional option has neither kind and adds no
  // words.
  std::vector<std::string> names;
  for (const std::string& s : option.get_snames()) names.push_back("-" + s);
  for (const std::string& l : option.get_lnames()) names.push_back("--" + l);
  return names;
}

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : separator) + w;
  return joined;
}

std::vector<std::string> OptionWords(const CLI::App& command) {
  std::vector<std::string> words;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : Names(*option)) words.push_back(name);
  }
  // The empty filter matters: it makes CLI11 return every defined subcommand, where the overload
  // without arguments returns those parsed on this run.
  for (const CLI::App* sub : command.get_subcommands({})) words.push_back(sub->get_name());
  return words;
}

// Roff text: a leading dot or quote would start a request, a backslash an
// escape.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A bare hyphen may be typeset as a typographic one; the escaped form stays a minus that can
      // be copied into a shell, so --db becomes \-\-db.
      out += "\\-";
    } else {
      out += c;
    }
  }
  // \& prints nothing but takes the first position, so the dot or quote after it is plain text.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out = "\\&" + out;
  return out;
}

void ManCommand(const CLI::App& command, const std::string& prefix, std::ostream& out) {
  const std::string name = prefix + command.get_name();
  out << ".SS " << Roff(name) << "\n" << Roff(command.get_description()) << "\n";
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_name() == "--help") continue;
    std::string label = option->get_name(false, true);
    // Flags have a type size of 0 and take no value, so no type is printed after their names.
    if (option->get_type_size() != 0 && !option->get_type_name().empty()) {
      label += " " + option->get_type_name();
    }
    out << ".TP\n.B " << Roff(label) << "\n" << Roff(option->get_description()) << "\n";
  }
  // The trailing space makes the name a prefix: command a with subcommand b is headed "mdg a",
  // then "mdg a b".
  for (const CLI::App* sub : command.get_subcommands({})) ManCommand(*sub, name + " ", out);
}

}  // namespace

void PrintBashCompletion(const CLI::App& app, std::ostream& out) {
  std::vector<std::string> commands;
  for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
  out << "# bash completion of mdg, made by `mdg completion`\n"
      << "_mdg() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} command=${COMP_WORDS[1]} sub=${COMP_WORDS[2]}\n"
      << "  local words\n"
      << "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "    words=\"" << Join(commands, " ") << " --version --help\"\n"
      << "  else\n"
      << "    case \"$command $sub\" in\n";
  // Pairs are matched first. While the second word is still being typed, or is an option, no pair
  // fits and the default branch below offers the command's own options and subcommands.
  for (const CLI::App* command : app.get_subcommands({})) {
    for (const CLI::App* sub : command->get_subcommands({})) {
      out << "      \"" << command->get_name() << " " << sub->get_name() << "\") words=\""
          << Join(OptionWords(*sub), " ") << "\" ;;\n";
    }
  }
  out << "      *)\n"
      << "        case \"$command\" in\n";
  for (const CLI::App* command : app.get_subcommands({})) {
    std::vector<std::string> words = OptionWords(*command);
    // The argument of help is itself a command, so it completes to the top-level names.
    if (command->get_name() == "help") words = commands;
    out << "          " << command->get_name() << ") words=\"" << Join(words, " ") << "\" ;;\n";
  }
  out << "        esac ;;\n"
      << "    esac\n"
      << "  fi\n"
      << "  case \"${COMP_WORDS[COMP_CWORD-1]}\" in\n"
      << "    --db|--registry|--key|--dir|import) COMPREPLY=($(compgen -f -- \"$cur\")); return "
         ";;\n"
      << "  esac\n"
      << "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
      << "}\n"
      << "complete -F _mdg mdg\n";
}

void PrintManPage(const CLI::App& app, std::ostream& out) {
  out << ".TH MDG 1 \"\" \"" << Roff(app.version()) << "\" \"User Commands\"\n"
      << ".SH NAME\nmdg \\- " << Roff(app.get_description()) << "\n"
      << ".SH SYNOPSIS\n.B mdg\n.I command\n[\n.I options\n]\n"
      << ".SH COMMANDS\n";
  for (const CLI::App* command : app.get_subcommands({})) ManCommand(*command, "mdg ", out);
  out << ".SH EXIT STATUS\n"
      << Roff(app.get_footer()) << "\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n.B MDG_DB\nThe default site's database file.\n"
      << ".TP\n.B MDG_REGISTRY_FILE, MDG_ROLE_KEY_FILE\n"
      << "The registry file and key of the application role's password.\n"
      << ".TP\n.B MDG_LOG_DIR\nThe folder of the diagnostic log.\n"
      << ".SH FILES\n.TP\n.I ~/.config/mdg/mdg.conf\n"
      << "Its line \\fBdb = FILE\\fR names the default site.\n"
      << ".TP\n.I ~/.config/mdg/registry.ini, ~/.config/mdg/role.key\n"
      << "The user's registry file and key, unless the site keeps its own beside its "
         "database.\n";
}

}  // namespace mdg::cli
