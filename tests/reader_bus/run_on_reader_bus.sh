#!/usr/bin/env bash
# Runs a program (the reader bus tests) in a desktop session of its own as a screen reader's user
# has one: an X server (Xvfb), a session bus, and on it the accessibility bus with its registry,
# which the session bus starts on the first request for its address (at-spi2-core's launcher).
# Everything it starts ends with it.
#
#   run_on_reader_bus.sh build/tests/test_reader_bus [gtest arguments]
set -euo pipefail
work="$(mktemp -d)"
xvfb=""
finish() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run_on_reader_bus: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
[ -s "$work/display" ] || { echo "run_on_reader_bus: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The launcher keeps the accessibility bus's socket in the runtime folder: one of this run's own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Inside the session: ask for the accessibility bus's address, which starts it, and say that a
# screen reader runs, as one does when it starts; then run the program. Its bridge and the
# listener find the bus through the session bus. (Given AT_SPI_BUS_ADDRESS, Qt 6.4's bridge would
# say it is on before anyone listens to it, and stay off.)
set +e
dbus-run-session -- bash -c '
  set -euo pipefail
  dbus-send --session --print-reply --reply-timeout=30000 --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
  exec "$@"
' run_on_reader_bus "$@"
status=$?
set -e
exit "$status"
