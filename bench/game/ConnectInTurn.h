// Connections of the game transport made one at a time, for benchmarks whose server tells its
// clients apart by the order it accepts them in.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "game/net/SocketManager.h"

namespace bench {

// Makes `count` connections to 127.0.0.1:port, each once the one before is made, adding their
// ids to `ids` as they are given (the listener may look there); `connected` and `ended` are what
// the listener counts of their events. Ends the benchmark when a connection is not made within
// ten seconds.
inline void connectInTurn(net::SocketManager* manager, int port, int count, std::vector<int>& ids,
                          const int& connected, const int& ended)
{
    for (int c = 0; c < count; ++c) {
        ids.push_back(manager->connect("127.0.0.1", port));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (connected == c && ended == 0 && std::chrono::steady_clock::now() < deadline)
            if (manager->dispatchEvents(1000) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (connected != c + 1) {
            std::printf("bench: no connection\n");
            std::exit(1);
        }
    }
}

} // namespace bench
