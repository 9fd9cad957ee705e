// A TCP forwarder that holds every chunk it reads for a fixed time before
// passing it on, in each direction, so a loopback connection behaves like one
// across a LAN. Each chunk is stamped with its due time when it arrives and
// written when that time comes, so data sent back to back stays back to back
// (pipelined) instead of queueing behind the delay of the chunk before it.
// Whole-millisecond delays of other tools are too coarse for a LAN's 0.5 ms.
//
//   delayproxy proxy LISTEN_PORT TARGET_PORT ONE_WAY_MICROSECONDS
//   delayproxy echo PORT                 (answers every byte it gets)
//   delayproxy ping PORT COUNT           (one byte there and back, COUNT times;
//                                         prints the median and mean in ms)
// Everything listens and connects on 127.0.0.1 only.

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    return a;
}

void noDelay(int s)
{
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int listenOn(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = loopback(port);
    if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 64) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    return s;
}

int connectTo(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    if (s < 0 || ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (s >= 0)
            ::close(s);
        return -1;
    }
    noDelay(s);
    return s;
}

bool writeAll(int s, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(s, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

// One direction of a connection: a reader stamps, a writer waits and writes.
// An empty chunk is the end of the stream.
struct Pipe {
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    std::mutex m;
    std::condition_variable cv;
    std::deque<Chunk> queue;

    void run(int from, int to, std::chrono::microseconds delay)
    {
        std::thread writer([this, to] {
            for (;;) {
                Chunk c;
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [this] { return !queue.empty(); });
                    c = std::move(queue.front());
                    queue.pop_front();
                }
                std::this_thread::sleep_until(c.due);
                if (c.bytes.empty() || !writeAll(to, c.bytes.data(), c.bytes.size())) {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
            }
        });
        std::vector<char> buf(1 << 16);
        for (;;) {
            const ssize_t n = ::read(from, buf.data(), buf.size());
            Chunk c{Clock::now() + delay, {}};
            if (n > 0)
                c.bytes.assign(buf.data(), buf.data() + n);
            {
                std::lock_guard lock(m);
                queue.push_back(std::move(c));
            }
            cv.notify_one();
            if (n <= 0)
                break;
        }
        writer.join();
    }
};

int proxy(int listenPort, int targetPort, std::chrono::microseconds delay)
{
    const int l = listenOn(listenPort);
    for (;;) {
        const int client = ::accept(l, nullptr, nullptr);
        if (client < 0)
            continue;
        noDelay(client);
        const int server = connectTo(targetPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        std::thread([client, server, delay] {
            Pipe up, down;
            std::thread t([&] { down.run(server, client, delay); });
            up.run(client, server, delay);
            t.join();
            ::close(client);
            ::close(server);
        }).detach();
    }
}

int echo(int port)
{
    const int l = listenOn(port);
    for (;;) {
        const int c = ::accept(l, nullptr, nullptr);
        if (c < 0)
            continue;
        noDelay(c);
        std::thread([c] {
            char buf[4096];
            for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;)
                if (!writeAll(c, buf, std::size_t(n)))
                    break;
            ::close(c);
        }).detach();
    }
}

int ping(int port, int count)
{
    const int s = connectTo(port);
    if (s < 0) {
        std::perror("connect");
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        char b = 'x';
        const auto t0 = Clock::now();
        if (!writeAll(s, &b, 1) || ::read(s, &b, 1) != 1) {
            std::fprintf(stderr, "ping: the connection broke\n");
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    ::close(s);
    double sum = 0;
    for (double x : ms)
        sum += x;
    std::sort(ms.begin(), ms.end());
    std::printf("round trip over %d pings: median %.3f ms, mean %.3f ms\n", count, ms[ms.size() / 2], sum / double(ms.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The delay is a fraction of a millisecond: wake on time.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "proxy" && argc == 5)
        return proxy(std::atoi(argv[2]), std::atoi(argv[3]), std::chrono::microseconds(std::atol(argv[4])));
    if (mode == "echo" && argc == 3)
        return echo(std::atoi(argv[2]));
    if (mode == "ping" && argc == 4)
        return ping(std::atoi(argv[2]), std::max(1, std::atoi(argv[3])));
    std::fprintf(stderr, "usage: delayproxy proxy LISTEN_PORT TARGET_PORT ONE_WAY_MICROSECONDS | echo PORT | ping PORT COUNT\n");
    return 2;
}
