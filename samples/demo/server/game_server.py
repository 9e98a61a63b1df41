#!/usr/bin/env python3
"""The sample game's server: speaks the game's frame format over TCP and the messages of
proto/demo.proto (encoded here by hand, so that it needs nothing beyond Python 3).

    game_server.py [--port N] [--host H] [--seconds S]

Port 0 picks a free port; the chosen port is printed as "port N". Each frame is a 20-byte
big-endian header (total length, message id, header value 1 [8 bytes], header value 2) and the
payload. The server answers Hello with Welcome, Ping with Pong and Tap with TapEcho, and stops
by itself after --seconds (default: never)."""
import argparse
import selectors
import socket
import struct
import sys
import time

HEADER = struct.Struct(">IIQI")
MAX_FRAME = 1 << 20

HELLO, WELCOME, PING, PONG, TAP, TAP_ECHO = 1, 2, 3, 4, 5, 6


# ---- the protobuf wire format, as far as demo.proto needs it ----

def put_varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def encode(fields):
    """fields: list of (number, kind, value), kind in varint/string/double/float."""
    out = bytearray()
    for number, kind, value in fields:
        if kind == "varint":
            out += put_varint(number << 3) + put_varint(value)
        elif kind == "string":
            data = value.encode() if isinstance(value, str) else value
            out += put_varint(number << 3 | 2) + put_varint(len(data)) + data
        elif kind == "double":
            out += put_varint(number << 3 | 1) + struct.pack("<d", value)
        elif kind == "float":
            out += put_varint(number << 3 | 5) + struct.pack("<f", value)
    return bytes(out)


def decode(data):
    """A dict of field number -> last value (ints, bytes, or raw 4/8-byte values)."""
    fields, at = {}, 0

    def varint():
        nonlocal at
        value, shift = 0, 0
        while True:
            if at >= len(data) or shift > 63:
                raise ValueError("bad varint")
            byte = data[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                return value

    while at < len(data):
        key = varint()
        number, wire = key >> 3, key & 7
        if wire == 0:
            fields[number] = varint()
        elif wire == 1:
            fields[number] = data[at:at + 8]
            at += 8
        elif wire == 2:
            length = varint()
            fields[number] = data[at:at + length]
            at += length
        elif wire == 5:
            fields[number] = data[at:at + 4]
            at += 4
        else:
            raise ValueError("bad wire type")
        if at > len(data):
            raise ValueError("truncated")
    return fields


def as_float(raw):
    return struct.unpack("<f", raw)[0] if isinstance(raw, bytes) and len(raw) == 4 else 0.0


def as_double(raw):
    return struct.unpack("<d", raw)[0] if isinstance(raw, bytes) and len(raw) == 8 else 0.0


# ---- connections ----

class Client:
    def __init__(self, sock):
        self.sock = sock
        self.inbox = b""
        self.outbox = b""
        self.taps = 0
        self.name = "?"


def frame(message_id, payload, header1=0, header2=0):
    return HEADER.pack(HEADER.size + len(payload), message_id, header1, header2) + payload


def answer(server_state, client, message_id, header1, header2, payload):
    fields = decode(payload)
    if message_id == HELLO:
        client.name = fields.get(1, b"?").decode(errors="replace")
        server_state["players"] += 1
        motd = "welcome, %s" % client.name
        return frame(WELCOME, encode([(1, "string", motd), (2, "varint", server_state["players"])]), header1, header2)
    if message_id == PING:
        return frame(PONG, encode([(1, "varint", fields.get(1, 0)), (2, "double", as_double(fields.get(2))),
                                   (3, "varint", int(time.time() * 1000))]), header1, header2)
    if message_id == TAP:
        client.taps += 1
        return frame(TAP_ECHO, encode([(1, "float", as_float(fields.get(1))), (2, "float", as_float(fields.get(2))),
                                       (3, "varint", client.taps)]), header1, header2)
    return b""


def serve(host, port, seconds):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, port))
    listener.listen(16)
    listener.setblocking(False)
    print("port %d" % listener.getsockname()[1], flush=True)
    selector = selectors.DefaultSelector()
    selector.register(listener, selectors.EVENT_READ, None)
    state = {"players": 0}
    deadline = time.monotonic() + seconds if seconds > 0 else None

    def drop(client):
        selector.unregister(client.sock)
        client.sock.close()
        state["players"] = max(0, state["players"] - 1)

    while deadline is None or time.monotonic() < deadline:
        for key, events in selector.select(timeout=0.5):
            if key.data is None:
                sock, _ = listener.accept()
                sock.setblocking(False)
                selector.register(sock, selectors.EVENT_READ, Client(sock))
                continue
            client = key.data
            if events & selectors.EVENT_READ:
                try:
                    data = client.sock.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    drop(client)
                    continue
                client.inbox += data
                try:
                    while len(client.inbox) >= HEADER.size:
                        length, message_id, header1, header2 = HEADER.unpack_from(client.inbox)
                        if length < HEADER.size or length > MAX_FRAME:
                            raise ValueError("bad frame length %d" % length)
                        if len(client.inbox) < length:
                            break
                        payload = client.inbox[HEADER.size:length]
                        client.inbox = client.inbox[length:]
                        client.outbox += answer(state, client, message_id, header1, header2, payload)
                except ValueError as error:
                    print("dropping a client: %s" % error, file=sys.stderr)
                    drop(client)
                    continue
            if client.outbox:
                try:
                    sent = client.sock.send(client.outbox)
                    client.outbox = client.outbox[sent:]
                except BlockingIOError:
                    pass
                except OSError:
                    drop(client)
                    continue
            selector.modify(client.sock, selectors.EVENT_READ | (selectors.EVENT_WRITE if client.outbox else 0), client)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=47110)
    parser.add_argument("--seconds", type=float, default=0)
    args = parser.parse_args()
    try:
        serve(args.host, args.port, args.seconds)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
