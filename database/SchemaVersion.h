// Which version of the schema a site holds, and bringing an older site up
// to this program's.
//
// A site records its schema's version in the one-row table SiteSchema. Each
// change to the tables, their indexes or how their columns compare comes
// with a new version and a step that brings a site of the version before it
// to the new one. Opening a site (OpenSite) runs the steps it lacks in one
// transaction, so a site is upgraded whole or not at all; a site of a newer
// version than this program's is refused before anything else is read.
//
// Versions:
//   1  the schema before versions were recorded (no SiteSchema table)
//   2  names compare without regard to case in every alphabet (collation
//      UNICODE_NOCASE, util::CompareNames) instead of SQLite's NOCASE, which
//      folds the 26 ASCII letters only
//   3  the credential index of PanelFunctionGroupCredentials holds the group
//      too: a function group leaving a controller asks, per member, whether
//      another group stores it there, which the index now answers alone
//   4  a master door group's credentials are locked with one row for the
//      group (MasterDoorGroupCredentialLocks) instead of a row per credential
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/db/Connection.h"

namespace mdg::database {

inline constexpr long kSiteSchemaVersion = 4;

// The site's version: 1 for a site that records none, 0 for a database that
// holds no site.
long SiteSchemaVersion(db::Connection& conn);

// Records kSiteSchemaVersion. For CreateSiteSchema, inside its transaction.
void RecordSiteSchemaVersion(db::Connection& owner);

// Brings the site up to kSiteSchemaVersion, and on SQLite switches it to
// write-ahead logging (readers no longer wait for a writer). Raises
// kDatabaseError, changing nothing, for a site of a newer version (naming
// both versions), for a database that holds no site, and when a step cannot
// be taken (saying why). REQUIRES: an owner connection, no open transaction.
void UpgradeSite(db::Connection& owner);

// On SQLite, makes the site write ahead: readers read the last committed
// state while a writer writes, instead of waiting for it; writers still
// take turns. The mode is kept in the file. A file system that cannot share
// the log's memory between processes leaves the site as it was.
void UseWriteAheadLog(db::Connection& owner);

// Opens the site and checks its version. Every program that opens a site
// for its work (the host, the command-line tool) opens it here.
//
// Without a password the connection is the database's owner's (a site
// file's, or the connection string's login on a server) and an older site is
// upgraded (UpgradeSite). With the application role's password the
// connection enters the role (on a server: logs in as the site's login role,
// ServerSite.h), which may change rows but never tables: an older site is
// then refused, saying that its owner must open it once, and a newer one is
// refused as UpgradeSite refuses it.
std::unique_ptr<db::Connection> OpenSite(
    std::string_view connection_string,
    std::optional<std::string_view> role_password = std::nullopt);

// Whether the site has the table (the column, the index). These read the
// database's catalog, so they never raise inside a transaction.
bool HasTable(db::Connection& conn, std::string_view table);
bool HasColumn(db::Connection& conn, std::string_view table, std::string_view column);
bool HasIndex(db::Connection& conn, std::string_view index);

}  // namespace mdg::database
