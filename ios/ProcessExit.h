// Stand-in for the platform's care of its own threads when the process ends.
//
// On iOS the threads behind URL sessions, sockets and audio players are the system's, and the
// system keeps them out of harm when the application ends. Here those threads are ours, and
// they run inside libraries that clean up as the process exits: OpenSSL frees its locks and
// random state from the exit handler it registers when it is initialised (curl_global_init does
// that), OpenAL closes its devices from its library destructor. A thread still inside one of
// them then crashes the process on its way out. So every such thread of ours registers how it
// is stopped, before it starts (the HTTP client's transfer thread, the downloader's worker, the
// WebSocket service thread, the task pool's threads, whose tasks hash updates with OpenSSL, the
// audio engine's decoding threads and refill threads, the long-audio players' threads), and
// the process's end stops and joins each one first, whether `main` returns, `exit` is called (a
// script's os.exit included) or the director ends (its destruction calls exit):
//
// - The stops run from an exit handler of this class, registered when the first thread
//   registers, which runs before every exit handler registered before it. OpenSSL registers its
//   cleanup as an exit handler once, when it is first initialised: this class initialises it
//   just before, so that OpenSSL's cleanup runs after the stops wherever OpenSSL is first used
//   later (curl_global_init, the WebSocket library, a digest on a task thread). Library
//   destructors (OpenAL's) run after every exit handler anyway.
// - Stops run one at a time on the thread that ends the process, the latest registered first.
//   A stop tells its thread to end, wakes it from whatever it waits on and joins it through
//   join() below; what was under way is left where it stands (requests under way get no
//   callback). A stop must not wait for anything that the thread ending the process may hold.
// - The thread that ends the process may be one of those registered (exit called from a task of
//   the task pool, or from a signal handler that runs there): join() never joins the calling
//   thread, which the end leaves to end with the process.
// - The end waits for its threads for a bound: kEndBoundMilliseconds (two seconds) in all, from
//   when it began. A thread still at work then (a task stalled in a write to a pipe that no one
//   reads, a sound read from a stalled file system, a thread that a loaded machine gives no
//   time) is left running, detached, and the process ends without it: what it was doing is
//   lost, as the rest of the work under way is. As it may be inside a library, the process then
//   ends once the stops have run, with the status exit was given (_exit, after writing out the
//   standard streams and the settings' changes, UserDefaults), without the rest of the
//   exit-time cleanup.
// - Once the end has begun, registering is refused: no new thread starts.
// - A forked child has none of its parent's threads: the child's list starts empty.
//
// Left out: `quick_exit` and `_exit`, which run no cleanup, and so need none of this.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace ios {

class ProcessExit {
public:
    using Stop = std::function<void()>;

    // A thread's entry in the list. Resetting or destroying it takes the entry out; when the
    // end of the process is running its stop on another thread, it waits for the stop to
    // return (so the stop never outlives what it stops). It must not be reset while holding
    // anything the stop takes. Reset from inside its own stop it does not wait.
    class Registration {
    public:
        Registration() = default;
        ~Registration() { reset(); }
        Registration(Registration&& other) noexcept : _id(other._id) { other._id = 0; }
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        void reset();
        // Whether it holds an entry.
        explicit operator bool() const { return _id != 0; }

    private:
        friend class ProcessExit;
        explicit Registration(uint64_t id) : _id(id) {}
        uint64_t _id = 0;
    };

    // Any thread, before starting the thread that `stop` stops. An empty registration once the
    // process has begun to end: the thread must not be started then.
    static Registration add(Stop stop);

    // Whether the end of the process has begun to run the stops.
    static bool isEnding();

    // How long the end of the process waits in all for the threads it stops.
    static constexpr int kEndBoundMilliseconds = 2000;

    // For stops, and for the owners of registered threads: joins `thread`. The calling thread
    // itself is not joined but detached (it is ending the process, or destroying its own
    // owner). During the end of the process the wait lasts only as long as the end's bound: a
    // thread still running then is detached and left. True when the thread was joined or was
    // not joinable; false when it was left running (it is then no longer joinable).
    static bool join(std::thread& thread);
};

} // namespace ios
