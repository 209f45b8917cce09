// A TCP forwarder between two positions on 127.0.0.1, served on the test's I/O loop: it plays
// the cable (cut, and joined again) and, when the test gives it a hook, an attacker in the
// middle who sees each frame after the greeting as it passes and may drop, change, repeat,
// hold back or add frames, or cut the connection.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IoLoop.h"

namespace dak::test {

class LinkProxy {
  public:
    enum class Way { ToListener, ToConnector };
    // What goes on for one frame after the greeting (its two length bytes and its sealed
    // bytes): nothing to drop it, more than one to add or repeat. index counts the frames of
    // that way of the connection from 0. Runs on the loop's thread.
    using Tamper =
        std::function<std::vector<std::string>(Way way, size_t index, const std::string& frame)>;

    // Listens on a port of 127.0.0.1 and joins each connection to targetPort there.
    LinkProxy(IoLoop& loop, int targetPort);
    ~LinkProxy();
    LinkProxy(const LinkProxy&) = delete;
    LinkProxy& operator=(const LinkProxy&) = delete;

    int Port() const { return port_; }
    // Every joined pair closed at once; while refusing, a new connection is closed as it comes.
    void Cut();
    void Refuse(bool on);
    void SetTamper(Tamper tamper);
    size_t Pairs();

  private:
    struct Pair;
    struct Side;
    void Accept();
    void Close(Pair& p);
    void Forget();
    void Ready(Pair& p, bool connector, IoReady ready);
    void Pass(Pair& p, bool fromConnector);
    void Flush(Pair& p, Side& side);

    IoLoop& loop_;
    int targetPort_;
    int listener_ = -1, port_ = 0, watch_ = 0;
    bool refusing_ = false;
    Tamper tamper_;
    std::vector<std::unique_ptr<Pair>> pairs_;
};

}  // namespace dak::test
