"""Client of the Vormel simulator's DDE service, with nothing beyond the standard library.

A service is a Unix socket <dir>/<service>.sock that speaks JSON Lines (docs/dde.md). Open a
conversation with connect(), then request, poke, advise, unadvise and execute on it:

    with vormel_dde.connect() as conv:
        conv.advise("CalculateTime")
        conv.poke(vormel_dde.COMMAND_ITEM, "CMD10010")
        for update in conv.updates(timeout=5):
            print(update.item, vormel_dde.lines(update.data))

Item data arrives as every line followed by CR LF; lines() splits it back.

Only a DDE directory and a server of the user's own are trusted: a directory that is a symlink
or another user's, and a server process of another user, raise UntrustedService; a directory of
the user's own that others may enter is tightened to mode 0700 (with a DirectoryTightened
warning).
"""

import collections
import json
import os
import socket
import stat
import struct
import time
import warnings

DEFAULT_SERVICE = "VormelDDEServer"
DEFAULT_TOPIC = "VormelDdeServerConv"
COMMAND_ITEM = "VormelDdeServerCmdItem"
DEFAULT_TIMEOUT = 5.0
# advise() asks for at most one update per this many milliseconds of an item (the latest text;
# every update of an event item such as "SrvMsg"): an idle server sets its items thousands of
# times a second, more than a script wants to read.
DEFAULT_INTERVAL_MS = 100

Update = collections.namedtuple("Update", "item data")
ServerMessage = collections.namedtuple("ServerMessage", "stamp number sound text")


class DdeError(Exception):
    """The server refused a request: error is its code (for example "no-such-item"),
    message its readable reason."""

    def __init__(self, error, message):
        super().__init__(f"{message} ({error})")
        self.error = error
        self.message = message


class ServiceNotFound(DdeError):
    """No server answers on the service's socket."""

    def __init__(self, service, dde_dir):
        super().__init__("no-such-service", f"no DDE service {service} answers in {dde_dir}")


class ConnectionClosed(DdeError):
    """The server closed the conversation, or did not reply in time."""


class UntrustedService(DdeError):
    """The DDE directory or the process answering on the service's socket is not the user's
    own, so that another user could read the commands or fake the replies."""

    def __init__(self, message):
        super().__init__("untrusted-service", message)


class DirectoryTightened(UserWarning):
    """A DDE directory of the user's own that others could enter was made private (0700)."""


def find_dde_dir():
    """$DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>."""
    if os.environ.get("DDE_DIR"):
        return os.environ["DDE_DIR"]
    if os.environ.get("XDG_RUNTIME_DIR"):
        return os.path.join(os.environ["XDG_RUNTIME_DIR"], "dde")
    return f"/tmp/dde-{os.getuid()}"


def secure_dde_dir(directory):
    """Makes sure that directory, when it exists, is one only the user can change: raises
    UntrustedService for a symlink, a non-directory or another user's directory, and tightens
    a directory of the user's own that group or others may enter to 0700 (with a warning)."""
    try:
        info = os.lstat(directory)
    except FileNotFoundError:
        return  # nothing is served from it, nor can be
    if stat.S_ISLNK(info.st_mode):
        raise UntrustedService(f"DDE directory {directory}: is a symbolic link")
    if not stat.S_ISDIR(info.st_mode):
        raise UntrustedService(f"DDE directory {directory}: is not a directory")
    if info.st_uid != os.geteuid():
        raise UntrustedService(
            f"DDE directory {directory}: belongs to another user (uid {info.st_uid})")
    if info.st_mode & 0o7077 == 0:
        return
    # Opened without following a link and checked again, so that what is tightened is the
    # directory just looked at.
    fd = os.open(directory, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC)
    try:
        opened = os.fstat(fd)
        if (opened.st_dev, opened.st_ino, opened.st_uid) != (info.st_dev, info.st_ino,
                                                             os.geteuid()):
            raise UntrustedService(f"DDE directory {directory}: changed while it was checked")
        os.fchmod(fd, 0o700)
    finally:
        os.close(fd)
    warnings.warn(f"DDE directory {directory}: was open to other users "
                  f"(mode {stat.S_IMODE(info.st_mode):04o}), now 0700", DirectoryTightened,
                  stacklevel=3)


def _check_peer(sock):
    """Raises UntrustedService when the process at the other end runs as another user."""
    credentials = sock.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
    pid, uid, _ = struct.unpack("3i", credentials)
    if uid != os.geteuid():
        raise UntrustedService(
            f"the DDE server (process {pid}) runs as another user (uid {uid}); not trusted")


def socket_path(service, directory=None):
    return os.path.join(directory or find_dde_dir(), service + ".sock")


def lines(data):
    """The lines of item data as received: every line ends in CR LF."""
    pieces = data.split("\r\n")
    if pieces[-1] == "":
        pieces.pop()
    return pieces


def server_message(line):
    """Splits a line of "SrvMsg": the time stamp "yyyymmdd hh:nn:ss.zzz", the message and
    sound numbers (six digits each, 999999 for none) and the text (empty for a message given
    by number only)."""
    return ServerMessage(line[:21], int(line[21:27]), int(line[27:33]), line[33:])


def _open_socket(path, timeout):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(timeout)
    try:
        sock.connect(path)
    except OSError:
        sock.close()
        return None
    return sock


def services(dde_dir=None):
    """The names of the services whose sockets answer, sorted. Raises UntrustedService for
    a directory that is not the user's own."""
    directory = dde_dir or find_dde_dir()
    secure_dde_dir(directory)
    try:
        names = sorted(os.listdir(directory))
    except FileNotFoundError:
        return []
    running = []
    for name in names:
        if not name.endswith(".sock"):
            continue
        sock = _open_socket(os.path.join(directory, name), DEFAULT_TIMEOUT)
        if sock is not None:
            sock.close()
            running.append(name[: -len(".sock")])
    return running


def connect(service=DEFAULT_SERVICE, topic=DEFAULT_TOPIC, dde_dir=None, timeout=DEFAULT_TIMEOUT):
    """Opens a conversation on the service's topic (matched regardless of case).

    Raises ServiceNotFound when nothing answers, UntrustedService when the directory or the
    server is not the user's own, DdeError when the topic is refused."""
    directory = dde_dir or find_dde_dir()
    secure_dde_dir(directory)
    sock = _open_socket(socket_path(service, directory), timeout)
    if sock is None:
        raise ServiceNotFound(service, directory)
    try:
        _check_peer(sock)
    except UntrustedService:
        sock.close()
        raise
    conversation = Conversation(sock, timeout)
    try:
        reply = conversation._call({"op": "connect", "topic": topic})
    except DdeError:
        conversation.close()
        raise
    conversation.service = reply["service"]
    conversation.topic = reply["topic"]
    return conversation


class Conversation:
    """One conversation with a service on one topic. Calls wait for their reply; updates of
    advise links that arrive meanwhile are kept until updates() or dispatch() takes them."""

    def __init__(self, sock, timeout):
        self.service = None
        self.topic = None
        self._sock = sock
        self._timeout = timeout
        self._input = b""
        self._updates = collections.deque()
        self._callbacks = {}
        self._closed = False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._closed = True
        self._sock.close()

    def request(self, item):
        """The item's data: every line followed by CR LF."""
        return self._call({"op": "request", "item": item})["data"]

    def poke(self, item, data):
        """Writes data into the item; raises DdeError when the server refuses it."""
        self._call({"op": "poke", "item": item, "data": data})

    def advise(self, item, callback=None, interval_ms=DEFAULT_INTERVAL_MS):
        """Asks for the new texts of the item: at most one update per interval_ms (the latest
        text; 0 or None for every update; an event item such as "SrvMsg" sends each update
        anyway). With a callback, dispatch() and updates() call callback(item, data) for it;
        without one, updates() yields it."""
        message = {"op": "advise", "item": item}
        if interval_ms:
            message["interval_ms"] = interval_ms
        self._call(message)
        if callback is None:
            self._callbacks.pop(item, None)
        else:
            self._callbacks[item] = callback

    def unadvise(self, item):
        self._call({"op": "unadvise", "item": item})
        self._callbacks.pop(item, None)

    def execute(self, command):
        self._call({"op": "execute", "command": command})

    def updates(self, timeout=None):
        """Yields the updates of items advised without a callback (calling the callbacks of
        the others) until no update comes for timeout seconds (None: no limit) or the server
        goes away."""
        while True:
            while self._updates:
                update = self._updates.popleft()
                callback = self._callbacks.get(update.item)
                if callback is None:
                    yield update
                else:
                    callback(update.item, update.data)
            if not self._receive_update(timeout):
                return

    def dispatch(self, timeout):
        """Calls the callbacks of the updates that arrive within timeout seconds; updates of
        items without a callback stay for updates()."""
        deadline = time.monotonic() + timeout
        while True:
            kept = collections.deque()
            while self._updates:
                update = self._updates.popleft()
                callback = self._callbacks.get(update.item)
                if callback is None:
                    kept.append(update)
                else:
                    callback(update.item, update.data)
            self._updates = kept
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._receive_update(remaining):
                return

    def _receive_update(self, timeout):
        """Waits for the next message and keeps it if it is an update; False when none came
        in time or the server is gone."""
        deadline = None if timeout is None else time.monotonic() + timeout
        message = self._read_message(deadline)
        if message is None:
            return False
        if message.get("op") == "update":
            self._updates.append(Update(message["item"], message["data"]))
        return True

    def _call(self, message):
        if self._closed:
            raise ConnectionClosed("disconnected", "the conversation is closed")
        try:
            self._sock.sendall((json.dumps(message) + "\n").encode("utf-8"))
        except OSError as error:
            raise ConnectionClosed("disconnected", f"cannot send: {error}") from error
        deadline = time.monotonic() + self._timeout
        while True:
            reply = self._read_message(deadline)
            if reply is None:
                if self._closed:
                    raise ConnectionClosed("disconnected", "the server closed the connection")
                raise ConnectionClosed("no-reply", f"no reply within {self._timeout} s")
            if reply.get("op") == "update":
                self._updates.append(Update(reply["item"], reply["data"]))
                continue
            if reply.get("op") in ("error", "nack"):
                raise DdeError(reply.get("error", ""), reply.get("message", ""))
            return reply

    def _read_message(self, deadline):
        """The next message as a dict; None when the deadline (monotonic seconds, None for
        none) passes or the server closes the connection."""
        while b"\n" not in self._input:
            if self._closed:
                return None
            if deadline is None:
                self._sock.settimeout(None)
            else:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self._sock.settimeout(remaining)
            try:
                chunk = self._sock.recv(65536)
            except socket.timeout:
                return None
            except OSError:
                chunk = b""
            if not chunk:
                self.close()
                return None
            self._input += chunk
        line, self._input = self._input.split(b"\n", 1)
        return json.loads(line)
