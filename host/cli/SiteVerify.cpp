/*
 * Gathers the findings of two checks over one connection, the stored data's invariants and a
 * replay of the queued commands, into a single list. That list then goes either into the JSON
 * answer or out as text, and whether it is empty decides the exit code in both cases.
 */
#include "SiteVerify.h"

#include <ostream>
#include <utility>

#include "Commands.h"
#include "database/QueueReplay.h"
#include "database/SiteInvariants.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

int VerifySite(const SiteOptions& site, std::ostream& out, Json* answer) {
  auto conn = OpenNamedSite(site);
  auto findings = database::CheckSiteInvariants(*conn);
  // Replay findings are appended, so they follow the invariant findings in both forms of output.
  for (database::SiteFinding& f : database::ReplayQueuedCommands(*conn)) {
    findings.push_back(std::move(f));
  }
  if (answer != nullptr) {
    // Starts as an array so that a consistent site gives an empty list under "findings" and not
    // null.
    Json list = Json::array();
    for (const database::SiteFinding& f : findings) {
      list.push_back({{"code", f.code}, {"message", f.message}});
    }
    (*answer)["findings"] = list;
  } else {
    out << database::FindingsText(findings);
    if (findings.empty()) {
      out << "The site is consistent.\n";
    } else {
      out << findings.size() << (findings.size() == 1 ? " finding" : " findings") << "\n";
    }
  }
  return findings.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace mdg::cli
