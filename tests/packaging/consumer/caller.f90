! A Fortran program that calls the library directly: bind(C) interfaces, arguments by reference.
program caller
  use, intrinsic :: iso_c_binding, only: c_double
  implicit none
  interface
    real(c_double) function jd(year, month, day) bind(C, name='jd')
      import :: c_double
      real(c_double), intent(in) :: year, month, day
    end function jd
    real(c_double) function nula2pi(x) bind(C, name='nula2pi')
      import :: c_double
      real(c_double), intent(in) :: x
    end function nula2pi
  end interface
  real(c_double) :: t, r
  t = jd(2000.0_c_double, 1.0_c_double, 1.5_c_double)
  r = nula2pi(-1.0_c_double)
  print '(f10.1, 1x, f12.9)', t, r
  if (t /= 2451545.0_c_double .or. r /= 6.283185307_c_double - 1.0_c_double) stop 1
end program caller
