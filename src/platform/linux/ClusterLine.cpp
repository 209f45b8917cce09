// A telnet DX cluster over TCP in place of the TNC's serial line, on the I/O loop: connect
// without blocking, answer the negotiation and the login, and connect again after a pause
// when the connection ends. The pause doubles from 2 s up to a minute while connections end
// before the cluster has sent a whole line, so a cluster that accepts and closes at once is
// not called every two seconds for ever; a line from it brings the pause back to 2 s. Every
// change of state is told in the terminal.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/Telnet.h"
#include "platform/linux/LoopLine.h"
#include "platform/linux/SystemError.h"
#include "platform/linux/TcpConnect.h"
#include "platform/linux/TcpConnector.h"

namespace dak {

namespace {

constexpr size_t ReadChunk = 512;

class ClusterLine : public LoopLine {
  public:
    ClusterLine(IoLoop& loop, std::string host, std::string port, std::string loginCall)
        : LoopLine(loop),
          host_(std::move(host)),
          port_(std::move(port)),
          loginCall_(std::move(loginCall)),
          connector_(loop) {}
    ~ClusterLine() override { Stop(); }

    bool SetLineFormat(int, uint8_t, std::string&) override { return true; }

    // Only the loop writes to the socket; a direct write is a queued one here.
    bool WriteNow(uint8_t, int) override { return false; }

  protected:
    void Begin() override { Connect(); }

    void End() override {
        connector_.Cancel();
        if (retryTimer_ != 0) loop_.Cancel(retryTimer_);
        retryTimer_ = 0;
        CloseFd();
    }

    std::string Encode(const uint8_t* bytes, size_t count) override {
        return TelnetStream::Encode(bytes, count, afterCr_);
    }

    ssize_t WriteSome(const char* bytes, size_t count) override {
        return send(Fd(), bytes, count, MSG_NOSIGNAL);
    }

    bool Read(size_t room) override {
        uint8_t bytes[ReadChunk];
        ssize_t n = recv(Fd(), bytes, std::min(room, sizeof bytes), 0);
        if (n == 0) {
            Ended(LineNotice::Kind::Closed, {});
            return false;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return false;
            Failed(ErrnoText());
            return false;
        }
        std::string data, reply;
        for (ssize_t i = 0; i < n; ++i) telnet_->Feed(bytes[i], data, reply);
        telnet_->EndOfInput(reply);
        if (data.find_first_of("\r\n") != std::string::npos) retryS_ = FirstRetryS;
        if (!data.empty())
            client_->Received(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        if (!reply.empty()) AddOut(reply);
        return true;
    }

    // The connection ended: told, and tried again after the pause.
    void Failed(const std::string& reason) override { Ended(LineNotice::Kind::Lost, reason); }

  private:
    std::string Name() const { return host_ + ":" + port_; }

    void Ended(LineNotice::Kind how, const std::string& reason) {
        Unserve();
        CloseFd();
        client_->LineState(false);
        Retry(how, reason);
    }

    // What the client hands while no connection takes it is dropped at once: the logger must
    // never wait for a cluster that is not there.
    void Connect() {
        Discard(true);
        client_->Notice({LineNotice::Kind::Connecting, Name(), {}, 0});
        connector_.Start(host_, port_, ConnectTimeoutMs, [this](int fd, const std::string& why) {
            if (fd < 0) {
                client_->LineState(false);
                return Retry(LineNotice::Kind::CannotConnect, why);
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            client_->LineState(true);
            client_->Notice({LineNotice::Kind::Connected, Name(), {}, 0});
            telnet_ = std::make_unique<TelnetStream>(loginCall_);
            afterCr_ = false;
            Discard(false);
            Serve(fd);
        });
    }

    void Retry(LineNotice::Kind what, const std::string& reason) {
        Discard(true);
        int pause = retryS_;
        client_->Notice({what, Name(), reason, pause});
        retryS_ = NextRetryS(retryS_);
        retryTimer_ = loop_.Schedule(pause * 1000, [this] {
            retryTimer_ = 0;
            Connect();
            return -1;
        });
    }

    std::string host_, port_, loginCall_;
    TcpConnector connector_;
    std::unique_ptr<TelnetStream> telnet_;
    bool afterCr_ = false;
    int retryS_ = FirstRetryS;
    int retryTimer_ = 0;
};

}  // namespace

std::unique_ptr<SerialPort> OpenClusterLine(const SerialLineSettings& line, std::string& error) {
    std::string host, port;
    if (!SplitNetworkAddress(line.Device, host, port)) {
        error = line.Device + ": not a host:port";
        return nullptr;
    }
    IoLoop* loop = Platform().Loop;
    if (!loop) {
        error = line.Device + ": no I/O loop to serve it";
        return nullptr;
    }
    return std::make_unique<ClusterLine>(*loop, host, port, line.LoginCall);
}

}  // namespace dak
