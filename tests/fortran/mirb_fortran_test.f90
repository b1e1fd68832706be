! Calls the Fortran entry points of libmirb as a Fortran program does: integer(8) numbers by
! reference, texts ended by char(0), names with the compiler's trailing underscore. Runs in an
! empty working directory; exits with a failure status when any check fails.
program mirb_fortran_test
  implicit none
  integer(8), external :: mirb_open_c, mirb_open_many_c, mirb_read_c, mirb_opendir_c, &
                          mirb_test_c, mirb_fopen_c, mirb_gethandle_c, mirbgetmode, mirbid2size, &
                          mirb_fsize_c
  character, parameter :: nul = char(0)
  integer :: failures = 0, unit
  integer(8) :: h, h2, ierr, n, type_id, length, file_number, d, i, listings(11), point
  integer(8) :: values(5) = [10, 20, 30, 40, 50], got(5)
  integer(4) :: slot
  character(len=4096) :: text
  character(len=64) :: name

  ! Writing: open, cd, write, a refused write, close.
  h = mirb_open_c('f_db'//nul, 1_8, ierr)
  call check(h >= 0 .and. ierr == 0, 'open for writing')
  call mirb_cd_c(h, '/dir'//nul, ierr)
  call check(ierr == 0, 'cd')
  call mirb_getpwd_c(h, text, length, ierr)
  call check(length == 4 .and. text(1:5) == '/dir'//nul .and. ierr == 0, 'getpwd')
  call mirb_write_c(h, 14_8, 'x'//nul, 5_8, values, ierr)
  call check(ierr == 0, 'write')
  call mirb_write_c(h, 14_8, 'y'//nul, -1_8, values, ierr)
  call check(ierr == 5, 'write of a negative count')
  call mirbclose(h, ierr)
  call check(ierr == 0 .and. h == -1, 'close')
  call mirbclose(h, ierr)
  call check(ierr == 13 .and. h == -1, 'close of a closed handle')
  h = 3
  call mirbabandon(h, ierr)
  call check(ierr == 13 .and. h == -1, 'abandon of a handle not open')

  ! Reading and queries.
  h = mirb_open_c('f_db'//nul, 0_8, ierr)
  call check(h >= 0 .and. ierr == 0, 'open for reading')
  call check(mirbgetmode(h, ierr) == 0 .and. ierr == 0, 'getmode')
  call check(mirb_gethandle_c('f_db'//nul, ierr) == h .and. ierr == 0, 'gethandle')
  n = mirb_read_c(h, 14_8, '/dir/x'//nul, 1_8, 3_8, got, ierr)
  call check(n == 3 .and. ierr == 0 .and. all(got(1:3) == values(2:4)), 'read')
  n = mirb_read_c(h, 14_8, '/dir/y'//nul, 0_8, 1_8, got, ierr)
  call check(n == 14 .and. ierr == 14, 'read of a variable never written')
  call mirb_query_c(h, '/dir/x'//nul, type_id, length, ierr)
  call check(type_id == 4 .and. length == 5 .and. ierr == 0, 'query')
  call mirb_queryvar_c(h, '/dir'//nul, type_id, length, file_number, ierr)
  call check(type_id == 0 .and. length == 1 .and. file_number == -1, 'queryvar of a directory')
  call check(mirbid2size(14_8) == 8, 'id2size')

  ! Listing handles: 1 on a fresh table, 1 again after a close, 0 and closed ones report nothing.
  d = mirb_opendir_c(h, '/dir'//nul, ierr)
  call check(d == 1 .and. ierr == 0, 'opendir')
  call mirb_readdir_c(d, name, n, type_id, length, file_number, ierr)
  call check(name(1:n) == 'x' .and. n == 1 .and. type_id == 4 .and. length == 5 &
             .and. file_number == 0 .and. ierr == 0, 'readdir')
  call mirb_readdir_c(d, name, n, type_id, length, file_number, ierr)
  call check(n == 0 .and. type_id == -1 .and. length == -1, 'readdir at the end')
  call mirbclosedir(d, ierr)
  call check(mirb_opendir_c(h, '/'//nul, ierr) == 1, 'opendir after a close')
  call mirbclosedir(1_8, ierr)
  do i = 0, 1
    name = 'untouched'
    call mirb_readdir_c(i, name, n, type_id, length, file_number, ierr)
    call check(n == 0 .and. type_id == -1 .and. length == -1 .and. file_number == -1 &
               .and. ierr == 0 .and. name == 'untouched', 'readdir of a handle not open')
  end do
  do i = 1, 11
    listings(i) = mirb_opendir_c(h, '/'//nul, ierr)
  end do
  call check(all(listings == [(i, i = 1, 11)]), 'eleven listings')
  do i = 1, 11
    call mirbclosedir(listings(i), ierr)
  end do
  d = mirb_opendir_c(h, '/none'//nul, ierr)
  call check(d == 0 .and. ierr == 16, 'opendir of a missing directory')

  ! A chosen slot that is in use.
  slot = int(h, 4)
  h2 = mirb_fopen_c('f_db'//nul, 0_8, 0_8, 1_8, slot, ierr)
  call check(h2 == -1 .and. ierr == 8, 'fopen into a slot in use')
  call mirbclose(h, ierr)

  ! A restart: the point recorded after a flush, the file cut there and continued in slot 25.
  h = mirb_open_c('f_run'//nul, 1_8, ierr)
  call mirb_write_c(h, 14_8, 'kept'//nul, 1_8, values, ierr)
  call mirbflush(h, ierr)
  point = mirb_fsize_c(h, ierr)
  call check(point > 0 .and. ierr == 0, 'fsize')
  call mirb_write_c(h, 14_8, 'lost'//nul, 1_8, values, ierr)
  call mirbclose(h, ierr)
  slot = 25
  h = mirb_fopen_c('f_run'//nul, 0_8, point, 1_8, slot, ierr)
  call check(h == 25 .and. ierr == 0, 'fopen at a recorded point into slot 25')
  call mirb_rewrite_c(h, 14_8, 'kept'//nul, 0_8, -1_8, values, ierr)
  call check(ierr == 5, 'rewrite of a negative count')
  call mirbclose(h, ierr)
  h = mirb_open_c('f_run'//nul, 0_8, ierr)
  call mirb_query_c(h, '/kept'//nul, type_id, length, ierr)
  call check(type_id == 4, 'restart: the variable before the point')
  call mirb_query_c(h, '/lost'//nul, type_id, length, ierr)
  call check(type_id == -1, 'restart: the variable after the point')
  call mirbclose(h, ierr)

  ! Probing files.
  open(newunit=unit, file='f_text', status='replace')
  write(unit, '(a)') 'just some text'
  close(unit)
  call check(mirb_test_c('f_db'//nul, ierr) == 0 .and. ierr == 0, 'test of a database')
  call check(mirb_test_c('f_text'//nul, ierr) == -1 .and. ierr == -1, 'test of a text file')

  ! Two databases opened from one buffer of NUL-ended names.
  h = mirb_open_c('f_a'//nul, 1_8, ierr)
  call mirb_write_c(h, 14_8, 'in_a'//nul, 1_8, values, ierr)
  call mirbclose(h, ierr)
  h = mirb_open_c('f_bc'//nul, 1_8, ierr)
  call mirb_write_c(h, 14_8, 'in_bc'//nul, 1_8, values, ierr)
  call mirbclose(h, ierr)
  h = mirb_open_many_c('f_a'//nul//'f_bc'//nul, 2_8, ierr)
  call check(h >= 0 .and. ierr == 0, 'open_many')
  call mirb_query_c(h, '/in_a'//nul, type_id, length, ierr)
  call check(type_id == 4, 'open_many: the first name')
  call mirb_query_c(h, '/in_bc'//nul, type_id, length, ierr)
  call check(type_id == 4, 'open_many: the second name')
  call mirbclose(h, ierr)

  call mirbfreeall()
  if (failures > 0) error stop 1
  print '(a)', 'all checks passed'

contains

  subroutine check(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (.not. ok) then
      failures = failures + 1
      print '(2a)', 'FAILED: ', what
    end if
  end subroutine check

end program mirb_fortran_test
