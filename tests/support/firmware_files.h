#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumera::test {

// Firmware files of each kind, with bytes that differ from block to block.
inline std::vector<uint8_t> FirmwareBytes(std::size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> f(n);
  for (std::size_t i = 0; i < n; ++i)
    f[i] = static_cast<uint8_t>((i * 7 + (i >> 8) * 3 + seed) & 0xFF);
  return f;
}
// A boot loader alone: the header " TVN" first.
inline std::vector<uint8_t> BootOnlyFile(std::size_t n) {
  std::vector<uint8_t> f = FirmwareBytes(n, 9);
  const uint8_t header[4] = {0x20, 0x54, 0x56, 0x4E};
  if (n > 0) std::memcpy(f.data(), header, n < 4 ? n : 4);
  return f;
}
// A main image, a boot loader and the trailer that gives its length.
inline std::vector<uint8_t> CombinedFile(std::size_t mainSize, std::size_t bootSize) {
  std::vector<uint8_t> f = FirmwareBytes(mainSize, 3);
  const std::vector<uint8_t> boot = BootOnlyFile(bootSize);
  f.insert(f.end(), boot.begin(), boot.end());
  uint8_t trailer[16] = {'J', 'X', 'R', 0};
  for (int i = 0; i < 4; ++i) trailer[4 + i] = static_cast<uint8_t>(bootSize >> (8 * i));
  f.insert(f.end(), trailer, trailer + 16);
  return f;
}

// Writes files into a directory that goes with the test.
class FirmwareFiles {
 public:
  QString Write(const QString& name, const std::vector<uint8_t>& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace lumera::test
