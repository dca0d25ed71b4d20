// A screen reader's ear on the accessibility bus, for the tests: a client of the bus built on
// libatspi, as readers are, that registers for the events a reader follows and writes each one it
// hears to its output as one line, with what a reader asks of the event's object:
//
//   event <TAB> type <TAB> detail1 <TAB> detail2 <TAB> object path <TAB> role <TAB> name <TAB> description
//
// (tabs, line breaks and backslashes in the texts written as \t, \n and \\). It writes "ready" once
// it is registered, and ends when its input closes.
#include <atspi/atspi.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string escaped(const char* text) {
  std::string out;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    switch (*c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += *c;
    }
  }
  return out;
}

// What a reader asks of the object: each answer is an empty text when the object is gone.
std::string asked(gchar* (*question)(AtspiAccessible*, GError**), AtspiAccessible* object) {
  GError* error = nullptr;
  gchar* answer = object != nullptr ? question(object, &error) : nullptr;
  g_clear_error(&error);
  std::string text = escaped(answer);
  g_free(answer);
  return text;
}

void onEvent(AtspiEvent* event, void* /*userData*/) {
  AtspiAccessible* source = event->source;
  const char* path = source != nullptr ? ATSPI_OBJECT(source)->path : "";
  std::printf("event\t%s\t%d\t%d\t%s\t%s\t%s\t%s\n", escaped(event->type).c_str(), event->detail1, event->detail2,
              escaped(path).c_str(), asked(&atspi_accessible_get_role_name, source).c_str(),
              asked(&atspi_accessible_get_name, source).c_str(),
              asked(&atspi_accessible_get_description, source).c_str());
  std::fflush(stdout);
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

gboolean onInput(GIOChannel* input, GIOCondition /*condition*/, gpointer /*userData*/) {
  gchar buffer[256];
  gsize read = 0;
  const GIOStatus status = g_io_channel_read_chars(input, buffer, sizeof buffer, &read, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    atspi_event_quit();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  if (atspi_init() < 0) {
    std::fprintf(stderr, "reader_bus_listener: no accessibility bus\n");
    return 1;
  }
  AtspiEventListener* listener = atspi_event_listener_new(&onEvent, nullptr, nullptr);
  // What a reader follows: names and descriptions that change, states (showing, focused,
  // checked), the focus, and windows.
  for (const char* type : {"object:property-change:accessible-name", "object:property-change:accessible-description",
                           "object:state-changed", "focus:", "window:activate", "window:create"}) {
    GError* error = nullptr;
    if (!atspi_event_listener_register(listener, type, &error)) {
      std::fprintf(stderr, "reader_bus_listener: cannot listen to %s: %s\n", type, error ? error->message : "");
      return 1;
    }
  }
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &onInput, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  atspi_event_main();
  g_io_channel_unref(input);
  g_object_unref(listener);
  return atspi_exit();
}
