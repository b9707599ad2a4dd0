#!/bin/sh
# The compiler launcher: ccache CCACHE compiler args...
# A precompiled header records the absolute paths of the headers it was made from, and the
# compiler matches a later #include against them by path. Cached under a base folder it would
# be handed to a checkout in another folder, whose sources then define everything twice; so a
# precompiled header is cached apart for each folder, while every other compile still hits
# across checkouts.
ccache=$1
shift
case " $* " in
  *".gch "* | *".pch "*) exec env -u CCACHE_BASEDIR -u CCACHE_NOHASHDIR "$ccache" "$@" ;;
esac
exec "$ccache" "$@"
