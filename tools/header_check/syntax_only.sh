#!/bin/sh
# Compiler launcher of the header check: runs the compile line it is given (through ccache when the
# build uses it) as a syntax check, which parses and checks the header but generates no code, then
# writes the empty object the line names, so that ninja finds it and checks a header again only when
# the header or one it includes changes (the compile still writes its dependency file).
set -e
object=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    object=$argument
  fi
  previous=$argument
done
"$@" -fsyntax-only
: > "$object"
