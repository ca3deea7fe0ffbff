// The host application's objects, as the component sees them.
//
// The host hands the component its parent object, its client object and,
// through the client, a security object. The component reaches the host only
// through these interfaces; the reference host implements them for real, and
// tests use a recording fake.
//
// All calls arrive on the component's one user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors/Convert.h"
#include "platform/errors/Error.h"

namespace mdg::db {
class Connection;
}

namespace mdg::host {

using WindowHandle = Long;

// The parent object: receives the component's notifications.
class IParent {
 public:
  virtual ~IParent() = default;
  // type is always "MASTER_DOOR_GROUP"; action is one of "ADD", "EDIT",
  // "DELETE", "CANCEL", "SHUTDOWN", "SHUTDOWN2".
  virtual void CallBack(const std::string& type, Long id, const std::string& action,
                        const std::string& text) = 0;
  // The window that owns the component's dialogs.
  virtual WindowHandle hwnd() const = 0;
};

class ISubPermission {
 public:
  virtual ~ISubPermission() = default;
  virtual bool CanView() const = 0;
};

// The operator's rights on one kind of component.
class ISecurity {
 public:
  virtual ~ISecurity() = default;
  virtual Integer ComponentType() const = 0;
  virtual void SetComponentType(Integer type) = 0;
  virtual bool CanView() const = 0;
  virtual bool CanAddNew() const = 0;
  virtual bool CanSave() const = 0;
  virtual bool CanDelete() const = 0;
  // The rights on one tab of a dialog, by the tab's caption. Raises error 5
  // when the collection has no item of that name.
  virtual const ISubPermission& SubPermissions(const std::string& caption) const = 0;
};

// The host's client object ("NTConnection").
class IHostClient {
 public:
  virtual ~IHostClient() = default;

  // The localised text of a resource number, with up to two values put in.
  virtual std::string GRS(Integer resource_id, const std::vector<std::string>& values = {}) = 0;
  // The text with each apostrophe doubled.
  virtual std::string Fix_Apostrophe(const std::string& text) = 0;

  virtual void LogError(Long id, const ErrorInfo& error, const std::string& location, Long line,
                        Integer reserved) = 0;
  virtual void LogEvent(const std::string& text, const std::string& component, Long id,
                        const std::string& name, Integer event_number) = 0;
  virtual void DetailLogEvent(const std::string& text, const std::string& component, Long id,
                              const std::string& name,
                              const std::optional<std::string>& second_text = std::nullopt) = 0;

  // Host transactions: the download service picks up a closed one, in the
  // order of their IDs.
  virtual Long BeginTran() = 0;
  // BeginTran for commands written in the transaction open on `writer`: a
  // host that keeps its transactions in the site database takes the ID in
  // that transaction, so that IDs follow the order in which the commands
  // commit, and an ID whose write rolls back was never handed out.
  virtual Long BeginTranIn(db::Connection& writer) {
    (void)writer;
    return BeginTran();
  }
  virtual void EndTranEx(Long transaction_id) = 0;
  // Makes sure the next `count` BeginTran calls need nothing the caller may
  // be holding (the database's write lock). A host that hands IDs out
  // without the database, or in the caller's transaction, need not do
  // anything.
  virtual void ReserveTransactions(Long count) { (void)count; }

  // Raises when the client has no security object.
  virtual ISecurity& Security() = 0;
  virtual bool EnableCustomize() = 0;
  virtual void ShowHelp(Integer topic) = 0;

  virtual std::string OperatorName() = 0;
  virtual std::string ComputerName() = 0;
  virtual Long OperatorID() = 0;
  virtual std::string ServerName() = 0;

  // Component locks, held by the host so that every workstation sees them.
  virtual void LockComponent(Long type, Long id) = 0;
  virtual bool ComponentIsLocked(Long type, Long id, std::string& holder,
                                 std::string& holder_detail) = 0;
  virtual void ReleaseComponent(Long type, Long id) = 0;
};

// The host's common library: where the application-role password comes from.
class ICommonLibrary {
 public:
  virtual ~ICommonLibrary() = default;
  // The stored value at a registry path; raises when there is none.
  virtual std::string ReadRegValue(const std::string& path) = 0;
  // The clear password from its enciphered form; raises when it does not decipher.
  virtual std::string DecryptApplicationRole(const std::string& text) = 0;
};

}  // namespace mdg::host
