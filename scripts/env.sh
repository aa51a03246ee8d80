# Environment shared by the project's scripts (sourced, not run).
QUORVEL_ROOT=${QUORVEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export QUORVEL_ROOT
# ccache: paths relative to the source tree, so another clone hits the cache.
export CCACHE_BASEDIR=$QUORVEL_ROOT
export CCACHE_NOHASHDIR=1
# -Werror changes no object: builds with and without it (scripts/test's,
# one by hand) share the cache. An object cached from a build without it
# shows its warning again when reused, without failing the build.
export CCACHE_IGNOREOPTIONS=${CCACHE_IGNOREOPTIONS:--Werror}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Fonts the forms name (Tahoma, Arial, MS Sans Serif, ...) map to installed ones.
export FONTCONFIG_FILE=$QUORVEL_ROOT/config/fonts.conf
# Qt on the X server (Xvfb in tests): popups shown without activation keep the
# focus in their owner there, unlike Qt's offscreen platform.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
