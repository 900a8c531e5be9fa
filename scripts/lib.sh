# Shared by the project's scripts: package installation and the native build.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# The sample corpus of real glTF files, which users' clones do not have: CLIPWRIGHT_CORPUS_DIR, a
# relative path taken from the project root, by default ../shared/corpus. Exported in absolute form
# so that the suites the scripts run read the same folder (tests/support/temp_files.cpp resolves it
# the same way when a suite runs alone).
case "${CLIPWRIGHT_CORPUS_DIR:-../shared/corpus}" in
  /*) corpus_dir="$CLIPWRIGHT_CORPUS_DIR" ;;
  *) corpus_dir="$root/${CLIPWRIGHT_CORPUS_DIR:-../shared/corpus}" ;;
esac
corpus_dir="$(realpath -m "$corpus_dir")"
export CLIPWRIGHT_CORPUS_DIR="$corpus_dir"

# has_corpus [GROUP]: whether the corpus (or its folder GROUP, e.g. animated) is there.
has_corpus() {
  [ -d "$corpus_dir/${1:-}" ]
}

# The one line a stage prints when it leaves out what needs the corpus: skipped_without_corpus WHAT.
skipped_without_corpus() {
  echo "skipped $1: no sample corpus at $corpus_dir (set CLIPWRIGHT_CORPUS_DIR)"
}

# Installs the Debian packages given that are not installed yet, so a warm run costs nothing.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

native_packages=(cmake ninja-build g++ pkg-config libdeflate-dev zlib1g-dev rapidjson-dev libgtest-dev
  libgmock-dev libbenchmark-dev libcli11-dev libmeshoptimizer-dev python3)

# The project's version, as project() in CMakeLists.txt gives it, the one place it is written.
project_version() {
  sed -n 's/^project(clipwright VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCLIPWRIGHT_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
