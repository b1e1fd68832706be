#!/bin/sh
# Installs the build into a scratch prefix, then compiles a C program that calls every entry point
# against the installed header and library found through pkg-config, with the README's command
# (the library's directory as run path), and runs it as a user would: no LD_LIBRARY_PATH. Then a
# CMake project (tests/cmake_consumer) finds the same installation with find_package(mirb) and
# builds a program against mirb::mirb and one against mirb::mirb_static, which run alike.
#
#   install_test.sh BUILD_DIR SOURCE_DIR [CMAKE [GENERATOR]]
set -eu
build_dir=$1
source_dir=$2
cmake=${3:-cmake}
generator=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/include/mirb.h"
test -f "$prefix/share/man/man1/m2t.1"
test -f "$prefix/share/man/man1/mirbdiff.1"
test -x "$prefix/bin/mirbdiff"
libdir=$(ls -d "$prefix"/lib*/pkgconfig | head -n 1)
export PKG_CONFIG_PATH="$libdir"
unset LD_LIBRARY_PATH
cd "$prefix"
cp "$source_dir/tests/c_api/every_function.c" prog.c
cc -std=c99 -Wall -Wextra -Werror -fsyntax-only prog.c $(pkg-config --cflags mirb)
cc prog.c $(pkg-config --cflags --libs mirb) -Wl,-rpath,"$(pkg-config --variable=libdir mirb)"
./a.out

# The CMake package, found through the prefix alone.
"$cmake" -S "$source_dir/tests/cmake_consumer" -B consumer ${generator:+-G "$generator"} \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
"$cmake" --build consumer >/dev/null
for program in with_shared with_static; do
  rm -f consumer_db
  test "$(./consumer/$program)" = "mirb consumer: values read back as written"
done
# The program built against mirb::mirb uses the installed shared library, through its run path.
ldd consumer/with_shared | grep -q "$prefix/.*libmirb\.so"
if ldd consumer/with_static | grep -q libmirb; then exit 1; fi
