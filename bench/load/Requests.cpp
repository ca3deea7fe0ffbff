/*
 * Stores requests as lines of five tab-separated fields and reads them back. The told text comes
 * last and is flattened to one line, since a tab or line break in it would upset the format.
 */
#include "Requests.h"

#include <fstream>
#include <sstream>

namespace mdg::load {

namespace {

// A told text on one line of its own field.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text.size() > 200 ? text.substr(0, 200) : text;
}

}  // namespace

void AppendRequest(const std::filesystem::path& file, const Request& r) {
  // Opened and closed per request, so earlier records are already in the file if the process dies.
  std::ofstream out(file, std::ios::app);
  out << r.kind << '\t' << r.outcome << '\t' << r.ms << '\t' << r.waits << '\t' << OneLine(r.told)
      << '\n';
}

std::vector<Request> ReadRequests(const std::filesystem::path& file) {
  std::vector<Request> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Request r;
    std::string ms, waits;
    // Skips a line with fewer than four fields, such as one cut short.
    if (!std::getline(fields, r.kind, '\t') || !std::getline(fields, r.outcome, '\t') ||
        !std::getline(fields, ms, '\t') || !std::getline(fields, waits, '\t')) {
      continue;
    }
    std::getline(fields, r.told);
    r.ms = std::stod(ms);
    r.waits = std::stoi(waits);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace mdg::load
