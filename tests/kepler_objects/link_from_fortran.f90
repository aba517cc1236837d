! A Fortran program that links the Kepler solver objects by themselves through bind(C)
! interfaces and supplies their outside routines in Fortran. Stops with status 1 on a failure.
module kepler_outside
  use, intrinsic :: iso_c_binding, only: c_double, c_int
  implicit none
  integer(c_int) :: small_calls = 0, general_calls = 0
contains
  subroutine sin_cos(angle, s, c) bind(C, name='sin_cos')
    real(c_double), intent(in) :: angle
    real(c_double), intent(out) :: s, c
    s = sin(angle)
    c = cos(angle)
  end subroutine sin_cos

  ! e sinh H - H = N by Newton's method from asinh(N / (e - 1)), which lies beyond the root
  ! on the side where the function is convex, so the steps approach it monotonically.
  real(c_double) function hyperbolic_anomaly(e, n) result(h)
    real(c_double), intent(in) :: e, n
    real(c_double) :: dh
    integer :: i
    h = asinh(n / (e - 1.0_c_double))
    do i = 1, 100
      dh = (e * sinh(h) - h - n) / (e * cosh(h) - 1.0_c_double)
      h = h - dh
      if (abs(dh) < 1e-15_c_double * max(1.0_c_double, abs(h))) exit
    end do
  end function hyperbolic_anomaly

  real(c_double) function kepler_hyp_small(e, n) bind(C, name='kepler_hyp_small')
    real(c_double), intent(in) :: e, n
    small_calls = small_calls + 1
    kepler_hyp_small = hyperbolic_anomaly(e, n)
  end function kepler_hyp_small

  real(c_double) function kepler_hyp_general(e, n) bind(C, name='kepler_hyp_general')
    real(c_double), intent(in) :: e, n
    general_calls = general_calls + 1
    kepler_hyp_general = hyperbolic_anomaly(e, n)
  end function kepler_hyp_general
end module kepler_outside

program link_from_fortran
  use, intrinsic :: iso_c_binding, only: c_double
  use kepler_outside, only: small_calls, general_calls
  implicit none
  interface
    real(c_double) function kepler_ell_select(e, m) bind(C, name='kepler_ell_select')
      import :: c_double
      real(c_double), intent(in) :: e
      real(c_double), intent(inout) :: m
    end function kepler_ell_select
    real(c_double) function kepler_hyp_select(e, n) bind(C, name='kepler_hyp_select')
      import :: c_double
      real(c_double), intent(in) :: e, n
    end function kepler_hyp_select
    real(c_double) function parabolic_anomaly(q) bind(C, name='parabolic_anomaly')
      import :: c_double
      real(c_double), intent(in) :: q
    end function parabolic_anomaly
    subroutine sinh_cosh(x, s, c) bind(C, name='sinh_cosh')
      import :: c_double
      real(c_double), intent(in) :: x
      real(c_double), intent(out) :: s, c
    end subroutine sinh_cosh
  end interface
  real(c_double), parameter :: eccentricities(6) = [0.0_c_double, 0.1_c_double, 0.5_c_double, &
                                                    0.8_c_double, 0.9_c_double, 0.999_c_double]
  real(c_double) :: e, m, ea, h, n, q, z, s, c
  integer :: i, j, failures

  failures = 0
  do i = 1, 6
    do j = 0, 11
      e = eccentricities(i)
      m = -3.0_c_double + 0.5_c_double * j
      ea = kepler_ell_select(e, m)
      if (abs(ea - e * sin(ea) - m) >= 1e-14_c_double) call fail('kepler_ell_select residual')
    end do
  end do

  e = 2.0_c_double
  n = -0.5_c_double
  h = kepler_hyp_select(e, n)
  if (small_calls /= 1 .or. abs(e * sinh(h) - h - n) > 1e-14_c_double) call fail('kepler_hyp_select small')
  n = 10.0_c_double
  h = kepler_hyp_select(e, n)
  if (general_calls /= 1 .or. abs(e * sinh(h) - h - n) > 1e-13_c_double) call fail('kepler_hyp_select general')

  q = -2.0_c_double
  z = parabolic_anomaly(q)
  if (q /= -2.0_c_double .or. abs(z + z**3 / 3.0_c_double - q) > 1e-14_c_double) call fail('parabolic_anomaly root')

  call sinh_cosh(500.0_c_double, s, c)
  if (c /= abs(s) .or. c > huge(c)) call fail('sinh_cosh at 500')

  if (failures > 0) stop 1
  print '(a)', 'Fortran program: all Kepler objects linked and checked'

contains
  subroutine fail(what)
    character(*), intent(in) :: what
    print '(2a)', 'failed: ', what
    failures = failures + 1
  end subroutine fail
end program link_from_fortran
