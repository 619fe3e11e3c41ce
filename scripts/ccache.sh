# ccache, where installed, makes a build of sources compiled before (another
# configuration's, a fresh clone's) take seconds. Sourced by build.sh, and by
# test.sh before its first build; sets `launcher` to the CMake arguments
# that use it, and exports its settings.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the sources are hashed relative to the build folder, so
  # that every clone shares the cache.
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
  # A source compiled in another clone is found by its preprocessed text,
  # which ccache makes before each compile: a twentieth of the compile's
  # time. An empty cache can find nothing, so it is then filled without
  # that pass (depend mode); what it keeps is found again from the same
  # clone. Decided once, before the first build of a run.
  if [[ -z ${CCACHE_DEPEND:-}${CCACHE_NODEPEND:-} ]]; then
    if [[ $(ccache --print-stats | awk '$1 == "files_in_cache" { print $2 }') == 0 ]]; then
      export CCACHE_DEPEND=1
    else
      export CCACHE_NODEPEND=1
    fi
  fi
fi
