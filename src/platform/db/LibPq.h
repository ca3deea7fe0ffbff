// The PostgreSQL client library, loaded when a server site is first opened.
//
// A program that opens only SQLite sites never maps libpq and the libraries
// it brings (TLS, Kerberos, LDAP): about 12 ms of every process's start.
// The library's own header still gives the types and constants; its
// functions are called through the table:
//
//   PGresult* r = Pq().PQexec(conn, "BEGIN");
//
// Pq() raises err::kDatabaseError, naming the library, when it cannot be
// loaded or lacks a function.
#pragma once

#include <libpq-fe.h>

namespace mdg::db {

#define MDG_LIBPQ_FUNCTIONS(X) \
  X(PQcancel)                  \
  X(PQclear)                   \
  X(PQcmdStatus)               \
  X(PQcmdTuples)               \
  X(PQconnectdbParams)         \
  X(PQconninfoFree)            \
  X(PQconninfoParse)           \
  X(PQdb)                      \
  X(PQencryptPasswordConn)     \
  X(PQenterPipelineMode)       \
  X(PQerrorMessage)            \
  X(PQexec)                    \
  X(PQexecParams)              \
  X(PQexitPipelineMode)        \
  X(PQfinish)                  \
  X(PQfname)                   \
  X(PQfreeCancel)              \
  X(PQfreemem)                 \
  X(PQftype)                   \
  X(PQgetCancel)               \
  X(PQgetResult)               \
  X(PQgetisnull)               \
  X(PQgetlength)               \
  X(PQgetvalue)                \
  X(PQhost)                    \
  X(PQnfields)                 \
  X(PQntuples)                 \
  X(PQpipelineStatus)          \
  X(PQpipelineSync)            \
  X(PQresultErrorField)        \
  X(PQresultStatus)            \
  X(PQsendQueryParams)         \
  X(PQsetNoticeProcessor)      \
  X(PQsetSingleRowMode)        \
  X(PQstatus)                  \
  X(PQtransactionStatus)

struct LibPq {
#define MDG_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
  MDG_LIBPQ_FUNCTIONS(MDG_LIBPQ_MEMBER)
#undef MDG_LIBPQ_MEMBER
};

// The loaded library; loads it on the first call (thread-safe).
const LibPq& Pq();

}  // namespace mdg::db
