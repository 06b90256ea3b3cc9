#!/usr/bin/python3
"""A stand-in for the UDisks2 service, for the formatter's tests.

It owns org.freedesktop.UDisks2 on the bus given by DBUS_SYSTEM_BUS_ADDRESS and shows one
device: an image file as the first partition of an MBR disk (or, with --table none, as a disk
without a partition table), with the Manager, Block, Filesystem, Partition and PartitionTable
interfaces the formatter uses. OpenDevice hands out a descriptor of the image. Every call is
appended to the log file as one JSON object per line; the ready file is written once the
service name is owned. Options make it refuse a step or lose the device, as a real service
does when the user is not authorised or the card is pulled.
"""
import argparse
import json
import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.UDisks2"
ROOT = "/org/freedesktop/UDisks2"
MANAGER = "org.freedesktop.UDisks2.Manager"
BLOCK = "org.freedesktop.UDisks2.Block"
FILESYSTEM = "org.freedesktop.UDisks2.Filesystem"
PARTITION = "org.freedesktop.UDisks2.Partition"
PARTITION_TABLE = "org.freedesktop.UDisks2.PartitionTable"
PROPERTIES = "org.freedesktop.DBus.Properties"
DISK_PATH = ROOT + "/block_devices/card"
PARTITION_PATH = ROOT + "/block_devices/card1"


class UDisksError(dbus.DBusException):
    def __init__(self, name, message):
        super().__init__(message, name="org.freedesktop.UDisks2.Error." + name)


class Service:
    def __init__(self, options, bus):
        self.options = options
        self.bus = bus
        self.mounts = [m for m in options.mounts.split(",") if m]
        self.partition_type = "0x83"
        self.vanished = False
        self.callers = {}  # unique bus name -> uid

    def record(self, call, message, **details):
        sender = message.get_sender()
        if sender not in self.callers:
            self.callers[sender] = self.bus.get_unix_user(sender) if sender else -1
        uid = self.callers[sender]
        entry = {"call": call, "uid": uid,
                 "interactive": bool(message.get_allow_interactive_authorization())}
        entry.update(details)
        with open(self.options.log, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def refuse(self, step):
        if self.options.refuse == step:
            raise UDisksError("NotAuthorized", "Not authorized")


class PropertyObject(dbus.service.Object):
    """An object whose properties are served from a dict of interface -> {name: value}."""

    def interfaces(self):
        return {}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        properties = self.interfaces().get(interface)
        if properties is None:
            # What GDBus answers for an interface the object does not have.
            raise dbus.DBusException("No such interface '%s'" % interface,
                                     name="org.freedesktop.DBus.Error.InvalidArgs")
        if name not in properties:
            raise dbus.DBusException("No such property '%s'" % name,
                                     name="org.freedesktop.DBus.Error.InvalidArgs")
        return properties[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        properties = self.interfaces().get(interface)
        if properties is None:
            raise dbus.DBusException("No such interface '%s'" % interface,
                                     name="org.freedesktop.DBus.Error.InvalidArgs")
        return properties


class Manager(dbus.service.Object):
    def __init__(self, bus, service):
        super().__init__(bus, ROOT + "/Manager")
        self.service = service

    @dbus.service.method(MANAGER, in_signature="a{sv}a{sv}", out_signature="ao",
                         message_keyword="message")
    def ResolveDevice(self, devspec, options, message):
        path = str(devspec.get("path", ""))
        self.service.record("ResolveDevice", message, path=path)
        known = path == self.service.options.device and not self.service.vanished
        return dbus.Array([dbus.ObjectPath(PARTITION_PATH)] if known else [], signature="o")


class Disk(PropertyObject):
    def __init__(self, bus, service):
        super().__init__(bus, DISK_PATH)
        self.service = service

    def interfaces(self):
        return {PARTITION_TABLE: {"Type": dbus.String(self.service.options.table)}}


class Card(PropertyObject):
    def __init__(self, bus, service):
        super().__init__(bus, PARTITION_PATH)
        self.service = service

    def interfaces(self):
        options = self.service.options
        size = os.stat(options.image).st_size
        result = {
            BLOCK: {"Device": dbus.ByteArray(options.device.encode() + b"\0"),
                    "Size": dbus.UInt64(size)},
            FILESYSTEM: {"MountPoints": dbus.Array(
                [dbus.ByteArray(m.encode() + b"\0") for m in self.service.mounts],
                signature="ay")},
        }
        if options.table != "none":
            result[PARTITION] = {"Number": dbus.UInt32(1), "Offset": dbus.UInt64(options.offset),
                                 "Size": dbus.UInt64(size), "Type": self.service.partition_type,
                                 "IsContainer": dbus.Boolean(False),
                                 "Table": dbus.ObjectPath(DISK_PATH)}
        return result

    @dbus.service.method(FILESYSTEM, in_signature="a{sv}", out_signature="",
                         message_keyword="message")
    def Unmount(self, options, message):
        self.service.record("Unmount", message)
        self.service.refuse("unmount")
        if not self.service.mounts:
            raise UDisksError("NotMounted", "Not mounted")
        if self.service.options.stuck_mount:
            return  # reports success but the file system stays mounted
        self.service.mounts.pop()
        if self.service.options.vanish:
            # The card is pulled right after it was unmounted.
            self.service.vanished = True
            self.remove_from_connection()

    @dbus.service.method(BLOCK, in_signature="sa{sv}", out_signature="h",
                         message_keyword="message")
    def OpenDevice(self, mode, options, message):
        flags = int(options.get("flags", 0))
        self.service.record("OpenDevice", message, mode=str(mode), flags=flags)
        self.service.refuse("open")
        if self.service.mounts:
            raise UDisksError("DeviceBusy", "Error opening device: Device or resource busy")
        access = os.O_RDONLY if self.service.options.read_only else os.O_RDWR
        fd = os.open(self.service.options.image, access | os.O_CLOEXEC)
        try:
            return dbus.types.UnixFd(fd)
        finally:
            os.close(fd)

    @dbus.service.method(PARTITION, in_signature="sa{sv}", out_signature="",
                         message_keyword="message")
    def SetType(self, partition_type, options, message):
        self.service.record("SetType", message, type=str(partition_type))
        self.service.refuse("settype")
        self.service.partition_type = str(partition_type)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device", required=True, help="the device path the service knows")
    parser.add_argument("--image", required=True, help="the file OpenDevice hands out")
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--mounts", default="", help="mount points, separated by commas")
    parser.add_argument("--offset", type=int, default=1048576, help="partition start in bytes")
    parser.add_argument("--table", default="dos", help="dos, gpt or none")
    parser.add_argument("--refuse", default="", help="open, unmount or settype: NotAuthorized")
    parser.add_argument("--vanish", action="store_true", help="lose the device after Unmount")
    parser.add_argument("--read-only", action="store_true", help="hand out a read-only fd")
    parser.add_argument("--stuck-mount", action="store_true", help="Unmount leaves it mounted")
    options = parser.parse_args()

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    service = Service(options, bus)
    objects = [Manager(bus, service), Disk(bus, service), Card(bus, service)]
    name = dbus.service.BusName(SERVICE, bus, do_not_queue=True)
    with open(options.ready, "w") as ready:
        ready.write("%d\n" % os.getpid())
    loop = GLib.MainLoop()
    try:
        loop.run()
    finally:
        del objects, name


if __name__ == "__main__":
    main()
