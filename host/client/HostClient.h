// The reference host's client object: what the component calls its
// "NTConnection".
//
// It logs one operator on to a site database and serves the component from
// the site's host tables (see database/schema/HostTables.cpp): operator
// texts, the error log and audit trail, host transactions, the operator's
// rights and component locks that every workstation on the site sees.
//
// The client keeps its own connection to the database, opened as the owner.
// While the component saves, its connection holds the database's write lock;
// so nothing the component may call in the middle of a save waits for that
// lock: a transaction ID for the save's commands is taken in the save's own
// transaction (BeginTranIn), so IDs follow the order in which saves commit,
// and log rows that cannot be written at once are queued (PendingWrites) and
// written at the next chance, at the latest when the client goes away.
// EndTranEx, LockComponent and ReleaseComponent write at once: the component
// calls them outside its own transactions.
//
// Each client object is a session of the site (HostSessions): it names the
// operator, the workstation and the process, and its lease is renewed in the
// background while the object lives (SessionLease). Component locks belong to
// the session that took them: no other client object releases or takes them,
// even one of the same operator at the same workstation, until the holder
// has gone (its process ended, or its lease ran out on another workstation);
// then the next one takes the lock over and says so in the audit trail.
//
//   hostapp::HostClient client("sqlite:/srv/site.db", "Smith");
//   component.NTConnection(&client);
//
// Used on the user-interface thread only; not copyable.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "host/client/HelpTexts.h"
#include "host/client/HostSecurity.h"
#include "host/client/HostSettings.h"
#include "host/client/PendingWrites.h"
#include "host/client/ResourceTexts.h"
#include "host/client/SessionLease.h"
#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"

namespace mdg::hostapp {

class HostClient : public host::IHostClient {
 public:
  using HelpHandler = std::function<void(Integer topic, const std::string& text)>;

  // Logs the operator (name compared ignoring case) on to the site; an
  // empty name logs the site's first operator on. Raises when the database
  // file does not exist, cannot be opened, or has no such operator.
  HostClient(const std::string& connection_string, const std::string& operator_name,
             HostSettings settings = HostSettings::FromEnvironment());
  // Writes what is still queued or open and releases the component locks
  // this client took. Never throws.
  ~HostClient() override;
  HostClient(const HostClient&) = delete;
  HostClient& operator=(const HostClient&) = delete;

  // Where ShowHelp sends a topic's text; by default it is printed on stdout.
  void SetHelpHandler(HelpHandler handler) { help_handler_ = std::move(handler); }
  const ResourceTexts& texts() const { return texts_; }
  const HostSettings& settings() const { return settings_; }
  // Writes the queued log rows now, waiting for the write lock as long as
  // any statement does. Returns false when rows are still queued.
  bool FlushLogs();

  // IHostClient
  std::string GRS(Integer resource_id, const std::vector<std::string>& values = {}) override;
  std::string Fix_Apostrophe(const std::string& text) override;
  // Also writes one line on stderr, so an error is seen even when the
  // database cannot take it.
  void LogError(Long id, const ErrorInfo& error, const std::string& location, Long line,
                Integer reserved) override;
  void LogEvent(const std::string& text, const std::string& component, Long id,
                const std::string& name, Integer event_number) override;
  void DetailLogEvent(const std::string& text, const std::string& component, Long id,
                      const std::string& name,
                      const std::optional<std::string>& second_text = std::nullopt) override;
  // Takes the ID and records the transaction open at once, on the client's
  // own connection.
  Long BeginTran() override;
  // The same in the transaction open on `writer` (a connection to this
  // site); on the client's own connection when `writer` has none open.
  Long BeginTranIn(db::Connection& writer) override;
  // Raises when the transaction is unknown or already closed, unless this
  // client opened it: closing its own is idempotent (another host may have
  // closed it on seeing its commands), and one whose write rolled back has
  // nothing left to close.
  void EndTranEx(Long transaction_id) override;
  host::ISecurity& Security() override { return *security_; }
  bool EnableCustomize() override { return settings_.enable_customize; }
  void ShowHelp(Integer topic) override;
  std::string OperatorName() override { return operator_name_; }
  std::string ComputerName() override { return computer_name_; }
  Long OperatorID() override { return operator_id_; }
  std::string ServerName() override;
  // Raises when another client object that is still there has the
  // component locked. A holder that has gone is replaced, with an audit entry.
  void LockComponent(Long type, Long id) override;
  // True when another client object that is still there holds the lock
  // (another operator, another workstation, or another process of this
  // operator here); the texts are then "Operator <name>" and
  // "Workstation <name>".
  bool ComponentIsLocked(Long type, Long id, std::string& holder,
                         std::string& holder_detail) override;
  // Releases this client object's lock only; another holder's lock stays.
  void ReleaseComponent(Long type, Long id) override;

  // This client object's session (HostSessions).
  Long SessionID() const { return session_id_; }

 private:
  static constexpr int kLogWaitSeconds = 1;
  // How long the session counts as there without a renewal, and how often
  // it is renewed.
  static constexpr int kLeaseSeconds = 120;
  static constexpr int kRenewSeconds = 30;
  void QueueLogRow(std::string sql, db::Args values);
  Long OpenTransaction(db::Connection& conn);
  // Closes what a host that ended without closing left behind (see the
  // definition).
  void CloseLeftoverTransactions();

  HostSettings settings_;
  std::unique_ptr<db::Connection> conn_;
  Long operator_id_ = 0;
  std::string operator_name_;
  std::string computer_name_;
  Long session_id_ = 0;
  std::unique_ptr<SessionLease> lease_;
  std::unique_ptr<HostSecurity> security_;
  ResourceTexts texts_;
  HelpTexts help_;
  HelpHandler help_handler_;
  PendingWrites pending_logs_;
  // Transactions this client opened and has not closed.
  std::set<Long> opened_here_;
  // Component locks this client took and has not released: (type, ID).
  std::set<std::pair<Long, Long>> held_locks_;
};

}  // namespace mdg::hostapp
