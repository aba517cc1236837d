#ifndef CELKIT_TESTS_ORBIT_NEAR_PARABOLIC_H
#define CELKIT_TESTS_ORBIT_NEAR_PARABOLIC_H

// Eccentricities near 1 with small mean anomalies, where the fixed-point iteration contracts by
// e |cos E|, so close to 1 that its 50000 steps end far from the root unless it is finished.
struct NearParabolic {
  double e, m;
  const char* why;
};
inline constexpr NearParabolic kNearParabolic[] = {
    {0.999, 1e-6, "the fixed point meets its rule within the bound, 1e-10 from the root"},
    {0.999, 1e-3, "the same, larger M"},
    {0.9995, 1e-6, "meets its rule after 32111 steps, 2e-10 from the root"},
    {0.9998, 1e-6, "bound reached: 1.3e-7 rad off without the finish"},
    {0.9999, 5.6e-7, "2.0e-5 rad off without the finish"},
    {0.9999, 1e-6, "a comet of q = 1 AU: 0.0018 AU off without the finish"},
    {0.99999, 1e-7, "2.3e-3 rad off without the finish"},
    {0.99999, 1e-4, "further from perihelion the rule is met within the bound"},
    {0.999999, 1e-8, "e = 1 - 1e-6: 2.9e-3 rad off without the finish"},
    {0.999999, 1e-5, "e = 1 - 1e-6, larger M: the rule is met within the bound"},
};

#endif
