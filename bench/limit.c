/* The practical limit for command P: the same code replacement with the values
 * worked out beforehand in a flat table by the two letters, page-aligned buffers,
 * one read and one write per mebibyte. No board, no lookup, no depth: what is left
 * is the scan and the copying.
 *
 *   limit VALUES INPUT OUTPUT
 *
 * VALUES holds one line per defined code: its two letters, then the text it writes
 * up to the line feed. Other codes are written back as "&" and their letters. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define CHUNK (1 << 20)
#define PAGE 4096

static const char *text[65536];
static unsigned char length[65536];

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static void put(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) fail("write");
    p += w;
    n -= (size_t)w;
  }
}

static unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: limit VALUES INPUT OUTPUT\n");
    return 2;
  }
  static char unknown[65536][3];
  for (int i = 0; i < 65536; ++i) {
    unknown[i][0] = '&';
    unknown[i][1] = (char)(i >> 8);
    unknown[i][2] = (char)i;
    text[i] = unknown[i];
    length[i] = 3;
  }
  FILE *values = fopen(argv[1], "rb");
  if (!values) fail(argv[1]);
  char line[512];
  while (fgets(line, sizeof line, values)) {
    size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
    if (n < 2) continue;
    int code = (unsigned char)line[0] << 8 | (unsigned char)line[1];
    text[code] = strdup(line + 2);
    length[code] = (unsigned char)(n - 2);
  }
  fclose(values);

  int in = open(argv[2], O_RDONLY);
  if (in < 0) fail(argv[2]);
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) fail(argv[3]);
  char *buffer = aligned_alloc(PAGE, CHUNK);
  /* Room for a whole chunk of codes at 255 bytes each. */
  size_t room = CHUNK / 3 * 255 + CHUNK + 512;
  char *result = aligned_alloc(PAGE, (room + PAGE - 1) / PAGE * PAGE);
  if (!buffer || !result) fail("memory");

  int state = 0; /* 0 plain, 1 after "&", 2 after the first letter */
  unsigned char first = 0;
  for (;;) {
    ssize_t got = read(in, buffer, CHUNK);
    if (got < 0) fail("read");
    if (got == 0) break;
    const char *p = buffer, *end = buffer + got;
    char *o = result;
    while (p < end) {
      if (state == 0) {
        const char *amp = memchr(p, '&', (size_t)(end - p));
        if (!amp) {
          memcpy(o, p, (size_t)(end - p));
          o += end - p;
          break;
        }
        memcpy(o, p, (size_t)(amp - p));
        o += amp - p;
        p = amp + 1;
        state = 1;
      } else if (*p == '&') {
        state = 1;
        ++p;
      } else if (state == 1) {
        first = upper((unsigned char)*p++);
        state = 2;
      } else {
        int code = first << 8 | upper((unsigned char)*p++);
        memcpy(o, text[code], length[code]);
        o += length[code];
        state = 0;
      }
    }
    put(out, result, (size_t)(o - result));
  }
  if (close(out) != 0) fail("close");
  close(in);
  return 0;
}
