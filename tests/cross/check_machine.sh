#!/usr/bin/env bash
# Checks that a build made programs for the machine it was asked for: each ELF file of a Linux
# build is of the Debian architecture asked for and of the one its toolchain file names, and
# each PE file of a Windows build is of the processor asked for.
# Usage: tests/cross/check_machine.sh ARCH FOLDER [TOOLCHAIN]
#   ARCH is a Debian architecture (armhf, amd64, ...) or windows-x86_64 or windows-i686; FOLDER
#   is the build folder; TOOLCHAIN is the toolchain file that names the Debian architecture in
#   COMBPERM_DEBIAN_ARCH.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 ARCH FOLDER [TOOLCHAIN]" >&2; exit 2; }
arch=$1 folder=$2 toolchain=${3-}

# The unsigned number of COUNT bytes at OFFSET in FILE, in the byte order ORDER (little or big).
number_at() {
  local file=$1 offset=$2 count=$3 order=$4 value=0 byte
  local -a bytes
  read -r -a bytes < <(od -An -v -tu1 -j "$offset" -N "$count" "$file")
  [ ${#bytes[@]} -eq "$count" ] || { echo "$file: too short for its header" >&2; return 1; }
  [ "$order" = little ] && bytes=($(printf '%s\n' "${bytes[@]}" | tac))
  for byte in "${bytes[@]}"; do
    value=$((value * 256 + byte))
  done
  echo "$value"
}

# An ELF file's machine in the words of its header: "machine M, B-bit, ORDER-endian", and for
# 32-bit Arm its floating-point calling convention, which tells armhf from armel.
elf_machine() {
  local file=$1 bits order machine flags
  case $(number_at "$file" 4 1 little) in 1) bits=32 ;; 2) bits=64 ;; *) bits=unknown ;; esac
  case $(number_at "$file" 5 1 little) in 1) order=little ;; 2) order=big ;; *) order=unknown ;; esac
  [ "$order" != unknown ] || { echo "byte order unknown"; return; }
  machine=$(number_at "$file" 18 2 "$order")
  printf 'machine %s, %s-bit, %s-endian' "$machine" "$bits" "$order"
  if [ "$machine" = 40 ]; then
    # EF_ARM_ABI_FLOAT_HARD in e_flags, which sits at 36 in a 32-bit header.
    flags=$(number_at "$file" 36 4 "$order")
    if (((flags & 0x400) != 0)); then printf ', hard-float'; else printf ', soft-float'; fi
  fi
  echo
}

# The same words for what a Debian architecture's programs are, from dpkg-architecture.
debian_machine() {
  local cpu bits order machine
  cpu=$(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_CPU) || return 1
  bits=$(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_BITS)
  order=$(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_ENDIAN)
  # The ELF machine numbers (e_machine) of the processors the project builds for.
  case $cpu in
    amd64) machine=62 ;;
    i386) machine=3 ;;
    arm64) machine=183 ;;
    arm) machine=40 ;;
    ppc64el) machine=21 ;;
    s390x) machine=22 ;;
    riscv64) machine=243 ;;
    *) echo "no ELF machine known for the processor $cpu of $1" >&2; return 1 ;;
  esac
  printf 'machine %s, %s-bit, %s-endian' "$machine" "$bits" "$order"
  if [ "$cpu" = arm ]; then
    if [ "$(dpkg-architecture -a "$1" -q DEB_HOST_ARCH_ABI)" = eabihf ]; then
      printf ', hard-float'
    else
      printf ', soft-float'
    fi
  fi
  echo
}

# A PE file's machine: the COFF header's machine and the optional header's magic, 0x10b for
# PE32 and 0x20b for PE32+.
pe_machine() {
  local file=$1 header
  header=$(number_at "$file" 60 4 little)
  [ "$(number_at "$file" "$header" 4 little)" = $((0x4550)) ] || { echo "no PE signature"; return; }
  printf 'machine 0x%x, magic 0x%x\n' "$(number_at "$file" $((header + 4)) 2 little)" \
    "$(number_at "$file" $((header + 24)) 2 little)"
}

status=0
# Checks that FILE's machine FOUND is WANTED, that of NAME.
check() {
  local file=$1 found=$2 wanted=$3 name=$4
  if [ "$found" = "$wanted" ]; then
    return
  fi
  echo "WRONG MACHINE: $file is $found; $name is $wanted"
  status=1
}

checked=0
case $arch in
  windows-*)
    case $arch in
      windows-x86_64) wanted='machine 0x8664, magic 0x20b' ;;
      windows-i686) wanted='machine 0x14c, magic 0x10b' ;;
      *) echo "no PE machine known for $arch" >&2; exit 2 ;;
    esac
    [ -f "$folder/combperm.exe" ] || { echo "$folder has no combperm.exe"; exit 1; }
    # Every program and library of the build; Wine's prefix holds Wine's own.
    while IFS= read -r -d '' file; do
      check "$file" "$(pe_machine "$file")" "$wanted" "$arch"
      checked=$((checked + 1))
    done < <(find "$folder" \( -name CMakeFiles -o -name wine-prefix \) -prune -o \
      -type f \( -name '*.exe' -o -name '*.dll' \) -print0)
    ;;
  *)
    wanted=$(debian_machine "$arch") || exit 2
    named=
    if [ -n "$toolchain" ]; then
      named=$(sed -n 's/^ *set(COMBPERM_DEBIAN_ARCH \([^ )]*\)).*/\1/p' "$toolchain")
      [ -n "$named" ] || { echo "$toolchain names no COMBPERM_DEBIAN_ARCH"; exit 1; }
      named_machine=$(debian_machine "$named") || exit 1
    fi
    [ -f "$folder/combperm" ] || { echo "$folder has no combperm"; exit 1; }
    # Every ELF file of the build but the compiler checks' and the objects under CMakeFiles.
    while IFS= read -r -d '' file; do
      [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
      found=$(elf_machine "$file")
      check "$file" "$found" "$wanted" "$arch"
      [ -z "$named" ] || check "$file" "$found" "$named_machine" "$named (named by $toolchain)"
      checked=$((checked + 1))
    done < <(find "$folder" -name CMakeFiles -prune -o -type f -print0)
    ;;
esac
if [ "$status" -eq 0 ]; then
  echo "$checked files of $folder are for $arch${named:+, as $toolchain names ($named)}: $wanted"
fi
exit "$status"
