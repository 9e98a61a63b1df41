// The debug console: a line-based TCP command server for inspecting and steering a running
// game. Each client gets the prompt "> ", sends lines, and each line is split at the command
// separator into commands looked up in the command table. Besides commands the server takes
// file uploads into the writable path and can copy every engine log line to its clients.
//
// Threads: the server loop, line reading and command dispatch run on the console's own
// thread. Everything that touches engine state (the director, the GL view, the scene graph,
// caches, the script runtime) is handed to the engine thread through the engine's queue
// (EngineQueue), where it runs once, in order, whatever a script empties and however the
// director restarts; the work of a console that is gone is dropped. A client still sees every line's output in the order of its commands, with the
// line's one prompt after the last of them: output written after engine work was posted waits
// until that work has run and sent its own. Output addressed to a client that has gone away in
// the meantime is dropped, never written to its old descriptor.
//
// Safety: by default the server listens on the IPv4 loopback address only; setBindAddress
// chooses another numeric address ("" for every local address). Uploaded files stay inside
// the writable path.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Ref.h"

namespace rook {

class Console : public Ref {
public:
    // A command's handler: the client socket and the argument text (the command line after
    // the command's name, trimmed, pieces joined with single spaces).
    using Callback = std::function<void(int fd, const std::string& args)>;

    class Command {
    public:
        Command() = default;
        Command(const std::string& name, const std::string& help);
        Command(const std::string& name, const std::string& help, const Callback& callback);
        Command(const Command& other);
        Command(Command&& other) noexcept;
        Command& operator=(const Command& other);
        Command& operator=(Command&& other) noexcept;
        ~Command();

        // Replaces a sub-command of the same name with a copy of the given one.
        void addSubCommand(const Command& subCommand);
        // The sub-command of that name, or null.
        const Command* getSubCommand(const std::string& name) const;
        void delSubCommand(const std::string& name);

        // Dispatch: "help" or "-h" prints the help; a first word naming a sub-command runs
        // that sub-command's handler; anything else goes to the command's own handler.
        // Output goes through `console`.
        void commandGeneric(Console* console, int fd, const std::string& args) const;
        // The command's help line, then its sub-commands.
        void commandHelp(Console* console, int fd) const;

        const std::string& getName() const { return _name; }
        const std::string& getHelp() const { return _help; }
        const Callback& getCallback() const { return _callback; }
        const std::unordered_map<std::string, Command*>& getSubCommands() const { return _subCommands; }

    private:
        friend class Console;
        void clearSubCommands();

        std::string _name;
        std::string _help;
        Callback _callback;
        std::unordered_map<std::string, Command*> _subCommands; // owned
    };

    // One connected client as seen by code that writes to it from another thread: writes
    // after the connection was closed are dropped.
    class Client;
    using ClientHandle = std::shared_ptr<Client>;

    // The prompt sent to a new client and after every line.
    static const char* const PROMPT;

    // Created idle with the built-in commands; `autorelease` it or delete it through release.
    Console();
    ~Console() override;

    // Opens a listening TCP socket on the port (on the bind address) and starts the server.
    bool listenOnTCP(int port);
    // Starts the server on an already listening socket; false when already running.
    bool listenOnFileDescriptor(int fd);
    // Ends the server and waits for its thread; nothing when it is not running.
    void stop();
    bool isRunning() const { return _running.load(); }

    // Numeric address used by the next listenOnTCP: "127.0.0.1" by default; "" listens on
    // every local address. An address that does not parse makes listenOnTCP fail.
    void setBindAddress(const std::string& address);
    std::string getBindAddress() const;
    // Whether the last listenOnTCP that bound a socket bound an IPv6 socket.
    bool isIpv6Server() const { return _isIpv6Server; }

    // Queues the text for every client while debug forwarding is on. Any thread.
    void log(const char* text);
    // The console that receives every engine log line (null detaches). Any thread.
    static void setLogConsole(Console* console);
    bool isForwardingDebugMessages() const { return _forwardDebugMessages.load(); }
    void setForwardDebugMessages(bool on) { _forwardDebugMessages.store(on); }

    virtual char getCommandSeparator() const { return _commandSeparator.load(); }
    virtual void setCommandSeparator(char separator) { _commandSeparator.store(separator); }

    // ---- the command table (any thread) ----

    // Replaces a command of the same name with a copy of the given one. Its handlers run on
    // the console's thread.
    void addCommand(const Command& command);
    // As addCommand, but every handler of the command (sub-commands included) runs on the
    // engine thread, its output in the line's order: for handlers that call into the script
    // runtime or touch engine state. The handler's fd argument may be used with
    // sendToConsole/sendFormatted while it runs.
    void addScriptCommand(const Command& command);
    // Adds the sub-command to the named command; nothing when there is no such command.
    void addSubCommand(const std::string& commandName, const Command& subCommand);
    void delCommand(const std::string& name);
    // A copy of the named command; false when there is none.
    bool getCommand(const std::string& name, Command* out) const;

    // ---- output ----

    // Sends the whole buffer (in pieces of at most 512 bytes, retrying until the kernel took
    // every byte) and returns the number of bytes sent, or -1 when nothing could be sent. A
    // buffer that is exactly the prompt is refused (an error line on standard error; 0).
    ssize_t sendToConsole(int fd, const void* data, size_t length, int flags = 0);
    // printf-style; output longer than 16,385 characters is cut to that length.
    void sendFormatted(int fd, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    void sendPrompt(int fd);

    // The handle of a connected client of this console, or null. Server thread.
    ClientHandle clientFor(int fd) const;
    // Writes that go through a handle: dropped when the client has been closed.
    static ssize_t sendToClient(const ClientHandle& client, const void* data, size_t length);
    static void sendFormattedToClient(const ClientHandle& client, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    static void sendPromptToClient(const ClientHandle& client);

    // Posts the work to the engine thread for the client's command, handing it the client's
    // handle. While no scheduler runs the engine's queue (before the director is made, after it
    // ended) the client is told that the engine thread is unavailable and false is returned.
    // Server thread.
    bool postToEngine(int fd, const std::function<void(const ClientHandle&)>& work);
    // Posts the work as postToEngine does, to be run by the director at its next display
    // refresh, whatever its state: for the director's own directives, which must reach a paused
    // director (whose scheduler is not updated) and a stopped one (which does not draw). Server
    // thread.
    bool postToDirector(int fd, const std::function<void(const ClientHandle&)>& work);

    // Engine thread: runs the director requests of every console (postToDirector). The director
    // calls it at every display refresh, whatever its state.
    static void performDirectorRequests();

    // ---- text helpers ----

    static void trimLeft(std::string& text);
    static void trimRight(std::string& text);
    // Cuts at every delimiter, keeping empty pieces except an empty last one.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // The whole text (no leading white space) is one floating-point number.
    static bool isFloat(const std::string& text);

    // Builds the help listing of the commands after the prefix.
    static std::string helpText(const std::unordered_map<std::string, Command*>& commands,
                                const std::string& prefix);
    void printHelp(int fd, const std::unordered_map<std::string, Command*>& commands,
                   const std::string& prefix);

    // The touch id used by the last simulated tap or swipe.
    intptr_t getTouchId() const { return _touchId.load(); }

    // The intermediate points of a simulated swipe: one unit apart along the longer axis,
    // on the straight line between the ends (which are not included). A swipe whose ends are
    // not finite or lie farther apart than kMaxSwipeLength along that axis has none, and
    // "touch swipe" refuses it: no screen is that large, and each point is an event.
    static constexpr float kMaxSwipeLength = 16384.f;
    struct TouchPoint {
        float x;
        float y;
    };
    static bool isSwipeWithinBounds(float x1, float y1, float x2, float y2);
    static std::vector<TouchPoint> swipePath(float x1, float y1, float x2, float y2);

private:
    enum class LineResult { Ok, Failed, Closed };

    void registerBuiltinCommands();
    void addCommandLocked(const Command& command);
    bool startLocked(int fd);

    void loop();
    void acceptClient();
    void closeClient(const ClientHandle& client);
    LineResult parseCommand(const ClientHandle& client);
    // "" on success, otherwise the error message for the client.
    std::string performCommand(int fd, const std::string& command);
    void uploadFromSocket(int fd);
    void forwardDebugMessages();
    void wake();

    // The client's work wrapped to keep its place among the line's replies (postToEngine).
    static std::function<void()> placedWork(const ClientHandle& client,
                                            const std::function<void(const ClientHandle&)>& work);
    // The client of a command whose work goes to the engine thread, or null (the client is told
    // when no scheduler runs the engine's queue: no director runs either). Server thread.
    ClientHandle clientForEngineWork(int fd) const;

    // Built-in handlers that run on the console's thread.
    void commandAllocator(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDebugMsgSubCommandOnOff(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtilsSubCommandFlush(int fd, const std::string& args);
    void commandHelpAll(int fd, const std::string& args);
    void commandUpload(int fd, const std::string& args);
    void commandVersion(int fd, const std::string& args);
    // Handlers whose work is done on the engine thread (ConsoleEngineCommands.cpp).
    void commandConfig(int fd, const std::string& args);
    void commandDirectorSubCommand(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandFpsSubCommandOnOff(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandProjectionSubCommand(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandResolutionSubCommandEmpty(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTexturesSubCommandFlush(int fd, const std::string& args);
    void commandTouchSubCommandTap(int fd, const std::string& args);
    void commandTouchSubCommandSwipe(int fd, const std::string& args);
    intptr_t newTouchId();

    std::atomic<char> _commandSeparator{'|'};
    int _listenSocket = -1;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<bool> _endRequested{false};
    bool _isIpv6Server = false;
    std::string _bindAddress = "127.0.0.1";
    mutable std::mutex _lifecycleMutex; // listen, stop and the bind address
    int _wakeFd = -1;           // eventfd that interrupts the server's wait

    mutable std::mutex _commandsMutex;
    std::unordered_map<std::string, Command*> _commands; // owned

    // Connected clients. The list is changed on the server thread only, under the mutex;
    // other threads look clients up under it. Descriptors the console closed stay in
    // _retiredFds until accept hands the same number out again, so that a late write
    // addressed by number never reaches whatever reused it.
    mutable std::mutex _clientsMutex;
    std::vector<ClientHandle> _clients;
    std::set<int> _retiredFds;

    std::atomic<bool> _forwardDebugMessages{false};
    std::mutex _debugQueueMutex;
    std::vector<std::string> _debugQueue;

    std::atomic<intptr_t> _touchId{0};
    // The work posted for the engine thread; ended with the console.
    EngineQueue::Owner _engineWork;
};

} // namespace rook
