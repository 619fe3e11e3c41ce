#!/usr/bin/env python3
"""A TCP proxy on loopback that holds everything it carries for a fixed time
in each direction, as a network between a client and a file server would.

    delay_proxy.py LISTEN_PORT TARGET_PORT DELAY_MS

Each chunk read from one side is written to the other DELAY_MS after it
arrived; order is kept, and chunks that arrive close together travel close
together (the delay is latency, not a limit on bandwidth). Threads and
time.sleep, not an event loop: epoll waits in whole milliseconds, which
would turn half a millisecond into one. It prints "ready" once it listens,
and runs until it is killed.
"""
import collections
import socket
import sys
import threading
import time


def carry(source, target, delay):
    """Moves bytes from source to target, each chunk `delay` seconds late."""
    chunks = collections.deque()
    arrived = threading.Condition()

    def send():
        while True:
            with arrived:
                while not chunks:
                    arrived.wait()
                due, data = chunks.popleft()
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            if data is None:
                break
            try:
                target.sendall(data)
            except OSError:
                break
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    sender = threading.Thread(target=send, daemon=True)
    sender.start()
    while True:
        try:
            data = source.recv(1 << 16)
        except OSError:
            data = b""
        with arrived:
            chunks.append((time.monotonic() + delay, data or None))
            arrived.notify()
        if not data:
            break
    sender.join()


def serve(client, target_port, delay):
    server = socket.create_connection(("127.0.0.1", target_port))
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    up = threading.Thread(target=carry, args=(client, server, delay), daemon=True)
    up.start()
    carry(server, client, delay)
    up.join()
    client.close()
    server.close()


def main():
    listen_port, target_port, delay_ms = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", listen_port))
    listener.listen()
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, target_port, delay_ms / 1000.0),
                         daemon=True).start()


if __name__ == "__main__":
    main()
