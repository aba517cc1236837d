! A Fortran program that integrates y'' = -y with its own bind(C) callback: the library's
! numeq and local_err as bind(C) globals, the integrators through bind(C) interfaces with
! arguments by reference and the callback as a procedure argument.
module oscillator
  use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
  implicit none
  integer(c_int32_t), bind(C, name='numeq') :: numeq
  type, bind(C) :: bounds
    real(c_double) :: upper, lower
  end type bounds
  type(bounds), bind(C, name='local_err') :: local_err
  integer :: calls = 0
contains
  subroutine accel(t, y, yp, ypp) bind(C)
    real(c_double), intent(in) :: t, y(*), yp(*)
    real(c_double), intent(out) :: ypp(*)
    calls = calls + 1
    ypp(1) = -y(1)
  end subroutine accel
end module oscillator

program fortran_callback
  use, intrinsic :: iso_c_binding, only: c_double
  use oscillator
  implicit none
  interface
    subroutine callback(t, y, yp, ypp) bind(C)
      import :: c_double
      real(c_double), intent(in) :: t, y(*), yp(*)
      real(c_double), intent(out) :: ypp(*)
    end subroutine callback
    subroutine de_rk4(t, y, yp, h, tend, f) bind(C, name='de_rk4')
      import :: c_double, callback
      real(c_double), intent(inout) :: t, y(*), yp(*)
      real(c_double), intent(in) :: h, tend
      procedure(callback) :: f
    end subroutine de_rk4
    subroutine de_adc(t, y, yp, h, tend, f) bind(C, name='de_adc')
      import :: c_double, callback
      real(c_double), intent(inout) :: t, y(*), yp(*), h
      real(c_double), intent(in) :: tend
      procedure(callback) :: f
    end subroutine de_adc
  end interface
  real(c_double) :: t, y(1), yp(1), h
  logical :: ok

  numeq = 1
  t = 0; y = 1; yp = 0
  call de_rk4(t, y, yp, 0.125_c_double, 1.0_c_double, accel)
  print '(a, f6.3, 2es23.15, i4)', 'de_rk4 ', t, y(1), yp(1), calls
  ok = t == 1 .and. abs(y(1) - cos(t)) < 1e-6 .and. abs(yp(1) + sin(t)) < 1e-6 .and. calls == 32

  local_err = bounds(1e-6_c_double, 0.0_c_double)
  t = 0; y = 1; yp = 0; h = 0.4
  call de_adc(t, y, yp, h, 3.0_c_double, accel)
  print '(a, f6.3, 2es23.15, f6.3)', 'de_adc ', t, y(1), yp(1), h
  ok = ok .and. t >= 3 .and. h < 0.4 .and. abs(y(1) - cos(t)) < 1e-3 .and. abs(yp(1) + sin(t)) < 1e-3
  if (.not. ok) stop 1
end program fortran_callback
