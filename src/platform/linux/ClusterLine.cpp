// A telnet DX cluster over TCP in place of the TNC's serial line: connect without blocking
// the foreground, answer the negotiation and the login, and reconnect with a growing pause
// when the connection drops. Every change of state is told in the terminal.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/SerialPort.h"
#include "platform/Telnet.h"
#include "platform/linux/LineService.h"
#include "platform/linux/TcpConnect.h"

namespace dak {

namespace {

constexpr size_t ReadChunk = 512;
constexpr int RoomWaitMs = 10;

class ClusterLine : public LineService {
  public:
    ClusterLine(std::string host, std::string port, std::string loginCall)
        : host_(std::move(host)), port_(std::move(port)), loginCall_(std::move(loginCall)) {}
    ~ClusterLine() override { Stop(); }

    bool SetLineFormat(int, uint8_t, std::string&) override { return true; }

    // Only the thread writes to the socket; a direct write is a queued one here.
    bool WriteNow(uint8_t, int) override { return false; }

  protected:
    void Serve() override {
        int retry = FirstRetryS;
        while (!Stopping()) {
            std::string reason;
            Status("connecting to " + Name());
            int sock = Connect(reason);
            if (sock >= 0) {
                client_->LineState(true);
                Status("connected to " + Name());
                retry = FirstRetryS;
                reason = Session(sock);
                close(sock);
                if (Stopping()) return;
                client_->LineState(false);
                Status("connection to " + Name() + " lost: " + reason + "; retrying in " +
                       std::to_string(retry) + " s");
            } else {
                if (Stopping()) return;
                client_->LineState(false);
                Status("cannot connect to " + Name() + ": " + reason + "; retrying in " +
                       std::to_string(retry) + " s");
            }
            if (!PauseDiscarding(retry * 1000)) return;
            retry = NextRetryS(retry);
        }
    }

  private:
    std::string Name() const { return host_ + ":" + port_; }

    // A non-blocking connect to each address in turn, each waited for at most
    // ConnectTimeoutMs; a stop request ends the wait at once, and what the foreground hands
    // the line meanwhile is dropped, since nothing can take it yet.
    int Connect(std::string& reason) {
        ConnectWait wait;
        wait.WakeFd = wakeRead_;
        wait.Stopping = [this] { return Stopping(); };
        wait.Woken = [this] {
            DrainWake();
            DiscardTransmit();
        };
        int sock = ConnectTcp(host_, port_, wait, reason);
        if (sock >= 0) {
            int one = 1;
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        return sock;
    }

    // One connection, until it drops or the line stops; returns why it ended.
    std::string Session(int sock) {
        TelnetStream telnet(loginCall_);
        std::string out;
        bool afterCr = false;
        bool transmitOn = true;
        while (!Stopping()) {
            if (out.empty() && transmitOn) {
                std::string chunk;
                transmitOn = TakeChunk(chunk);
                out = TelnetStream::Encode(reinterpret_cast<const uint8_t*>(chunk.data()),
                                           chunk.size(), afterCr);
            }
            // While the receive ring is full the socket is left unread, so the cluster's
            // bursts wait in the connection instead of being dropped; the ring is looked
            // at again shortly, as the logger empties it.
            size_t room = std::min(client_->ReceiveRoom(), ReadChunk);
            short events =
                static_cast<short>((room > 0 ? POLLIN : 0) | (out.empty() ? 0 : POLLOUT));
            struct pollfd fds[2] = {{events != 0 ? sock : -1, events, 0}, {wakeRead_, POLLIN, 0}};
            if (poll(fds, 2, room > 0 ? -1 : RoomWaitMs) < 0 && errno != EINTR) return ErrnoText();
            if ((fds[1].revents & POLLIN) && DrainWake()) transmitOn = true;
            if (room > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                uint8_t bytes[ReadChunk];
                ssize_t n = recv(sock, bytes, room, 0);
                if (n == 0) return "closed by the cluster";
                if (n < 0 && errno != EAGAIN && errno != EINTR) return ErrnoText();
                std::string data, reply;
                for (ssize_t i = 0; i < n; ++i) telnet.Feed(bytes[i], data, reply);
                if (n > 0) telnet.EndOfInput(reply);
                if (!data.empty())
                    client_->Received(reinterpret_cast<const uint8_t*>(data.data()), data.size());
                out += reply;
            }
            if (!out.empty() && (fds[0].revents & POLLOUT)) {
                ssize_t n = send(sock, out.data(), out.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    out.erase(0, static_cast<size_t>(n));
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    return ErrnoText();
                }
            }
        }
        return "stopped";
    }

    std::string host_, port_, loginCall_;
};

}  // namespace

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, std::string& error);

std::unique_ptr<SerialPort> OpenLinuxSerialLine(const SerialLineSettings& line,
                                                std::string& error) {
    std::string host, port;
    if (SplitNetworkAddress(line.Device, host, port))
        return std::make_unique<ClusterLine>(host, port, line.LoginCall);
    return OpenSerialDevice(line.Device, error);
}

}  // namespace dak
