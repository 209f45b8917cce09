// A pseudo-terminal pair for the terminal backend tests: the backend runs on the slave side,
// the test reads what it drew and types on the master side.
#pragma once

#include <functional>
#include <string>

namespace dak::test {

class Pty {
  public:
    Pty(int rows, int columns);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int Slave() const { return slave_; }
    // Output drawn so far, read until done(output) holds or the deadline passes.
    std::string ReadUntil(const std::function<bool(const std::string&)>& done, int maxMs = 3000);
    void Type(const std::string& bytes);
    // New window size, told to the process as a terminal would tell it.
    void Resize(int rows, int columns);
    // Local modes of the slave side (canonical input, echo, signals).
    unsigned LocalModes() const;

  private:
    int master_ = -1;
    int slave_ = -1;
};

// Terminal output without its escape sequences and with the cursor-motion controls kept.
std::string WithoutEscapes(const std::string& out);

}  // namespace dak::test
