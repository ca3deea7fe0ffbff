/*
 * Passes error and audit records to the wrapped client first, then gives the sink the same record
 * as one readable line. Because forwarding comes first, a record whose forwarding throws is never
 * shown.
 */
#include "ObservedHostClient.h"

namespace mdg::admin {

void ObservedHostClient::LogError(Long id, const ErrorInfo& error, const std::string& location,
                                  Long line, Integer reserved) {
  client_->LogError(id, error, location, line, reserved);
  Show("Error " + std::to_string(error.number) + " in " + location + " (line " +
       std::to_string(line) + ", ID " + std::to_string(id) + "): " + error.description);
}

void ObservedHostClient::LogEvent(const std::string& text, const std::string& component, Long id,
                                  const std::string& name, Integer event_number) {
  client_->LogEvent(text, component, id, name, event_number);
  Show("Audit: " + text + " (" + component + " " + std::to_string(id) + " \"" + name + "\")");
}

void ObservedHostClient::DetailLogEvent(const std::string& text, const std::string& component,
                                        Long id, const std::string& name,
                                        const std::optional<std::string>& second_text) {
  client_->DetailLogEvent(text, component, id, name, second_text);
  // The second text brings its own leading space, so a record without one reads exactly like a
  // line from LogEvent.
  Show("Audit: " + text + (second_text ? " " + *second_text : std::string()) + " (" + component +
       " " + std::to_string(id) + " \"" + name + "\")");
}

}  // namespace mdg::admin
