// io_floor.cpp -- the I/O floor of a conversion: reads the bytes of the database files named and
// writes as many bytes as the conversion wrote, with plain read and write calls of 256 KiB (the
// most m2t gives one write call: larger ones cost more system time, and unevenly).
//
//   io_floor [--direct] OUT BYTES FILE...     reads every FILE, writes BYTES bytes into OUT
//
// Buffered (the default), the writes go through the page cache as m2t's do, and their system
// time is mostly the kernel clearing new page-cache pages. With --direct, OUT is opened with
// O_DIRECT: the bytes go from an aligned buffer to the device without the page cache, the floor
// of the copying alone (the last partial block is written whole and the file cut to BYTES).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kChunk = size_t{256} << 10;
constexpr size_t kAlign = 4096;

}  // namespace

int main(int argc, char **argv) {
  const bool direct = argc > 1 && std::strcmp(argv[1], "--direct") == 0;
  const int first = direct ? 2 : 1;  // OUT, then BYTES and the files
  if (argc < first + 3) {
    std::fprintf(stderr, "usage: %s [--direct] OUT BYTES FILE...\n", argv[0]);
    return 2;
  }
  void *memory = nullptr;
  if (posix_memalign(&memory, kAlign, kChunk) != 0) return std::perror("posix_memalign"), 1;
  std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char *>(memory), &std::free);
  std::memset(buffer.get(), ' ', kChunk);
  long long read_bytes = 0;
  for (int i = first + 2; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return std::perror(argv[i]), 1;
    ssize_t n;
    while ((n = read(fd, buffer.get(), kChunk)) > 0) read_bytes += n;
    close(fd);
    if (n < 0) return std::perror(argv[i]), 1;
  }
  std::memset(buffer.get(), ' ', kChunk);
  const int out = open(argv[first], O_WRONLY | O_CREAT | O_TRUNC | (direct ? O_DIRECT : 0), 0644);
  if (out < 0) return std::perror(argv[first]), 1;
  const long long total = std::atoll(argv[first + 1]);
  for (long long left = total; left > 0;) {
    size_t chunk = left < static_cast<long long>(kChunk) ? static_cast<size_t>(left) : kChunk;
    if (direct) chunk = (chunk + kAlign - 1) / kAlign * kAlign;  // whole blocks only
    const ssize_t n = write(out, buffer.get(), chunk);
    if (n <= 0) return std::perror(argv[first]), 1;
    left -= n;
  }
  if (direct && ftruncate(out, total) != 0) return std::perror(argv[first]), 1;
  if (close(out) != 0) return std::perror(argv[first]), 1;
  std::printf("%lld\n", read_bytes);
  return 0;
}
