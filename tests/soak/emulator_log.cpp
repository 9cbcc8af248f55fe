/*
 * Reads what was added to a log since the last call and returns the first complete line containing
 * a crash sign; an unfinished last line is kept for the next call.
 */
#include "emulator_log.h"

#include <fstream>
#include <iterator>

namespace soak {
namespace {
constexpr const char* kCrashSigns[] = {"Sanitizer", "runtime error:", "terminate called", "Segmentation fault"};
}

std::string EmulatorLogWatch::NextCrashReport() {
  std::ifstream log(path_, std::ios::binary);
  if (!log) return "";
  log.seekg(static_cast<std::streamoff>(offset_));
  std::string text = partialLine_ + std::string(std::istreambuf_iterator<char>(log), {});
  // The carried part was counted before: 10 carried and 30 new characters advance the offset by
  // 30.
  offset_ += text.size() - partialLine_.size();
  const size_t lastBreak = text.rfind('\n');
  // Carrying the unfinished line over lets a sign split between two reads be found whole.
  partialLine_ = lastBreak == std::string::npos ? text : text.substr(lastBreak + 1);
  text.resize(lastBreak == std::string::npos ? 0 : lastBreak);
  for (const char* sign : kCrashSigns) {
    const size_t at = text.find(sign);
    if (at == std::string::npos) continue;
    const size_t begin = text.rfind('\n', at);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    const size_t end = text.find('\n', at);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return "";
}

}  // namespace soak
