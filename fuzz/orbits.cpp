// Fuzz target orbits: the orbit-file readers (one-line minor-planet and comet orbits, CSV) on
// arbitrary text held in memory.
//
// Input: the whole text of an orbit file. It is read in every format, skipping the lines that
// cannot be read, and once more stopping at the first such line; the orbits read are taken to a
// date by two-body motion. Every fault must come as a celkit::Error: a crash, a sanitizer report
// or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "celkit/error.h"
#include "celkit/orbits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto format : {celkit::OrbitFormat::automatic, celkit::OrbitFormat::mpc, celkit::OrbitFormat::mpc_comet,
                            celkit::OrbitFormat::csv}) {
    for (const auto on_bad : {celkit::OnBadLine::skip, celkit::OnBadLine::stop}) {
      try {
        std::istringstream in(text);
        const celkit::Orbits orbits = celkit::read_orbits(in, format, on_bad);
        if (orbits.names.empty()) continue;
        (void)celkit::two_body_states(orbits, orbits.epochs.front() + 100.0);
      } catch (const celkit::Error&) {
      }
    }
  }
  return 0;
}
