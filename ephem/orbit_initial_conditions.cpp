// Initial conditions whose small bodies come from orbits at their own epochs, named and, where
// they have a GM, massive.

#include <span>

#include "celkit/orbits.h"

namespace celkit {

InitialConditions initial_conditions(const Ephemeris& ephemeris, double jed, Body centre, bool earth_moon_barycentre,
                                     const Orbits& orbits, const StateOptions& options) {
  InitialConditionsBuilder builder(ephemeris, jed, centre, earth_moon_barycentre);
  while (builder.large_bodies_done() < builder.result().large_bodies) builder.add_large_body();
  InitialConditions ic = builder.take();
  // The large bodies are on icbuild's axes.
  turn_axes(ic.states, Axes::legacy, options.axes, jed);
  StateOptions heliocentric = options;
  heliocentric.centre = Body::sun;
  std::vector<double> states = orbit_states(orbits, jed, &ephemeris, heliocentric);
  if (centre != Body::sun)
    for (std::size_t k = 0; k < states.size(); k += 6)
      for (std::size_t c = 0; c < 6; ++c) states[k + c] += ic.states[c];  // the Sun's row
  for (const bool massive : {true, false})
    for (std::size_t k = 0; k < orbits.size(); ++k) {
      if ((orbits.gm[k] > 0.0) != massive) continue;
      ic.names.push_back(orbits.names[k]);
      ic.gm.push_back(orbits.gm[k]);
      ic.states.insert(ic.states.end(), states.begin() + static_cast<std::ptrdiff_t>(6 * k),
                       states.begin() + static_cast<std::ptrdiff_t>(6 * k + 6));
      if (massive) ++ic.large_bodies;
    }
  return ic;
}

}  // namespace celkit
