/*
 * Turns the command line into SimOptions: the box settings, the link faults, the log path and the
 * help request. Arguments are read left to right; a value follows either inline after '=' or as
 * the next argument. Repeating an option overwrites its earlier value, except for
 * --wrong-checksum, whose targets add up. The first bad argument stops parsing and leaves a
 * message in error. After the loop, two settings are derived: the model byte --k712 implies and
 * the box's own IP address.
 */
#include "tools/boxsim/sim_options.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace lumera::boxsim {

namespace {

// strtol with base 0 takes decimal, 0x hex and leading-zero octal: "0x14" gives 20 and "010" gives
// 8. The copy to std::string gives strtol a terminated string, since the view may not be one.
bool ParseNumber(std::string_view text, long min, long max, long& out) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 0);
  // ERANGE catches overflow, and *end must be the terminator, so "12ms" is rejected instead of
  // read as 12.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

// A checksum the box gets wrong: "main", "boot" or a board channel 1-4.
bool ChecksumTarget(std::string_view text, uint8_t& bit) {
  // Each target sets one bit of the WrongSum mask; channels '1' to '4' shift Channel1 by 0 to 3.
  if (text == "main") {
    bit = WrongSum::Main;
  } else if (text == "boot") {
    bit = WrongSum::Boot;
  } else if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') {
    bit = static_cast<uint8_t>(WrongSum::Channel1 << (text[0] - '1'));
  } else {
    return false;
  }
  return true;
}

}  // namespace

// A raw string literal, so the help text needs no escaping.
const char* HelpText() {
  return R"(Usage: lumera-boxsim [options]

A simulated box: speaks the box's side of the control protocol over TCP,
keeps the box's settings, and answers every request with one 512-byte frame.

Connection:
  --address A              listen address (default 127.0.0.1)
  --port P                 listen port (default 7; 0 picks a free port)
  --exit-on-stdin-eof      end when standard input is closed
  --log FILE               one line per request and reply; "-" for stdout

The box:
  --model 0xNN             model byte (default 0x14): low nibble = windows
                           (1-4), bit 0x10 family U, else bit 0x20 family M,
                           else family G; on family G bit 0x01 = five inputs
  --version YYMMDD         firmware version number (default 221109)
  --version-text TEXT      firmware version text (default from the family)
  --l-variant              'L' as fourth character of the version text
                           (the variant without the Blend 1 page)
  --k712                   the second device family (model K712)
  --k712-power-off         ... powered off at start
  --no-input-extra         input info without the extra signal details
  --warp-mode CODE         every window's warp mode at start (default 2 = 3x3;
                           3 5x3, 4 9x5, 5 17x9, 7 WALL, others read as 2x2)
  --sub-signals            signals on the three sub-window inputs of window 1
                           (1920x1080, 1920x540 interlaced, 1280x720)
  --upload-done-frame-ms MS|never
                           send the frame that follows the last
                           WriteBlocksDone of an upload MS ms late (default
                           0), or never

Scenario (seconds counted from the first client's connection):
  --signal-after SEC       a signal appears on a window's input after SEC
  --signal-window N        that window, 1-4 (default: the last window)
  --timing-change-after SEC  the output timing of a window changes after SEC
  --timing-window N        that window, 1-4 (default 1)
  --timing-code CODE       the new timing code (default 3, or 17 if already 3)

Firmware:
  --board-channels BITS    channels of the multi-channel board (default 0x0F;
                           0 = no board)
  --empty-board-answers N  answer N board queries with "no channel" first
  --wrong-checksum [T]     report a firmware checksum off by one: T is main,
                           boot or a board channel 1-4 (repeat for more);
                           without T every checksum
  --stop-after-blocks N    answer N firmware blocks, then nothing at all

Faults (counted per connection):
  --stop-after N           stop answering after N replies
  --close-after N          close the connection after N replies
  --bad-magic-every N      every Nth reply carries a wrong magic
  --delay-ms MS            delay every reply by MS milliseconds
  --split                  write every reply in two parts
  --split-at BYTES         size of the first part (default 256)
  --split-gap-ms MS        pause between the parts (default 20)
  --answer-twice           send every reply twice

  --help                   this text
  --version                alone on the command line: print this program's
                           version and exit

On start the simulator prints one line, "lumera-boxsim listening on A:P".
It ends on SIGINT or SIGTERM.
)";
}

bool ParseOptions(int argc, const char* const* argv, SimOptions& out, std::string& error) {
  bool modelGiven = false;
  // argv[0] is the program name and is skipped.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view inlineValue;
    bool hasInline = false;
    // Only options starting with "--" are split at the first '=': "--port=0" gives arg "--port"
    // and value "0". "--log=" gives an empty value.
    if (const auto eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    // Takes the inline value, or else the next argument, advancing i so the loop does not read
    // that argument again as an option. Fails when no argument is left.
    auto value = [&](std::string_view& v) {
      if (hasInline) {
        v = inlineValue;
        return true;
      }
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    // Checks the value against [min, max] and names the allowed range in the error.
    auto number = [&](long min, long max, long& n) {
      std::string_view v;
      if (!value(v)) return false;
      if (!ParseNumber(v, min, max, n)) {
        error = std::string(arg) + ": not a number from " + std::to_string(min) + " to " +
                std::to_string(max) + ": " + std::string(v);
        return false;
      }
      return true;
    };
    // Flags reject an inline value ("--split=1" is an error), but never consume the argument that
    // follows.
    auto flag = [&](bool& target) {
      if (hasInline) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };

    long n = 0;
    std::string_view v;
    BoxConfig& box = out.box;
    ServerConfig& server = out.server;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      ok = flag(out.help);
    } else if (arg == "--address") {
      ok = value(v);
      server.address = std::string(v);
    } else if (arg == "--port") {
      ok = number(0, 65535, n);
      server.port = static_cast<uint16_t>(n);
    } else if (arg == "--exit-on-stdin-eof") {
      ok = flag(server.exitOnStdinEof);
    } else if (arg == "--log") {
      ok = value(v);
      out.logPath = std::string(v);
    } else if (arg == "--model") {
      ok = number(0, 255, n);
      // modelGiven keeps an explicit --model from being replaced by the --k712 default, whichever
      // option came first.
      box.modelByte = static_cast<uint8_t>(n);
      modelGiven = true;
    } else if (arg == "--version") {
      // Here --version takes a value; main prints its own version only when --version is the sole
      // argument.
      ok = number(0, 0xFFFFFF, n);
      box.versionNumber = static_cast<uint32_t>(n);
    } else if (arg == "--version-text") {
      ok = value(v);
      box.versionText = std::string(v);
    } else if (arg == "--l-variant") {
      ok = flag(box.lVariant);
    } else if (arg == "--k712") {
      ok = flag(box.k712);
    } else if (arg == "--k712-power-off") {
      ok = flag(box.k712PowerOff);
      // --k712-power-off also selects the second family, so --k712 need not be given with it.
      box.k712 = true;
    } else if (arg == "--no-input-extra") {
      bool off = false;
      ok = flag(off);
      // The flag is parsed into a local variable, and the field takes its inverse.
      box.inputExtra = !off;
    } else if (arg == "--warp-mode") {
      ok = number(0, 255, n);
      box.warpMode = static_cast<uint8_t>(n);
    } else if (arg == "--sub-signals") {
      ok = flag(box.subSignals);
    } else if (arg == "--upload-done-frame-ms") {
      // "never" is checked before number parsing, whether inline or as the next argument; value()
      // then consumes it, and -1 stores never.
      if (hasInline ? inlineValue == "never"
                    : i + 1 < argc && std::string_view(argv[i + 1]) == "never") {
        ok = value(v);
        box.uploadDoneFrameMs = -1;
      } else {
        ok = number(0, 600000, n);
        box.uploadDoneFrameMs = static_cast<int>(n);
      }
    } else if (arg == "--signal-after") {
      ok = number(0, 86400, n);
      box.signalAfterSec = static_cast<int>(n);
    } else if (arg == "--signal-window") {
      ok = number(1, 4, n);
      // Windows are numbered 1 to 4 on the command line and stored from 0 to 3.
      box.signalWindow = static_cast<int>(n - 1);
    } else if (arg == "--timing-change-after") {
      ok = number(0, 86400, n);
      box.timingChangeAfterSec = static_cast<int>(n);
    } else if (arg == "--timing-window") {
      ok = number(1, 4, n);
      box.timingWindow = static_cast<int>(n - 1);
    } else if (arg == "--timing-code") {
      ok = number(0, 255, n);
      box.newTimingCode = static_cast<int>(n);
    } else if (arg == "--board-channels") {
      ok = number(0, 0x0F, n);
      box.boardChannels = static_cast<uint8_t>(n);
    } else if (arg == "--empty-board-answers") {
      ok = number(0, 1000, n);
      box.emptyBoardAnswers = static_cast<unsigned>(n);
    } else if (arg == "--wrong-checksum") {
      // The target is optional: the next argument is consumed only when it names a target.
      // "--wrong-checksum 2 --port 0" marks channel 2, while "--wrong-checksum --port 0" marks
      // every checksum. An inline value must name a target.
      uint8_t bit = 0;
      if (hasInline) {
        ok = ChecksumTarget(inlineValue, bit);
        if (!ok) error = "--wrong-checksum: main, boot or 1-4: " + std::string(inlineValue);
      } else if (i + 1 < argc && ChecksumTarget(argv[i + 1], bit)) {
        ++i;
      } else {
        bit = WrongSum::All;
      }
      // ORed in, so "--wrong-checksum main --wrong-checksum 3" marks both the main checksum and
      // channel 3.
      box.wrongChecksums = static_cast<uint8_t>(box.wrongChecksums | bit);
    } else if (arg == "--stop-after-blocks") {
      // These parse straight into the long fields; the range starts at 0, so the off value -1
      // comes only from the defaults.
      ok = number(0, 1L << 30, box.stopAfterBlocks);
    } else if (arg == "--stop-after") {
      ok = number(0, 1L << 30, server.stopAfter);
    } else if (arg == "--close-after") {
      ok = number(0, 1L << 30, server.closeAfter);
    } else if (arg == "--bad-magic-every") {
      // A minimum of 1 keeps the number % badMagicEvery test in Process from dividing by zero.
      ok = number(1, 1L << 30, server.badMagicEvery);
    } else if (arg == "--delay-ms") {
      ok = number(0, 600000, n);
      server.delayMs = static_cast<unsigned>(n);
    } else if (arg == "--split") {
      ok = flag(server.split);
    } else if (arg == "--split-at") {
      // Limited to 1 to 511, so both parts of a split reply carry data.
      ok = number(1, 511, n);
      server.splitAt = static_cast<unsigned>(n);
    } else if (arg == "--answer-twice") {
      ok = flag(server.answerTwice);
    } else if (arg == "--split-gap-ms") {
      ok = number(0, 60000, n);
      server.splitGapMs = static_cast<unsigned>(n);
    } else {
      // Quotes the argument as typed, including any inline value.
      error = "unknown option: " + std::string(argv[i]) + " (see --help)";
      ok = false;
    }
    if (!ok) return false;
  }

  // --k712 without --model gives model byte 0x01; an explicit --model wins whatever the order of
  // the options.
  if (out.box.k712 && !modelGiven) out.box.modelByte = 0x01;
  in_addr addr{};
  if (::inet_pton(AF_INET, out.server.address.c_str(), &addr) == 1 && addr.s_addr != INADDR_ANY)
    std::memcpy(out.box.ipAddress.data(), &addr, 4);
  return true;
}

}  // namespace lumera::boxsim
