#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader finds of a program over AT-SPI, read with pyatspi
(Debian's python3-pyatspi), as Orca reads it. Each command finds the
application by name on the accessibility bus of the session
(DBUS_SESSION_BUS_ADDRESS), does one thing, and prints one JSON object on
standard output; the tests read that.

  atspi_probe.py APP dump
  atspi_probe.py APP action NAME ACTION EVENT     do ACTION on the item NAME,
                                                  wait for EVENT from it
  atspi_probe.py APP set-value NAME VALUE EVENT
  atspi_probe.py APP grab-focus NAME
  atspi_probe.py APP at-point X Y                 the deepest item there
  atspi_probe.py APP watch EVENT...               prints {"ready": true}, then
                                                  the events once each EVENT
                                                  has come (a state: turned on)
  atspi_probe.py APP loop SECONDS                 prints {"ready": true}, then
                                                  reads the tree and clicks
                                                  "Option" again and again,
                                                  {"clicked": N} after each

Every wait ends after --timeout seconds (default 10); a command whose wait
ran out says so in its object ("timed_out": true) and exits with 2. An
application that never appears exits with 3.
"""

import argparse
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402


def emit(value):
    print(json.dumps(value), flush=True)


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                application = desktop.getChildAtIndex(index)
            except GLib.Error:
                continue
            # Listed as soon as it registers; the frame follows once the
            # window has described itself.
            if application is not None and application.name == name \
                    and application.childCount > 0:
                return application
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def state_names(accessible):
    return sorted(state.value_nick
                  for state in accessible.getState().getStates())


def extents(accessible, coordinates):
    box = accessible.queryComponent().getExtents(coordinates)
    return [box.x, box.y, box.width, box.height]


def describe(accessible):
    node = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": state_names(accessible),
        "interfaces": sorted(accessible.get_interfaces()),
        "index": accessible.getIndexInParent(),
    }
    if "Component" in node["interfaces"]:
        node["screen"] = extents(accessible, pyatspi.DESKTOP_COORDS)
        node["window"] = extents(accessible, pyatspi.WINDOW_COORDS)
    if "Action" in node["interfaces"]:
        action = accessible.queryAction()
        node["actions"] = [action.getName(i) for i in range(action.nActions)]
    if "Value" in node["interfaces"]:
        value = accessible.queryValue()
        node["value"] = {
            "current": value.currentValue,
            "minimum": value.minimumValue,
            "maximum": value.maximumValue,
            "increment": value.minimumIncrement,
        }
    node["children"] = [describe(accessible.getChildAtIndex(i))
                        for i in range(accessible.childCount)]
    return node


def find_named(accessible, name):
    if accessible.name == name and accessible.getRole() != pyatspi.ROLE_APPLICATION:
        return accessible
    for index in range(accessible.childCount):
        found = find_named(accessible.getChildAtIndex(index), name)
        if found is not None:
            return found
    return None


class Events:
    """Events of the given types, recorded as they arrive."""

    def __init__(self, types):
        self.types = types
        self.seen = []
        self.wanted = None
        for event_type in types:
            pyatspi.Registry.registerEventListener(self._heard, event_type)

    def _heard(self, event):
        try:
            source = event.source.name
            role = event.source.getRoleName()
        except Exception:  # a source gone by now
            source, role = None, None
        self.seen.append({"type": event.type, "source": source, "role": role,
                          "detail1": event.detail1})
        if self.wanted is not None and self.wanted(self.seen[-1]):
            pyatspi.Registry.stop()

    def wait(self, wanted, timeout):
        """Until an event that wanted accepts arrives; False on timeout."""
        if any(wanted(event) for event in self.seen):
            return True
        self.wanted = wanted
        self.timer_ran = False
        timer = GLib.timeout_add(int(timeout * 1000), self._stop)
        pyatspi.Registry.start()
        if not self.timer_ran:
            GLib.source_remove(timer)
        self.wanted = None
        return any(wanted(event) for event in self.seen)

    def _stop(self):
        self.timer_ran = True
        pyatspi.Registry.stop()
        return False


def from_source(name, event_type):
    return lambda event: event["source"] == name \
        and event["type"].startswith(event_type)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=10)
    parser.add_argument("application")
    parser.add_argument("command")
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()

    application = find_application(options.application, options.timeout)
    if application is None:
        emit({"error": "no application named %s" % options.application})
        return 3

    command, arguments = options.command, options.arguments
    if command == "dump":
        emit(describe(application))
        return 0

    if command in ("action", "set-value"):
        name, what, event_type = arguments
        item = find_named(application, name)
        if item is None:
            emit({"error": "no item named %s" % name})
            return 1
        events = Events([event_type])
        if command == "action":
            action = item.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            done = what in names and action.doAction(names.index(what))
        else:
            item.queryValue().currentValue = float(what)
            done = True
        heard = events.wait(from_source(name, event_type), options.timeout)
        emit({"done": bool(done), "timed_out": not heard,
              "events": events.seen, "states": state_names(item)})
        return 0 if heard else 2

    if command == "grab-focus":
        item = find_named(application, arguments[0])
        events = Events(["object:state-changed:focused"])
        done = item.queryComponent().grabFocus()
        heard = events.wait(lambda event: event["source"] == arguments[0]
                            and event["detail1"] == 1, options.timeout)
        emit({"done": bool(done), "timed_out": not heard,
              "events": events.seen, "states": state_names(item)})
        return 0 if heard else 2

    if command == "at-point":
        x, y = int(arguments[0]), int(arguments[1])
        found = application.getChildAtIndex(0)
        path = [found.name]
        while True:
            child = found.queryComponent().getAccessibleAtPoint(
                x, y, pyatspi.DESKTOP_COORDS)
            if child is None:
                break
            found = child
            path.append(found.name)
        emit({"path": path, "role": found.getRoleName()})
        return 0

    if command == "watch":
        # Until each type has come once, a state that changed only when it
        # came on.
        events = Events(arguments)
        emit({"ready": True})

        def counts(event_type, event):
            return event["type"].startswith(event_type) and (
                event["detail1"] == 1
                or not event_type.startswith("object:state-changed"))

        def all_heard(_):
            return all(any(counts(event_type, event) for event in events.seen)
                       for event_type in arguments)
        heard = events.wait(all_heard, options.timeout)
        emit({"timed_out": not heard, "events": events.seen})
        return 0 if heard else 2

    if command == "loop":
        # Reads and clicks for a while, as a screen reader busy with the
        # program does, while the user clicks too.
        emit({"ready": True})
        deadline = time.monotonic() + float(arguments[0])
        clicks = 0
        reads = 0
        while time.monotonic() < deadline:
            describe(application)
            reads += 1
            item = find_named(application, "Option")
            if item.queryAction().doAction(0):
                clicks += 1
                emit({"clicked": clicks})
        emit({"reads": reads, "clicks": clicks})
        return 0

    emit({"error": "no command %s" % command})
    return 1


if __name__ == "__main__":
    sys.exit(main())
