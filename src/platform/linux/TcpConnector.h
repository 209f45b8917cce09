// A TCP connection made on the I/O loop without ever blocking it: a host written as an address
// is tried at once, a name is looked up on a thread of its own first; each address in turn,
// each waited for at most a time limit on the loop's clock. The cluster line uses it, and any
// line of the loop that connects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IoLoop.h"
#include "platform/linux/TcpConnect.h"

namespace dak {

class TcpConnector {
  public:
    // A connected non-blocking socket (close-on-exec), or -1 with the reason: the resolver's
    // answer, the last address's error, or "timed out".
    using Done = std::function<void(int fd, const std::string& reason)>;

    explicit TcpConnector(IoLoop& loop) : loop_(loop) {}
    ~TcpConnector() { Cancel(); }
    TcpConnector(const TcpConnector&) = delete;
    TcpConnector& operator=(const TcpConnector&) = delete;

    // On the loop's thread. done is called on it, later or at once.
    void Start(const std::string& host, const std::string& port, int timeoutMs, Done done);
    // On the loop's thread: nothing more is tried, and done is not called.
    void Cancel();

  private:
    struct Lookup;
    void LookUp(const std::string& host, const std::string& port);
    void TryNext();
    void Finish(int fd, const std::string& reason);

    IoLoop& loop_;
    Done done_;
    int timeoutMs_ = ConnectTimeoutMs;
    std::vector<TcpAddress> addresses_;
    size_t next_ = 0;
    int fd_ = -1, watch_ = 0, timer_ = 0;
    std::string reason_;
    std::shared_ptr<Lookup> lookup_;
};

}  // namespace dak
