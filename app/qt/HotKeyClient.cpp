/*
 * Makes one blocking D-Bus call to the running program and turns the outcome into an exit status
 * and a message. Control runs straight down: connect, build the call, send it, read the answer,
 * with status 1 returned where a step fails. Wrappers free the messages and the error; the
 * connection is released by hand.
 */
#include "app/qt/HotKeyClient.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <memory>

#include "app/qt/HotKeyBus.h"

namespace textmantle {
namespace {

// Long enough for a press whose editor is slow to open; the answer comes when it has ended.
constexpr int kCallTimeoutMs = 30000;

// DBusError owns its strings, so a copy would free them twice.
struct Error {
  DBusError error;
  Error() { dbus_error_init(&error); }
  ~Error() { dbus_error_free(&error); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  std::string Message() const { return error.message != nullptr ? error.message : ""; }
};

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

}  // namespace

HotKeyCommandResult SendHotKeyCommand(int slot, bool released) {
  Error error;
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error.error);
  if (bus == nullptr) {
    return {1, "no session bus, so no running Textmantle can be reached: " + error.Message()};
  }
  const Message call(dbus_message_new_method_call(kHotKeyBusName, kHotKeyObjectPath,
                                                  kHotKeyInterface, kHotKeyMethod));
  // libdbus reads arguments through their addresses at the D-Bus width; dbus_bool_t is 32 bits, so
  // the address of a C++ bool would not do.
  const auto slotArgument = static_cast<std::uint32_t>(slot);
  const dbus_bool_t releasedArgument = released ? TRUE : FALSE;
  if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &slotArgument,
                                         DBUS_TYPE_BOOLEAN, &releasedArgument, DBUS_TYPE_INVALID)) {
    dbus_connection_unref(bus);
    return {1, "out of memory"};
  }
  // No service activation: the program is started by the user, never by the bus.
  dbus_message_set_auto_start(call.get(), FALSE);
  const Message reply(
      dbus_connection_send_with_reply_and_block(bus, call.get(), kCallTimeoutMs, &error.error));
  // The reply is a message of its own and outlives this reference, so one release serves success
  // and failure alike.
  dbus_connection_unref(bus);
  if (!reply) {
    if (dbus_error_has_name(&error.error, DBUS_ERROR_SERVICE_UNKNOWN) ||
        dbus_error_has_name(&error.error, DBUS_ERROR_NAME_HAS_NO_OWNER)) {
      return {1, "no Textmantle program runs in this session: start textmantle first"};
    }
    return {1, "the running Textmantle did not answer: " + error.Message()};
  }
  dbus_bool_t acted = FALSE;
  const char* status = nullptr;
  if (!dbus_message_get_args(reply.get(), &error.error, DBUS_TYPE_BOOLEAN, &acted, DBUS_TYPE_STRING,
                             &status, DBUS_TYPE_INVALID)) {
    return {1, "the running Textmantle answered in a way this command does not know: " +
                   error.Message()};
  }
  if (acted) return {0, {}};
  // status points into the reply's memory; the result's string copies it before reply is
  // destroyed.
  return {1, status};
}

}  // namespace textmantle
