/*
 * Runs an action and turns anything it throws into one warning, a beep and false, so callers such
 * as the text box binding see no exception.
 */
#include "qt/RunInput.h"

#include <QApplication>
#include <exception>

#include "platform/errors/Error.h"

namespace mdg::qt {

bool RunInput(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const VbError& e) {
    qWarning("Run-time error '%d': %s", static_cast<int>(e.number()), e.description().c_str());
  } catch (const std::exception& e) {
    qWarning("Unhandled error: %s", e.what());
  } catch (...) {
    qWarning("Unhandled error");
  }
  QApplication::beep();
  return false;
}

}  // namespace mdg::qt
