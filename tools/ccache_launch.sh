#!/bin/sh
# Compiler launcher of a build that has ccache: `ccache_launch.sh SOURCE_DIR CCACHE COMPILE...`. Paths
# are hashed relative to the source folder and the working folder is left out of the hash, so a clone in
# another folder (CI's) reuses the objects of earlier builds. A shell sets the variables in a quarter of
# the processor time `cmake -E env` takes, and a build from an empty cache starts one for each compile.
CCACHE_BASEDIR=$1
CCACHE_NOHASHDIR=true
CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros
export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS
shift
exec "$@"
