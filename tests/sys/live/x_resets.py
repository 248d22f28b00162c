#!/usr/bin/env python3
"""An X server that resets as its last client goes, made certain: a display of its own (an
abstract socket, the first free number from 200) passing each connection on to the X server
of DISPLAY_NUMBER, but for the first connection that comes after the last one passed on has
closed, which it hangs up on before the setup, as a server closes the connections it accepted
while it took its last client's close. Only a connection that has sent its setup is a
client (one that connects and closes unheard, as a look at the socket does, is none). Prints
the display's number, then one line a hang-up.

x_resets.py DISPLAY_NUMBER"""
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
open_connections = 0
resetting = False


def pass_on(a, b, heard=None):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            if heard is not None and not heard:
                heard.append(True)
                with lock:
                    global open_connections
                    open_connections += 1
            b.sendall(data)
    except OSError:
        pass
    for s in (a, b):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client):
    global open_connections, resetting
    x = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    x.connect(target)
    back = threading.Thread(target=pass_on, args=(x, client))
    back.start()
    heard = []
    pass_on(client, x, heard)
    back.join()
    client.close()
    x.close()
    if heard:
        with lock:
            open_connections -= 1
            if open_connections == 0:
                resetting = True


while True:
    client, _ = server.accept()
    with lock:
        hang_up = resetting
        resetting = False
    if hang_up:
        client.close()
        print("hung up", flush=True)
        continue
    threading.Thread(target=serve, args=(client,), daemon=True).start()
