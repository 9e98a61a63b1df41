// The script module "ex_socket": the game transport for scripts.
//
//   id = ex_socket.connect(host, port)          connection id, or nil and a message
//   ok = ex_socket.send(id, msgId, payload)     queues one frame (payload: a byte string); false
//                                               and the reason when refused (not open, too long
//                                               for a frame, or the send queue is full)
//   ok = ex_socket.close(id)                    its "connect_close" follows
//   ok = ex_socket.setHeader(id, value1, value2) header values of the connection's later frames
//   ex_socket.isConnected(id)
//   ex_socket.registerHandler(function(event, id, ...) end) / ex_socket.unregisterHandler()
//   ex_socket.setMaxFrameLength(bytes), ex_socket.getMaxFrameLength()
//   ex_socket.setEventsPerFrame(count), ex_socket.setConnectTimeout(seconds)
//   ex_socket.setMaxQueuedBytes(bytes), ex_socket.getMaxQueuedBytes()   bytes that may wait to
//                                               be sent on one connection (16 MiB by default)
//   ex_socket.setMaxQueuedBytesTotal(bytes), ex_socket.getMaxQueuedBytesTotal()   on all open
//                                               connections together (32 MiB by default; the
//                                               last frames of closed ones do not count)
//
// The handler is called on the engine thread, one event per frame unless set otherwise:
//   ("netmsg", id, payload, length, msgId)
//   ("connect_success", id)
//   ("connect_fail", id, reason), ("connect_broken", id, reason)
//   ("connect_close", id)
#pragma once

struct lua_State;

// Opens "ex_socket" as a global table (and as a loaded module); leaves nothing on the stack.
int lua_rook_openSocketModule(lua_State* L);
