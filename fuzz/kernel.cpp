// Fuzz target kernel: the DAF/SPK kernel reader on arbitrary bytes held in memory.
//
// Input: the whole content of a kernel. Its segments are read and checked; where that succeeds,
// every segment's target is asked for from its centre and from the Solar-System barycentre at
// the segment's first and last second and between, and just outside. Every fault must come as a
// celkit::kernel::Fault: a crash, a sanitizer report or a hang is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kernel/spk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace k = celkit::kernel;
  // A copy of its own, aligned as a mapping is, so that the reader sees exactly `size` bytes.
  const std::vector<unsigned char> bytes(data, data + size);
  try {
    std::vector<k::Segment> segments = k::read_segments(std::span(bytes.data(), bytes.size()), 0, "fuzz.bsp");
    const std::vector<k::Segment> copy = segments;
    const k::SegmentTable table(std::move(segments), {"fuzz.bsp"});
    for (const auto& s : copy) {
      const double first = 2451545.0 + s.first / 86400.0;
      const double last = 2451545.0 + s.last / 86400.0;
      for (const double jd : {first, last, 0.5 * (first + last), first - 1.0, last + 1.0}) {
        if (!std::isfinite(jd)) continue;
        for (const std::int32_t centre : {s.centre, 0, 399}) {
          try {
            (void)table.state(std::floor(jd), jd - std::floor(jd), s.target, centre);
          } catch (const k::Fault&) {
          }
        }
      }
    }
  } catch (const k::Fault&) {
  }
  return 0;
}
