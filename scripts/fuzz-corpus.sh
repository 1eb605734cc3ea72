#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/): a few
# small inputs each, from which the fuzzer starts. Run it after a target changes the
# way it reads its input; the seeds are kept in the tree. Inputs that once found a
# fault are copied in by hand, named after it, and stay beside the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=tests/fuzz/corpus

seed() {  # seed TARGET NAME PRINTF-FORMAT...
  local dir=$root/$1 name=$2
  shift 2
  mkdir -p "$dir"
  # shellcheck disable=SC2059
  printf "$@" >"$dir/$name"
}

# Little-endian 16-bit number as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }

# One USERS.IDX entry: name (length byte and 36 characters), user number, left and
# right links, a spare byte and the deleted mark.
index_entry() {
  local name=$1 num=$2 left=$3 right=$4 deleted=${5:-0} pad
  pad=$(printf '%*s' $((36 - ${#name})) '' | tr ' ' '\0' | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g')
  printf '\\x%02x%s%s%s%s%s\\x00\\x%02x' ${#name} "$name" "$pad" "$(le16 "$num")" \
    "$(le16 "$left")" "$(le16 "$right")" "$deleted"
}

# Command line: argv words separated by NUL bytes.
seed command_line_fuzz name-and-credit '[John\0Smith]\0R\0100'
seed command_line_fuzz quoted-options '[Zed]\0W\0"Hi\0there"\0"&NM"\0NONVERBOSE'
seed command_line_fuzz file-names '[sysop]\0P\0IN.TXT\0OUT.TXT'
seed command_line_fuzz help '?\0F'
seed command_line_fuzz open-quote '[Ann Lee]\0S\0"90210\0123456789012\0-5'

# Expansion: the first bytes fill the table and the records, the rest is the text
# (the fuzzer learns the layout; these give it codes, blocks and cuts to start from).
seed expand_fuzz codes '\x05AB\x1eAb\x09CD\x01XY&AB&&AB &A&AB Rock & roll Total&A&ab &cd &xy!'
seed expand_fuzz long-line "%s" "$(printf 'x%.0s' {1..990})&AB&CD&&&XY&"
seed expand_fuzz macros '\x0c&&&&&&AB\x00\xff&SN &M1 &M2 &U1\r\n\x1b[1m&nm\x1a'

# USERS.IDX: a name selector byte, then the index bytes.
ix=$(index_entry "SYSOP" 0 1 2)$(index_entry "JOHN SMITH" 0 -1 -1)$(index_entry "ZED" 1 3 -1)$(index_entry "ANN LEE" 1 -1 -1)
seed user_index_fuzz tree "\\x01$ix"
seed user_index_fuzz loop "\\x03$(index_entry "MAX" 2 0 0)$(index_entry "ZED" 1 0 0)"
seed user_index_fuzz past-end "\\x02$(index_entry "SYSOP" 0 7 300)\\x41\\x42"
seed user_index_fuzz deleted "\\x00$(index_entry "SYSOP" 0 -1 1 1)$(index_entry "ZED" 1 -1 -1)"

# Record readers: which file, which command, its new length and some patches.
seed record_readers_fuzz short '\x00\x01\x10\x00'
seed record_readers_fuzz odd '\x03\x02\x07\x11\xff\xff\x13\x00\x01'
seed record_readers_fuzz long '\x07\x05\xff\xff\xff\xffsome extra bytes\x00\x00'

# ANSI screen: the row limit past 25, where the text is split, then the text.
seed ansi_screen_fuzz colours '\x10\x05\x1b[1;31mRed\x1b[0;44m\x1b[2J\x1b[5;10HX\x1b[s\x1b[u\r\n\x1a'
seed ansi_screen_fuzz scroll "\\x02\\x30$(printf 'Line\\r\\n%.0s' {1..40})"
seed ansi_screen_fuzz odd '\x00\x03\x1b[99999;99999H\x1b[?7h\x1b[1\x01\x1bX\t\b\x00\x07\x80\x9b\x41\x1b['

# Editor keys: screen, files, then keys (F2 is byte F8h, F3 F9h, F4 FFh, arrows F0h-F3h).
seed editor_keys_fuzz mci-caller '\x00\x05\x00\x00\x00\xffsysop\r\xf1\xff\r\xffnobody\r\xf0q'
seed editor_keys_fuzz mci-insert '\x00\x05\x00\x00\x00\xf8QQ\r\x1b\xf9y\xf1\xf1\r\x1bq'
seed editor_keys_fuzz levels '\x01\x02\x00\x00\x00A5\rB\x1b\xf8\xf9Y\xf3\xf2\x1b'
seed editor_keys_fuzz menu '\x02\x07\xa0\xa0\x00\r\x1b2\r\x1bq3\r\x1b\x1b'
