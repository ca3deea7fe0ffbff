/*
 * Keeps procedures in a map ordered without regard to case, so registering, finding and listing
 * share one idea of equal names.
 */
#include "platform/db/ProcedureCatalog.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace mdg::db {

bool ProcedureCatalog::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative char values, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

void ProcedureCatalog::Register(std::string name, Procedure procedure) {
  auto [it, inserted] = procedures_.emplace(std::move(name), std::move(procedure));
  // emplace keeps the earlier entry, so the message shows the name as first registered.
  if (!inserted) throw std::logic_error("procedure registered twice: " + it->first);
}

const Procedure* ProcedureCatalog::Find(std::string_view name) const {
  auto it = procedures_.find(name);
  // The pointer stays valid as the map grows, since its nodes do not move.
  return it == procedures_.end() ? nullptr : &it->second;
}

std::vector<std::string> ProcedureCatalog::Names() const {
  std::vector<std::string> out;
  out.reserve(procedures_.size());
  for (const auto& [name, p] : procedures_) out.push_back(name);
  return out;
}

}  // namespace mdg::db
