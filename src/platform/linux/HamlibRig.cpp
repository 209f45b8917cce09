// The transceiver through the radio-control library: any of its models on a serial device,
// or its network daemon at host:port (model 2), which lets other programs share the radio.
#include <hamlib/rig.h>

#include <cstdarg>
#include <string>

#include "platform/Rig.h"

namespace dak {
namespace {

// The library reports on stderr, which is the logger's screen: its reports go nowhere.
int SwallowReport(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

void SilenceLibrary() {
    static const bool done = [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(SwallowReport, nullptr);
        return true;
    }();
    (void)done;
}

bool SetConf(RIG* rig, const char* name, const std::string& value) {
    token_t token = rig_token_lookup(rig, name);
    return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

class HamlibRig : public Rig {
  public:
    explicit HamlibRig(RigPort port) : port_(std::move(port)) {}
    ~HamlibRig() override { Close(); }

    bool Open(std::string& error) override {
        Close();
        SilenceLibrary();
        rig_ = rig_init(static_cast<rig_model_t>(port_.Model));
        if (!rig_) {
            error = "unknown radio model " + std::to_string(port_.Model);
            return false;
        }
        if (!port_.Path.empty()) SetConf(rig_, "rig_pathname", port_.Path);
        if (port_.Speed > 0) SetConf(rig_, "serial_speed", std::to_string(port_.Speed));
        // A radio that does not answer must not hold the poll for long: it is tried again.
        SetConf(rig_, "timeout", "500");
        SetConf(rig_, "retry", "1");
        // The library answers from its cache between real reads, which would hide a radio
        // that has gone: every read asks the radio.
        rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
        int status = rig_open(rig_);
        if (status != RIG_OK) {
            error = rigerror(status);
            rig_cleanup(rig_);
            rig_ = nullptr;
            return false;
        }
        return true;
    }

    void Close() override {
        if (!rig_) return;
        rig_close(rig_);
        rig_cleanup(rig_);
        rig_ = nullptr;
    }

    bool ReadFrequency(double& hz) override {
        if (!rig_) return false;
        freq_t freq = 0;
        if (rig_get_freq(rig_, RIG_VFO_CURR, &freq) != RIG_OK) return false;
        hz = freq;
        return true;
    }

    bool SetFrequency(double hz) override {
        return rig_ && rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz)) == RIG_OK;
    }

    bool CanSendMorse() override { return rig_ && rig_->caps->send_morse != nullptr; }

    RigAnswer SendMorse(const std::string& text) override {
        if (!rig_) return RigAnswer::NoAnswer;
        return Answer(rig_send_morse(rig_, RIG_VFO_CURR, text.c_str()));
    }

    RigAnswer StopMorse() override {
        if (!rig_) return RigAnswer::NoAnswer;
        return Answer(rig_stop_morse(rig_, RIG_VFO_CURR));
    }

    bool SetKeyerSpeed(int wpm) override {
        if (!rig_ || !rig_has_set_level(rig_, RIG_LEVEL_KEYSPD)) return false;
        value_t value;
        value.i = wpm;
        return rig_set_level(rig_, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, value) == RIG_OK;
    }

  private:
    // The library's codes come back negated. A refusal is the radio's or the daemon's own
    // answer (rigctld's "RPRT -11" for a radio that cannot send Morse); the rest are a link
    // that failed.
    static RigAnswer Answer(int code) {
        if (code == RIG_OK) return RigAnswer::Done;
        switch (-code) {
            case RIG_EINVAL:
            case RIG_ENIMPL:
            case RIG_ERJCTED:
            case RIG_ENAVAIL:
            case RIG_ENTARGET:
            case RIG_EVFO:
            case RIG_EDOM:
                return RigAnswer::Refused;
            default:
                return RigAnswer::NoAnswer;
        }
    }

    RigPort port_;
    RIG* rig_ = nullptr;
};

}  // namespace

std::unique_ptr<Rig> MakeHamlibRig(const RigPort& port) {
    return std::make_unique<HamlibRig>(port);
}

}  // namespace dak
