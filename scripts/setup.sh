# shellcheck shell=bash disable=SC2034
# Shared by ./play and ./test: the Debian packages the build needs, installed only when one is missing, and
# the configure-and-build step. Sourced, not run.

# What building the game needs. The test and benchmark libraries are here too, because the release build
# compiles the tests and benchmarks alongside the game.
VORLANE_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
    nlohmann-json3-dev libpugixml-dev libsqlite3-dev libtweeny-dev libcurl4-openssl-dev
    fonts-dejavu-core
    googletest libgtest-dev libgmock-dev libbenchmark-dev
)
# What running the tests adds: a virtual X server for tests that open a real window, and the formatter
# that checks every source file against .clang-format.
VORLANE_TEST_PACKAGES=(xvfb xauth clang-format)

# Installs those of the given packages that are not installed yet; runs nothing when all are there.
vorlane_install_packages() {
    local missing=() pkg
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: not a Debian system; make sure these are installed: $*" >&2
        return 0
    fi
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$pkg")
        fi
    done
    ((${#missing[@]} == 0)) && return 0

    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "setup: missing packages (${missing[*]}) and no sudo to install them; install them as root" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    # A fresh machine has empty package lists; a failed update still lets a cached list serve the install.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || true
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures a CMake preset once, then builds it; ninja re-runs CMake by itself when a CMakeLists.txt or a
# globbed folder changes, so a build with nothing changed is a quick no-op.
vorlane_build() {
    local preset=$1
    if [[ ! -f "build/$preset/build.ninja" ]]; then
        cmake --preset "$preset"
    fi
    cmake --build --preset "$preset" -j "$(vorlane_build_jobs)"
}

# One compile job per core, but no more than the memory holds: a sanitizer build of a large test file
# takes about 1.5 GB, and running out of memory kills the compiler.
vorlane_build_jobs() {
    local cores mem_kb by_mem
    cores=$(nproc 2>/dev/null || echo 2)
    mem_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
    by_mem=$((mem_kb / 1500000))
    ((by_mem < 1)) && by_mem=1
    ((by_mem < cores)) && cores=$by_mem
    echo "$cores"
}

# Fails, naming the files, when a C++ source differs from what .clang-format makes of it.
vorlane_check_format() {
    local files=() unformatted=()
    if ! command -v clang-format >/dev/null 2>&1; then
        echo "format: clang-format is not installed" >&2
        return 1
    fi
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    else
        mapfile -t files < <(find app arsenal bench content duel engine framework screens services tests \
            -name '*.cpp' -o -name '*.h')
    fi
    # One run over every file; each difference is reported as "file:line:col: error: ...".
    mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P 8 clang-format --dry-run --Werror 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
    if ((${#unformatted[@]} > 0)); then
        echo "format: these files differ from .clang-format (run clang-format -i on them):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        return 1
    fi
}
