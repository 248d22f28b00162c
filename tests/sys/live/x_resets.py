#!/usr/bin/env python3
"""An X server that resets as its last client goes, made certain: a display of its own (an
abstract socket, the first free number from 200) passing each connection on to the X server
of DISPLAY_NUMBER, as a resetting server takes them. A client is a connection that has sent
its setup (one that connects and closes unheard, as a look at the socket does, is none).
When the last client closes, the server resets: it hangs up on each connection not yet set
up, and on the first connection that comes after; a client that sets up meanwhile is one
it took before the reset, and keeps it from resetting.

The reset is certain where a real server's depends on its timing: a connection is taken
only once every close that came before it is counted (each open connection whose client
has closed is seen as closed as the new one is accepted), so the first connection of a
program run again after its last connection closed (at an exec) is always hung up on.
Prints the display's number, then one line a hang-up.

x_resets.py DISPLAY_NUMBER"""
import select
import socket
import sys
import threading

target = "\0/tmp/.X11-unix/X" + sys.argv[1]
server = None
for number in range(200, 1000):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.bind("\0/tmp/.X11-unix/X%d" % number)
        break
    except OSError:
        server.close()
        server = None
if server is None:
    sys.exit("no free display number")
server.listen(64)
print(number, flush=True)

lock = threading.Lock()
connections = set()  # those passed on and not yet closed
clients = 0  # of them, those that have sent their setup
resetting = False  # the last client has gone: the next connection is hung up on


class Connection:
    def __init__(self, client):
        self.client = client
        self.heard = False
        self.closed = False


def hang_up(sock):
    try:
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


def closed(c):
    """`c` has ended (under the lock): the last client's close resets the server."""
    global clients, resetting
    if c.closed:
        return
    c.closed = True
    connections.discard(c)
    if not c.heard:
        return
    clients -= 1
    if clients == 0:
        resetting = True
        for other in list(connections):
            if not other.heard:
                connections.discard(other)
                other.closed = True
                hang_up(other.client)
                print("hung up", flush=True)


def pass_on(a, b, c=None):
    global clients
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            if c is not None and not c.heard:
                with lock:
                    if c.closed:  # hung up on at a reset before its setup came
                        break
                    c.heard = True
                    clients += 1
            b.sendall(data)
    except OSError:
        pass
    for s in (a, b):
        hang_up(s)


def serve(c):
    x = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        x.connect(target)
    except OSError:
        with lock:
            closed(c)
        c.client.close()
        return
    back = threading.Thread(target=pass_on, args=(x, c.client))
    back.start()
    pass_on(c.client, x, c)
    back.join()
    with lock:
        closed(c)
    c.client.close()
    x.close()


def count_closes():
    """Every open connection whose client has closed, counted as closed (under the lock)."""
    poll = select.poll()
    by_fd = {}
    for c in connections:
        fd = c.client.fileno()
        if fd >= 0:
            poll.register(fd, select.POLLIN)
            by_fd[fd] = c
    for fd, events in poll.poll(0):
        if events & (select.POLLHUP | select.POLLERR):
            closed(by_fd[fd])


while True:
    client, _ = server.accept()
    with lock:
        count_closes()
        hang_up_this = resetting
        resetting = False
        c = Connection(client)
        if not hang_up_this:
            connections.add(c)
    if hang_up_this:
        client.close()
        print("hung up", flush=True)
        continue
    threading.Thread(target=serve, args=(c,), daemon=True).start()
