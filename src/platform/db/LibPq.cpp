#include "platform/db/LibPq.h"

#include <dlfcn.h>

#include <string>

#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

// The library's name with its interface version, as the package installs it.
constexpr const char* kLibrary = "libpq.so.5";

// "The PostgreSQL client library (libpq.so.5) " followed by what is wrong.
std::string Unusable(const std::string& what) {
  return std::string("The PostgreSQL client library (") + kLibrary + ") " + what;
}

struct Loaded {
  LibPq api;
  std::string error;  // why it could not be loaded; empty once it is
};

Loaded Load() {
  Loaded loaded;
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    loaded.error =
        Unusable(std::string("could not be loaded: ") + (why != nullptr ? why : "not found"));
    return loaded;
  }
  // Kept loaded for the life of the process.
#define MDG_LIBPQ_RESOLVE(name)                                                  \
  loaded.api.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  if (loaded.api.name == nullptr && loaded.error.empty()) {                      \
    loaded.error = Unusable("lacks " #name);                                     \
  }
  MDG_LIBPQ_FUNCTIONS(MDG_LIBPQ_RESOLVE)
#undef MDG_LIBPQ_RESOLVE
  return loaded;
}

}  // namespace

const LibPq& Pq() {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) Raise(err::kDatabaseError, loaded.error);
  return loaded.api;
}

}  // namespace mdg::db
