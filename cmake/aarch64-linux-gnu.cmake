# Cross build for 64-bit ARM with Debian's cross compiler and the arm64
# libraries of a multiarch installation (dpkg --add-architecture arm64; the
# packages tools/cross-check.sh installs):
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The programs run under qemu-aarch64 with the multiarch arm64 loader and
# libraries (libc6:arm64; not the cross toolchain's copy under
# /usr/aarch64-linux-gnu, with which Debian 12's qemu never starts a thread):
#   qemu-aarch64 -L / build-aarch64/tarvamo4 ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The arm64 libraries sit beside the machine's own in /usr/lib/aarch64-linux-gnu;
# their .pc files must be the only ones pkg-config reads.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# CTest and the test discovery run the programs through the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
