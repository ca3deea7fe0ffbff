// mdg: the reference host's command-line tool (see CliApp.h).
#include <iostream>

#include "CliApp.h"

int main(int argc, char** argv) {
  return mdg::cli::RunCli(argc, argv, {std::cin, std::cout, std::cerr});
}
